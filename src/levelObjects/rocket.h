// rocket: a block the hero lands on like a platform and that then fires.
// Its nose is its local +x end, so it flies along its rotation itself (not
// rotation - 90 like the other objects' facing), with the flame behind.
// Catalogue kind "rocket".
//
//   waiting  held still whatever velocity its record gives it: the step sets
//            1500 x the thrust along the rotation, the thrust easing to 0
//   armed    the landing: `isCrasher` (it wrecks what it touches that has
//            `onCrash`), layer 3 lit, "rocket0" 1 to 3, thrust easing to 1
//            at 0.015 a frame (about 894 px/s at 1000 ms) with flame and
//            exhaust; the explosion 1000 ms after the landing
//   wrecked  a sensor, not grabbable, sets nothing off; it coasts on
//
// Touching any body with `triggersExplosion` sets it off 10 ms later, armed
// or not. The explosion has no once-only guard: the timer or a later
// contact runs it again, sound, flash and fragments included. A hero still
// holding it dies at the end of its 50 ms shrink, which runs on only where
// the level has its screen effects (`gameVars.fx`).
//
// The run logic's pause holds tweens and physics but not timers, so the
// rocket's `pause` holds its fuse and its step (no thrust, flame or exhaust
// while the game stands still) and `resume` lets them go on.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "foundation/ease.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace rocket {

inline constexpr double kDensity = 99999;
inline constexpr double kTopSpeed = 1500;
inline constexpr double kArmedRate = 0.015, kIdleRate = 0.05;
inline constexpr double kFuseMs = 1000;
inline constexpr double kTriggerDelayMs = 10;
inline constexpr double kShrinkMs = 50, kGrowMs = 300;
inline constexpr float kGrowX = 16, kGrowY = 26;
inline constexpr int kExhaustChance = 3;  // 1 in 3 armed frames
inline constexpr int kExhaustPool = 30;
inline constexpr double kFlameGap = 8;    // behind the tail

class Rocket : public LevelObject {
 public:
  std::vector<engine::display::SpritePtr> layers;  // 1..3
  engine::display::SpritePtr flame;
  double w = 0, h = 0;  // the size of frame "platformRocketLayer01"
  bool armed = false;
  bool paused = false;
  ease::EasedValue thrust{0.0};
  std::map<std::string, engine::timers::TimerId> timers;  // "explode"
  int sound = 0;  // channel of the rocket sound while it plays
  pool::PoolPtr exhaustPool;
  engine::enterFrame::Id stepListener = 0;
  int explosions = 0;  // how many times it went off (it may, more than once)

  void step();
  void explode();
};
using RocketPtr = std::shared_ptr<Rocket>;

RocketPtr create();

}  // namespace rocket
