#include "engine/time/timers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"

namespace engine::timers {
namespace {

struct Entry {
  double delay = 0;
  double due = 0;
  double leftWhenPaused = 0;
  int iterations = 1;  // <= 0: for ever
  int count = 0;
  bool paused = false;
  bool hasOwner = false;
  std::weak_ptr<void> owner;
  std::string tag;
  // Shared so a callback can cancel its own timer while it runs.
  std::shared_ptr<TimerFn> fn;
};

// Ordered by id: creation order breaks ties between timers due together.
std::map<TimerId, Entry> g_timers;
TimerId g_nextId = 1;
frame::HookId g_hook = 0;
// Frame times are sums of 1000/fps; a due time that differs from a frame's
// time only by rounding is due on that frame.
constexpr double kEpsilonMs = 1e-6;

// The order of the timers due in one frame: earlier due times first, those
// due together in creation order. A due time is a clock reading plus sums
// of delays, which round differently at different readings, so two timers
// due at one instant can differ in their last digits, and which of them
// ran first would hang on when they were started. Read to kEpsilonMs they
// tie.
long long dueKey(double dueMs) { return std::llround(dueMs / kEpsilonMs); }

bool sameOwner(const std::weak_ptr<void>& a, const std::shared_ptr<void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// True for a weak_ptr that was never given an object (as opposed to one
// whose object has died).
bool isEmpty(const std::weak_ptr<void>& w) {
  std::weak_ptr<void> none;
  return !w.owner_before(none) && !none.owner_before(w);
}

Entry* find(TimerId id) {
  auto it = g_timers.find(id);
  return it == g_timers.end() ? nullptr : &it->second;
}

double sanitizeDelay(double delayMs) {
  if (!std::isfinite(delayMs) || delayMs < 0) {
    log::printf("timers: bad delay %g, using 0", delayMs);
    return 0;
  }
  return delayMs;
}

}  // namespace

TimerId performWithDelay(double delayMs, TimerFn fn, const Options& options) {
  if (!fn) {
    log::print("timers: performWithDelay without a callback ignored");
    return 0;
  }
  Entry e;
  e.delay = sanitizeDelay(delayMs);
  e.due = clock::now() + e.delay;
  e.iterations = options.iterations;
  // An owner that is already gone counts as gone, not as "no owner".
  e.hasOwner = !isEmpty(options.owner);
  e.owner = options.owner;
  e.tag = options.tag;
  e.fn = std::make_shared<TimerFn>(std::move(fn));
  TimerId id = g_nextId++;
  g_timers.emplace(id, std::move(e));
  return id;
}

TimerId performWithDelay(double delayMs, std::function<void()> fn, const Options& options) {
  if (!fn) return performWithDelay(delayMs, TimerFn{}, options);
  return performWithDelay(delayMs, TimerFn([f = std::move(fn)](const TimerEvent&) { f(); }), options);
}

TimerId performWithDelay(const std::shared_ptr<void>& owner, double delayMs, std::function<void()> fn,
                         int iterations) {
  Options o;
  o.owner = owner;
  o.iterations = iterations;
  if (!owner) {
    log::print("timers: owner is null; timer not started");
    return 0;
  }
  return performWithDelay(delayMs, std::move(fn), o);
}

bool cancel(TimerId id) { return g_timers.erase(id) > 0; }

bool pause(TimerId id) {
  Entry* e = find(id);
  if (!e || e->paused) return false;
  e->paused = true;
  e->leftWhenPaused = std::max(0.0, e->due - clock::now());
  return true;
}

bool resume(TimerId id) {
  Entry* e = find(id);
  if (!e || !e->paused) return false;
  e->paused = false;
  e->due = clock::now() + e->leftWhenPaused;
  return true;
}

bool exists(TimerId id) { return find(id) != nullptr; }

bool isPaused(TimerId id) {
  Entry* e = find(id);
  return e && e->paused;
}

int count(TimerId id) {
  Entry* e = find(id);
  return e ? e->count : 0;
}

double timeLeft(TimerId id) {
  Entry* e = find(id);
  if (!e) return 0;
  if (e->paused) return e->leftWhenPaused;
  return std::max(0.0, e->due - clock::now());
}

int cancelAllOf(const std::shared_ptr<void>& owner) {
  if (!owner) return 0;
  return static_cast<int>(
      std::erase_if(g_timers, [&](const auto& kv) { return kv.second.hasOwner && sameOwner(kv.second.owner, owner); }));
}

int cancelTag(const std::string& tag) {
  return static_cast<int>(std::erase_if(g_timers, [&](const auto& kv) { return kv.second.tag == tag; }));
}

int pauseTag(const std::string& tag) {
  int n = 0;
  for (auto& [id, e] : g_timers)
    if (e.tag == tag && pause(id)) ++n;
  return n;
}

int resumeTag(const std::string& tag) {
  int n = 0;
  for (auto& [id, e] : g_timers)
    if (e.tag == tag && resume(id)) ++n;
  return n;
}

void cancelAll() { g_timers.clear(); }
int pendingCount() { return static_cast<int>(g_timers.size()); }

void processFrame(double nowMs) {
  // Snapshot of what is due now: timers added by the callbacks below are not
  // in it and wait for the next frame.
  std::vector<std::pair<long long, TimerId>> due;
  for (auto it = g_timers.begin(); it != g_timers.end();) {
    Entry& e = it->second;
    if (e.hasOwner && e.owner.expired()) {
      it = g_timers.erase(it);
      continue;
    }
    if (!e.paused && e.due <= nowMs + kEpsilonMs) due.emplace_back(dueKey(e.due), it->first);
    ++it;
  }
  // Earlier due times first; equal ones in creation order.
  std::sort(due.begin(), due.end());
  for (auto& [when, id] : due) {
    Entry* e = find(id);
    // Cancelled or paused by an earlier callback of this frame.
    if (!e || e->paused) continue;
    if (e->hasOwner && e->owner.expired()) {
      g_timers.erase(id);
      continue;
    }
    int n = ++e->count;
    bool last = e->iterations > 0 && n >= e->iterations;
    if (!last) {
      double next = e->due + e->delay;
      // Behind by more than a period (a stall): no burst of catch-up calls.
      e->due = next > nowMs + kEpsilonMs ? next : nowMs + e->delay;
    }
    auto fn = e->fn;
    TimerEvent ev{id, n, nowMs};
    // The entry may be gone or moved once the callback has run.
    if (last) g_timers.erase(id);
    (*fn)(ev);
  }
}

void install() {
  if (g_hook) frame::remove(g_hook);
  g_hook = frame::add(frame::Phase::timers, [](const frame::FrameInfo& info) { processFrame(info.nowMs); });
}

void reset() {
  g_timers.clear();
  if (g_hook) frame::remove(g_hook);
  g_hook = 0;
}

}  // namespace engine::timers
