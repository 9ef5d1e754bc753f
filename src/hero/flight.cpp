// The per-frame flight monitor and the drift rule.
//
// Every frame the hero looks ahead along its facing: 100 px for the end
// point (the punch) and for a landing target (the landing spin), one screen
// width for the drift rule and for bumpers. The drift rule: during a flight
// the drift timer, started by the launch, is held off only while something
// lies ahead within one screen width and the hero flies faster than
// 200 px/s; 750 ms after the line ahead first comes up empty (or the hero
// slows down) it dies a drift death, unless it lands, warps or wins first.
// A paused game defers the death by whole 750 ms periods.
//
// At most 18 rays a frame: the look-ahead, the drift ray, the 15 grab rays
// and the reflection ray, closest hit only.
#include <cmath>

#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"
#include "hero/player.h"

namespace player {
namespace {

using helperFunctions::roundHalfUp;

struct Ahead {
  LevelObjectPtr object;  // null for a body that belongs to no level object
  engine::physics::RayHit hit;
};

std::optional<Ahead> castAhead(const Player& hero, double length) {
  double facing = hero.rotation() - 90;
  Point end = helperFunctions::addVectors({hero.x(), hero.y()}, helperFunctions::getPower(facing, length));
  auto hit = engine::physics::rayCastClosest(hero.x(), hero.y(), float(end.x), float(end.y), hero.body.get());
  if (!hit) return std::nullopt;
  return Ahead{levelObject::owning(hit->object), *hit};
}

}  // namespace

void Player::startDriftTimer() {
  engine::timers::cancel(driftTimer);
  PlayerWeak weak = me();
  driftTimer = engine::timers::performWithDelay(
      kDriftMs,
      [weak] {
        auto hero = weak.lock();
        if (!hero || hero->destroyed_) return;
        if (gameVars.isPlaying) {
          hero->driftTimer = 0;
          if (!hero->completed) hero->drift();
        } else {
          hero->startDriftTimer();
        }
      },
      {.owner = weak});
}

void Player::stopDriftTimer() {
  engine::timers::cancel(driftTimer);
  driftTimer = 0;
}

void Player::logPosition() {
  PoseCache now{roundHalfUp(x()), roundHalfUp(y()), roundHalfUp(rotation())};
  if (lastPositionLogged_ && lastPositionLogged_->x == now.x && lastPositionLogged_->y == now.y &&
      lastPositionLogged_->rotation == now.rotation)
    return;
  lastPositionLogged_ = now;
  if (recorder) recorder->logEvent({recorder::position, now.x, now.y, now.rotation});
}

void Player::monitor() {
  if (destroyed_) return;
  cache = {x(), y(), rotation()};
  canCollideGrab = false;
  auto held = grabbedObject.lock();

  if (flightMonitorOn_) {
    if (!held && !completed) {
      if (auto ahead = castAhead(*this, kLookAhead); ahead && ahead->object) {
        auto& o = *ahead->object;
        if (o.isEndPoint && playerBody) {
          if (!playerBody->headingForGoal) punch();
          playerBody->headingForGoal = true;
        }
        if (o.canBeGrabbed && !o.noSpinLand && playerBody && !playerBody->headingForLanding) {
          playerBody->headingForLanding = true;
          landing();
        }
      }
    }

    if (totalSpeed && !held && !completed) {
      auto ahead = castAhead(*this, globals::W);
      if (ahead && *totalSpeed > kDriftSpeed) {
        headingForSomething = true;
        stopDriftTimer();
      } else {
        headingForSomething = false;
        if (!engine::timers::exists(driftTimer)) startDriftTimer();
      }
    }

    if (gameVars.isTestingLevel) gameVars.levelEditorGhosts.push_back({x(), y()});

    if (held) {
      if (grabAngle)
        setRotation(float(*grabAngle + held->rotation()));
      else
        setRotation(held->rotation());
      if (held->jiggling && inner) inner->setPosition(float(held->jiggling->x), float(held->jiggling->y));
    } else if (inner) {
      inner->setPosition(0, 0);
    }

    status->grabbing = canGrab && !held;
    status->dancing = held && !gameVars.aiming;
    status->aiming = held && gameVars.aiming;

    if (onDrifter || gameVars.hasStarted) logPosition();

    grabRayFan();
  }

  if (ghostRecorder && !isDead && !gameVars.usePlayback) {
    status->jumpNumber = jumpNumber.value_or(1);
    ghostRecorder->logEvent({roundHalfUp(x()), roundHalfUp(y()), roundHalfUp(rotation()), status->grabbing ? 1.0 : 0.0,
                             status->dancing ? 1.0 : 0.0, status->aiming ? 1.0 : 0.0, double(status->jumpNumber)},
                            isDead, completed);
  }

  if (gameVars.isPlaying && !isDead) {
    Point v = getLinearVelocity();
    flightSpecks(v.x, v.y);
  }
  trailLines();

  if (!isDead) {
    if (auto ahead = castAhead(*this, globals::W)) {
      auto out = engine::physics::reflectRay(x(), y(), ahead->hit);
      relectedAngle = math::angleOf({out.dirX, out.dirY});
      auto o = ahead->object;
      if (o && o->isBumper && o->functionOnHit && std::hypot(ahead->hit.x - x(), ahead->hit.y - y()) < kBumperReach) {
        levelObject::call(o->functionOnHit, *o, *this, nullptr);
        lastGrabbedObject.reset();
        startDriftTimer();
      }
    } else {
      relectedAngle.reset();
    }
  }
}

}  // namespace player
