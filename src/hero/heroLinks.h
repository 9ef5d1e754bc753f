// heroLinks: the few services of the play core that the hero asks for but
// cannot link to, since the play core builds the hero (the catalogue's
// "player1") and so sits above it. Whoever owns the service installs the
// link when it makes the service and clears it when the service goes:
//
//   screenFlash, shakeScreen  the gameplay scene, with gameVars.fx
//                             (fx->screenFlash(ms), fx->shakeScreen(n, s))
//   showRetryUse              the gameplay scene (gui::showRetryUse)
//   runClock                  the run flow, with the run's stopwatch
//                             (its getClock(): counted frames, not ms)
//   aimAngle                  the gameplay scene, with the aim control's
//                             controller::angle (set only while a pull is
//                             being worked out; the body's squat sound)
//
// An empty link is no reaction: a level shown without effects, a test, the
// title's background levels. The hero calls every link through a copy.
//
// Everything else the hero reaches (the run hooks, pause and resume of the
// objects, the torch, the stored deaths) it reaches directly: gameLogic,
// gameVars and playerData are plain tables below it.
#pragma once
#include <functional>
#include <optional>

namespace heroLinks {

inline std::function<void(double ms)> screenFlash;
inline std::function<void(int times, double strength)> shakeScreen;
inline std::function<void()> showRetryUse;
inline std::function<double()> runClock;
inline std::function<std::optional<double>()> aimAngle;

// The defaults of the effects, as the hero asks for them.
inline constexpr double kFlashMs = 50;
inline constexpr int kShakeTimes = 3;
inline constexpr double kShakeStrength = 2;

inline void flash(double ms = kFlashMs) {
  if (auto f = screenFlash) f(ms);
}
inline void shake(int times = kShakeTimes, double strength = kShakeStrength) {
  if (auto f = shakeScreen) f(times, strength);
}
// The run clock, or nothing when no run is being timed.
inline std::optional<double> clock() {
  if (auto f = runClock) return f();
  return std::nullopt;
}

// The aim control's launch angle of the latest frame, or nothing while no
// aim is under way (or no aim control exists).
inline std::optional<double> aim() {
  if (auto f = aimAngle) return f();
  return std::nullopt;
}

// Back to no links (tests, scene teardown).
inline void reset() {
  screenFlash = {};
  shakeScreen = {};
  showRetryUse = {};
  runClock = {};
  aimAngle = {};
}

}  // namespace heroLinks
