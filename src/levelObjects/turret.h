// turret: the spiked killer that fires spinning shots (ammo.h) along its
// axis, rotation + 90 (straight down at rotation 0, towards -x at 90).
// Built on the spikes base (spikes.h) with the turret look. Catalogue kinds
// "spikeyTurret" and "spikeySuperTurret" (bursts of three).
//
// Firing starts in `laserInit`, and only when the game mode is "play" and
// no screenshot is being taken: one shot at once, then, when the turret
// was not frozen at that moment (`makeParticles`), every 750 ms for ever
// (the super turret: one shot and two more 100 and 200 ms later). Every
// init replaces the firing timer, so a reset in place never doubles the
// rate. The timer is not paused with the objects: shots are still made
// during the 250 ms freeze of a death. After the win (`overload`,
// `isAlive` false) every shot is skipped.
//
// A shot flies 400 px/s and spins 2000 degrees per second from the
// turret's position in groups' `backgroundDetails`; it shrinks to 0.01 at
// 2900 ms and is destroyed at 3000 ms (1200 px of flight). Sound and
// muzzle dust only while the turret is on screen.
#pragma once
#include <memory>

#include "engine/time/timers.h"
#include "foundation/pool.h"
#include "levelObjects/projectiles.h"
#include "levelObjects/spikes.h"

namespace turret {

inline constexpr double kPeriodMs = 750;
inline constexpr double kBurstGapMs = 100;  // the super turret's second and third shots
inline constexpr double kShotSpeed = 400, kShotSpin = 2000;
inline constexpr double kShrinkAtMs = 2900, kLifeMs = 3000;
inline constexpr int kDustSquares = 10;

class Turret : public spikes::Spikes {
 public:
  bool isSuper = false;
  projectiles::List projectiles;
  engine::timers::TimerId projectileTimer = 0;
  pool::PoolPtr dust;

  // One shot now (when the turret is still alive).
  void shoot();
};
using TurretPtr = std::shared_ptr<Turret>;

TurretPtr create(bool isSuper = false);

}  // namespace turret
