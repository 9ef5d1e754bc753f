// collision: the one place where contacts of the physics world become game
// events. No level object listens for contacts itself; every LevelObject
// (the hero included) declares by flags and hooks how it takes part, and the
// dispatcher reads the flags of both bodies of each contact and calls their
// hooks.
//
// Who makes one: every scene that shows a playing level (gameplay, the
// title's background levels, replays, test play, the screenshot tool), after
// its level is built: create(), start(), and destroy() in the teardown.
//
// Order: each contact the physics world delivers after its step is run
// through the rule list of its phase twice, first with (A, B) = (first body,
// second body), then swapped. Within a pass every rule is tested in order
// and every rule that holds acts; none stops the others, so one contact may
// fire several rules and a rule that holds both ways fires twice. Flags are
// read at the moment each rule is tested, so a hook that switches a flag
// affects the rules after it.
//
// Began (A, B):
//    1 A hero, B onPlayerCollide         B.onPlayerCollide()
//    2 A isCrasher, B onCrash            B.onCrash()
//    3 A canHit, B functionOnHit         B.functionOnHit(A, contact)
//    4 A hero, B isEndPoint              1 ms: A.hitPortal(B)   (latest one cancellable)
//    5 A onCollide                       A.onCollide(B)
//    6 A teleport, B teleporter          A.teleport(B), then B.use()
//    7 A isDrifter, B kills|canBeGrabbed 1 ms: A.explode()
//    8 A hero, B explodeOnTouch          B.explodeOnTouch()
//    9 A and B explodeOnTouch            A.explodeOnTouch(), B.explodeOnTouch()
//   10 A hero, B kills                   A.die(false, B.fryPlayer)
//   11 A explodeOnSpikes, B spikes       A.pop()
//   12 A isBigIsland, B killOnBigIsland  B.hitBigIsland()
//   13 A isMissile, B triggersExplosion  A.missileExplode()
//   14 A isMissile, B hero               A.missileExplode()
//   15 A hero, B isConsole               B.push(A)
//   16 A influencedByGrav, B isGrav      B.inField(A)
//   17 A grabs B                         1 ms: A.grab(B, contact point)
//      (A canGrab and B canBeGrabbed, or A hero, B autoGrab and the same
//       colour; and A canCollideGrab and hadFirstGrab; and B not a hero
//       unless A playerGrab)
// Ended (A, B):
//   E1 A hero, B functionOnPassThrough   B.functionOnPassThrough()
//   E2 A influencedByGrav, B isGrav      B.outOfField(A)
//   E3 A exitWarp, B isWarp              clear A.exitWarp, A.noWarp; A.inWarpFunction(false)
//
// A missing hook is no reaction. The three deferred calls wait a frame
// because they create joints, move bodies or end the level, which a contact
// handler must not do halfway through the world's report; they hold both
// bodies weakly and do nothing once either is gone or the hook has gone.
// The contact point handed on is the physics world's average of the contact
// points, or its made-up point (the bodies' midpoint) when a sensor is
// involved.
//
// A body without a LevelObject (a bare node with a body) takes part with
// every flag off; its own node is what A.onCollide receives.
#pragma once
#include <memory>

#include "engine/core/node.h"
#include "engine/physics/contact.h"
#include "engine/time/timers.h"

class LevelObject;

namespace collision {

class Dispatcher : public std::enable_shared_from_this<Dispatcher> {
 public:
  Dispatcher() = default;
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Subscribes to the physics world's contact events. Starting twice
  // subscribes once.
  void start();
  // Cancels the pending end-point call and unsubscribes. Idempotent.
  void destroy();
  bool isStarted() const { return listener_ != 0; }

  // One contact event, both passes (the subscription calls it; tests may
  // call it directly with events of their own).
  void handle(const engine::physics::ContactEvent& event);

  // The pending end-point call (0 when none).
  engine::timers::TimerId portalTimer() const { return portalTimer_; }

 private:
  void began(LevelObject& a, LevelObject& b, const engine::NodePtr& nodeB, const engine::physics::ContactEvent& event);
  void ended(LevelObject& a, LevelObject& b);

  engine::ListenerId listener_ = 0;
  engine::timers::TimerId portalTimer_ = 0;
};

using DispatcherPtr = std::shared_ptr<Dispatcher>;

// A dispatcher, not yet subscribed.
DispatcherPtr create();

}  // namespace collision
