// projectiles: what the spiked shooters (turret.h, homing.h) and the
// follower share. Shots and missiles are LevelObjects, so the collision
// dispatcher reads their flags, but they are in no level's list: the
// builder, the pause and the win never see them. They live in the
// `projectiles` list of what fired them, which holds them weakly (the layer
// they fly in owns them) and destroys the survivors in its teardown.
//
// Also here: the pool of dark dust squares the turret, the launcher and the
// follower puff out, and the hop of one of those squares along a direction.
#pragma once
#include <memory>
#include <vector>

#include "engine/time/tweens.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace projectiles {

using List = std::vector<LevelObjectWeak>;

// Appends a new projectile, first dropping entries that are gone.
void add(List& list, const LevelObjectPtr& projectile);
// Calls `destroy` on every projectile still there and empties the list.
void destroyAll(List& list);
// How many projectiles of the list are still in flight.
int count(const List& list);

// A dynamic sensor circle (friction 0.1, bounce 0.1) for a projectile,
// while the physics world runs.
void addBody(LevelObject& projectile, double radius, double density);

// What a projectile's `destroy` does: out of the display and out of the
// physics world at once, so a spring that held it goes with its body.
void remove(LevelObject& projectile);

// `amount` squares of a random 4 to 15 px side, tinted "darkDust", in the
// background layer (scaled by the graphics level).
pool::PoolPtr dustPool(int amount, const LevelObjectPtr& owner);

// One square of the pool, sent along `angle` from `startPx` to `endPx` off
// `from` over `moveMs` (with `alongTheMove` tweened on the way, say its
// alpha), then shrunk to 0.01 by an in-quad tween of `shrinkMs` that starts
// `shrinkDelayMs` after the puff and hands the square back at its end.
// Nothing when the pool has no free square.
struct Puff {
  Point from;
  double angle = 0, startPx = 0, endPx = 0;
  float alpha = 1;
  double moveMs = 0;
  engine::tweens::Ease easing = engine::tweens::Ease::linear;
  std::vector<engine::tweens::Target> alongTheMove{};
  double shrinkDelayMs = 0, shrinkMs = 0;
};
pool::PooledPtr puff(const pool::PoolPtr& dust, const Puff& p);

}  // namespace projectiles
