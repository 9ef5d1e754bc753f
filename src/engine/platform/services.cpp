/*
 * Holds the active implementation of each service in a file-wide slot and supplies the desktop
 * versions. A slot fills itself when asked while empty, which is why setting null or resetting
 * brings the desktop version back. Game network requests are refused twice over: false at once,
 * then a failure posted to the callback. Adverts do the same for load and show through the
 * listener kept by init, while analytics turns each event into a line and appends it to a file.
 */
#include "engine/platform/services.h"

#include <cstdio>
#include <system_error>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/platform/internal.h"
#include "engine/platform/platform.h"
#include "engine/storage/files.h"

namespace engine::platform {
namespace {

// Desktop must derive from T and be default constructible, since get() makes it on demand. get()
// hands out shared ownership, so a caller still holding the old implementation can finish with it
// after a new one is set.
template <class T, class Desktop>
struct Slot {
  std::shared_ptr<T> impl;
  std::shared_ptr<T> get() {
    if (!impl) impl = std::make_shared<Desktop>();
    return impl;
  }
};

Slot<GameNetwork, DesktopGameNetwork> g_network;
Slot<Analytics, DesktopAnalytics> g_analytics;
Slot<Adverts, DesktopAdverts> g_adverts;

// Answers a request with the given value on the next frame, if a callback was given.
template <class Fn, class V>
void answerLater(Fn done, V value) {
  if (!done) return;
  // Both are moved into the closure because the request's own arguments are gone by the time it
  // runs.
  post([done = std::move(done), value = std::move(value)] { done(value); });
}

// Works on its own copy and swaps byte for byte, so "a\tb" becomes "a b" and the event stays
// unchanged.
std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

}  // namespace

std::shared_ptr<GameNetwork> gameNetwork() { return g_network.get(); }
void setGameNetwork(std::shared_ptr<GameNetwork> impl) { g_network.impl = std::move(impl); }
std::shared_ptr<Analytics> analytics() { return g_analytics.get(); }
void setAnalytics(std::shared_ptr<Analytics> impl) { g_analytics.impl = std::move(impl); }
std::shared_ptr<Adverts> adverts() { return g_adverts.get(); }
void setAdverts(std::shared_ptr<Adverts> impl) { g_adverts.impl = std::move(impl); }

// Only empties the slots. The next request builds new objects, so the analytics warning flag and
// the adverts listener start afresh too.
void detail::resetServices() {
  g_network.impl.reset();
  g_analytics.impl.reset();
  g_adverts.impl.reset();
}

// ---- game network: absent ---------------------------------------------------

bool DesktopGameNetwork::signIn(std::function<void(bool)> done) {
  answerLater(std::move(done), false);
  return false;
}

bool DesktopGameNetwork::getLocalPlayer(std::function<void(std::optional<Player>)> done) {
  answerLater(std::move(done), std::optional<Player>{});
  return false;
}

bool DesktopGameNetwork::submitScore(const std::string&, double, std::function<void(bool)> done) {
  answerLater(std::move(done), false);
  return false;
}

bool DesktopGameNetwork::loadScores(const ScoreQuery&, std::function<void(const ScoresAnswer&)> done) {
  // A default answer has ok false, which tells a failed request from a board that has no scores.
  answerLater(std::move(done), ScoresAnswer{});
  return false;
}

bool DesktopGameNetwork::unlockAchievement(const std::string&, double, bool, std::function<void(bool)> done) {
  answerLater(std::move(done), false);
  return false;
}

// ---- analytics: a local log file --------------------------------------------------

DesktopAnalytics::DesktopAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path DesktopAnalytics::file() const {
  return file_.empty() ? documentsDirectory() / "analytics.log" : file_;
}

// A local file needs no property id, and test-mode events are worth keeping too.
void DesktopAnalytics::init(bool, const std::string&) {}

void DesktopAnalytics::logEvent(const AnalyticsEvent& event) {
  auto path = file();
  std::error_code ec;
  // A bare file name has no parent to create. The error code keeps this call from throwing and is
  // not read, as the append below reports whether the line was written.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::string line = std::to_string(clock::epochSeconds()) + '\t' + oneLine(event.category) + '\t' +
                     oneLine(event.action) + '\t' + oneLine(event.label);
  // Without a value the line ends after the label, with no fifth column, so a missing value
  // differs from 0.
  if (event.value) {
    char buf[64];
    // Drops trailing zeros: 3.0 is written as "3" and 0.1 as "0.1".
    std::snprintf(buf, sizeof buf, "%.15g", *event.value);
    line += '\t';
    line += buf;
  }
  line += '\n';
  // Through the storage layer: a pipe put in the log's place is refused, not waited on.
  std::string error;
  if (!storage::appendFile(path.string(), line, &error)) {
    // Said once: a read-only documents folder would otherwise log every event.
    if (!warned_) log::printf("platform: analytics log %s cannot be written: %s", path.string().c_str(), error.c_str());
    // Never cleared, so each object warns once even if writing works again in between.
    warned_ = true;
  }
}

// ---- adverts: absent --------------------------------------------------------

void DesktopAdverts::fail(AdKind kind, const char* what) {
  if (!listener_) return;
  AdEvent e;
  e.type = AdEventType::failed;
  e.kind = kind;
  e.isError = true;
  e.provider = provider_;
  e.message = what;
  // The closure owns copies of the listener and the event, so it still works if init() replaces
  // the listener or this object is destroyed before it runs.
  post([l = listener_, e] { l(e); });
}

// Keeps the listener although it returns false, because load() and show() send their failures to
// it. No event is posted from here.
bool DesktopAdverts::init(const std::string& provider, const std::string&,
                          std::function<void(const AdEvent&)> listener) {
  provider_ = provider;
  listener_ = std::move(listener);
  return false;
}

bool DesktopAdverts::load(AdKind kind, bool) {
  fail(kind, "adverts are not available on this platform");
  return false;
}

bool DesktopAdverts::show(AdKind kind, bool) {
  fail(kind, "adverts are not available on this platform");
  return false;
}


}  // namespace engine::platform
