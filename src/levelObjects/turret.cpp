/*
 * Makes a spikes object fire shots on a timer. The behaviour hangs on two hooks: laserInit fires
 * once and starts the repeating timer, and laserDestroy ends it. Each shot goes into the turret's
 * projectile list and carries its own timers for shrinking and removal. On destruction the
 * turret's timers are cancelled before the list is emptied, so no late shot is added to it.
 */
#include "levelObjects/turret.h"

#include <string>

#include "foundation/gameVars.h"
#include "foundation/groups.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "levelObjects/ammo.h"
#include "levelObjects/objectLook.h"

namespace turret {
namespace {

namespace timers = engine::timers;
using engine::Prop;
using engine::tweens::Ease;
using objectLook::randomInt;

Turret& as(spikes::Spikes& s) { return static_cast<Turret&>(s); }

void muzzleDust(Turret& t) {
  const int squares = randomInt(5, 10);
  for (int i = 0; i < squares; ++i) {
    const double moveMs = randomInt(400, 850);
    // For a moveMs of 400 the last shrink waits 2 * 400 - 50 = 750 ms and takes 50, so 800 ms in
    // all, twice the move. endPx may be below startPx, so some squares drift back toward the
    // turret.
    projectiles::puff(t.dust, {.from = {t.x(), t.y()},
                               .angle = t.rotation() + 90 + randomInt(-15, 15),
                               .startPx = 30,
                               .endPx = double(randomInt(10, 50)),
                               .alpha = 1,
                               .moveMs = moveMs,
                               .easing = Ease::outQuad,
                               .alongTheMove = {{Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}},
                               .shrinkDelayMs = 2 * moveMs - 50,
                               .shrinkMs = 50});
  }
}

void laserInit(spikes::Spikes& s) {
  Turret& t = as(s);
  t.isOn = true;
  // The old timer is cancelled before the mode check, so an init outside "play" also stops a
  // turret that was firing.
  timers::cancel(t.projectileTimer);
  t.projectileTimer = 0;
  if (gameVars.gamemode != "play" || gameVars.screenShots) return;
  t.shoot();
  if (!t.makeParticles) return;
  std::weak_ptr<Turret> weak = std::static_pointer_cast<Turret>(t.self());
  t.projectileTimer = timers::performWithDelay(
      kPeriodMs,
      [weak] {
        auto t = weak.lock();
        if (!t) return;
        t->shoot();
        if (!t->isSuper) return;
        // The extra shots come 100 and 200 ms after the first, which leaves 550 ms until the next
        // burst. These timers belong to the turret but their ids are not kept, so laserDestroy
        // cancels by owner.
        for (double gap : {kBurstGapMs, 2 * kBurstGapMs})
          timers::performWithDelay(t, gap, [weak] {
            if (auto t = weak.lock()) t->shoot();
          });
      },
      {.iterations = 0, .owner = weak});
}

void laserDestroy(spikes::Spikes& s) {
  Turret& t = as(s);
  // The firing timer and the super turret's pending burst shots.
  timers::cancelAllOf(t.self());
  t.projectileTimer = 0;
  projectiles::destroyAll(t.projectiles);
  if (t.dust) t.dust->destroy();
}

}  // namespace

void Turret::shoot() {
  // Testing here covers the repeating timer and burst shots already scheduled.
  if (!isAlive) return;
  if (helperFunctions::isOnScreen(self())) {
    sounds::play("turret0" + std::to_string(randomInt(1, 3)));
    muzzleDust(*this);
  }
  // The shot is made even when the turret is off screen; only the sound and dust are left out.
  auto shot = ammo::create();
  levelObject::call(shot->init, *shot);
  if (auto layer = groups::get().backgroundDetails) {
    layer->insert(shot);
    shot->toBack();
  }
  // At rotation 0 the angle is 90 and the velocity (0, 400); at rotation 90 it is 180 and (-400,
  // 0).
  const Point v = helperFunctions::getPower(rotation() + 90, kShotSpeed);
  shot->setPosition(x(), y());
  shot->setLinearVelocity(v.x, v.y);
  shot->setAngularVelocity(kShotSpin);
  projectiles::add(projectiles, shot);
  LevelObjectWeak weakShot = shot;
  // Both timers belong to the shot and hold it weakly, so a shot destroyed early is not touched
  // again.
  timers::performWithDelay(shot, kShrinkAtMs, [weakShot] {
    if (auto s = weakShot.lock()) s->setScale(0.01f, 0.01f);
  });
  timers::performWithDelay(shot, kLifeMs, [weakShot] {
    if (auto s = weakShot.lock()) levelObject::call(s->destroy, *s);
  });
}

TurretPtr create(bool isSuper) {
  auto t = spikes::createAs<Turret>(2, true, false, {});
  t->name = isSuper ? "superTurret" : "turret";
  t->isSuper = isSuper;
  t->dust = projectiles::dustPool(kDustSquares, t);
  t->laserInit = laserInit;
  t->laserDestroy = laserDestroy;
  return t;
}

}  // namespace turret
