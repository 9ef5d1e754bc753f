#include "playCore/collision.h"

#include "engine/physics/physics.h"
#include "levelObjects/levelObject.h"

namespace collision {

using engine::physics::ContactEvent;
using engine::physics::ContactPhase;
using levelObject::call;

namespace {

constexpr double kDeferMs = 1;

// Runs fn(a, b) one frame later if both objects still exist.
template <class Fn>
engine::timers::TimerId later(LevelObject& a, LevelObject& b, Fn fn) {
  LevelObjectWeak wa = a.self(), wb = b.self();
  return engine::timers::performWithDelay(kDeferMs, [wa, wb, fn = std::move(fn)] {
    auto pa = wa.lock();
    auto pb = wb.lock();
    if (pa && pb) fn(*pa, *pb);
  });
}

}  // namespace

DispatcherPtr create() { return std::make_shared<Dispatcher>(); }

Dispatcher::~Dispatcher() { destroy(); }

void Dispatcher::start() {
  if (listener_) return;
  std::weak_ptr<Dispatcher> weak = weak_from_this();
  listener_ = engine::physics::addCollisionListener([weak](const ContactEvent& e) {
    if (auto d = weak.lock()) d->handle(e);
  });
}

void Dispatcher::destroy() {
  engine::timers::cancel(portalTimer_);
  portalTimer_ = 0;
  if (listener_) engine::physics::removeListener(listener_);
  listener_ = 0;
}

void Dispatcher::handle(const ContactEvent& event) {
  // Both objects are held for the whole event: a hook may remove its own
  // object or the other one, and the rules after it still read their flags.
  LevelObjectPtr first = levelObject::owning(event.object1);
  LevelObjectPtr second = levelObject::owning(event.object2);
  if (!first && !second) return;
  // A bare body takes part with every flag off. A fresh stand-in per event,
  // so nothing a hook writes on it can leak into another contact.
  if (!first) first = LevelObject::create();
  if (!second) second = LevelObject::create();
  engine::NodePtr node1 = event.object1 ? event.object1 : engine::NodePtr(first);
  engine::NodePtr node2 = event.object2 ? event.object2 : engine::NodePtr(second);
  auto self = shared_from_this();

  if (event.phase == ContactPhase::began) {
    began(*first, *second, node2, event);
    began(*second, *first, node1, event);
  } else {
    ended(*first, *second);
    ended(*second, *first);
  }
}

void Dispatcher::began(LevelObject& a, LevelObject& b, const engine::NodePtr& nodeB, const ContactEvent& event) {
  // 1
  if (a.isPlayer) call(b.onPlayerCollide, b);
  // 2
  if (a.isCrasher) call(b.onCrash, b);
  // 3
  if (a.canHit) call(b.functionOnHit, b, a, &event);
  // 4: the hero decides whether this end point counts (its colour, alive,
  // in play); only the latest of these calls stays cancellable.
  if (a.isPlayer && b.isEndPoint) {
    std::weak_ptr<Dispatcher> weak = weak_from_this();
    auto id = std::make_shared<engine::timers::TimerId>(0);
    *id = later(a, b, [weak, id](LevelObject& hero, LevelObject& endPoint) {
      if (auto d = weak.lock(); d && d->portalTimer_ == *id) d->portalTimer_ = 0;
      call(hero.hitPortal, hero, endPoint);
    });
    portalTimer_ = *id;
  }
  // 5
  call(a.onCollide, a, *nodeB);
  // 6
  if (a.teleport && b.teleporter) {
    call(a.teleport, a, b);
    call(b.use, b);
  }
  // 7
  if (a.isDrifter && (b.kills || b.canBeGrabbed)) {
    later(a, b, [](LevelObject& drifter, LevelObject&) { call(drifter.explode, drifter); });
  }
  // 8
  if (a.isPlayer) call(b.explodeOnTouch, b);
  // 9: both ways, so two such bodies each get it twice; the hook itself
  // makes sure its object blows up once.
  if (a.explodeOnTouch && b.explodeOnTouch) {
    call(a.explodeOnTouch, a);
    call(b.explodeOnTouch, b);
  }
  // 10
  if (a.isPlayer && b.kills) call(a.die, a, false, b.fryPlayer);
  // 11
  if (a.explodeOnSpikes && b.spikes) call(a.pop, a);
  // 12
  if (a.isBigIsland && b.killOnBigIsland) call(b.hitBigIsland, b);
  // 13, 14
  if (a.isMissile && b.triggersExplosion) call(a.missileExplode, a);
  if (a.isMissile && b.isPlayer) call(a.missileExplode, a);
  // 15
  if (a.isPlayer && b.isConsole) call(b.push, b, a);
  // 16
  if (a.influencedByGrav && b.isGrav) call(b.inField, b, a);
  // 17
  bool wantsGrab = (a.canGrab && b.canBeGrabbed) || (a.isPlayer && b.autoGrab && a.color == b.color);
  if (wantsGrab && a.canCollideGrab && a.hadFirstGrab && (!b.isPlayer || a.playerGrab)) {
    Point at{event.x, event.y};
    later(a, b, [at](LevelObject& hero, LevelObject& target) { call(hero.grab, hero, target, at); });
  }
}

void Dispatcher::ended(LevelObject& a, LevelObject& b) {
  // E1
  if (a.isPlayer) call(b.functionOnPassThrough, b);
  // E2
  if (a.influencedByGrav && b.isGrav) call(b.outOfField, b, a);
  // E3: the body may enter a warp again once it has left the one it came out of.
  if (a.exitWarp && b.isWarp) {
    a.exitWarp = false;
    a.noWarp = false;
    call(a.inWarpFunction, a, false);
  }
}

}  // namespace collision
