// timedSpinner: a solid, always deadly bar that turns by a quarter turn
// every 1500 ms about its own centre. A timer ticks every 250 ms for the
// object's life: ticks 1 to 3 show the light's frames 1 to 3, tick 4 hides
// it, tick 5 turns the bar by -90 degrees (direction true) or +90 over
// 150 ms (in-out quadratic) with layer 3 lit, and tick 6 starts the count
// again. The turns are relative to the rotation it was placed with, which
// `init` takes as its target angle. In the level editor it has no timer and
// stays still.
//
// No catalogue kind builds it yet. A body of density 9999, not a sensor,
// angular damping 10, the size of "platformOnOffLayer02"; `kills`,
// `blocksLazer`, `triggersExplosion`, never grabbable. A wreck or the win
// only blinks it out (`pop`): it stays as deadly as before.
#pragma once
#include <memory>
#include <vector>

#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "levelObjects/levelObject.h"

namespace timedSpinner {

inline constexpr double kDensity = 9999;
inline constexpr double kAngularDamping = 10;
inline constexpr double kTickMs = 250;
inline constexpr double kTurnMs = 150;
inline constexpr double kQuarter = 90;
inline constexpr int kTicksPerTurn = 6;

class TimedSpinner : public LevelObject {
 public:
  engine::GroupPtr inner;
  std::vector<engine::display::SpritePtr> layers;  // the three layers of the bar
  engine::display::SpritePtr light;
  bool direction = false;
  int count = 0;
  double targetAngle = 0;
  engine::timers::TimerId looper = 0;
  engine::tweens::TweenId turn = 0;
};
using TimedSpinnerPtr = std::shared_ptr<TimedSpinner>;

// direction true turns by -90 degrees each time, anything else by +90.
TimedSpinnerPtr create(bool direction);

}  // namespace timedSpinner
