/*
 * Builds the bubble's art, body and callbacks and keeps the jelly moving. `step` turns the blob
 * and redraws the snapshot once `init` has registered it, while each `Wobbler` starts moving in
 * `create` and renews its own tween. Landing and leaving both go through `splash`, which takes
 * pieces from two pools and calls `init` on each when its last tween ends. `destroy` stops the
 * frame step, the wobble chains and the pools.
 */
#include "levelObjects/bubble.h"

#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "engine/time/tweens.h"
#include "foundation/helperFunctions.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/rideParts.h"
#include "playServices/controllerState.h"

namespace bubble {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
using objectLook::randomInt;
using objectLook::randomTenths;

Bubble& as(LevelObject& o) { return static_cast<Bubble&>(o); }

// The point `distance` away from `from` in the direction `angle`, in degrees.
Point out(const Point& from, double angle, double distance) {
  return helperFunctions::addVectors(from, helperFunctions::getPower(angle, distance));
}

engine::display::RectShapePtr square(const engine::GroupPtr& parent, double x, double y, double side, bool stroked) {
  auto s = engine::display::newRect(parent, float(x), float(y), float(side), float(side));
  s->setFillColor(objectLook::scheme("platformLayer03"));
  if (stroked) {
    s->setStrokeColor(objectLook::scheme("platformLayer02"));
    s->setStrokeWidth(2);
  }
  return s;
}

// One 75 ms wobble step, then the next, for as long as the piece exists.
void wobble(const std::weak_ptr<Bubble::Wobbler>& weak) {
  auto w = weak.lock();
  // This ends the chain: once `destroy` has cleared `wobblers` the weak pointer no longer locks.
  if (!w || !w->node) return;
  // Swaps the two scales: 0.97 becomes 1.2 and 1.2 becomes 0.97. The x scale swaps at every step
  // but y only about half the time, so the piece stretches unevenly.
  const auto flip = [](float t) { return t < 1 ? kWobbleHigh : kWobbleLow; };
  w->xTarget = flip(w->xTarget);
  if (objectLook::oneIn(2)) w->yTarget = flip(w->yTarget);
  // The target is measured from `rest`, not from the present position, so steps of 0.1 to 1 px
  // never add up to a drift.
  const Point to = out(w->rest, randomInt(1, 360), randomInt(1, 10) / 10.0);
  const std::vector<tweens::Target> targets{
      {Prop::x, float(to.x)}, {Prop::y, float(to.y)}, {Prop::xScale, w->xTarget}, {Prop::yScale, w->yTarget}};
  // Only the node's tween continues the chain. The twin gets the same targets without a callback,
  // since a second one would double the number of chains at each step.
  tweens::to(w->node, targets, {.time = kWobbleMs, .easing = Ease::inOutSine, .onComplete = [weak] { wobble(weak); }});
  if (w->twin) tweens::to(w->twin, targets, {.time = kWobbleMs, .easing = Ease::inOutSine});
}

// The node must already be in place, because its position here becomes the rest point. A twin has
// to share that position, as it is sent to the same coordinates.
void addWobbler(Bubble& b, const engine::NodePtr& node, const engine::NodePtr& twin = nullptr) {
  auto w = std::make_shared<Bubble::Wobbler>();
  w->node = node;
  w->twin = twin;
  w->rest = {node->x(), node->y()};
  b.wobblers.push_back(w);
  wobble(w);
}

void init(LevelObject& self) {
  Bubble& b = as(self);
  rideParts::everyFrame(b, b.stepListener, &Bubble::step);
}

void functionOnLand(LevelObject& self, LevelObject& hero) {
  // Hero and bubble get the same velocity, up being negative y, so they rise together from the
  // start.
  hero.setLinearVelocity(0, -kRiseSpeed);
  self.setLinearVelocity(0, -kRiseSpeed);
  as(self).splash(&hero);
}

// The frame step and the wobble go on while the bubble is hidden; only `destroy` ends them.
void pop(LevelObject& self) {
  if (auto rider = self.grabbedObject.lock()) levelObject::call(rider->die, *rider, false, false);
  self.setLinearVelocity(0, 0);
  self.setVisible(false);
}

void destroy(LevelObject& self) {
  Bubble& b = as(self);
  if (b.innerPool) b.innerPool->destroy();
  if (b.outerPool) b.outerPool->destroy();
  rideParts::stopEveryFrame(b.stepListener);
  for (auto& w : b.wobblers) {
    // The tweens are cancelled while the wobblers still hold their nodes, so this has to come
    // before the clear.
    tweens::cancelAllOf(w->node);
    if (w->twin) tweens::cancelAllOf(w->twin);
  }
  b.wobblers.clear();
}

}  // namespace

// One orbit takes 360 / 0.2 = 1800 frames. The snapshot shows a stored picture, so without
// `invalidate` neither the orbit nor the wobble would be seen.
void Bubble::step() {
  blobAngle += kOrbitStep * blobDirection;
  const Point at = helperFunctions::getPower(blobAngle, kOrbit);
  blob->setPosition(float(at.x), float(at.y));
  look->invalidate();
}

void Bubble::splash(const LevelObject* hero) {
  std::optional<double> base;
  if (hero)
    base = hero->rotation() + 90;
  else
    base = controller::angle;
  if (!base) return;
  // The inner pieces live in the bubble's turning frame.
  const double inner = *base - rotation();
  const int n = randomInt(3, 6);
  // Fans the pieces over the 90 degrees around the base. For n = 4 the spread is 22.5 and the
  // offsets are -22.5, 0, 22.5 and 45; for n = 3 they are -15, 15 and 45.
  const double half = n / 2.0, spread = 45 / half;
  for (int i = 1; i <= n; ++i) {
    auto piece = innerPool ? innerPool->get() : nullptr;
    // An empty pool just makes the splash smaller. Its 6 pieces cover the largest single splash,
    // but a second one soon after may find fewer.
    if (!piece) break;
    auto node = piece->node();
    const double angle = inner + (i - half) * spread;
    const Point from = out({0, 0}, angle, randomInt(10, 20));
    const Point to = out({0, 0}, angle, randomInt(35, 45));
    // Half the total, because the way out and the way back each take `t`: 150 to 325 ms a leg.
    const double t = randomInt(300, 650) * 0.5;
    node->toFront();
    node->setAlpha(float(randomTenths(0.3, 0.5)));
    node->setPosition(float(from.x), float(from.y));
    tweens::to(node, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}},
               {.time = t, .easing = Ease::outSine, .onComplete = [piece, from, t] {
                  if (!piece->node()) return;
                  tweens::to(piece->node(), {{Prop::x, float(from.x)}, {Prop::y, float(from.y)}, {Prop::alpha, 0.01f}},
                             {.time = t, .easing = Ease::inSine, .onComplete = [piece] { piece->init(); }});
                }});
  }
  // The pieces that fly off into the level follow the aim only.
  if (!controller::angle) return;
  const double aim = *controller::angle;
  // These pieces live in the background layer, not in the bubble, so they start from its level
  // position and the aim is used without subtracting the rotation.
  const Point centre{x(), y()};
  const int m = randomInt(5, 10);
  for (int i = 0; i < m; ++i) {
    auto piece = outerPool ? outerPool->get() : nullptr;
    if (!piece) break;
    auto node = piece->node();
    // Starts scatter up to 45 degrees either side and ends only 5, so the spray narrows as it
    // flies.
    const Point from = out(centre, aim + randomInt(-45, 45), randomInt(10, 25));
    const Point to = out(centre, aim + randomInt(-5, 5), randomInt(200, 300));
    const double t = randomInt(800, 1250);
    node->setAlpha(float(randomTenths(0.3, 0.5)));
    node->setPosition(float(from.x), float(from.y));
    tweens::to(node, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}}, {.time = t});
    // The fade fills the second half of the flight, 500 to 1000 ms for t = 1000, and ends with the
    // motion, so `init` is called when both are done.
    tweens::to(node, {{Prop::alpha, 0.01f}},
               {.time = t / 2, .delay = t / 2, .easing = Ease::inQuad, .onComplete = [piece] { piece->init(); }});
  }
}

BubblePtr create() {
  auto b = std::make_shared<Bubble>();
  b->name = "bubble";
  b->look = engine::display::newSnapshot(b, kLookSize, kLookSize);
  b->look->setAlpha(kLookAlpha);
  const auto& art = b->look->group();

  auto outer = square(art, 0, 0, kSide, true);
  b->blob = engine::Group::create();
  art->insert(b->blob);
  b->blobAngle = randomInt(1, 360);
  b->blobDirection = objectLook::oneIn(2) ? 1 : -1;
  const Point rest = helperFunctions::getPower(b->blobAngle, 2.5);
  auto blobSquare = square(b->blob, rest.x, rest.y, kSide / 2, true);
  b->step();  // the blob starts on its orbit
  // Made after the blob so that it covers the blob's inner half; 2 px smaller than the outer
  // square, it leaves the rim showing.
  auto innerSquare = square(art, 0, 0, kSide - 2, false);
  auto shine = engine::display::newRect(art, -10, -10, 15, 15);
  auto glint = engine::display::newRect(art, float(-12 + randomInt(-3, 3)), 5, 8, 8);
  if (objectLook::oneIn(2)) glint->setVisible(false);
  // The square wobbles inside the `blob` group while `step` moves the group, so the two motions
  // don't overwrite each other.
  addWobbler(*b, blobSquare);
  addWobbler(*b, outer, innerSquare);
  addWobbler(*b, shine);
  addWobbler(*b, glint);

  b->innerPool = pool::createPool({.amountToPool = kInnerPool, .create = [g = engine::GroupPtr(b)]() -> engine::NodePtr {
                                     return square(g, 0, 0, randomInt(22, 35), false);
                                   }});
  auto layer = objectLook::background();
  b->outerPool = pool::createPool({.amountToPool = kOuterPool, .create = [layer]() -> engine::NodePtr {
                                     return square(layer, 0, 0, randomInt(8, 14), false);
                                   }});

  const float h = float(kSide / 2);
  rideParts::addBody(b, engine::physics::FixtureDef::polygon({{-h, -h}, {h, -h}, {h, h}, {-h, h}}), kDensity, true);
  b->shape = Size{kSide, kSide};
  b->canBeGrabbed = true;
  b->forceLandingPoint = Point{0, 0};
  b->playerLandingAngle = true;
  b->angularMomentumOnLand = kSpin;
  b->forceAnimationOnLand = "bubbleFloat";
  b->aimThrough = true;
  b->explodeOnSpikes = true;
  b->noJumpEffect = true;
  b->noKickback = true;
  b->noJumpDust = true;
  b->noLandingDust = true;
  b->blocksLazer = true;
  b->triggersExplosion = true;
  b->topLayer = true;

  b->init = init;
  b->functionOnLand = functionOnLand;
  // The null hero tells `splash` to use the controller's aim.
  b->functionOnLeave = [](LevelObject& self, LevelObject&) { as(self).splash(nullptr); };
  b->pop = pop;
  // This is the `pop` of objectLook, not the local function that kills the rider.
  b->onCrash = [](LevelObject& self) { objectLook::pop(self.self()); };
  b->destroy = destroy;
  return b;
}

}  // namespace bubble
