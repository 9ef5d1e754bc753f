#include "levelObjects/missile.h"

#include "foundation/gameVars.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/projectiles.h"
#include "playServices/effects.h"

namespace missile {

MissilePtr create() {
  auto m = std::make_shared<Missile>();
  m->name = "missile";
  m->sprite = objectLook::sprite(m, objectLook::Sheet::objects, "missile", "spikeyLayer01");
  // The art points along +x; turned a quarter so that the nose leads at the
  // rotation the launcher gives (heading - 90).
  m->sprite->setRotation(90);
  projectiles::addBody(*m, kRadius, kDensity);
  m->kills = true;
  m->missileExplode = [](LevelObject& self) {
    Missile& m = static_cast<Missile&>(self);
    if (m.exploded) return;
    m.exploded = true;
    if (auto fx = gameVars.fx) {
      fx->screenFlash();
      fx->shakeScreen();
    }
    projectiles::remove(m);
  };
  m->init = [](LevelObject&) {};
  m->destroy = [](LevelObject& self) { projectiles::remove(self); };
  return m;
}

}  // namespace missile
