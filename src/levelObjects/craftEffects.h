// craftEffects: what the two rideable crafts (drifter.h, veskel.h) show as
// they fly and go: exhaust puffs, the burst thrown ahead at departure, the
// dark dust cloud, the blow-up of the craft's group, and the impact flash.
//
// Pieces that come and go every frame (exhaust, bursts) are lent from pools
// the craft makes with squarePool and destroys in its `destroy`; the dust
// cloud and the flash make their own few shapes, which remove themselves.
// Everything goes into the background layer. Every delayed step holds its
// pieces weakly, so a craft torn down mid-effect leaves nothing behind.
#pragma once
#include <functional>

#include "engine/core/node.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace craftEffects {

inline constexpr double kShrinkMs = 50;      // blow-up: to half size first
inline constexpr double kGrowMs = 300;       // then 16 times and faded out
inline constexpr float kGrowScale = 16;
inline constexpr double kFlashBigSide = 250, kFlashSmallSide = 50;
inline constexpr double kFlashStepMs = 30;
inline constexpr int kFlashToggles = 20;
inline constexpr double kFlashBigMs = 100, kFlashSmallMs = 150;

// `amount` squares (fewer at lower graphics levels) with a side of minSide
// to maxSide, in "lightDust", hidden in the background layer.
pool::PoolPtr squarePool(int amount, int minSide, int maxSide);

// The drifter's exhaust: one square, a fifth of its size, at the centre,
// blown 10 to 50 px out behind the craft (rotation + 90 +- 45) while it
// grows, then shrunk to half and handed back.
void exhaust(const pool::PoolPtr& pool, double x, double y, double rotation);
// The Veskel craft's jet: one square at the centre, turned and sized at
// random, that shrinks away after 100 ms.
void jetExhaust(const pool::PoolPtr& pool, double x, double y);
// Squares from a pool thrown out from a centre around a direction, easing
// out, then shrunk and faded over twice that time from halfway, and handed
// back. The defaults are the crafts' departure burst; the bumper's sparks
// use other numbers.
struct Burst {
  double x = 0, y = 0;
  double angle = 0;            // degrees, the middle of the spread
  int spread = 25;             // +- degrees
  int reverseChance = 0;       // 1 in n goes the opposite way; 0: none
  int minCount = 5, maxCount = 10;
  int minFrom = 4, maxFrom = 20;
  int minTo = 200, maxTo = 460;
  double minAlpha = 0.4, maxAlpha = 0.4;
  bool toFront = false;
};
void burst(const pool::PoolPtr& pool, const Burst& b);
// 5 to 10 squares thrown ahead (rotation - 90 +- 25) 200 to 460 px out.
void departureBurst(const pool::PoolPtr& pool, double x, double y, double rotation);
// The dark squares drifting away from (x, y); nothing for a craft already gone.
void darkDustCloud(const LevelObjectPtr& craft);
// The craft's group snaps to half size, then (when the level has its screen
// effects) flashes and shakes the screen, throws a dust cloud and swells
// to 16 times while it fades out.
void blowUp(const LevelObjectPtr& craft);
// "transportImpact0" 1 to 3 and two blinking squares at (x, y).
void impactFlash(double x, double y);
// The end of a wreck: 300 ms on, the craft's visibility toggles every 30 ms,
// 10 times (so it ends as it was), and then `done` runs on the craft and the
// impact flash goes off where it is. Nothing once the craft is gone.
inline constexpr double kFlickerAfterMs = 300, kFlickerStepMs = 30;
inline constexpr int kFlickers = 10;
void wreckFlicker(const LevelObjectPtr& craft, std::function<void(LevelObject&)> done);

}  // namespace craftEffects
