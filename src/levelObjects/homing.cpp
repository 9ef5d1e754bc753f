/*
 * Runs a turret that turns its head to the hero, fires missiles when the line to the hero is
 * clear, and steers them in flight. `laserInit` registers `Homing::step` and starts the first
 * cooldown; from then on `step` aims, tests the line, calls `fire` and corrects the missiles
 * listed in `projectiles`. `fire` restarts the cooldown and leaves the missile itself to `launch`.
 * `laserDestroy` takes down the missiles, the timer, the dust pool and the frame listener.
 */
#include "levelObjects/homing.h"

#include <string>

#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"
#include "foundation/sounds.h"
#include "levelObjects/missile.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/spikeEyes.h"

namespace homing {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace timers = engine::timers;
namespace tweens = engine::tweens;
using objectLook::oneIn;
using objectLook::randomInt;
using objectLook::Sheet;

Homing& as(spikes::Spikes& s) { return static_cast<Homing&>(s); }

double bearing(double fromX, double fromY, const LevelObject& to) {
  return math::angleOf({fromX, fromY}, {to.x(), to.y()});
}

// Dust blown out of the muzzle, or behind a missile (`from` the missile,
// `angle` pointing back along its path).
void blowDust(Homing& h, Point from, double angle, double startPx) {
  const double moveMs = randomInt(400, 850);
  projectiles::puff(h.dust, {.from = from,
                             .angle = angle,
                             .startPx = startPx,
                             .endPx = double(randomInt(10, 50)),
                             .alpha = float(randomInt(7, 9) / 10.0),
                             .moveMs = moveMs,
                             .easing = Ease::outQuad,
                             .alongTheMove = {{Prop::alpha, 0.01f}},
                             .shrinkDelayMs = 0,
                             .shrinkMs = 2 * moveMs});
}

void trail(Homing& h, const missile::Missile& m) {
  // A missile's rotation is kept 90 degrees below its direction of travel, so adding 90 gives that
  // direction and taking off 180 points backwards. With rotation 10 it flies at 100 and the dust
  // leaves around -80, up to 15 degrees to either side.
  blowDust(h, {m.x(), m.y()}, m.rotation() + 90 + randomInt(-15, 15) - 180, 1);
}

void laserInit(spikes::Spikes& s) {
  Homing& h = as(s);
  spikes::everyFrame(h, h.stepListener, &Homing::step);
  std::weak_ptr<Homing> weak = std::static_pointer_cast<Homing>(h.self());
  h.isOn = true;
  // A timer left from an earlier start could otherwise end the cooldown too soon.
  timers::cancel(h.projectileTimer);
  h.projectileTimer = timers::performWithDelay(h.self(), kFirstCoolMs, [weak] {
    if (auto h = weak.lock()) h->cooling = false;
  });
}

void laserDestroy(spikes::Spikes& s) {
  Homing& h = as(s);
  projectiles::destroyAll(h.projectiles);
  timers::cancel(h.projectileTimer);
  h.projectileTimer = 0;
  if (h.dust) h.dust->destroy();
  spikes::stopEveryFrame(h.stepListener);
}

}  // namespace

void Homing::step() {
  auto hero = spikeEyes::activeHero();
  // With no active hero the head keeps its pose, nothing is fired and missiles in flight are not
  // steered.
  if (!hero) return;
  // The head is a child of the turret, so the turret's own rotation is taken off: a bearing of 120
  // on a turret rotated by 30 gives 90, and the head is drawn at rotation 0.
  fireAngle = bearing(x(), y(), *hero) - rotation();
  if (head) {
    const Point at = helperFunctions::getPower(fireAngle, kHeadOut);
    head->setPosition(float(at.x), float(at.y));
    head->setRotation(float(fireAngle - 90));
  }

  bool clear = true;
  // A hero exactly on the turret's centre would give a ray of no length; the line then counts as
  // clear.
  if (hero->x() != x() || hero->y() != y()) {
    const auto* own = body ? body.get() : nullptr;
    if (auto hit = engine::physics::rayCastClosest(x(), y(), hero->x(), hero->y(), own)) {
      auto other = levelObject::owning(hit->object);
      // The shot is held back when the hit belongs to an object that blocks lasers and is not the
      // player. Intact glass does so; smashed glass has cleared `blocksLazer` and lets the shot
      // through.
      clear = !(other && other->blocksLazer && !other->isPlayer);
    }
  }
  if (clear && !cooling) {
    fire();
    cooling = true;
  }

  for (const auto& w : projectiles) {
    auto p = std::static_pointer_cast<missile::Missile>(w.lock());
    if (!p || !p->isHoming || p->isRemoved()) continue;
    const double target = bearing(p->x(), p->y(), *hero);
    // The heading turns by a fixed share of the remaining difference, so the turn is sharp at
    // first and eases off: a difference of 40 turns it by 40 times `kSteerRate` this frame. The
    // velocity is then set afresh, so the missile flies at `kSteeredSpeed` whatever its launch
    // speed was.
    p->angle = helperFunctions::absAngle(
        p->angle + helperFunctions::smallestAngleDiff(target, p->angle) * kSteerRate);
    const Point v = helperFunctions::getPower(p->angle, kSteeredSpeed);
    p->setLinearVelocity(v.x, v.y);
    p->setRotation(float(p->angle - 90));
    if (oneIn(3)) trail(*this, *p);
  }
}

void Homing::fire() {
  timers::cancel(projectileTimer);
  // Outside play mode, or when switched off, no missile is made, but the head still flashes and
  // the cooldown still runs.
  if (isOn && gameVars.gamemode == "play") launch();
  if (headFront) {
    headFront->setFrame(2);
    std::weak_ptr<engine::display::Sprite> weakFront = headFront;
    timers::performWithDelay(self(), kHeadFlashMs, [weakFront] {
      if (auto f = weakFront.lock()) f->setFrame(1);
    });
  }
  std::weak_ptr<Homing> weak = std::static_pointer_cast<Homing>(self());
  projectileTimer = timers::performWithDelay(self(), kCoolMs, [weak] {
    if (auto h = weak.lock()) h->cooling = false;
  });
}

void Homing::launch() {
  if (!isAlive) return;
  const double d = fireAngle + 90;
  // Off screen the sound and the muzzle dust are left out; the missile is launched all the same.
  if (helperFunctions::isOnScreen(self())) {
    sounds::play("turret0" + std::to_string(randomInt(1, 3)));
    const int squares = randomInt(5, 10);
    for (int i = 0; i < squares; ++i) blowDust(*this, {x(), y()}, rotation() + 90 + randomInt(-15, 15), 30);
  }
  auto m = missile::create();
  if (m->body) m->body->setLinearDamping(0);
  m->isMissile = true;
  m->setRotation(float(d - 90));
  m->angle = d - 90;
  levelObject::call(m->init, *m);
  objectLook::background(self())->insert(m);
  const Point v = helperFunctions::getPower(d, kLaunchSpeed);
  m->setLinearVelocity(v.x, v.y);

  LevelObjectWeak weakMissile = m;
  timers::performWithDelay(m, kSolidAfterMs, [weakMissile] {
    if (auto m = weakMissile.lock()) m->setSensor(false);
  });
  // This bounds a missile's life: if nothing removes it earlier, it shrinks away and is destroyed
  // when the tween completes.
  tweens::to(m, {{Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}},
             {.time = kShrinkMs, .delay = kShrinkFromMs, .onComplete = [weakMissile] {
                if (auto m = weakMissile.lock()) levelObject::call(m->destroy, *m);
              }});

  const Point at = helperFunctions::getPower(d, kLaunchOut);
  m->setPosition(float(x() + at.x), float(y() + at.y));
  // `step` steers from this list and `laserDestroy` clears it, so a missile left out would neither
  // home nor go with the turret.
  projectiles::add(projectiles, m);
  m->isHoming = true;
  // The steering's first heading: the missile's own bearing to the hero.
  if (auto hero = spikeEyes::activeHero()) m->angle = bearing(m->x(), m->y(), *hero);
  trail(*this, *m);
}

HomingPtr create() {
  auto h = spikes::createAs<Homing>(2, false, false, {.homing = true});
  h->name = "homing";
  h->head = engine::Group::create();
  h->inner->insert(h->head);
  h->headBase = objectLook::sprite(h->head, Sheet::objects, "missileTurretLayer01Frame01", "spikeyLayer01");
  h->headFront = objectLook::sequence(h->head, Sheet::objects,
                                      {"missileTurretLayer02Frame01", "missileTurretLayer02Frame02"}, 100, 0,
                                      "spikeyLayer01");
  h->headFront->setFrame(1);
  // The head was inserted after the face and would cover it.
  if (h->face) h->face->toFront();
  h->dust = projectiles::dustPool(kDustSquares, h);
  h->laserInit = laserInit;
  h->laserDestroy = laserDestroy;
  return h;
}

}  // namespace homing
