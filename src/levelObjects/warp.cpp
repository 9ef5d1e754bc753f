/*
 * Moves a body that touches one warp to the nearest other one and plays the effects at both ends.
 * onCollide on the entry warp records the body's motion, marks it noWarp, queues its hiding and
 * hands it to recieveObject on the warp that exitFor finds. That warp runs the rest on timers: the
 * pop, the placing, the exit flag and the showing. The timers hold weak pointers and check them
 * when they fire, since a body or warp may be gone by then.
 */
#include "levelObjects/warp.h"

#include <cmath>
#include <limits>

#include "engine/display/mask.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "levelObjects/objectLook.h"
#include "playServices/cameraOverride.h"

namespace warp {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::randomInt;
using objectLook::Sheet;

Warp& as(LevelObject& o) { return static_cast<Warp&>(o); }

// One ring: shrinks into the hole and fades, then starts again, for ever.
void cycleRing(const engine::display::SpritePtr& ring) {
  // The last tween left the ring at scale 0.1 and alpha 0.01, so both are put back first. The
  // callback holds the ring weakly, so this endless loop does not keep it alive.
  ring->setScale(1, 1);
  ring->setAlpha(kRingAlpha);
  std::weak_ptr<engine::display::Sprite> weak = ring;
  tweens::to(ring, {{Prop::xScale, 0.1f}, {Prop::yScale, 0.1f}, {Prop::alpha, 0.01f}},
             {.time = kRingMs, .onComplete = [weak] {
                if (auto r = weak.lock()) cycleRing(r);
              }});
}

std::shared_ptr<CameraOverride> cameraOverride() {
  return std::dynamic_pointer_cast<CameraOverride>(gameVars.cameraOverride.lock());
}

// The squares run from 40 to 70 px out to the centre (offset by where the
// body touched), fading, and go back to the pool.
void suckIn(Warp& w, Point offset) {
  for (int i = 0; i < kSquaresPerPop; ++i) {
    auto square = w.squares ? w.squares->get() : nullptr;
    // An empty pool cuts the effect short. With 20 squares and 10 per pop, two pops can overlap on
    // one warp before the squares run out.
    if (!square) break;
    auto node = square->node();
    const Point from = helperFunctions::getPower(randomInt(1, 360), randomInt(40, 70));
    node->setPosition(float(w.x() + offset.x + from.x), float(w.y() + offset.y + from.y));
    node->setAlpha(1);
    std::weak_ptr<pool::PooledObject> weak = square;
    tweens::to(node, {{Prop::x, float(w.x())}, {Prop::y, float(w.y())}, {Prop::alpha, 0.01f}},
               {.time = double(randomInt(250, 550)), .easing = Ease::inExpo, .onComplete = [weak] {
                  if (auto s = weak.lock()) s->init();
                }});
  }
}

// The reverse of suckIn: squares start at the centre and fade in on their way to a point 40 to 70
// px around the exit offset. They return to the pool after a further 200 ms fade, at the latest
// about 200 + 650 + 200 = 1050 ms after the start.
void spray(Warp& w, Point exit) {
  for (int i = 0; i < kSquaresPerPop; ++i) {
    auto square = w.squares ? w.squares->get() : nullptr;
    if (!square) break;
    auto node = square->node();
    node->setPosition(float(w.x()), float(w.y()));
    node->setAlpha(0.01f);
    const Point to = helperFunctions::getPower(randomInt(1, 360), randomInt(40, 70));
    std::weak_ptr<pool::PooledObject> weak = square;
    tweens::to(node, {{Prop::x, float(w.x() + exit.x + to.x)}, {Prop::y, float(w.y() + exit.y + to.y)}, {Prop::alpha, 1.0f}},
               {.time = double(randomInt(450, 650)), .delay = double(randomInt(50, 200)), .easing = Ease::outExpo,
                .onComplete = [weak] {
                  auto s = weak.lock();
                  if (!s || !s->node()) return;
                  tweens::to(s->node(), {{Prop::alpha, 0.01f}}, {.time = 200, .onComplete = [weak] {
                                                                   if (auto s = weak.lock()) s->init();
                                                                 }});
                }});
  }
}

// A "warpPop" on the warp itself at `offset`, blinking into the centre.
void entryPop(Warp& w, Point offset) {
  suckIn(w, offset);
  auto pop = objectLook::sprite(w.self(), Sheet::objects, "warpPop", "platformLayer02");
  // The pop is a child of the warp, so it takes the bare offset, while the squares add the warp's
  // own position.
  pop->setPosition(float(offset.x), float(offset.y));
  w.toFront();
  std::weak_ptr<engine::display::Sprite> weak = pop;
  // Four toggles, an even number, so the pop is visible again after about 120 ms for the rest of
  // its 250 ms shrink.
  timers::performWithDelay(
      pop, 30,
      [weak] {
        if (auto p = weak.lock()) p->setVisible(!p->isVisible());
      },
      4);
  tweens::to(pop, {{Prop::x, 0}, {Prop::y, 0}, {Prop::xScale, 0.1f}, {Prop::yScale, 0.1f}},
             {.time = 250, .easing = Ease::inQuad, .onComplete = [weak] {
                if (auto p = weak.lock()) p->removeSelf();
              }});
}

void exitPop(Warp& w, Point exit) {
  auto pop = objectLook::sprite(w.self(), Sheet::objects, "warpPop", "platformLayer02");
  pop->setScale(0.1f, 0.1f);
  std::weak_ptr<engine::display::Sprite> weak = pop;
  tweens::to(pop, {{Prop::xScale, 1}, {Prop::yScale, 1}}, {.time = 200, .easing = Ease::inQuad});
  // Both tweens last 200 ms, and the removal hangs on this one alone.
  tweens::to(pop, {{Prop::x, float(exit.x)}, {Prop::y, float(exit.y)}}, {.time = 200, .onComplete = [weak] {
                                                                          if (auto p = weak.lock()) p->removeSelf();
                                                                        }});
  spray(w, exit);
}

void setShown(LevelObject& o, bool on) {
  o.setVisible(on);
  if (auto rider = o.grabbedObject.lock()) rider->setVisible(on);
}

void onCollide(LevelObject& self, engine::Node& other) {
  Warp& w = as(self);
  auto body = levelObject::owning(other.shared_from_this());
  if (!body || gameVars.gamemode == "editor" || body->noWarp) return;
  if (body->isPlayer && body->grabbedObject.lock()) return;
  // Read now, because the timer below sets both velocities to zero before the exit warp places the
  // body.
  const Motion motion{body->linearVelocity(), body->rotation(), body->angularVelocity()};
  // Also keeps the exit warp from swallowing the body when it is placed at that warp's centre.
  body->noWarp = true;
  levelObject::call(body->inWarpFunction, *body, true);
  entryPop(w, {body->x() - w.x(), body->y() - w.y()});

  LevelObjectWeak weakBody = body;
  // Queued before the exit is looked up, so a body is hidden even when there is no other warp. The
  // timer is not tied to the warp, so the warp's destroy does not cancel it.
  timers::performWithDelay(kHideMs, [weakBody] {
    auto b = weakBody.lock();
    if (!b) return;
    setShown(*b, false);
    b->setLinearVelocity(0, 0);
    b->setAngularVelocity(0);
    if (b->isPlayer) {
      levelObject::call(b->stopDriftTimer, *b);
      b->canGrab = false;
    }
    levelObject::call(b->disable, *b);
  });

  auto exit = exitFor(w);
  if (!exit) return;  // a lone warp keeps what it swallows
  levelObject::call(exit->recieveObject, *exit, *body, motion);
  if (body->isPlayer)
    if (auto cam = cameraOverride()) {
      cam->setPosition(exit->x(), exit->y());
      cam->isActive = true;
    }
}

void recieveObject(Warp& w, LevelObject& object, const Motion& motion) {
  gameVars.warpCam = true;
  w.toFront();
  std::weak_ptr<Warp> weakWarp = std::static_pointer_cast<Warp>(w.self());
  LevelObjectWeak weakBody = object.self();
  // atan2 gives radians and getPower takes degrees: a velocity of (0, 300) gives 90. A body at
  // rest gives atan2(0, 0) = 0, so the pop still travels 40 px, at angle 0.
  const Point exit = helperFunctions::getPower(std::atan2(motion.linearVelocity.y, motion.linearVelocity.x) * 180 / M_PI, kExitOffset);
  timers::performWithDelay(w.self(), kExitPopMs, [weakWarp, exit] {
    if (auto w = weakWarp.lock()) exitPop(*w, exit);
  });
  // This timer and the one above are tied to the exit warp, whose destroy cancels them.
  timers::performWithDelay(w.self(), kPlaceMs, [weakWarp, weakBody, motion] {
    auto w = weakWarp.lock();
    auto b = weakBody.lock();
    if (!w || !b) return;
    b->setPosition(w->x(), w->y());
    b->setRotation(float(motion.rotation));
    b->setAngularVelocity(motion.angularVelocity);
    b->setLinearVelocity(motion.linearVelocity.x, motion.linearVelocity.y);
    levelObject::call(b->enable, *b);
    // onCollide stopped this timer. A hero that holds something by now does not get it back here.
    if (b->isPlayer && !b->grabbedObject.lock()) levelObject::call(b->startDriftTimer, *b);
    if (b->isPlayer)
      if (auto cam = cameraOverride()) cam->isActive = false;
    gameVars.warpCam = false;
    // This timer and the next hang on the body rather than the warp, so destroying the exit warp
    // after the placing does not cancel them.
    timers::performWithDelay(b, kExitFlagMs, [weakBody] {
      if (auto b = weakBody.lock()) b->exitWarp = true;
    });
    timers::performWithDelay(b, kShowMs, [weakBody] {
      if (auto b = weakBody.lock()) setShown(*b, true);
    });
  });
}

}  // namespace

std::shared_ptr<Warp> exitFor(const Warp& from) {
  std::shared_ptr<Warp> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const auto& o : gameVars.levelObjects) {
    if (!o || !o->isWarp || o.get() == &from) continue;
    auto w = std::dynamic_pointer_cast<Warp>(o);
    if (!w) continue;
    const double d = std::hypot(w->x() - from.x(), w->y() - from.y());
    // Strictly less, so with distances 300, 200 and 200 the second warp stays the choice.
    if (d < bestDistance) {
      bestDistance = d;
      best = w;
    }
  }
  return best;
}

WarpPtr create() {
  auto w = std::make_shared<Warp>();
  w->name = "warp";
  w->inner = engine::Group::create();
  w->insert(w->inner);
  for (int i = 0; i < 2; ++i) w->rings.push_back(objectLook::sprite(w->inner, Sheet::objects, "warpInner", "platformLayer02"));
  engine::display::setMask(w->inner, engine::display::Mask::load("warpMask.png"));
  w->outline = objectLook::sprite(w, Sheet::objects, "warpOutline", "platformLayer02");
  cycleRing(w->rings[0]);
  // Hidden until its first cycle starts. The 250 ms delay is half of the 500 ms cycle, so one ring
  // is halfway through when the other starts.
  w->rings[1]->setAlpha(0);
  std::weak_ptr<engine::display::Sprite> second = w->rings[1];
  timers::performWithDelay(w->rings[1], kSecondRingMs, [second] {
    if (auto r = second.lock()) cycleRing(r);
  });

  std::weak_ptr<Warp> weak = w;
  // The warp owns the pool and the pool needs this callback, so a strong pointer captured here
  // could keep the warp alive for ever.
  w->squares = pool::createPool({.amountToPool = kPoolSize, .create = [weak]() -> engine::NodePtr {
                                   const int side = randomInt(4, 10);
                                   auto square = engine::display::newRect(objectLook::background(weak.lock()), 0, 0,
                                                                          float(side), float(side));
                                   square->setFillColor(objectLook::scheme("lightDust"));
                                   return square;
                                 }});

  objectLook::addBody(*w, engine::physics::FixtureDef::circle(float(kRadius)), kDensity, true);
  w->isWarp = true;
  w->noWarp = true;  // a warp never travels through another
  w->onCollide = onCollide;
  w->recieveObject = recieveObject;
  w->destroy = [](LevelObject& self) {
    Warp& w = as(self);
    if (w.squares) w.squares->destroy();
    for (auto& r : w.rings) tweens::cancelAllOf(r);
    timers::cancelAllOf(w.self());
    if (w.outline) w.outline->removeSelf();
    if (w.inner) w.inner->removeSelf();
  };
  return w;
}

}  // namespace warp
