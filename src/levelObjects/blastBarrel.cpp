/*
 * Builds a barrel whose behaviour lives in hooks, driven by timers and tweens that the barrel
 * owns. Landing and leaving switch grabbing off and on; starting the countdown grows the bars and
 * schedules the shake, and stopping it undoes both. If the growth finishes first, its completion
 * explodes the barrel and runs `onCrash`. The timer and tween ids stored on the object tie these
 * paths together, so each one can cancel what another began. Delayed callbacks hold weak
 * references and do nothing once their target is gone.
 */
#include "levelObjects/blastBarrel.h"

#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "levelObjects/explode.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/platformBounce.h"

namespace blastBarrel {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::randomInt;
using objectLook::Sheet;

// The cast is unchecked; it holds because the hooks that use it are installed on a BlastBarrel in
// `create`.
BlastBarrel& as(LevelObject& o) { return static_cast<BlastBarrel&>(o); }
std::weak_ptr<BlastBarrel> weakOf(BlastBarrel& b) { return std::static_pointer_cast<BlastBarrel>(b.self()); }

void stepLights(BlastBarrel& b) {
  if (gameVars.screenShots) return;
  // `litLight` counts from 1 and the direction flips on reaching an end, so the run is 1, 2 ... 6,
  // 5 ... 1, 2. The end lights are not repeated, which makes a full cycle 10 ticks, or 500 ms.
  b.litLight += b.lightStep;
  if (b.litLight >= kLights) b.lightStep = -1;
  if (b.litLight <= 1) b.lightStep = 1;
  for (size_t i = 0; i < b.lights.size(); ++i) b.lights[i]->setVisible(int(i) + 1 == b.litLight);
}

void shake(LevelObject& self) {
  BlastBarrel& b = as(self);
  sounds::play("countDown0" + std::to_string(randomInt(1, 3)));
  auto weak = weakOf(b);
  b.shakeTimer = timers::performWithDelay(
      kShakeTickMs,
      [weak](const timers::TimerEvent& e) {
        auto b = weak.lock();
        if (!b) return;
        b->jiggling = objectLook::shakeStep(b->look);
        // Fifty toggles is an even number, so a shake that runs its full 800 ms leaves the bars as
        // visible as it found them.
        for (auto& bar : b->bars) bar->setVisible(!bar->isVisible());
        if (e.count >= kShakeTicks) b->shakeTimer = 0;
      },
      {.iterations = kShakeTicks, .owner = b.self()});
}

void startCountDown(LevelObject& self, LevelObject&) {
  BlastBarrel& b = as(self);
  auto weak = weakOf(b);
  for (size_t i = 0; i < b.bars.size(); ++i) {
    b.bars[i]->setVisible(true);
    tweens::pause(b.barTweens[i]);
    std::function<void()> done;
    // The second bar alone carries the completion. Both bars grow for the same time, so giving it
    // to each would explode the barrel twice.
    if (i == 1)
      done = [weak] {
        auto b = weak.lock();
        if (!b || !b->onCrash) return;
        explode::explode({b->x(), b->y(), kExplosionWidth, kExplosionHeight, b->rotation()});
        levelObject::call(b->onCrash, *b);
        // Dropping both hooks after the explosion prevents another countdown here. A wreck that
        // comes through `onCrash` alone keeps them.
        b->startCountDown = nullptr;
        b->stopCountDown = nullptr;
      };
    b.barTweens[i] = tweens::to(b.bars[i], {{Prop::yScale, 1.0f}}, {.time = kCountDownMs, .onComplete = done});
  }
  // A shake still pending from an earlier start is cancelled first, so one countdown has one
  // shake.
  timers::cancel(b.beginShake);
  b.beginShake = timers::performWithDelay(
      kShakeAtMs,
      [weak] {
        if (auto b = weak.lock()) {
          b->beginShake = 0;
          levelObject::call(b->shake, *b);
        }
      },
      {.owner = b.self()});
}

void stopCountDown(LevelObject& self, LevelObject&) {
  BlastBarrel& b = as(self);
  for (size_t i = 0; i < b.bars.size(); ++i) {
    auto& bar = b.bars[i];
    bar->setVisible(true);
    // The growth must be halted before the collapse begins, so that the bar keeps the height it
    // had reached while its width shrinks.
    tweens::pause(b.barTweens[i]);
    std::weak_ptr<engine::display::RectShape> weakBar = bar;
    b.barTweens[i] = tweens::to(bar, {{Prop::xScale, kBarGoneScale}}, {.time = kCollapseMs, .onComplete = [weakBar] {
                                                                         if (auto bar = weakBar.lock()) {
                                                                           // Once hidden, the bar gets its full width back and
                                                                           // a height scale of 0.01, which is the state the
                                                                           // next growth starts from.
                                                                           bar->setVisible(false);
                                                                           bar->setXScale(1);
                                                                           bar->setYScale(kBarGoneScale);
                                                                         }
                                                                       }});
  }
  timers::cancel(b.shakeTimer);
  timers::cancel(b.beginShake);
  b.shakeTimer = b.beginShake = 0;
}

void functionOnLand(LevelObject& self, LevelObject& hero) {
  BlastBarrel& b = as(self);
  // The flag is set on the hero and cleared again in `functionOnLeave`, so the two hooks have to
  // stay paired.
  hero.inBlastBarrel = true;
  b.canBeGrabbed = false;
  pulse(b.look, b.layers[2]);
  auto weak = weakOf(b);
  timers::performWithDelay(b.self(), 1, [weak] {
    if (auto b = weak.lock()) b->toFront();
  });
  sounds::play("barrel0" + std::to_string(randomInt(1, 3)));
}

void functionOnLeave(LevelObject& self, LevelObject& hero) {
  BlastBarrel& b = as(self);
  hero.inBlastBarrel = false;
  auto weak = weakOf(b);
  timers::performWithDelay(b.self(), kRegrabMs, [weak] {
    if (auto b = weak.lock()) b->canBeGrabbed = true;
  });
  b.toFront();
  objectLook::flashAndShake();
  sounds::play("blastBarrel0" + std::to_string(randomInt(1, 3)));
  burst(b, b.particles, kBarrelBurst);
  std::weak_ptr<engine::Group> look = b.look;
  // A landing pulse may still be scaling the art if the hero leaves within 200 ms. It is cancelled
  // and the scale reset, or the art could stay enlarged. The recoil then moves the art 30 px in
  // the barrel's own coordinates, so it turns with the barrel, and brings it back.
  tweens::cancelAllOf(b.look);
  b.look->setScale(1, 1);
  tweens::to(b.look, {{Prop::x, 0}, {Prop::y, -30}}, {.time = 100, .easing = Ease::outQuad, .onComplete = [look] {
                                                        if (auto l = look.lock())
                                                          tweens::to(l, {{Prop::x, 0}, {Prop::y, 0}},
                                                                     {.time = 400, .easing = Ease::inOutQuad});
                                                      }});
}

void onCrash(LevelObject& self) {
  BlastBarrel& b = as(self);
  // The timer goes before the lights are hidden, because another `stepLights` would switch one on
  // again.
  timers::cancel(b.lightsTimer);
  b.lightsTimer = 0;
  for (auto& l : b.lights) l->setVisible(false);
  objectLook::pop(b.self());
  for (auto& bar : b.bars) bar->setVisible(false);
  levelObject::call(b.setWhite, b);
  // `lock` yields null when nobody is inside; otherwise it keeps the holder alive for the duration
  // of the call.
  if (auto holder = b.grabbedObject.lock()) levelObject::call(holder->die, *holder, false, false);
}

}  // namespace

void declareFiring(LevelObject& o, double multiplier) {
  o.canBeGrabbed = true;
  o.blocksLazer = true;
  o.triggersExplosion = true;
  o.noLandingDust = true;
  o.noJumpDust = true;
  o.noSpinLand = true;
  o.landingAngle = 180;
  o.lockJumpAngle = -90;
  o.lockedPower = true;
  o.aimThrough = true;
  o.jumpMultiplier = multiplier;
  o.specialJump = true;
}

pool::PoolPtr particlePool(const LevelObjectPtr& owner) {
  // The owner stores this pool, so a strong reference in the creator would form a cycle and
  // neither would be freed.
  LevelObjectWeak weak = owner;
  return pool::createPool({.amountToPool = kParticles, .create = [weak]() -> engine::NodePtr {
                             return objectLook::sprite(objectLook::background(weak.lock()), Sheet::signs,
                                                       "lightingParticle01", "tracer");
                           }});
}

void burst(LevelObject& o, const pool::PoolPtr& particles, const Burst& b) {
  const int n = randomInt(5, 10);
  for (int i = 0; i < n; ++i) {
    auto p = particles ? particles->get() : nullptr;
    // A pool with nothing left to give shortens the burst instead of failing it.
    if (!p) break;
    auto node = p->node();
    node->setAlpha(float(randomInt(b.minAlphaTenths, b.maxAlphaTenths)) / 10);
    const float scale = float(randomInt(1, 3));
    node->setScale(scale, scale);
    // Start and end share one angle, so a particle flies straight out from the centre. With
    // rotation 0 and a spread of 25 the angle lies between 65 and 115 degrees.
    const double angle = o.rotation() + 90 + randomInt(-b.spread, b.spread);
    const Point start = helperFunctions::getPower(angle, randomInt(b.minStart, b.maxStart));
    const Point end = helperFunctions::getPower(angle, randomInt(b.minTravel, b.maxTravel));
    node->setPosition(float(o.x() + start.x), float(o.y() + start.y));
    const double ms = randomInt(800, 1250);
    std::weak_ptr<pool::PooledObject> weak = p;
    tweens::to(node, {{Prop::x, float(o.x() + end.x)}, {Prop::y, float(o.y() + end.y)}},
               {.time = ms, .easing = Ease::outQuad});
    // The fade outlasts the flight, so it is the one that ends the particle's use. With `ms` at
    // 800 the flight ends at 800, while the fade runs from 400 to 2000 and then calls `init`.
    tweens::to(node, {{Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}, {Prop::alpha, b.endAlpha}},
               {.time = 2 * ms, .delay = ms / 2, .easing = Ease::inQuad, .onComplete = [weak] {
                  if (auto p = weak.lock()) p->init();
                }});
  }
}

void pulse(const engine::GroupPtr& look, const engine::display::SpritePtr& third) {
  look->setScale(1.3f, 1.3f);
  tweens::to(look, {{Prop::xScale, 1}, {Prop::yScale, 1}}, {.time = 200, .easing = Ease::inOutQuad});
  std::weak_ptr<engine::display::Sprite> weak = third;
  timers::performWithDelay(
      third, 40,
      [weak] {
        if (auto t = weak.lock()) t->setVisible(!t->isVisible());
      },
      6);
}

BlastBarrelPtr create(bool) {
  auto b = std::make_shared<BlastBarrel>();
  b->name = "blastBarrel";
  b->look = engine::Group::create();
  b->insert(b->look);
  const char* keys[3] = {"platformLayer02", "platformLayer03", "platformLayer03"};
  for (int i = 0; i < 3; ++i)
    b->layers.push_back(
        objectLook::sprite(b->look, Sheet::objects, "blastBarrelLayer0" + std::to_string(i + 1), keys[i]));
  for (size_t i = 0; i < b->bars.size(); ++i) {
    auto bar = engine::display::newRect(b, i == 0 ? kBarX : -kBarX, kBarBottom, kBarWidth, kBarHeight);
    // Anchoring at the bottom edge makes the bar grow upwards from y 8, reaching y -10 at full
    // height.
    bar->setAnchor(0.5f, 1.0f);
    bar->setFillColor(objectLook::scheme("platformLayer04"));
    bar->setYScale(kBarGoneScale);
    bar->setVisible(false);
    b->bars[i] = bar;
  }
  for (int i = 0; i < kLights; ++i) {
    // The lights run from right to left, at x 10, 6, 2, -2, -6 and -10.
    auto light = engine::display::newRect(b, float(10 - 4 * i), kLightY, kLightSide, kLightSide);
    light->setFillColor(objectLook::scheme("platformLayer04"));
    light->setVisible(false);
    b->lights.push_back(light);
  }
  b->particles = particlePool(b);
  std::weak_ptr<BlastBarrel> weak = b;
  b->lightsTimer = timers::performWithDelay(
      kLightStepMs,
      [weak] {
        if (auto b = weak.lock()) stepLights(*b);
      },
      {.iterations = 0, .owner = b});

  objectLook::addBody(*b, engine::physics::FixtureDef::circle(float(kRadius)), kDensity, true);
  declareFiring(*b, kMultiplier);
  b->forceLandingPoint = Point{0, 20};
  b->noSmartAim = true;

  b->shake = shake;
  b->startCountDown = startCountDown;
  b->stopCountDown = stopCountDown;
  b->functionOnLand = functionOnLand;
  b->functionOnLeave = functionOnLeave;
  b->setWhite = [](LevelObject& self) {
    for (auto& l : as(self).layers) objectLook::tint(l, "warp");
  };
  b->onCrash = onCrash;
  b->init = [](LevelObject& self) { self.toFront(); };
  platformBounce::add(*b, {kBounceAmount});
  b->destroy = [](LevelObject& self) {
    BlastBarrel& b = as(self);
    // Stopping comes first because it starts new collapse tweens and stores their ids in
    // `barTweens`; the next loop then cancels those.
    levelObject::call(b.stopCountDown, b, b);
    for (auto id : b.barTweens) tweens::cancel(id);
    timers::cancelAllOf(b.self());
    if (b.particles) b.particles->destroy();
    tweens::cancelAllOf(b.look);
    for (auto& bar : b.bars) {
      tweens::cancelAllOf(bar);  // the growths a stop left paused
      bar->removeSelf();
    }
    for (auto& l : b.lights) l->removeSelf();
    if (b.look) b.look->removeSelf();
  };
  return b;
}

}  // namespace blastBarrel
