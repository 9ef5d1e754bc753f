// Delayed and repeating callbacks, processed once per frame at
// frame::Phase::timers (the App installs the hook).
//
// Rules the game leans on:
//  - A timer fires on the first frame whose time is at or after its due time,
//    and at most once per frame, so "1 ms later" means "the next frame".
//  - A timer created while timers are being dispatched never fires in that
//    same frame, whatever its delay.
//  - A repeating timer is due again one delay after its previous due time, so
//    its average period is exact; after a stall it does not fire a burst of
//    catch-up calls but starts counting again from the frame it fired on.
//  - A timer may have an owner (any object held in a shared_ptr, usually a
//    node). The owner is held weakly: once it is gone the timer is dropped
//    without firing. cancelAllOf(owner) cancels every timer of that owner.
//  - A tag groups timers that have no natural owner (a scene, a controller).
//
// Ids are plain numbers that never repeat; 0 is "no timer", so a field can be
// initialised to 0 and cancelled blindly. Every call accepts stale ids.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine::timers {

using TimerId = long;

struct TimerEvent {
  TimerId id = 0;
  int count = 0;       // 1 on the first firing
  double timeMs = 0;   // engine time of the frame it fires in
};

using TimerFn = std::function<void(const TimerEvent&)>;

struct Options {
  // 1 fires once; n fires n times; 0 or -1 repeat until cancelled.
  int iterations = 1;
  std::weak_ptr<void> owner{};  // empty: no owner
  std::string tag{};
};

TimerId performWithDelay(double delayMs, TimerFn fn, const Options& options = {});
TimerId performWithDelay(double delayMs, std::function<void()> fn, const Options& options = {});
// Shorthand for the usual case of a node (or any object) owning its timer.
TimerId performWithDelay(const std::shared_ptr<void>& owner, double delayMs, std::function<void()> fn,
                         int iterations = 1);

// Each returns false when the id names no pending timer.
bool cancel(TimerId id);
// Pause keeps the time left until the due time; resume restarts it from now.
bool pause(TimerId id);
bool resume(TimerId id);

bool exists(TimerId id);
bool isPaused(TimerId id);
// Firings so far (0 for an unknown id).
int count(TimerId id);
// Ms left until the timer is due (of a paused timer: left when it paused).
double timeLeft(TimerId id);

int cancelAllOf(const std::shared_ptr<void>& owner);
int cancelTag(const std::string& tag);
int pauseTag(const std::string& tag);
int resumeTag(const std::string& tag);
void cancelAll();
int pendingCount();

// Fires the due timers for a frame at engine time nowMs. Called by the
// frame hook; tests may call it directly.
void processFrame(double nowMs);
// Registers the frame hook (again, if frame::clearAll() dropped it).
void install();
// Drops every timer and the hook (tests, shutdown).
void reset();

}  // namespace engine::timers
