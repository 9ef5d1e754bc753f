/*
 * Keeps the shots of a shooter in a list of weak pointers and supplies the dust squares puffed out
 * beside them. The list never keeps a projectile alive, so an entry may be stale at any moment and
 * every walk locks it first. A shooter builds a projectile, gives it a body with addBody, lists it
 * with add, and ends the survivors with destroyAll. Dust takes its own path: dustPool makes the
 * squares and puff borrows one until its shrink tween ends.
 */
#include "levelObjects/projectiles.h"

#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "levelObjects/objectLook.h"

namespace projectiles {

void add(List& list, const LevelObjectPtr& projectile) {
  std::erase_if(list, [](const LevelObjectWeak& w) { return w.expired(); });
  list.push_back(projectile);
}

// The list is emptied before the first hook runs, so a hook that adds to or clears it cannot
// disturb the loop. The clear after the move is needed because a moved-from vector has no
// guaranteed content.
void destroyAll(List& list) {
  // The destroy hooks may touch the list's owner; walk a copy.
  const List copy = std::move(list);
  list.clear();
  for (const auto& w : copy)
    if (auto p = w.lock()) levelObject::call(p->destroy, *p);
}

// An object can be removed from the display while something still holds a pointer to it, so a
// successful lock alone does not count as in flight.
int count(const List& list) {
  int n = 0;
  for (const auto& w : list)
    if (auto p = w.lock(); p && !p->isRemoved()) ++n;
  return n;
}

void addBody(LevelObject& projectile, double radius, double density) {
  if (!engine::physics::isStarted()) return;
  auto f = engine::physics::FixtureDef::circle(float(radius));
  f.density = float(density);
  f.friction = 0.1f;
  f.bounce = 0.1f;
  f.isSensor = true;
  engine::physics::addBody(projectile.self(), engine::physics::BodyType::dynamicBody, {f});
}

void remove(LevelObject& projectile) {
  engine::tweens::cancelAllOf(projectile.self());
  engine::physics::removeBody(projectile);
  projectile.removeSelf();
}

pool::PoolPtr dustPool(int amount, const LevelObjectPtr& owner) {
  // The pool holds its owner weakly, so squares made later do not keep the owner alive. The colour
  // is read once, so all squares of a pool share it.
  std::weak_ptr<LevelObject> weak = owner;
  const auto colour = objectLook::scheme("darkDust");
  return pool::createPool({.amountToPool = amount, .create = [weak, colour]() -> engine::NodePtr {
                             auto layer = objectLook::background(weak.lock());
                             const int side = objectLook::randomInt(4, 15);
                             auto square = engine::display::newRect(layer, 0, 0, float(side), float(side));
                             square->setFillColor(colour);
                             return square;
                           }});
}

pool::PooledPtr puff(const pool::PoolPtr& dust, const Puff& p) {
  auto item = dust ? dust->get() : nullptr;
  if (!item) return nullptr;
  auto node = item->node();
  // Both distances are measured from `from`, not from each other: startPx 10 and endPx 50 give a
  // hop of 40 px.
  const Point a = helperFunctions::getPower(p.angle, p.startPx);
  const Point b = helperFunctions::getPower(p.angle, p.endPx);
  node->setPosition(float(p.from.x + a.x), float(p.from.y + a.y));
  node->setAlpha(p.alpha);
  node->toBack();
  std::vector<engine::tweens::Target> move{{engine::Prop::x, float(p.from.x + b.x)},
                                          {engine::Prop::y, float(p.from.y + b.y)}};
  move.insert(move.end(), p.alongTheMove.begin(), p.alongTheMove.end());
  engine::tweens::to(node, std::move(move), {.time = p.moveMs, .easing = p.easing});
  std::weak_ptr<pool::PooledObject> weak = item;
  // The shrink decides when the square goes back, whatever the move is doing: with a delay of 200
  // and a shrink of 300 it is reset at 500 ms, so moveMs should not be longer than that.
  engine::tweens::to(node, {{engine::Prop::xScale, 0.01f}, {engine::Prop::yScale, 0.01f}},
                     {.time = p.shrinkMs,
                      .delay = p.shrinkDelayMs,
                      .easing = engine::tweens::Ease::inQuad,
                      .onComplete = [weak] {
                        if (auto i = weak.lock()) i->init();
                      }});
  return item;
}

}  // namespace projectiles
