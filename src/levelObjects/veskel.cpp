/*
 * Runs a craft that waits for the hero, then flies right under touch steering until it is blown
 * up. create fills in the callbacks: init starts the frame listener and records the base line,
 * functionOnLand starts the jet loop, and step moves the craft while grabbedObject holds a rider.
 * Death and win go through explode, which sets halted so that step stops steering and then calls
 * wreck. The flags exploded and wrecked make a repeated call return at once.
 */
#include "levelObjects/veskel.h"

#include <string>

#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "levelObjects/craftEffects.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/rideParts.h"
#include "playServices/controllerState.h"

namespace veskel {
namespace {

namespace timers = engine::timers;
namespace tweens = engine::tweens;
using objectLook::randomInt;
using objectLook::Sheet;

Veskel& as(LevelObject& o) { return static_cast<Veskel&>(o); }

void playAll(Veskel& v, bool on) {
  for (auto& l : v.layers) on ? l->play() : l->pause();
}

void init(LevelObject& self) {
  Veskel& v = as(self);
  rideParts::everyFrame(v, v.stepListener, &Veskel::step);
  v.baseHeight = v.y();
  // A reset in place runs init before the builder puts the craft back, so
  // the base line is taken again wherever the builder places it.
  if (!v.placingWatched && v.resetPosition) {
    // init runs again at a reset, so the flag keeps resetPosition from being wrapped a second
    // time, which would add one more layer per reset.
    v.placingWatched = true;
    v.resetPosition = [place = v.resetPosition](LevelObject& o) {
      auto copy = place;
      copy(o);
      as(o).baseHeight = o.y();
    };
  }
}

void functionOnLand(LevelObject& self, LevelObject&) {
  Veskel& v = as(self);
  sounds::play("barrel0" + std::to_string(randomInt(1, 3)));
  sounds::PlayOptions jet;
  jet.channel = kJetChannel;
  jet.loops = -1;
  auto played = sounds::play("jetNormal", jet);
  // stopJet acts on a non-zero engineSound, so the channel has to be kept here for the endless
  // loop to be stopped later.
  v.engineSound = played.channel;
  v.engineSource = played.source;
  gameVars.insideVESKEL = true;
  v.inner->setVisible(true);
  playAll(v, true);
}

void explode(LevelObject& self) {
  Veskel& v = as(self);
  if (v.exploded) return;
  // Set before rider->die, because this craft's own death handler, hideAndExplode, calls explode
  // again.
  v.exploded = true;
  engine::audio::stop(kJetChannel);
  v.halted = true;
  v.wreck();
  craftEffects::darkDustCloud(v.self());
  sounds::play("explode0" + std::to_string(randomInt(1, 4)));
  if (auto rider = v.grabbedObject.lock()) levelObject::call(rider->die, *rider, false, false);
  v.setLinearVelocity(0, 0);
}

// The hero's death or win: every craft hides itself and the hero and goes.
void hideAndExplode(LevelObject& self, LevelObject& hero) {
  self.setVisible(false);
  hero.setVisible(false);
  levelObject::call(self.explode, self);
}

void destroy(LevelObject& self) {
  Veskel& v = as(self);
  v.stopJet();
  if (v.exhaustPool) v.exhaustPool->destroy();
  rideParts::stopEveryFrame(v.stepListener);
  timers::cancelAllOf(v.self());
  tweens::cancelAllOf(v.self());
}

}  // namespace

void Veskel::step() {
  if (!grabbedObject.lock() || halted) return;
  // Comes before the replay check, so a replayed craft leaves exhaust too.
  if (objectLook::oneIn(kExhaustChance)) craftEffects::jetExhaust(exhaustPool, x(), y());
  // A replay has no drags: the hero's recorded pose carries the craft.
  if (gameVars.usePlayback) return;
  speed.actual = kTopSpeed;
  setLinearVelocity(speed.getEased(kSpeedRate), 0);
  // Without a drag the last target stays, so the craft holds its height. A yDiff of 50 gives a
  // target of 100, and once the offset has eased there, y is baseHeight - 200.
  if (controller::yDiff) offset.actual = *controller::yDiff * -kHeightFactor;
  offset.getEased(kHeightRate);
  setY(float(baseHeight + offset.eased * kHeightFactor));
  // The tilt follows the change since the last frame: an offset going from 10 to 12 gives 90 + 3 *
  // (10 - 12) = 84 degrees, and a steady offset gives 90.
  setRotation(float(90 + kTiltFactor * (previousOffset - offset.eased)));
  previousOffset = offset.eased;
}

void Veskel::stopJet() {
  if (engineSound) engine::audio::stop(kJetChannel);
  engineSound = 0;
  engineSource = {};
}

void Veskel::wreck() {
  if (wrecked) return;
  wrecked = true;
  triggersExplosion = false;
  blocksLazer = false;
  canBeGrabbed = false;
  craftEffects::blowUp(self());
  stopJet();
  craftEffects::wreckFlicker(self(), [](LevelObject& o) {
    as(o).inner->setVisible(true);
    as(o).halted = true;
  });
}

VeskelPtr create() {
  auto v = std::make_shared<Veskel>();
  v->name = "veskel";
  static const char* const keys[kLayers] = {"playerLayer01", "playerLayer03", "playerLayer05", "playerLayer04",
                                            "playerLayer06", "lightDust",     "bgLayer02"};
  v->inner = engine::Group::create();
  v->insert(v->inner);
  for (int i = 1; i <= kLayers; ++i) {
    const std::string base = "veskelLayer" + helperFunctions::zeroBasedNumber(i) + "Frame";
    // Layers 6 and 7 hang on the craft itself, so they stay in view while inner is hidden before
    // boarding.
    auto parent = i <= kInnerLayers ? v->inner : engine::GroupPtr(v);
    v->layers.push_back(objectLook::sequence(parent, Sheet::objects, {base + "01", base + "02"}, 75, 0, keys[i - 1]));
  }
  v->inner->setVisible(false);
  playAll(*v, false);
  v->exhaustPool = craftEffects::squarePool(kExhaustPool, 8, 24);

  if (auto body = rideParts::addBody(v, engine::physics::FixtureDef::circle(float(kRadius)), kDensity, true))
    body->setFixedRotation(true);  // the craft sets its own tilt
  v->canBeGrabbed = true;
  v->forceLandingPoint = Point{0, 0};
  v->landingAngle = 0;
  v->lockedInside = true;
  v->playerInvisible = true;
  v->noAimingArrow = true;
  v->aimThrough = true;
  v->noJumpEffect = true;
  v->noLandingDust = true;
  v->blocksLazer = true;
  v->explodeOnLaser = true;
  v->triggersExplosion = true;
  v->movesWithRider = true;

  v->init = init;
  v->functionOnLand = functionOnLand;
  v->functionOnDeath = hideAndExplode;
  v->functionOnWin = hideAndExplode;
  v->explode = explode;
  v->destroy = destroy;
  return v;
}

}  // namespace veskel
