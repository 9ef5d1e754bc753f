// The launch: jump() throws the hero off what it holds in a straight line.
//
// Speed = request speed (50) x jumpBaseSpeed (10) x the jump multiplier,
// times the held object's own jumpMultiplier, times 1.4 for a tap. The
// multiplier starts at 0.75 and every launch raises it by 0.25 before the
// speed is taken (capped at 1.4), so launches that follow their landings
// within 750 ms form a chain of 500, 625, 700 px/s; a landing's reset
// timer puts the chain back to the start.
//
// The hold ends with every taken request, launching or not. A request that
// does not launch (invalid, or the hero is dead) still lets go, and the held
// object is told like at a launch (functionOnLeave, stopCountDown, onBounce):
// otherwise a platform counting down under the hero would still think it
// held the hero and kill it from afar.
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "hero/player.h"

namespace player {
namespace {

nlohmann::json requestJson(const JumpEvent& e) {
  nlohmann::json j = {{"angle", e.angle}, {"speed", e.speed}};
  if (e.isTap) j["isTap"] = true;
  if (e.invalid) j["invalid"] = true;
  return j;
}

void playBadJump() { sounds::play("badJump0" + std::to_string(engine::random::intRange(1, 3))); }

}  // namespace

void Player::increaseJumpMultiplier() {
  multiplier_ = std::min(multiplier_ + kMultiplierStep, kMaxMultiplier);
  gameVars.jumpMultiplier = multiplier_;
}

void Player::badJump() {
  dustPuff();
  dustPuff();
  playBadJump();
}

void Player::removeGrabPoint() {
  if (grabPoint) grabPoint->remove();
  grabPoint.reset();
  auto held = grabbedObject.lock();
  grabbedObject.reset();
  // A launch has told the object already and cut its link back; any other
  // way of letting go tells it here.
  if (held && held->grabbedObject.lock().get() == this) {
    held->grabbedObject.reset();
    levelObject::call(held->functionOnLeave, *held, *this);
    levelObject::call(held->stopCountDown, *held, *this);
    levelObject::call(held->onBounce, *held, *this, true);
  }
}

bool Player::jump(JumpEvent event) {
  isTap = event.isTap;
  if (blockJump && !event.isTap) {
    playBadJump();
    return false;
  }
  auto record = [this, &event](const Point& at, double rotation) {
    if (!gameVars.usePlayback && recorder)
      recorder->logEvent({recorder::jump, helperFunctions::roundHalfUp(at.x), helperFunctions::roundHalfUp(at.y),
                          helperFunctions::roundHalfUp(rotation), requestJson(event)});
  };
  const Point from{x(), y()};
  const double fromRotation = rotation();
  if (!gameVars.hasStarted) playBadJump();

  bool taken = (gameVars.hasStarted && !launchPending()) || gameVars.usePlayback;
  if (!taken) return false;
  // Only a request the hero takes is recorded: playback takes every request
  // it finds, so a refused one (during the spawn, or a second release within
  // the launch delay) would launch the replayed hero where the player's did
  // not move.
  if (auto held = grabbedObject.lock(); isDead || event.invalid || !held || !held->lockedInside)
    record(from, fromRotation);
  setSequence("stand");
  if (jumpsTaken_++ == 0) gameVars.levelEditorGhosts.clear();
  gameVars.gamepadAngle.reset();
  gameVars.cameraWeight.reset();
  gameVars.cameraWeightScale.reset();
  trailPoint_.reset();
  justGrabbed = false;
  if (event.invalid) sounds::play("invalidJump0" + std::to_string(engine::random::intRange(1, 4)));

  if (!isDead && !event.invalid) {
    auto held = grabbedObject.lock();
    if (held && held->lockedInside) return false;

    if (event.isTap && held && held->forceTapAngle) {
      std::optional<double> side = landedSide == "top"      ? held->forceTapAngleTop
                                   : landedSide == "bottom" ? held->forceTapAngleBottom
                                                            : std::nullopt;
      if (side) {
        event.angle = *held->forceTapAngle + *side + 90;
        record(from, fromRotation);  // the recorded request carries the forced angle
      }
    }

    if (playerBody) playerBody->forceAnimation.reset();
    startDriftTimer();
    engine::timers::cancel(jumpMultiplierTimer);
    jumpMultiplierTimer = 0;

    if (superJumpWindow_ || event.isTap) {
      jumpNumber = 3;
      multiplier_ = kMaxMultiplier;
      gameVars.jumpMultiplier = multiplier_;
    }

    const bool ownMultiplier = held && held->jumpMultiplier.has_value();
    if (!ownMultiplier) {
      int n = std::min(jumpNumber.value_or(1), 3);
      int m = n < 3 ? 1 : engine::random::intRange(1, 3);
      sounds::play("jump0" + std::to_string(n) + "0" + std::to_string(m), {}, true);
    }

    jumpNumber = jumpNumber.value_or(1) + 1;
    if (ownMultiplier || event.isTap) jumpNumber = 4;
    increaseJumpMultiplier();
    specialJump = held ? held->specialJump : false;
    jumpAnimation = *jumpNumber < 3 ? "jump0" + std::to_string(engine::random::intRange(1, 3))
                                    : "specialJump0" + std::to_string(engine::random::intRange(1, 2));

    if (*jumpNumber > 3) {
      trailSquare(x(), y());
      launchBurst(event.angle);
      if (globals::gameSettings.graphicLevel == 3 && engine::random::intRange(1, 2) == 1) awesomeText();
    }
    if (held && !held->noJumpDust) {
      launchBurst(event.angle);
      dustPuff();
    }
    if (held) held->grabbedObject.reset();

    double speed = event.speed * gameVars.jumpBaseSpeed * multiplier_;
    if (ownMultiplier) speed *= *held->jumpMultiplier;
    superJump = event.isTap;
    if (event.isTap) speed *= kTapFactor;
    Point velocity = helperFunctions::getPower(event.angle, speed);
    if (held && !held->noJumpEffect) velocity = helperFunctions::addVectors(velocity, held->linearVelocity());
    if (held && held->playerInvisible) setVisible(true);

    setRotation(float(event.angle + 90));
    lastAngle = event.angle;

    LevelObjectWeak heldWeak = held;
    const double pushAngle = event.angle + 180;
    const double push = event.speed;
    later("jump", kLaunchDelayMs, [velocity, heldWeak, pushAngle, push, from](Player& p) {
      if (p.playerBody) p.playerBody->resetSequence();
      p.setLinearVelocity(velocity.x, velocity.y);
      if (auto object = heldWeak.lock(); object && !object->noKickback && object->hasBody()) {
        Point f = helperFunctions::getPower(pushAngle, push);
        object->body->applyForce(float(f.x), float(f.y), float(from.x), float(from.y));
      }
      if (p.hasBody()) p.body->setFixedRotation(false);
      p.later("grabTimer", kRegrabDelayMs, [](Player& q) { q.setGrab(true); });
    });

    gameVars.extraCameraSpeed = false;
    if (held && grabbedObject.lock() == held) {
      levelObject::call(held->functionOnLeave, *held, *this);
      levelObject::call(held->stopCountDown, *held, *this);
      levelObject::call(held->onBounce, *held, *this, true);
    }
  }

  auto last = lastGrabbedObject.lock();
  // A copy: a hook may change the level's list.
  auto objects = gameVars.levelObjects;
  for (const auto& o : objects)
    if (o && o->onPlayerJump) levelObject::call(o->onPlayerJump, *o, o == last);
  setGrab(false);
  return true;
}

}  // namespace player
