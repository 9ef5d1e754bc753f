// The real back-end: libcurl's multi interface, advanced without blocking at
// every poll. One easy handle per transfer; nothing runs on another thread
// except libcurl's own name resolver.
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/log.h"
#include "engine/net/backend.h"
#include "engine/storage/files.h"

namespace engine::net {
namespace {

// An answer kept in memory larger than this is refused; big files are
// downloads.
constexpr size_t kMaxBodyBytes = 64u << 20;
// Limits the connection phase alone; a request's timeoutMs covers the whole transfer.
constexpr long kConnectTimeoutMs = 15000;
// A download that moves less than a byte a second for this long has stalled.
constexpr long kStallSeconds = 30;

// One running transfer and what it owns. libcurl holds raw pointers to this object, its error
// buffer and its header list, so it must stay at one address and outlive its easy handle. The
// destructor does not free that handle: whoever ends the transfer first takes it out of the multi
// handle, then cleans it up, then lets the Active go.
struct Active {
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  FILE* file = nullptr;
  std::string body;
  bool tooLarge = false;
  bool began = false;
  bool progress = false;
  // Starting values that differ from real readings: libcurl gives -1 for an unknown total, so the
  // total starts at -2.
  curl_off_t reportedNow = -1;
  curl_off_t reportedTotal = -2;
  char errbuf[CURL_ERROR_SIZE] = {};

  ~Active() {
    if (file) std::fclose(file);
    if (headers) curl_slist_free_all(headers);
  }
};

// Collects an answer in memory. The limit is checked before appending: 67108864 bytes in all are
// accepted, one more stops the transfer. tooLarge lets finish name the reason instead of a plain
// write error.
size_t writeToBody(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Active*>(user);
  size_t n = size * count;
  if (a->body.size() + n > kMaxBodyBytes) {
    a->tooLarge = true;
    return 0;  // tells libcurl to stop: CURLE_WRITE_ERROR
  }
  a->body.append(data, n);
  return n;
}

// fwrite counts whole items, so the product turns its result back into bytes. A figure short of
// what libcurl handed over, as on a full disk, ends the transfer with a write error.
size_t writeToFile(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Active*>(user);
  return std::fwrite(data, size, count, a->file) * size;
}

// Flushed to disk before the rename that makes the file look complete.
bool closeFile(Active& a) {
  if (!a.file) return true;
  bool ok = std::fflush(a.file) == 0 && ::fsync(fileno(a.file)) == 0;
  // fclose comes first in the expression so that the handle is released even when the flush
  // failed.
  ok = std::fclose(a.file) == 0 && ok;
  a.file = nullptr;
  return ok;
}

// start only sets up a handle and queues it; data moves when poll is called. active_ owns a
// transfer from start until it finishes or is cancelled. One that could not start leaves only an
// entry in failed_, which the next poll reports, so start itself never hands a failure to its
// caller.
class CurlBackend final : public Backend {
 public:
  CurlBackend() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
  }

  ~CurlBackend() override {
    // Each easy handle leaves the multi handle before either is cleaned up; files and header lists
    // go afterwards, with active_.
    for (auto& [id, a] : active_) {
      curl_multi_remove_handle(multi_, a->easy);
      curl_easy_cleanup(a->easy);
    }
    active_.clear();
    if (multi_) curl_multi_cleanup(multi_);
  }

  void start(const Transfer& t) override {
    auto a = std::make_unique<Active>();
    a->id = t.id;
    a->progress = t.request.progress;
    a->easy = curl_easy_init();
    if (!multi_ || !a->easy) {
      if (a->easy) curl_easy_cleanup(a->easy);
      return fail(t.id, "the network library could not start a transfer");
    }
    CURL* e = a->easy;
    const Request& r = t.request;

    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errbuf);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Whatever proxy the environment names, loopback is reached directly.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Tumbit");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    if (r.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
    if (!t.writePath.empty()) {
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    }

    for (const auto& [name, value] : r.headers) {
      // "Name;" is libcurl's way to send a header with an empty value
      // ("Name:" alone would remove the header).
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      a->headers = curl_slist_append(a->headers, line.c_str());
    }
    if (a->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->headers);

    if (r.method == Method::post) {
      // The size goes first: COPYPOSTFIELDS copies at once, and without a size it would stop at
      // the first zero byte. A copy is needed because the transfer belongs to the caller and may
      // be gone before the data is sent.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.encodedBody.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, t.encodedBody.c_str());
    }

    if (!t.writePath.empty()) {
      // A new file of our own: a pipe or a link planted under the name is
      // neither waited on nor written through.
      std::string why;
      const int fd = storage::createTemporaryFile(t.writePath, &why);
      // On success the FILE owns the descriptor; on failure it is still ours to close.
      a->file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
      if (!a->file) {
        if (fd >= 0) ::close(fd);
        curl_easy_cleanup(e);
        return fail(t.id, "cannot write " + t.writePath + (why.empty() ? "" : ": " + why));
      }
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToFile);
    } else {
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToBody);
    }
    curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());

    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      a->easy = nullptr;
      return fail(t.id, "the network library refused the transfer");
    }
    active_.emplace(t.id, std::move(a));
  }

  // Erasing the entry closes a download's file through ~Active but leaves it on disk for the
  // caller to delete. An id that is not running is ignored.
  void cancel(RequestId id) override {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    curl_multi_remove_handle(multi_, it->second->easy);
    curl_easy_cleanup(it->second->easy);
    active_.erase(it);
  }

  void poll(std::vector<BackendEvent>& out) override {
    for (auto& e : failed_) out.push_back(std::move(e));
    failed_.clear();
    if (active_.empty()) return;

    int running = 0;
    curl_multi_perform(multi_, &running);

    // began does not wait for the server to answer. It is reported before finished transfers are
    // read below, so it precedes done even when a transfer ends in its first poll.
    for (auto& [id, a] : active_) {
      if (!a->began) {
        a->began = true;
        BackendEvent b;
        b.id = id;
        b.kind = BackendEvent::Kind::began;
        out.push_back(b);
      }
      if (a->progress) reportProgress(*a, out);
    }

    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Active* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      if (!raw) continue;
      // The result is read before the handle is removed, which invalidates msg, and the id is
      // copied before the erase, which destroys raw.
      finish(*raw, msg->data.result, out);
      RequestId id = raw->id;
      curl_multi_remove_handle(multi_, raw->easy);
      curl_easy_cleanup(raw->easy);
      active_.erase(id);
    }
  }

  // True if a non-loopback interface is up and running with an IPv4 or IPv6 address. It does not
  // show that a server can be reached.
  bool isConnected() override {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
      if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
      if (!(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING)) continue;
      int family = i->ifa_addr->sa_family;
      found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
  }

 private:
  void fail(RequestId id, std::string error) {
    BackendEvent e;
    e.id = id;
    e.transportError = true;
    e.error = std::move(error);
    failed_.push_back(std::move(e));
  }

  static void reportProgress(Active& a, std::vector<BackendEvent>& out) {
    curl_off_t now = 0, total = -1;
    curl_easy_getinfo(a.easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
    curl_easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (now == a.reportedNow && total == a.reportedTotal) return;
    // No bytes and no known size make no event; with a known size of 5000, the first event can be
    // 0 of 5000.
    if (now == 0 && a.reportedNow < 0 && total < 0) return;  // nothing yet
    a.reportedNow = now;
    a.reportedTotal = total;
    BackendEvent p;
    p.id = a.id;
    p.kind = BackendEvent::Kind::progress;
    p.bytesNow = now;
    p.bytesTotal = total;
    out.push_back(p);
  }

  static void finish(Active& a, CURLcode result, std::vector<BackendEvent>& out) {
    if (a.progress) reportProgress(a, out);
    BackendEvent d;
    d.id = a.id;
    d.kind = BackendEvent::Kind::done;
    long status = 0;
    curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
    // Stays 0 when no answer came. A status such as 404 is no transport error here: result is
    // still CURLE_OK.
    d.status = static_cast<int>(status);
    curl_off_t now = 0, total = -1;
    curl_easy_getinfo(a.easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
    curl_easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    d.bytesNow = now;
    d.bytesTotal = total;
    // Closed before the outcome is decided, because a failed flush or close turns a completed
    // download into an error.
    bool fileOk = closeFile(a);
    if (result != CURLE_OK) {
      d.transportError = true;
      if (a.tooLarge)
        d.error = "the answer is larger than " + std::to_string(kMaxBodyBytes >> 20) + " MB";
      else
        d.error = a.errbuf[0] ? a.errbuf : curl_easy_strerror(result);
    } else if (!fileOk) {
      d.transportError = true;
      d.error = "cannot finish writing the downloaded file";
    }
    d.body = std::move(a.body);
    out.push_back(std::move(d));
  }

  CURLM* multi_ = nullptr;
  std::map<RequestId, std::unique_ptr<Active>> active_;
  std::vector<BackendEvent> failed_;
};

}  // namespace

std::shared_ptr<Backend> makeCurlBackend() { return std::make_shared<CurlBackend>(); }

}  // namespace engine::net
