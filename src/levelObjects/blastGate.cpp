/*
 * Builds a gate from the firing flags, pulse, burst and particle pool of blastBarrel, adding hooks
 * of its own for landing and launch. Landing blocks grabbing and leaving starts the timer that
 * allows it again, so a landing without a leave keeps the gate closed.
 */
#include "levelObjects/blastGate.h"

#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/sounds.h"
#include "levelObjects/objectLook.h"

namespace blastGate {
namespace {

BlastGate& as(LevelObject& o) { return static_cast<BlastGate&>(o); }

}  // namespace

BlastGatePtr create() {
  using objectLook::Sheet;
  auto g = std::make_shared<BlastGate>();
  g->name = "blastGate";
  g->look = engine::Group::create();
  g->insert(g->look);
  const char* keys[3] = {"platformLayer02", "platformLayer03", "platformLayer04"};
  for (int i = 0; i < 3; ++i)
    g->layers.push_back(objectLook::sprite(g->look, Sheet::objects, "blastGate0" + std::to_string(i + 1), keys[i]));
  g->particles = blastBarrel::particlePool(g);

  objectLook::addBody(*g, engine::physics::FixtureDef::circle(float(kRadius)), kDensity, true);
  blastBarrel::declareFiring(*g, kMultiplier);
  g->autoJump = true;
  g->isBlastGate = true;

  g->functionOnLand = [](LevelObject& self, LevelObject&) {
    BlastGate& g = as(self);
    g.canBeGrabbed = false;
    blastBarrel::pulse(g.look, g.layers[2]);
    g.toFront();
  };
  g->functionOnLeave = [](LevelObject& self, LevelObject&) {
    BlastGate& g = as(self);
    std::weak_ptr<BlastGate> weak = std::static_pointer_cast<BlastGate>(g.self());
    // The delay keeps the departing hero from being caught again at once; the weak reference lets
    // the gate be destroyed meanwhile.
    engine::timers::performWithDelay(g.self(), kRegrabMs, [weak] {
      if (auto g = weak.lock()) g->canBeGrabbed = true;
    });
    g.toFront();
    objectLook::flashAndShake();
    sounds::play("blastGate0" + std::to_string(objectLook::randomInt(1, 3)));
    // With `kGateBurst` the particles start at alpha 0.2 to 0.9 and brighten to 1 while they
    // shrink, unlike the barrel's, which fade out.
    blastBarrel::burst(g, g.particles, kGateBurst);
    gameVars.extraCameraSpeed = true;
  };
  g->onCrash = [](LevelObject& self) { objectLook::pop(self.self()); };
  g->init = [](LevelObject& self) { self.toFront(); };
  g->destroy = [](LevelObject& self) {
    BlastGate& g = as(self);
    // Timers and tweens are cancelled before the art is removed, so none is left working on it.
    engine::timers::cancelAllOf(g.self());
    if (g.particles) g.particles->destroy();
    engine::tweens::cancelAllOf(g.look);
    if (g.look) g.look->removeSelf();
  };
  return g;
}

}  // namespace blastGate
