/*
 * Plays the short effects of a craft's flight and end. Pooled squares are set to a start state,
 * moved by tweens and handed back through init when the last tween completes; when a pool has none
 * to give, the effect is thinner or left out. The blow-up and the wreck flicker work on the craft
 * itself in timed stages, checking at each stage that it still exists. The blow-up throws the dust
 * cloud between its two tweens, and the flicker ends in the impact flash.
 */
#include "levelObjects/craftEffects.h"

#include <string>

#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "levelObjects/explode.h"
#include "levelObjects/objectLook.h"
#include "playServices/effects.h"

namespace craftEffects {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::randomInt;

// The point at a distance from (x, y) along an angle in degrees.
Point out(double x, double y, double angle, double distance) {
  const Point d = helperFunctions::getPower(angle, distance);
  return {x + d.x, y + d.y};
}

// A blinking square of the impact flash, removed after `lifeMs`.
void flashSquare(const engine::GroupPtr& layer, double x, double y, double side, float alpha, bool visible,
                 double lifeMs) {
  auto square = engine::display::newRect(layer, float(x), float(y), float(side), float(side));
  square->setFillColor(objectLook::scheme("lightDust", alpha));
  square->setRotation(float(randomInt(1, 360)));
  square->setVisible(visible);
  std::weak_ptr<engine::display::RectShape> weak = square;
  // The toggles alone would take 20 * 30 = 600 ms; the removal below comes first, at 100 or 150
  // ms.
  timers::performWithDelay(
      square, kFlashStepMs,
      [weak] {
        if (auto s = weak.lock()) s->setVisible(!s->isVisible());
      },
      kFlashToggles);
  timers::performWithDelay(square, lifeMs, [weak] {
    if (auto s = weak.lock()) s->removeSelf();
  });
}

}  // namespace

// The layer is looked up once, when the pool is made. Each square draws its side when it is
// created and keeps it through reuse, so the mix of sizes is fixed per pool.
pool::PoolPtr squarePool(int amount, int minSide, int maxSide) {
  auto layer = objectLook::background();
  return pool::createPool({.amountToPool = amount, .create = [layer, minSide, maxSide]() -> engine::NodePtr {
                             const float side = float(randomInt(minSide, maxSide));
                             auto s = engine::display::newRect(layer, 0, 0, side, side);
                             s->setFillColor(objectLook::scheme("lightDust"));
                             return s;
                           }});
}

// The callbacks hold the piece itself, not a weak pointer, so it outlives the tween even if the
// pool has dropped it. Its node may be gone by then, hence the check before the second tween.
void exhaust(const pool::PoolPtr& pool, double x, double y, double rotation) {
  auto piece = pool ? pool->get() : nullptr;
  if (!piece) return;
  auto node = piece->node();
  node->setScale(0.2f, 0.2f);
  node->setAlpha(float(objectLook::randomTenths(0.4, 0.6)));
  node->setPosition(float(x), float(y));
  const Point to = out(x, y, rotation + 90 + randomInt(-45, 45), randomInt(10, 50));
  tweens::to(node, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}, {Prop::xScale, 1}, {Prop::yScale, 1}},
             {.time = double(randomInt(100, 200)), .onComplete = [piece] {
                if (!piece->node()) return;
                tweens::to(piece->node(), {{Prop::xScale, 0.5f}, {Prop::yScale, 0.5f}},
                           {.time = double(randomInt(200, 400)), .onComplete = [piece] { piece->init(); }});
              }});
}

// Rotation, alpha and scale are all set anew, because the last use shrank and faded the piece. It
// rests 100 ms and shrinks for 100 more, so it is out of the pool for about 200 ms.
void jetExhaust(const pool::PoolPtr& pool, double x, double y) {
  auto piece = pool ? pool->get() : nullptr;
  if (!piece) return;
  auto node = piece->node();
  const float scale = float(objectLook::randomTenths(0.5, 1.0));
  node->setRotation(float(randomInt(1, 360)));
  node->setAlpha(float(objectLook::randomTenths(0.4, 1.0)));
  node->setScale(scale, scale);
  node->setPosition(float(x), float(y));
  tweens::to(node, {{Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}, {Prop::alpha, 0.01f}},
             {.time = 100, .delay = 100, .onComplete = [piece] { piece->init(); }});
}

// Both ends of a path share one angle, so a square flies straight away from the centre. Two tweens
// run on it together: with t = 1000 it moves until 1000 ms and fades from 500 to 2500 ms. Only the
// fade, which ends last, hands it back. Scale is not set here, so pieces must leave the pool at
// full size.
void burst(const pool::PoolPtr& pool, const Burst& b) {
  const int n = randomInt(b.minCount, b.maxCount);
  for (int i = 0; i < n; ++i) {
    auto piece = pool ? pool->get() : nullptr;
    if (!piece) return;
    auto node = piece->node();
    double angle = b.angle + randomInt(-b.spread, b.spread);
    // The test for 0 comes first, so oneIn is not asked for a chance of one in none.
    if (b.reverseChance > 0 && objectLook::oneIn(b.reverseChance)) angle += 180;
    const Point from = out(b.x, b.y, angle, randomInt(b.minFrom, b.maxFrom));
    const Point to = out(b.x, b.y, angle, randomInt(b.minTo, b.maxTo));
    const double t = randomInt(800, 1250);
    if (b.toFront) node->toFront();
    node->setAlpha(float(objectLook::randomTenths(b.minAlpha, b.maxAlpha)));
    node->setPosition(float(from.x), float(from.y));
    tweens::to(node, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}}, {.time = t, .easing = Ease::outQuad});
    tweens::to(node, {{Prop::alpha, 0.01f}, {Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}},
               {.time = 2 * t, .delay = t / 2, .easing = Ease::inQuad, .onComplete = [piece] { piece->init(); }});
  }
}

void departureBurst(const pool::PoolPtr& pool, double x, double y, double rotation) {
  burst(pool, {.x = x, .y = y, .angle = rotation - 90});
}

// A craft can be off the display while something still holds it, so a valid pointer is not enough.
void darkDustCloud(const LevelObjectPtr& craft) {
  if (!craft || craft->isRemoved()) return;
  explode::scatter(craft->x(), craft->y(), {.beyondStart = true});
}

// The scales are absolute, so the craft grows from 0.5 to 16, not by a factor of 16 from its half
// size. Both stages take 50 + 300 = 350 ms. The screen effects are looked up when the first stage
// ends, not at the call.
void blowUp(const LevelObjectPtr& craft) {
  if (!craft) return;
  LevelObjectWeak weak = craft;
  tweens::to(craft, {{Prop::xScale, 0.5f}, {Prop::yScale, 0.5f}},
             {.time = kShrinkMs, .easing = Ease::outQuad, .onComplete = [weak] {
                auto c = weak.lock();
                // Without the level's screen effects (a scene that only shows
                // the level) the craft stays at half size.
                if (!c || !gameVars.fx) return;
                gameVars.fx->screenFlash();
                gameVars.fx->shakeScreen();
                darkDustCloud(c);
                tweens::to(c, {{Prop::xScale, kGrowScale}, {Prop::yScale, kGrowScale}, {Prop::alpha, 0.01f}},
                           {.time = kGrowMs, .easing = Ease::inOutQuad});
              }});
}

// The callback must not be empty, as it is called unchecked. It runs at about 300 + 10 * 30 = 600
// ms, right after the tenth toggle. The locked pointer keeps the craft alive through it, and the
// flash reads the position afterwards, so a callback that moves the craft moves the flash too.
void wreckFlicker(const LevelObjectPtr& craft, std::function<void(LevelObject&)> done) {
  LevelObjectWeak weak = craft;
  timers::performWithDelay(craft, kFlickerAfterMs, [weak, done] {
    auto c = weak.lock();
    if (!c) return;
    timers::performWithDelay(
        kFlickerStepMs,
        [weak, done](const timers::TimerEvent& e) {
          auto c = weak.lock();
          if (!c) return;
          c->setVisible(!c->isVisible());
          if (e.count < kFlickers) return;
          done(*c);
          impactFlash(c->x(), c->y());
        },
        {.iterations = kFlickers, .owner = c});
  });
}

// The squares start in opposite states and toggle in the same rhythm, so they alternate: the big
// one shows from 0 to 30 ms, the small one from 30 to 60.
void impactFlash(double x, double y) {
  sounds::play("transportImpact0" + std::to_string(randomInt(1, 3)));
  auto layer = objectLook::background();
  flashSquare(layer, x, y, kFlashBigSide, 0.9f, true, kFlashBigMs);
  flashSquare(layer, x, y, kFlashSmallSide, 1, false, kFlashSmallMs);
}

}  // namespace craftEffects
