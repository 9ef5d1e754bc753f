/*
 * Runs a spiked hunter through three states: asleep, awake and exploded. create starts two endless
 * tween chains, the ring's pulse and the weave, and laserInit registers step, which wakes the
 * follower when the hero is near and then steers it every frame. wake starts the hum and a fuse;
 * the fuse and a touch both end in blowUp, whose exploded flag stops the steering. Callbacks hold
 * weak pointers, and laserDestroy cancels whatever is still running.
 */
#include "levelObjects/follow.h"

#include <string>

#include "engine/audio/audio.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"
#include "foundation/sounds.h"
#include "levelObjects/explode.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/projectiles.h"
#include "levelObjects/spikeEyes.h"
#include "playServices/effects.h"

namespace follow {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace timers = engine::timers;
namespace tweens = engine::tweens;
using objectLook::oneIn;
using objectLook::randomInt;
using objectLook::Sheet;

Follower& as(LevelObject& o) { return static_cast<Follower&>(o); }

constexpr double kPuffFrom = 40, kPuffTo = 90, kPuffMs = 500;

// Restarts itself from its own onComplete, so the ring repeats until the follower is gone or the
// tween is cancelled. Waking just hides the ring; the chain runs on unseen.
void pulse(const std::weak_ptr<Follower>& weak) {
  auto f = weak.lock();
  if (!f || !f->ring) return;
  f->ring->setScale(kRingFrom, kRingFrom);
  f->ring->setAlpha(1);
  f->ring->toBack();
  f->ringTween = tweens::to(f->ring, {{Prop::xScale, kRingTo}, {Prop::yScale, kRingTo}, {Prop::alpha, 0.01f}},
                            {.time = kRingMs, .easing = Ease::inQuad, .onComplete = [weak] { pulse(weak); }});
}

// Each leg starts from the current weave and hands the opposite target to the next: 0 to 50, then
// to -50, then to 50 again, 500 ms apiece.
void weaveTo(const std::weak_ptr<Follower>& weak, double to) {
  auto f = weak.lock();
  if (!f) return;
  f->weaveTween = tweens::value(
      float(f->weave), float(to),
      [weak](float v) {
        if (auto f = weak.lock()) f->weave = v;
      },
      {.time = kWeaveLegMs, .easing = Ease::inOutQuad, .onComplete = [weak, to] { weaveTo(weak, -to); },
       .owner = weak});
}

// Dark dust left behind on the diagonals that lie behind the heading.
void trailPuff(Follower& f) {
  static constexpr double kDiagonals[] = {135, 225, 315, 405};
  const double direction = kDiagonals[randomInt(0, 3)];
  // Reads angle unchecked, so the caller must know it is set, as step does. A diagonal that fails
  // the test gives no puff this time.
  if (!(helperFunctions::smallestAngleDiff(direction, *f.angle - 90) < 40)) return;
  projectiles::puff(f.dust, {.from = {f.x(), f.y()},
                             .angle = direction,
                             .startPx = kPuffFrom,
                             .endPx = kPuffTo,
                             .alpha = float(randomInt(6, 9) / 10.0),
                             .moveMs = kPuffMs,
                             .alongTheMove = {{Prop::alpha, 0.01f}},
                             .shrinkDelayMs = kPuffMs,
                             .shrinkMs = 0});
}

void stopHum(Follower& f) {
  if (!f.loop) return;
  // step has lowered this channel's volume with distance; it is put back to full before the
  // channel is given up.
  engine::audio::setVolume(f.loop, 1);
  engine::audio::stop(f.loop);
  f.loop = 0;
}

void laserInit(spikes::Spikes& s) {
  Follower& f = static_cast<Follower&>(s);
  // Without the step listener the follower can neither wake nor move, which is what keeps it still
  // in the editor.
  if (gameVars.gamemode != "editor") spikes::everyFrame(f, f.stepListener, &Follower::step);
  f.setJiggle(0);
  f.isOn = true;
}

void laserDestroy(spikes::Spikes& s) {
  Follower& f = static_cast<Follower&>(s);
  stopHum(f);
  timers::cancel(f.fuse);
  f.fuse = 0;
  if (f.dust) f.dust->destroy();
  spikes::stopEveryFrame(f.stepListener);
  tweens::cancel(f.weaveTween);
  tweens::cancel(f.ringTween);
  f.weaveTween = f.ringTween = 0;
  // A blast under way flashes and throws its shards no more.
  tweens::cancelAllOf(f.self());
  // Also drops the timer in blowUp that clears kills.
  timers::cancelAllOf(f.self());
}

}  // namespace

// Falls in a straight line: 1 at 0 px, 0.5 at 200 px. From 400 px on it stays at 0.2 / 400 =
// 0.0005 instead of reaching zero or going negative.
double humVolume(double distance) {
  const double left = kSoundRange - distance;
  return left < 0.1 ? 0.2 / kSoundRange : left / kSoundRange;
}

void Follower::step() {
  if (exploded || gameVars.players.empty() || !gameVars.hasStarted) return;
  auto hero = spikeEyes::activeHero();
  if (!hero) return;
  const double d = helperFunctions::distance(x(), y(), hero->x(), hero->y());
  if (d < kWakeDistance && !awake) wake(*hero);
  if (awake) {
    if (!hero->isDead) {
      // The weave is added to the target bearing, not to the eased angle, so the easing smooths
      // the swing too.
      heading.actual = math::angleOf({x(), y()}, {hero->x(), hero->y()}) + weave;
      angle = heading.getEased(kHeadingRate);
      speed.actual = kTopSpeed;
    } else {
      // angle is left alone here, so the follower coasts along its last heading. If it woke beside
      // a hero already dead, angle is still empty and it does not move.
      speed.actual = 0;
    }
    if (angle) {
      // Uses the speed eased in the previous frame; this frame's easing comes at the end of step.
      const Point v = helperFunctions::getPower(*angle, speed.eased);
      setLinearVelocity(v.x, v.y);
      if (oneIn(4)) trailPuff(*this);
    }
    if (loop) engine::audio::setVolume(loop, float(humVolume(d)));
  } else {
    speed.actual = 0;
  }
  speed.getEased(kSpeedRate);
}

void Follower::wake(const LevelObject& hero) {
  if (ring) ring->setVisible(false);
  awake = true;
  if (face) face->setAlpha(1);
  setJiggle(1);
  std::weak_ptr<Follower> weak = std::static_pointer_cast<Follower>(self());
  // When the channel ends, loop goes back to 0, so step and stopHum leave that channel alone.
  const int channel = sounds::play("follower01", {.loops = -1, .onComplete = [weak](const engine::audio::Completion&) {
                                     if (auto f = weak.lock()) f->loop = 0;
                                   }}).channel;
  loop = channel;
  // Starts the heading at the hero's bearing, so the chase does not begin by turning round from 0.
  heading = ease::create(math::angleOf({x(), y()}, {hero.x(), hero.y()}), true);
  timers::cancel(fuse);
  fuse = timers::performWithDelay(self(), kFuseMs, [weak] {
    if (auto f = weak.lock()) levelObject::call(f->explodeOnTouch, *f);
  });
}

// The flag is set before anything else, so further touches, or the fuse running out after a touch,
// do nothing.
void Follower::blowUp() {
  if (exploded) return;
  exploded = true;
  sounds::play("explode0" + std::to_string(randomInt(1, 4)));
  stopHum(*this);
  blocksLazer = false;
  levelObject::call(setWhite, *this);
  setJiggle(0);
  setLinearVelocity(0, 0);
  std::weak_ptr<Follower> weak = std::static_pointer_cast<Follower>(self());
  tweens::to(self(), {{Prop::xScale, 0.5f}, {Prop::yScale, 0.5f}},
             {.time = kShrinkMs, .easing = Ease::outQuad, .onComplete = [weak] {
                auto f = weak.lock();
                if (!f) return;
                if (auto fx = gameVars.fx) {
                  fx->screenFlash();
                  fx->shakeScreen();
                }
                explode::shards(objectLook::background(f), f->x(), f->y());
                tweens::to(f, {{Prop::alpha, 0.01f}, {Prop::xScale, kBlastScale}, {Prop::yScale, kBlastScale}},
                           {.time = kBlastMs, .easing = Ease::inOutQuad});
              }});
  // Counted from the start of the blast: 50 ms of shrinking and the first 50 ms of growth can
  // still kill.
  timers::performWithDelay(self(), kHarmlessAfterMs, [weak] {
    if (auto f = weak.lock()) f->kills = false;
  });
}

FollowerPtr create() {
  auto f = spikes::createAs<Follower>(2, false, false, {.follow = true});
  f->name = "follower";
  f->setSensor(true);
  // The face stays almost transparent until wake raises it to 1.
  if (f->face) f->face->setAlpha(0.01f);
  f->ring = objectLook::sprite(f, Sheet::objects, "chaserLayer01Frame01", "spikeyLayer01");
  f->dust = projectiles::dustPool(kDustSquares, f);
  std::weak_ptr<Follower> weak = f;
  // Both chains start at creation, so the point of the swing at which the chase begins depends on
  // when the follower wakes.
  pulse(weak);
  weaveTo(weak, kWeave);
  f->laserInit = laserInit;
  f->laserDestroy = laserDestroy;
  f->explodeOnTouch = [](LevelObject& self) { as(self).blowUp(); };
  return f;
}

}  // namespace follow
