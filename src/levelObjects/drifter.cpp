/*
 * Flies a craft that the hero steers while riding it. Landing starts the engine and clears halted;
 * from then on the per-frame step, registered by init, eases heading, speed and travel direction
 * and turns them into velocity, trails and engine pitch. Leaving, dying, winning and exploding all
 * go through wreck, which acts once and halts the craft for good unless a new landing clears the
 * flag. The engine's channel and source are shared state: landing sets them, stopEngine clears
 * them and step reads the source.
 */
#include "levelObjects/drifter.h"

#include <cmath>
#include <string>

#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/pitch.h"
#include "foundation/sounds.h"
#include "levelObjects/craftEffects.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/rideParts.h"
#include "playServices/controllerState.h"

namespace drifter {
namespace {

using engine::Prop;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::randomInt;
using objectLook::Sheet;

Drifter& as(LevelObject& o) { return static_cast<Drifter&>(o); }
std::weak_ptr<Drifter> weakOf(Drifter& d) { return std::static_pointer_cast<Drifter>(d.self()); }

// a - b brought into (-180, 180].
double signedDiff(double a, double b) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough: 350
  // - 10 = 340 becomes -20, 10 - 350 = -340 becomes 20, and -180 becomes 180.
  double d = std::fmod(a - b, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

std::string two(int n) { return helperFunctions::zeroBasedNumber(n); }

// A 3 px line from the tip back to where it was, fading out behind the objects.
void trailLine(Drifter& d, const Point& from, const Point& to) {
  auto layer = objectLook::background(d.self());
  auto line = engine::display::newLine(layer, float(from.x), float(from.y), float(to.x), float(to.y));
  line->setStrokeColor(d.trailColour);
  line->setStrokeWidth(kTrailWidth);
  line->toBack();
  std::weak_ptr<engine::display::LineShape> weak = line;
  tweens::to(line, {{Prop::alpha, 0.01f}}, {.time = kTrailFadeMs, .onComplete = [weak] {
                                              if (auto l = weak.lock()) l->removeSelf();
                                            }});
}

void playAll(Drifter& d, bool on) {
  for (auto& l : d.layers) on ? l->play() : l->pause();
}

void init(LevelObject& self) {
  Drifter& d = as(self);
  rideParts::everyFrame(d, d.stepListener, &Drifter::step);
  // Both angles start from the rotation the craft has now, so it must be placed and turned before
  // init runs; otherwise it would swing round from the wrong angle on its first ridden frames.
  d.heading = ease::create(d.rotation(), true);
  d.travel = ease::create(d.rotation(), true);
}

void functionOnLand(LevelObject& self, LevelObject& hero) {
  Drifter& d = as(self);
  d.halted = false;
  sounds::play("barrel0" + std::to_string(randomInt(1, 3)));
  if (!d.exploded) {
    // The fields hold one channel only, so a loop still running must stop before a new one takes
    // its place, or nothing could stop it later.
    d.stopEngine();
    sounds::PlayOptions loop;
    loop.loops = -1;
    auto played = sounds::play("engine", loop);
    d.engineSound = played.channel;
    d.engineSource = played.source;
  }
  auto weak = weakOf(d);
  timers::performWithDelay(d.self(), 1, [weak] {
    if (auto dd = weak.lock()) dd->toFront();
  });
  d.showPilot(true);
  playAll(d, true);
  hero.onDrifter = true;
}

void functionOnLeave(LevelObject& self, LevelObject& hero) {
  Drifter& d = as(self);
  d.departureBurst();
  d.wreck();
  d.showPilot(false);
  playAll(d, false);
  // Set again after wreck, which returns early for a craft already wrecked, while landing on it
  // has cleared the flag.
  d.halted = true;
  hero.onDrifter = false;
}

// The flags are set before the rider dies, so if that death comes back through functionOnDeath,
// wreck returns at once. With no rider aboard the craft still blows up.
void explode(LevelObject& self) {
  Drifter& d = as(self);
  if (d.exploded) return;
  d.exploded = true;
  d.halted = true;
  d.wreck();
  craftEffects::darkDustCloud(d.self());
  sounds::play("explode0" + std::to_string(randomInt(1, 4)));
  if (auto rider = d.grabbedObject.lock()) levelObject::call(rider->die, *rider, false, false);
}

void onCrash(LevelObject& self) {
  Drifter& d = as(self);
  d.stopEngine();
  objectLook::pop(d.self());
}

void destroy(LevelObject& self) {
  Drifter& d = as(self);
  // The pitch is reset while the source is still known, because stopEngine forgets it.
  if (d.engineSource) pitch::pitch(d.engineSource, 1);
  if (d.burstPool) d.burstPool->destroy();
  if (d.exhaustPool) d.exhaustPool->destroy();
  d.stopEngine();
  rideParts::stopEveryFrame(d.stepListener);
  timers::cancelAllOf(d.self());
  tweens::cancelAllOf(d.self());
}

}  // namespace

// At rest and on course the pitch is 1, at top speed 5. Being 90 degrees off course takes away
// 1.17, so a sharp turn at top speed gives 3.83.
double enginePitch(double speed, double turnDifference) {
  return 1 + 4 * speed / kTopSpeed - 0.013 * std::abs(turnDifference);
}

void Drifter::step() {
  const double x0 = x(), y0 = y(), r0 = rotation();
  if (grabbedObject.lock()) {
    // The pilot leans with the turn: 3 degrees since the last frame set a target of 6, towards a
    // shift of 6 px and a tilt of 12 degrees. The first ridden frame has no earlier rotation and
    // leaves the target alone.
    if (previousRotation) sway.actual = 2 * (r0 - *previousRotation);
    sway.getEased(kSwayRate);
    pilot->setX(float(sway.eased));
    pilot->setRotation(float(2 * sway.eased));
    previousRotation = r0;

    if (!halted && objectLook::oneIn(kExhaustChance)) craftEffects::exhaust(exhaustPool, x0, y0, r0);

    if (controller::angle) {
      // The craft's nose points along rotation - 90, so a controller angle of -90 means rotation
      // 0. Without an angle the craft keeps its rotation and its last turnDifference.
      heading.actual = *controller::angle + 90;
      heading.getEased(turnRate);
      setRotation(float(heading.eased));
      turnDifference = signedDiff(heading.actual, r0);
    }
    speed.actual = kTopSpeed;
    speed.getEased(kSpeedRate);
    // Travel chases the rotation from the start of the frame, not the controller, so in a turn the
    // craft slides on for a while in its old direction.
    travel.actual = r0;
    travel.getEased(kTravelRate);
    if (!halted) {
      const Point v = helperFunctions::getPower(travel.eased - 90, speed.eased);
      setLinearVelocity(v.x, v.y);
    }

    const double r = rotation();
    const Point tipA = helperFunctions::addVectors({x0, y0}, helperFunctions::getPower(r + kTipAngleA, kTipDistance));
    const Point tipB = helperFunctions::addVectors({x0, y0}, helperFunctions::getPower(r + kTipAngleB, kTipDistance));
    if (!halted) {
      if (lastTipA) trailLine(*this, tipA, *lastTipA);
      if (lastTipB) trailLine(*this, tipB, *lastTipB);
    }
    // The tips are remembered even while halted, so when flight resumes the next line starts from
    // the last frame and does not bridge a gap. On the first ridden frame there are none, and no
    // line is drawn.
    lastTipA = tipA;
    lastTipB = tipB;
  }
  if (engineSource) pitch::pitch(engineSource, enginePitch(speed.eased, turnDifference));
}

// Clearing the channel makes repeated calls harmless: a later one cannot stop another sound that
// has since been given the same channel.
void Drifter::stopEngine() {
  if (engineSound) engine::audio::stop(engineSound);
  engineSound = 0;
  engineSource = {};
}

// Layers are stored hull first, so the entries from kHullLayers on belong to the pilot.
void Drifter::showPilot(bool on) {
  for (int i = kHullLayers; i < int(layers.size()); ++i) layers[size_t(i)]->setVisible(on);
}

void Drifter::departureBurst() { craftEffects::departureBurst(burstPool, x(), y(), rotation()); }

void Drifter::wreck() {
  if (wrecked) return;
  wrecked = true;
  stopEngine();
  setLinearVelocity(0, 0);
  triggersExplosion = false;
  blocksLazer = false;
  canBeGrabbed = false;
  // Zeroing the velocity is not enough: without this flag, step would set it again on the next
  // frame while a rider is still held.
  halted = true;
  for (auto& l : layers) objectLook::tint(l, "playerDead");
  // Both run at once on the same craft: the blow-up has faded it by about 350 ms, while the
  // flicker goes from 300 to 600 ms and then hides the pilot and stops the layers.
  craftEffects::blowUp(self());
  craftEffects::wreckFlicker(self(), [](LevelObject& o) {
    Drifter& d = as(o);
    d.showPilot(false);
    playAll(d, false);
    d.halted = true;
  });
}

DrifterPtr create() {
  auto d = std::make_shared<Drifter>();
  d->name = "drifter";
  static const char* const keys[kLayers] = {"platformLayer02", "platformLayer03", "platformLayer04",
                                            "playerLayer01",   "playerLayer02",   "playerLayer03",
                                            "playerLayer04",   "playerLayer05",   "playerLayer06",
                                            "playerLayer07"};
  d->pilot = engine::Group::create();
  for (int i = 1; i <= kLayers; ++i) {
    const std::string base = "drifterLayer" + two(i) + "Frame";
    // The pilot group goes in once the hull layers are there, so it is drawn over them. As a group
    // of its own it can sway in step without moving the hull.
    if (i == kHullLayers + 1) d->insert(d->pilot);
    auto parent = i <= kHullLayers ? engine::GroupPtr(d) : d->pilot;
    d->layers.push_back(objectLook::sequence(parent, Sheet::objects, {base + "01", base + "02"}, 75, 0, keys[i - 1]));
  }
  d->pilot->toFront();
  d->showPilot(false);
  playAll(*d, false);
  d->turnRate = globals::Platform.android ? kTurnRateAndroid : kTurnRate;
  d->trailColour = objectLook::scheme("tracer");
  d->burstPool = craftEffects::squarePool(kBurstPool, 8, 24);
  d->exhaustPool = craftEffects::squarePool(kExhaustPool, 10, 24);

  rideParts::addBody(d, engine::physics::FixtureDef::circle(float(kRadius)), kDensity, true);
  d->isDrifter = true;
  d->canBeGrabbed = true;
  d->forceLandingPoint = Point{0, 0};
  d->landingAngle = 0;
  d->playerInvisible = true;
  d->forceAnimationOnLand = "bubbleFloat";
  d->aimThrough = true;
  d->noJumpEffect = true;
  d->noJumpDust = true;
  d->noLandingDust = true;
  d->blocksLazer = true;
  d->explodeOnLaser = true;
  // A replayed ride must not set off the rockets the live one did not.
  d->triggersExplosion = !gameVars.usePlayback;

  d->init = init;
  d->functionOnLand = functionOnLand;
  d->functionOnLeave = functionOnLeave;
  // A rider's death may follow explode, which has wrecked the craft already; then wreck does
  // nothing and only the burst is added.
  d->functionOnDeath = [](LevelObject& self, LevelObject&) {
    as(self).wreck();
    as(self).departureBurst();
  };
  d->functionOnWin = [](LevelObject& self, LevelObject&) {
    as(self).departureBurst();
    as(self).wreck();
  };
  d->explode = explode;
  d->onCrash = onCrash;
  d->destroy = destroy;
  return d;
}

}  // namespace drifter
