// follow: the follower, a spiked killer that sleeps, sending out a pulsing
// ring, until the hero comes within 250 px after the level has started
// (`hasStarted`). Then it opens its eye, hums ("follower01", louder the
// nearer the hero) and chases the hero along a weaving course (±50
// degrees, 500 ms legs), its heading eased at 0.055 towards the bearing
// plus the weave and its speed at 0.01 towards 600 px/s (towards 0 once
// the hero is dead, so it coasts to a stop). Catalogue kind "follow".
//
// Its body is a sensor: it passes through everything, but the collision
// dispatcher still reports its contacts. `explodeOnTouch` blows it up once,
// 4000 ms after it woke or at once when the hero or another follower
// touches it: sound, hum stopped, white, still, a 50 ms shrink, then flash,
// shake and shards and a 300 ms fade while it grows 16 times; `kills` is
// cleared 100 ms after the blast began, so a hero touching it dies in the
// same contact.
//
// In the editor it never moves. The win's `overload` fades it like every
// spikes object but leaves the chase and the fuse running; the fuse and
// the hum go on through the death freeze (only tweens and physics stop).
#pragma once
#include <memory>
#include <optional>

#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/ease.h"
#include "foundation/pool.h"
#include "levelObjects/spikes.h"

namespace follow {

inline constexpr double kWakeDistance = 250;
inline constexpr double kHeadingRate = 0.055, kSpeedRate = 0.01;
inline constexpr double kTopSpeed = 600;
inline constexpr double kFuseMs = 4000;
inline constexpr double kSoundRange = 400;
inline constexpr double kWeave = 50, kWeaveLegMs = 500;
inline constexpr double kRingMs = 750;
inline constexpr float kRingFrom = 0.1f, kRingTo = 8;
inline constexpr double kShrinkMs = 50, kBlastMs = 300;
inline constexpr float kBlastScale = 16;
inline constexpr double kHarmlessAfterMs = 100;
inline constexpr int kDustSquares = 20;

class Follower : public spikes::Spikes {
 public:
  engine::display::SpritePtr ring;
  double weave = 0;
  engine::tweens::TweenId weaveTween = 0, ringTween = 0;
  ease::EasedValue heading{0.0, true};
  std::optional<double> angle;  // the eased heading, once awake
  ease::EasedValue speed{0.0};
  bool awake = false, exploded = false;
  int loop = 0;  // the hum's channel while it plays
  engine::timers::TimerId fuse = 0;
  pool::PoolPtr dust;
  engine::enterFrame::Id stepListener = 0;

  void step();
  void wake(const LevelObject& hero);
  void blowUp();
};
using FollowerPtr = std::shared_ptr<Follower>;

FollowerPtr create();

// The hum's volume at a distance from the hero: 1 at 0, next to nothing
// from 400 px on.
double humVolume(double distance);

}  // namespace follow
