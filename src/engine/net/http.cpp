/*
 * Runs HTTP requests for the game and reports them through callbacks. send files each request in
 * g_pending and hands it to the back-end, or queues an early failure if it is refused; poll,
 * hooked to the network phase of the frame, turns back-end events into callbacks and then ends
 * requests past their deadline. g_pending decides what is alive: an event whose id is no longer
 * there is dropped, which is how cancelled requests stay silent. Callbacks may send, cancel or
 * reset, so the loops look ids up afresh instead of holding iterators across a callback.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <map>

#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/net/backend.h"
#include "engine/storage/files.h"

namespace engine::net {
namespace {

struct Pending {
  Request request;
  Callback callback;
  // Empty means no owner was given and the callback is not tied to one; an expired pointer means
  // the owner is gone and the callback is skipped. The request itself still runs to its end.
  std::optional<std::weak_ptr<void>> owner;
  std::string partPath;  // downloads only
  double deadlineMs = 0;  // on clock::wallNow(); 0: none
};

std::shared_ptr<Backend> g_backend;
std::map<RequestId, Pending> g_pending;
RequestId g_nextId = 1;
frame::HookId g_hook = 0;
bool g_polling = false;

Backend& backend() {
  if (!g_backend) g_backend = makeCurlBackend();
  return *g_backend;
}

bool ownerGone(const Pending& p) { return p.owner && p.owner->expired(); }

void deliver(const Pending& p, const Event& ev) {
  if (ownerGone(p)) return;
  Callback cb = p.callback;  // the callback may cancel or reset everything
  if (cb) cb(ev);
}

void dropPartFile(const std::string& partPath) {
  if (!partPath.empty() && storage::exists(partPath)) storage::removeFile(partPath);
}

// Ends a request that never reached the back-end: reported on the next poll
// like any other failure, never from inside the call that made it.
struct EarlyFailure {
  RequestId id;
  std::string error;
};
std::vector<EarlyFailure> g_earlyFailures;

// Ends every request past its time-out, whatever the back-end says: the
// engine keeps the limit itself, so it holds for any back-end.
void endLateRequests() {
  const double now = clock::wallNow();
  // Ids are gathered first because the erases and callbacks below change g_pending.
  std::vector<RequestId> late;
  for (const auto& [id, p] : g_pending)
    if (p.deadlineMs > 0 && now >= p.deadlineMs) late.push_back(id);
  for (RequestId id : late) {
    // An earlier callback may have ended or cancelled it.
    auto it = g_pending.find(id);
    if (it == g_pending.end()) continue;
    Pending p = std::move(it->second);
    g_pending.erase(it);
    // Cancelled before the part file is dropped, so the back-end has let go of the file by then.
    if (g_backend) g_backend->cancel(id);
    dropPartFile(p.partPath);
    Event ev;
    ev.id = id;
    ev.url = p.request.url;
    ev.isError = true;
    char text[64];
    std::snprintf(text, sizeof text, "timed out after %.0f ms", p.request.timeoutMs);
    ev.error = text;
    deliver(p, ev);
  }
}

}  // namespace

// Escapes names and values, so separators inside them cannot split a field: the name "a b" with
// the value "1&2" becomes a%20b=1%262.
std::string encodeForm(const Form& form) {
  std::string out;
  for (const auto& [name, value] : form) {
    if (!out.empty()) out += '&';
    char* n = curl_easy_escape(nullptr, name.data(), static_cast<int>(name.size()));
    char* v = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (n) out += n;
    out += '=';
    if (v) out += v;
    curl_free(n);
    curl_free(v);
  }
  return out;
}

RequestId send(Request request, Callback callback, std::optional<std::weak_ptr<void>> owner) {
  install();
  RequestId id = g_nextId++;
  Pending p;
  p.callback = std::move(callback);
  p.owner = std::move(owner);
  if (!request.downloadPath.empty()) request.progress = true;

  std::string refusal;
  std::string scheme = request.url.substr(0, request.url.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") refusal = "only http and https addresses are fetched";

  Transfer t;
  t.id = id;
  if (request.method == Method::post) t.encodedBody = request.form.empty() ? request.body : encodeForm(request.form);
  if (refusal.empty() && !request.downloadPath.empty()) {
    std::string error;
    if (!storage::makeDirectories(storage::parentOf(request.downloadPath), &error))
      refusal = "cannot create the folder for " + request.downloadPath + ": " + error;
    // The part file lies beside its target: levels/a.zip is received as levels/a.zip.part and
    // takes its final name only after a successful answer.
    p.partPath = request.downloadPath + ".part";
    t.writePath = p.partPath;
  }
  t.request = request;
  // Real time in every mode: a headless run's virtual clock would cut off a
  // working server after a fraction of a second.
  if (request.timeoutMs > 0) p.deadlineMs = clock::wallNow() + request.timeoutMs;
  p.request = std::move(request);
  // Refused requests are filed too, so they can be cancelled and are counted like the others until
  // the next poll reports them.
  g_pending.emplace(id, std::move(p));
  if (!refusal.empty()) {
    log::printf("net: %s (%s)", refusal.c_str(), t.request.url.c_str());
    g_earlyFailures.push_back({id, refusal});
  } else {
    backend().start(t);
  }
  return id;
}

RequestId get(std::string url, Callback callback, Options o) {
  Request r;
  r.method = Method::get;
  r.url = std::move(url);
  r.headers = std::move(o.headers);
  r.progress = o.progress;
  if (o.timeoutMs) r.timeoutMs = *o.timeoutMs;
  return send(std::move(r), std::move(callback), std::move(o.owner));
}

RequestId postForm(std::string url, Form form, Callback callback, Options o) {
  Request r;
  r.method = Method::post;
  r.url = std::move(url);
  r.headers = std::move(o.headers);
  r.form = std::move(form);
  r.progress = o.progress;
  if (o.timeoutMs) r.timeoutMs = *o.timeoutMs;
  return send(std::move(r), std::move(callback), std::move(o.owner));
}

RequestId download(std::string url, std::string path, Callback callback, Options o) {
  Request r;
  r.method = Method::get;
  r.url = std::move(url);
  r.headers = std::move(o.headers);
  r.downloadPath = std::move(path);
  // No overall limit unless the caller sets one, as a large file may take long. Progress is not
  // copied from the options because send turns it on for downloads.
  r.timeoutMs = o.timeoutMs.value_or(0);
  return send(std::move(r), std::move(callback), std::move(o.owner));
}

// Drops the request without calling its callback. False means the id is unknown or has already
// ended, which includes a call from the request's own final callback.
bool cancel(RequestId id) {
  auto it = g_pending.find(id);
  if (it == g_pending.end()) return false;
  std::string part = it->second.partPath;
  g_pending.erase(it);
  if (g_backend) g_backend->cancel(id);
  dropPartFile(part);
  return true;
}

int cancelAllOf(const std::shared_ptr<void>& owner) {
  std::vector<RequestId> ids;
  for (const auto& [id, p] : g_pending) {
    if (!p.owner) continue;
    auto locked = p.owner->lock();
    // A null owner matches nothing, since an expired pointer locks to null and is left out here.
    if (locked && locked == owner) ids.push_back(id);
  }
  for (RequestId id : ids) cancel(id);
  return static_cast<int>(ids.size());
}

int pendingCount() { return static_cast<int>(g_pending.size()); }

bool isConnected() { return backend().isConnected(); }

void poll() {
  // A callback that calls poll returns at once instead of handling events inside the outer loop.
  if (g_polling) return;
  g_polling = true;
  // Held for the whole poll: a callback may reset() or replace the back-end.
  std::shared_ptr<Backend> b = g_backend;
  std::vector<BackendEvent> events;
  for (auto& f : g_earlyFailures) {
    BackendEvent e;
    e.id = f.id;
    e.kind = BackendEvent::Kind::done;
    e.transportError = true;
    e.error = std::move(f.error);
    events.push_back(std::move(e));
  }
  // Emptied before any callback runs, so a request refused inside a callback waits for the next
  // poll.
  g_earlyFailures.clear();
  if (b) b->poll(events);

  for (auto& be : events) {
    // Looked up each time: an earlier callback may have cancelled this one.
    auto it = g_pending.find(be.id);
    if (it == g_pending.end()) continue;
    Event ev;
    ev.id = be.id;
    ev.url = it->second.request.url;
    ev.status = be.status;
    ev.bytesTransferred = be.bytesNow;
    ev.bytesEstimated = be.bytesTotal;
    if (be.kind != BackendEvent::Kind::done) {
      ev.phase = be.kind == BackendEvent::Kind::began ? Phase::began : Phase::progress;
      // The callback may cancel this request and erase its entry, so the iterator is not used
      // after this call.
      if (it->second.request.progress) deliver(it->second, ev);
      continue;
    }
    // Taken out before the callback, which therefore sees the request as over and may send a new
    // one.
    Pending p = std::move(it->second);
    g_pending.erase(it);
    ev.phase = Phase::ended;
    ev.isError = be.transportError;
    ev.error = std::move(be.error);
    if (p.partPath.empty()) {
      ev.body = std::move(be.body);
    } else {
      // Only a 2xx status completes a download; a 404 becomes an error and its page is deleted
      // with the part file. Requests without a file get a 404 as a normal answer, with status and
      // body.
      bool success = !ev.isError && ev.status >= 200 && ev.status < 300;
      if (!ev.isError && !success) {
        ev.isError = true;
        ev.error = "the server answered with status " + std::to_string(ev.status);
      }
      std::string error;
      if (success && storage::renameFile(p.partPath, p.request.downloadPath, &error)) {
        ev.filePath = p.request.downloadPath;
      } else {
        if (success) {
          ev.isError = true;
          ev.error = "cannot move the download into place: " + error;
        }
        dropPartFile(p.partPath);
      }
    }
    deliver(p, ev);
  }
  // Runs after the events, so an answer that arrived in this poll wins over a deadline that has
  // just passed.
  endLateRequests();
  g_polling = false;
}

// Removes the earlier hook before adding one, so calling it on every send still leaves a single
// poll per frame.
void install() {
  if (g_hook) frame::remove(g_hook);
  g_hook = frame::add(frame::Phase::network, [](const frame::FrameInfo&) { poll(); });
}

// Requests are cancelled while the old back-end is still there to stop them; their callbacks are
// not called. The next send installs the hook again and, with no back-end set, creates the libcurl
// one.
void reset() {
  std::vector<RequestId> ids;
  for (const auto& [id, p] : g_pending) ids.push_back(id);
  for (RequestId id : ids) cancel(id);
  g_earlyFailures.clear();
  if (g_hook) frame::remove(g_hook);
  g_hook = 0;
  g_backend.reset();
}

// Ends requests on the old back-end before the swap, without callbacks, and leaves the frame hook
// in place.
void setBackend(std::shared_ptr<Backend> b) {
  std::vector<RequestId> ids;
  for (const auto& [id, p] : g_pending) ids.push_back(id);
  for (RequestId id : ids) cancel(id);
  g_earlyFailures.clear();
  g_backend = std::move(b);
}

}  // namespace engine::net
