// ammo: the turret's shot (turret.h). A small spinning ball on a dynamic
// sensor circle that kills the hero it touches, is pulled by gravity fields
// and stops dead on big shapes. Not a level object: it lives in its
// turret's `projectiles` list (projectiles.h).
//
// Flags: kills, killOnBigIsland, influencedByGrav. `hitBigIsland` stops it,
// takes the island colour and hides it 60 ms later; it keeps its body and
// `kills` until its turret's timer destroys it.
#pragma once
#include <memory>

#include "engine/display/sprite.h"
#include "levelObjects/levelObject.h"

namespace ammo {

inline constexpr double kRadius = 5, kDensity = 0.01;
inline constexpr double kHideAfterIslandMs = 60;

class Ammo : public LevelObject {
 public:
  engine::display::SpritePtr sprite;
};
using AmmoPtr = std::shared_ptr<Ammo>;

// A shot at the origin, in no layer.
AmmoPtr create();

}  // namespace ammo
