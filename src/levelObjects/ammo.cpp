/*
 * Assembles a shot from a sprite, a projectile body and flags, then hands it over for the caller
 * to place and launch.
 */
#include "levelObjects/ammo.h"

#include "engine/time/timers.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/projectiles.h"

namespace ammo {

AmmoPtr create() {
  auto a = std::make_shared<Ammo>();
  a->name = "ammo";
  a->sprite = objectLook::sprite(a, objectLook::Sheet::objects, "ammoLayer01", "energyBeams");
  projectiles::addBody(*a, kRadius, kDensity);
  a->kills = true;
  a->killOnBigIsland = true;
  a->influencedByGrav = true;
  a->hitBigIsland = [](LevelObject& self) {
    Ammo& a = static_cast<Ammo&>(self);
    a.setLinearVelocity(0, 0);
    if (a.sprite) objectLook::tint(a.sprite, "islandLayer01");
    // A weak reference keeps the pending timer from prolonging the shot's life; if it is gone
    // after 60 ms, nothing happens.
    LevelObjectWeak weak = a.self();
    engine::timers::performWithDelay(a.self(), kHideAfterIslandMs, [weak] {
      if (auto o = weak.lock()) o->setVisible(false);
    });
  };
  a->init = [](LevelObject&) {};
  a->destroy = [](LevelObject& self) { projectiles::remove(self); };
  return a;
}

}  // namespace ammo
