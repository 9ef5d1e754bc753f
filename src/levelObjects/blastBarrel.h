// blastBarrel ("blaster"): swallows the hero and fires it out of its open
// end. The hero's side is the hero's (landing at (0, 20) turned 180
// degrees, the aim locked to the barrel's rotation + 90 with a short fixed
// arrow, the launch 1.1 times as fast); the barrel only declares the flags
// and plays its part:
//
//   landing   not grabbable while occupied, a pulse and a flicker, "barrel0"
//             1 to 3, brought to the front (1 ms later) to cover the hero
//   counting  two bars grow over 4000 ms; from 2000 ms a 50-tick shake
//             (published as `jiggling`); a full bar explodes the barrel and
//             kills the holder, whatever `platformsDontExplode` says
//   launch    the bars collapse, the shake stops; flash, screen shake,
//             "blastBarrel0" 1 to 3, a particle burst along its rotation
//             + 90 and a recoil of the art; grabbable again 100 ms later
//   wreck     (`onCrash`, also at the win) white, lights off, blinks out,
//             kills the holder; clears no flag, so a wrecked barrel still
//             counts down when landed in later
//
// Stopping pauses the bars' growth (the engine keeps that pause apart from
// the run's pause of every tween, so a left barrel never completes after a
// pause menu) and a new visit restarts it. Six data lights ping-pong every
// 50 ms for the barrel's life (still while `screenShots` is set).
//
// The gate (blastGate.h) shares the burst and the particle pool.
#pragma once
#include <array>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace blastBarrel {

inline constexpr double kRadius = 10;
inline constexpr double kDensity = 999999;
inline constexpr double kCountDownMs = 4000, kShakeAtMs = 2000;
inline constexpr double kShakeTickMs = 16;
inline constexpr int kShakeTicks = 50;
inline constexpr double kCollapseMs = 200;
inline constexpr double kRegrabMs = 100;
inline constexpr double kLightStepMs = 50;
inline constexpr float kBarWidth = 2, kBarHeight = 18, kBarX = 16, kBarBottom = 8;
inline constexpr float kBarGoneScale = 0.01f;
inline constexpr int kLights = 6;
inline constexpr float kLightSide = 2.5f, kLightY = -12;
inline constexpr double kExplosionWidth = 6, kExplosionHeight = 20;
inline constexpr double kBounceAmount = 10;
inline constexpr double kMultiplier = 1.1;
inline constexpr int kParticles = 15;

// The burst's ranges (the gate's differ).
struct Burst {
  int minAlphaTenths, maxAlphaTenths;
  int spread;               // degrees either side of rotation + 90
  int minStart, maxStart;   // px from the centre
  int minTravel, maxTravel;
  float endAlpha;           // the alpha the fade goes to
};
inline constexpr Burst kBarrelBurst{2, 4, 25, 4, 20, 60, 180, 0.01f};

class BlastBarrel : public LevelObject {
 public:
  engine::GroupPtr look;
  std::vector<engine::display::SpritePtr> layers;
  std::array<engine::display::RectShapePtr, 2> bars;
  std::array<engine::tweens::TweenId, 2> barTweens{};
  std::vector<engine::display::RectShapePtr> lights;
  int litLight = 0, lightStep = 1;
  engine::timers::TimerId lightsTimer = 0, beginShake = 0, shakeTimer = 0;
  pool::PoolPtr particles;
  Hook shake;  // starts the 50-tick shake (the countdown calls it at 2000 ms)
};
using BlastBarrelPtr = std::shared_ptr<BlastBarrel>;

BlastBarrelPtr create(bool ignored = false);

// What the barrel and the gate share.
// The flags that make the hero's landing and launch fire it: grabbable,
// blocking lasers, no landing dust or spin, settled turned 180 degrees, the
// aim locked to rotation + 90 at full power, a special launch `multiplier`
// times as fast.
void declareFiring(LevelObject& object, double multiplier);
pool::PoolPtr particlePool(const LevelObjectPtr& owner);
void burst(LevelObject& object, const pool::PoolPtr& particles, const Burst& burst);
// The landing pulse (1.3 back to 1 over 200 ms) and the flicker of the third
// art layer (6 toggles, 40 ms apart).
void pulse(const engine::GroupPtr& look, const engine::display::SpritePtr& third);

}  // namespace blastBarrel
