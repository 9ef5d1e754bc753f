// clockTimer: a clock icon with a target arrow, for a spot of a hardcore
// level (catalogue kinds "clockTimerDown", direction 1, and "clockTimerUp",
// direction -1). It is never seen except once in a hardcore run: when
// hardcoreMode is on at its creation it counts the hero's launch requests,
// and 50 ms after the first it blinks, toggling every 50 ms 20 times (so it
// ends hidden); at the second its alpha drops to 0.01 for good. Outside
// hardcore runs, the editor included, it has no onPlayerJump and stays
// hidden.
//
// Drawn: "iconClock" in the interface colour "button", and "uiTarget" in
// the level colour "button" 20 px along the direction, turned over for
// direction 1. In the builder's bottom layer. Body: a dynamic sensor circle
// of radius 1, density 9.
#pragma once
#include <memory>

#include "engine/time/timers.h"
#include "levelObjects/levelObject.h"

namespace clockTimer {

inline constexpr double kDensity = 9;
inline constexpr double kBlinkDelayMs = 50, kBlinkStepMs = 50;
inline constexpr int kBlinkToggles = 20;

class ClockTimer : public LevelObject {
 public:
  int direction = 1;
  int jumps = 0;
  engine::timers::TimerId blinkDelay = 0, blink = 0;
};
using ClockTimerPtr = std::shared_ptr<ClockTimer>;

ClockTimerPtr create(int direction);

}  // namespace clockTimer
