// Grab and landing. A flying hero looks for something to cling to every
// frame with a fan of 15 short rays (grabRayFan); grab() lands it on what
// was found (or on what the collision dispatcher reports it touched).
//
// Reach: 18 px (the half size plus 10), twice that before the first landing
// after init; the one ray within 10 degrees of the facing reaches 1.3 times
// as far, 2.6 times after a tap.
//
// A landing decides the side in the object's own frame (from where the hero
// came from, else from the touch point), snaps the hero onto that face
// (kept 10 px inside its ends, half the object's height plus 8 off its
// centre), pins it there with a pivot joint and runs the object's landing
// hooks. Landing hooks asked for before the level has started wait 750 ms
// and then run only if the hero still holds that very object: a hero that
// has moved on must not start the countdown of a platform it left.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"
#include "foundation/sounds.h"
#include "hero/player.h"

namespace player {
namespace {

using helperFunctions::roundHalfUp;

struct Landing {
  std::string side;
  Point point;  // in the object's frame
  double angle = 0;
};

// Side and point of a landing, worked out in the object's own frame.
Landing landingOn(const LevelObject& object, Point touch, Point hero, std::optional<Point> previous) {
  const Point c{object.x(), object.y()};
  const double turn = object.rotation();
  auto local = [&](Point p) { return math::rotateTo(p, -turn, c); };
  Point p = local(touch);
  Point h = local(hero);
  std::optional<Point> q;
  if (previous) {
    q = local(*previous);
    // Further back along the approach, so a shallow approach still says
    // which face it came from.
    Point back{q->x - h.x, q->y - h.y};
    double len = math::lengthOf(back);
    if (len > 0) q = Point{q->x + back.x / len * kApproachBehind, q->y + back.y / len * kApproachBehind};
  }
  const Point ref = q ? *q : p;
  Landing l;
  l.side = ref.y < c.y ? "top" : "bottom";
  double w, ht;
  if (object.shape) {
    w = object.shape->width;
    ht = object.shape->height;
  } else if (object.isPlayer) {
    w = ht = 1;
  } else {
    w = object.width();
    ht = object.height();
  }
  double lx = std::max(p.x, c.x - w / 2 + kLandingMargin);
  lx = std::min(lx, c.x + w / 2 - kLandingMargin);
  const double offset = ht / 2 + kHalfSize;
  l.point = {lx, l.side == "top" ? c.y - offset : c.y + offset};
  l.angle = l.side == "top" ? 0 : 180;
  return l;
}

}  // namespace

void Player::grabRayFan() {
  if (grabbedObject.lock() || !canGrab || isInInit) return;
  canCollideGrab = true;
  const double len = kGrabRayLength * (notGrabbedYet ? 2 : 1);
  const double facing = helperFunctions::absAngle(rotation() - 90);
  const double hx = x(), hy = y();
  LevelObjectPtr best;
  Point bestPoint;
  double bestDistance = 0;
  for (int i = 1; i <= kGrabRays; ++i) {
    const double angle = rotation() + kGrabRayStep * i;
    double reach = len;
    if (std::abs(helperFunctions::smallestAngleDiff(helperFunctions::absAngle(angle), facing)) < kForwardCone)
      reach = len * (isTap ? kTapForwardFactor : kForwardFactor);
    Point end = helperFunctions::addVectors({hx, hy}, helperFunctions::getPower(angle, reach));
    auto hit = engine::physics::rayCastClosest(float(hx), float(hy), float(end.x), float(end.y), body.get());
    if (!hit) continue;
    auto target = levelObject::owning(hit->object);
    if (!target || !target->canBeGrabbed) continue;
    double d = std::hypot(hit->x - hx, hit->y - hy);
    if (!best || d < bestDistance) {
      best = target;
      bestPoint = {hit->x, hit->y};
      bestDistance = d;
    }
  }
  if (!best || completed) return;
  grab(*best, bestPoint);
}

void Player::grab(LevelObject& object, Point point) {
  if (destroyed_ || &object == this) return;
  // Playback lands only on the object the recording landed on, and not
  // before the frame it landed on (Playback::landingDue), whether the grab
  // search finds it or the body touches it.
  if (gameVars.usePlayback && !notGrabbedYet &&
      (object.index != nextGrabIndex.value_or(-1) || !playback || !playback->landingDue()))
    return;
  if (lastGrabbedObject.lock().get() == &object) return;
  LevelObjectPtr target = object.self();
  // Pinned to one object at a time.
  if (grabbedObject.lock()) removeGrabPoint();

  landingKick();
  superJump = false;
  lastGrabbedObject = target;
  hadFirstGrab = true;
  if (playerBody) {
    playerBody->headingForLanding = false;
    playerBody->resetSequence();
  }
  endTracerFadeIns();
  nextGrabIndex.reset();
  autoLaunched_ = false;
  const Point before{x(), y()};
  const bool firstLanding = notGrabbedYet;

  if (!firstLanding && !object.noLandingDust && !object.noLandingSound) {
    dustPuff();
    sounds::play("land0" + std::to_string(engine::random::intRange(1, 4)));
  }
  if (recorder)
    recorder->logEvent({recorder::grab, roundHalfUp(x()), roundHalfUp(y()), roundHalfUp(rotation()),
                        roundHalfUp(object.x()), roundHalfUp(object.y()), roundHalfUp(object.rotation()), object.index,
                        roundHalfUp(point.x), roundHalfUp(point.y)});

  squat();
  notGrabbedYet = false;
  stopDriftTimer();

  engine::timers::cancel(jumpMultiplierTimer);
  jumpMultiplierTimer = later("jumpMultiplierTimer", kChainResetMs, [](Player& p) {
    p.multiplier_ = kResetMultiplier;
    gameVars.jumpMultiplier = p.multiplier_;
    p.jumpNumber = 1;
    p.jumpMultiplierTimer = 0;
  });

  if (hasBody()) body->setFixedRotation(true);
  canGrab = false;
  grabbedObject = target;
  object.grabbedObject = me();

  Landing l = landingOn(object, point, before, trailPoint_);
  object.landedSide = l.side;
  landedSide = l.side;

  const Point c{object.x(), object.y()};
  if (object.forceLandingPoint) l.point = {c.x + object.forceLandingPoint->x, c.y + object.forceLandingPoint->y};
  if (l.side == "top" && object.forcedTopLandingPoint)
    l.point = {c.x + object.forcedTopLandingPoint->x, c.y + object.forcedTopLandingPoint->y};
  if (l.side == "bottom" && object.forcedBottomLandingPoint)
    l.point = {c.x + object.forcedBottomLandingPoint->x, c.y + object.forcedBottomLandingPoint->y};
  if (object.landingAngle) l.angle = *object.landingAngle;
  if (object.playerLandingAngle) l.angle = rotation();
  if (object.forceAnimationOnLand && playerBody) playerBody->forceAnimation = *object.forceAnimationOnLand;
  if (object.angularMomentumOnLand) {
    double spin = *object.angularMomentumOnLand * (engine::random::intRange(1, 2) == 1 ? -1 : 1);
    object.setAngularVelocity(object.angularVelocity() + spin);
  }

  grabAngle = l.angle;
  justGrabbed = true;
  later("landing", kJustGrabbedMs, [](Player& p) { p.justGrabbed = false; });

  Point at = math::rotateTo(l.point, object.rotation(), c);
  setPosition(float(at.x), float(at.y));
  if (math::lengthOf(before, at) > kInbetweenSnap) showInbetween(before, at);

  if (hasBody() && object.hasBody())
    grabPoint = engine::physics::newPivotJoint(body, object.body, float(at.x), float(at.y));

  if (object.playerInvisible) setVisible(false);

  // Start off moving with the object, so the pin has nothing to take out;
  // only after the landing hooks, which read the speed the hero arrived at
  // (the bounce nudge grows with it), and only while the hook left the hero
  // on this object (one may have launched it again).
  auto moveWithObject = [this, &object, target] {
    if (destroyed_ || grabbedObject.lock() != target) return;
    setLinearVelocity(object.linearVelocity().x, object.linearVelocity().y);
  };
  if (gameVars.hasStarted) {
    levelObject::call(object.functionOnLand, object, *this);
    levelObject::call(object.startCountDown, object, *this);
    levelObject::call(object.onBounce, object, *this, false);
    moveWithObject();
  } else {
    moveWithObject();
    LevelObjectWeak weak = target;
    later("landing", kLateLandingMs, [weak](Player& p) {
      auto o = weak.lock();
      if (!o || p.grabbedObject.lock() != o) return;
      levelObject::call(o->functionOnLand, *o, p);
      if (p.grabbedObject.lock() == o) levelObject::call(o->startCountDown, *o, p);
    });
  }
  levelObject::call(object.onLandLinked, object, *this);

  setRotation(float(*grabAngle + object.rotation()));

  if (std::find(object.deathSides.begin(), object.deathSides.end(), l.side) != object.deathSides.end()) {
    die(false, false);
    return;
  }
  if (!firstLanding && !object.noLandingDust) dustPuff();

  if (object.autoJump && object.lockJumpAngle) {
    const bool gate = object.isBlastGate;
    if (gate) {
      setVisible(false);
      dustPuff();
    }
    LevelObjectWeak weak = target;
    later("landing", 1, [weak, gate](Player& p) {
      auto o = weak.lock();
      // One launch per landing: a launch made meanwhile (in playback, the
      // recorded copy of this one) has let go of the object already.
      if (!o || !o->lockJumpAngle || p.grabbedObject.lock() != o) return;
      JumpEvent request;
      request.speed = kLaunchSpeed;
      request.angle = o->rotation() + *o->lockJumpAngle + 180;
      if (gate) {
        p.dustPuff();
        p.setVisible(true);
        if (p.lastAngle) request.angle = *p.lastAngle;
      }
      if (p.jump(request)) p.autoLaunched_ = true;
    });
  }
}

void Player::showInbetween(Point from, Point to) {
  (void)to;
  setVisible(false);
  if (inbetween) {
    inbetween->setPosition(float(from.x), float(from.y));
    inbetween->setRotation(rotation());
    inbetween->toFront();
    inbetween->setAnimation("corner");
    inbetween->setVisible(true);
  }
  dustPuff(2, true);
  later("landing", 20, [](Player& p) {
    auto held = p.grabbedObject.lock();
    // An object that hides its holder keeps it hidden.
    if (!held || !held->playerInvisible) p.setVisible(true);
    if (p.inbetween) p.inbetween->setVisible(false);
  });
}

}  // namespace player
