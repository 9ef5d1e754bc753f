/*
 * Turns a hit into a short delayed throw with a light, spark and snap effect. `functionOnHit`
 * disarms the plate, starts `expand` at once and leaves the throw to a timer, which also arms the
 * plate again. `create` builds the two mirrored halves that `expand` moves, and its destroy
 * callback cancels whatever is still pending.
 */
#include "levelObjects/bumper.h"

#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/helperFunctions.h"
#include "levelObjects/craftEffects.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/rideParts.h"

namespace bumper {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::Sheet;

Bumper& as(LevelObject& o) { return static_cast<Bumper&>(o); }

void functionOnHit(LevelObject& self, LevelObject& hero, const engine::physics::ContactEvent*) {
  Bumper& b = as(self);
  if (!b.canBounce || !hero.relectedAngle) return;
  // Copied now, because the hero's own value may have changed by the time the timer fires.
  const double angle = *hero.relectedAngle;
  b.canBounce = false;
  b.expand();
  std::weak_ptr<Bumper> weak = std::static_pointer_cast<Bumper>(b.self());
  LevelObjectWeak heroWeak = hero.self();
  timers::performWithDelay(b.self(), kBounceDelayMs, [weak, heroWeak, angle] {
    auto b = weak.lock();
    if (!b) return;
    // Armed again before the hero is checked, so a hero that vanished in the meantime can't leave
    // the plate dead.
    b->canBounce = true;
    auto h = heroWeak.lock();
    if (!h) return;
    // Raised before it is read, so this throw already uses the new value. A multiplier of 1.5
    // gives 900 px/s; without a getter it counts as 1.
    levelObject::call(h->increaseJumpMultiplier, *h);
    const double multiplier = h->getJumpMultiplier ? h->getJumpMultiplier(*h) : 1;
    const Point v = helperFunctions::getPower(angle, kBounceSpeed * multiplier);
    h->setLinearVelocity(v.x, v.y);
    h->setRotation(float(angle + 90));
  });
}

void lightsTo(Bumper& b, const char* key) {
  for (auto& l : b.lights) objectLook::tint(l, key);
}

}  // namespace

void Bumper::expand() {
  craftEffects::burst(sparks, {.x = x(), .y = y(), .angle = rotation(), .spread = 25, .reverseChance = 2,
                               .minFrom = 10, .maxFrom = 45, .minTo = 80, .maxTo = 120, .minAlpha = 0.7,
                               .maxAlpha = 0.9, .toFront = true});
  lightsTo(*this, "platformLayer04");
  for (size_t i = 0; i < halves.size(); ++i) {
    // The first half goes to y = -10 and the second to 10, in the plate's own frame, so the second
    // half's 180 degree turn does not affect its direction. The way out and back takes 25 + 50 =
    // 75 ms.
    const float apart = float(i == 0 ? -kSnap : kSnap);
    std::weak_ptr<engine::Group> half = halves[i];
    tweens::to(halves[i], {{Prop::y, apart}}, {.time = kSnapOutMs, .easing = Ease::outQuad, .onComplete = [half] {
                                                 if (auto h = half.lock())
                                                   tweens::to(h, {{Prop::y, 0}}, {.time = kSnapBackMs, .easing = Ease::inQuad});
                                               }});
  }
  std::weak_ptr<Bumper> weak = std::static_pointer_cast<Bumper>(self());
  timers::performWithDelay(self(), kLitMs, [weak] {
    if (auto b = weak.lock()) lightsTo(*b, "platformLayer05");
  });
}

BumperPtr create() {
  auto b = std::make_shared<Bumper>();
  b->name = "bumper";
  objectLook::sprite(b, Sheet::objects, "platformBumperLayer01", "platformLayer02");
  for (int i = 0; i < 2; ++i) {
    auto half = engine::Group::create();
    b->insert(half);
    objectLook::sprite(half, Sheet::objects, "platformBumperLayer02", "platformLayer02");
    b->lights.push_back(objectLook::sprite(half, Sheet::objects, "platformBumperLayer03", "platformLayer05"));
    if (i == 1) half->setRotation(180);
    b->halves.push_back(half);
  }
  b->sparks = craftEffects::squarePool(kSparkPool, 8, 24);
  // The body is longer than the art frame: a frame 50 px wide would give 80 px.
  b->length = kLengthFactor * objectLook::frameSize(Sheet::objects, "platformBumperLayer01").width;

  // Damping is set only if a body was really made.
  if (auto body = rideParts::addBody(b, engine::physics::FixtureDef::box(float(b->length), float(kThickness)), kDensity,
                                     false))
    body->setAngularDamping(float(kAngularDamping));
  b->isBumper = true;
  b->blocksLazer = true;
  b->triggersExplosion = true;
  b->functionOnHit = functionOnHit;
  b->destroy = [](LevelObject& self) {
    Bumper& b = as(self);
    if (b.sparks) b.sparks->destroy();
    // Drops a pending throw together with the timer that dims the lights.
    timers::cancelAllOf(b.self());
    for (auto& h : b.halves) tweens::cancelAllOf(h);
  };
  return b;
}

}  // namespace bumper
