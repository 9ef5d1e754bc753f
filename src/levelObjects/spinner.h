// spinner: a platform that flips over when the hero lands on it. Within
// 100 ms it turns half a turn about its centre, carrying the hero (pinned to
// it) from the face it landed on to the opposite one. While it turns only a
// tap launches (the hero's `blockJump`), and a tap goes straight out of the
// face the hero is carried to (`forceTapAngle`). The body is a sensor from
// the landing until 500 ms after it.
//
// A spinner on waypoints turns its `fakeRotation` node, which the waypoint
// mover adds to the path's rotation, so its path never turns it.
//
// Countdown as a platform's, but its own numbers: D = 4000 ms ("Long") or
// 2000 ms ("Short"), the shake from 0.5 D for 50 ticks of 16 ms. It counts
// and shakes even with `platformsDontExplode`; only the explosion is skipped
// then, and also when the holder is already dead.
//
// Wreck (`onCrash`): blinks out, white, the holder dies; body and flags stay.
// It has no `init`, so a restart in place leaves it as it is.
#pragma once
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "levelObjects/levelObject.h"

namespace spinner {

inline constexpr double kDensity = 9999;
inline constexpr double kAngularDamping = 10;
inline constexpr double kLandingOffset = 18;  // the hero lands this far from the centre
inline constexpr double kFlipMs = 100;
inline constexpr double kFlipDegrees = 180;
inline constexpr double kSolidAgainMs = 500;
inline constexpr double kLongMs = 4000, kShortMs = 2000;
inline constexpr double kShakeAt = 0.5;
inline constexpr double kShakeTickMs = 16;
inline constexpr int kShakeTicks = 50;
inline constexpr double kBarShrinkMs = 200;
inline constexpr float kBarStartScale = 0.2f, kBarGoneScale = 0.01f;

class Spinner : public LevelObject {
 public:
  std::string size;
  double W = 0, H = 0;
  double countDownDuration = 0;
  engine::GroupPtr look;
  std::vector<engine::display::SpritePtr> layers;
  engine::display::RectShapePtr bar;
  engine::GroupPtr fakeRotationNode;  // what `fakeRotation` names
  engine::tweens::TweenId countDown = 0, spinTimer = 0;
  engine::timers::TimerId beginShake = 0, shakeTimer = 0, solidAgain = 0;
};
using SpinnerPtr = std::shared_ptr<Spinner>;

SpinnerPtr create(const std::string& size);

}  // namespace spinner
