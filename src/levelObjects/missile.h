// missile: the homing launcher's shot (homing.h). A dynamic circle of
// radius 10 that starts as a sensor and turns solid 200 ms after launch;
// it kills the hero it touches and explodes on the hero and on every body
// with `triggersExplosion`. Not a level object: it lives in its
// launcher's `projectiles` list (projectiles.h), which steers it.
//
// Flags: kills; the launcher adds isMissile, isHoming and the heading
// `angle`. `missileExplode` flashes and shakes the screen and removes the
// missile, once: a missile that touches two bodies in one step explodes
// one time. Removing it in a contact report is safe, the physics world
// applies it after the step.
#pragma once
#include <memory>

#include "engine/display/sprite.h"
#include "levelObjects/levelObject.h"

namespace missile {

inline constexpr double kRadius = 10, kDensity = 0.01;

class Missile : public LevelObject {
 public:
  engine::display::SpritePtr sprite;
  bool isHoming = false;
  double angle = 0;  // the steering heading, degrees, 0 along +x
  bool exploded = false;
};
using MissilePtr = std::shared_ptr<Missile>;

// A missile at the origin, in no layer.
MissilePtr create();

}  // namespace missile
