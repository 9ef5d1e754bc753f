/*
 * Plays back scripted answers in place of a network. start records the request and fixes its
 * answer at that moment, so a later respond does not change a transfer already under way. Time is
 * counted in polls: poll counts down the delays, writes download files and builds the events.
 */
#include "engine/net/fake.h"

#include <algorithm>

#include "engine/storage/files.h"

namespace engine::net {

void FakeBackend::respond(const std::string& url, FakeResponse response) {
  scripted_[url].push_back(std::move(response));
}

// Takes the next scripted answer and remembers it as the last used. With A and B scripted, four
// requests get A, B, B, B; a further respond(C) gives the fifth request C.
FakeResponse FakeBackend::answerFor(const std::string& url) {
  auto it = scripted_.find(url);
  if (it != scripted_.end() && !it->second.empty()) {
    lastUsed_[url] = it->second.front();
    it->second.erase(it->second.begin());
    return lastUsed_[url];
  }
  if (auto last = lastUsed_.find(url); last != lastUsed_.end()) return last->second;
  return others_;
}

void FakeBackend::start(const Transfer& t) {
  recorded_.push_back({t.id, t.request, t.encodedBody});
  active_.push_back({t, answerFor(t.request.url), false});
}

void FakeBackend::cancel(RequestId id) {
  auto it = std::find_if(active_.begin(), active_.end(), [id](const Active& a) { return a.transfer.id == id; });
  if (it == active_.end()) return;
  active_.erase(it);
  cancelled_.push_back(id);
}

void FakeBackend::poll(std::vector<BackendEvent>& out) {
  std::vector<Active> still;
  for (auto& a : active_) {
    const RequestId id = a.transfer.id;
    const FakeResponse& r = a.response;
    if (!a.began) {
      a.began = true;
      out.push_back({.id = id, .kind = BackendEvent::Kind::began});
    }
    // With delayPolls 2, the first two polls only count down and the third ends the transfer; with
    // 0, began and done come from the same poll.
    if (a.response.delayPolls > 0) {
      --a.response.delayPolls;
      still.push_back(std::move(a));
      continue;
    }
    BackendEvent done{.id = id, .kind = BackendEvent::Kind::done};
    const bool failing = !r.error.empty();
    if (!a.transfer.writePath.empty()) {
      // partialBytes is clamped to the body: 4 of a 10-byte body writes 4 bytes, and 50 writes all
      // 10.
      std::string written = failing ? r.body.substr(0, std::min(r.partialBytes, r.body.size())) : r.body;
      // The real back-end writes whatever arrives, error page or not.
      if (!storage::writeFile(a.transfer.writePath, written)) {
        done.transportError = true;
        done.error = "cannot write " + a.transfer.writePath;
      }
      int64_t total = failing ? -1 : static_cast<int64_t>(r.body.size());
      out.push_back({.id = id, .kind = BackendEvent::Kind::progress,
                     .bytesNow = static_cast<int64_t>(written.size()), .bytesTotal = total});
      done.bytesNow = static_cast<int64_t>(written.size());
      done.bytesTotal = total;
    } else if (!failing) {
      done.body = r.body;
      done.bytesNow = done.bytesTotal = static_cast<int64_t>(r.body.size());
    }
    if (failing) {
      done.transportError = true;
      done.error = r.error;
    } else if (!done.transportError) {
      done.status = r.status;
    }
    out.push_back(std::move(done));
  }
  active_ = std::move(still);
}

}  // namespace engine::net
