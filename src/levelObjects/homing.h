// homing: the spiked killer with a turning head that follows the hero and
// launches missiles (missile.h) at it. Built on the spikes base (spikes.h)
// with the plain spike kind 2 look. Catalogue kind "homing".
//
// Every frame while the level has an active hero: `fireAngle` is the
// hero's bearing minus the launcher's rotation and the head sits 10 px out
// along it; the launcher fires when the closest body on the line to the
// hero (physics::rayCastClosest) is not a non-hero body with `blocksLazer`
// and it is not cooling. Cooling is set at creation and after every fire,
// cleared 50 ms after `laserInit` and 1000 ms after every `fire`. So the
// hero in plain sight draws a missile at once, then one per 1000 ms.
//
// A missile starts 55 px out along `fireAngle` + 90 at 200 px/s, turns
// solid after 200 ms, shrinks from 2000 ms and is removed at 3000 ms. In
// the frame it is launched and every frame after, the launcher steers it:
// its heading turns a tenth of the smallest angle towards the hero's
// bearing and it flies 400 px/s along it. The heading starts at the
// missile's own bearing to the hero (the launch direction, `fireAngle` +
// 90, is the bearing only at rotation 90), so the first steered frame
// already flies straight at the hero. Level authors place launchers at
// rotation 90, where the launch point faces the hero; `leveldata check`
// refuses any other.
//
// In the editor `fire` flashes the head and launches nothing; after the
// win nothing is launched, and flying missiles still steer.
#pragma once
#include <memory>

#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "foundation/pool.h"
#include "levelObjects/projectiles.h"
#include "levelObjects/spikes.h"

namespace homing {

inline constexpr double kHeadOut = 10;
inline constexpr double kLaunchOut = 55;
inline constexpr double kLaunchSpeed = 200, kSteeredSpeed = 400;
inline constexpr double kSteerRate = 0.1;
inline constexpr double kSolidAfterMs = 200;
inline constexpr double kShrinkFromMs = 2000, kShrinkMs = 1000;
inline constexpr double kFirstCoolMs = 50, kCoolMs = 1000;
inline constexpr double kHeadFlashMs = 500;
inline constexpr int kDustSquares = 15;

class Homing : public spikes::Spikes {
 public:
  engine::GroupPtr head;
  engine::display::SpritePtr headBase, headFront;
  double fireAngle = 0;
  bool cooling = true;
  engine::timers::TimerId projectileTimer = 0;
  projectiles::List projectiles;
  pool::PoolPtr dust;
  engine::enterFrame::Id stepListener = 0;

  // The per-frame step: aim, look, fire, steer.
  void step();
  // The contract hook `fire` calls this (cool-down restarted, the head
  // flashes; a missile only in play while on).
  void fire();
  // One missile now, when the launcher is still alive.
  void launch();
};
using HomingPtr = std::shared_ptr<Homing>;

HomingPtr create();

}  // namespace homing
