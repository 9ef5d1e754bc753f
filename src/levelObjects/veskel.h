// veskel: the Veskel craft, a jet the hero boards and cannot leave. Once
// boarded it flies straight to the right, speeding up towards 1300 px/s,
// and the player steers it up and down with touch drags: the vertical
// length of the current drag sets its height above or below its base line
// (y = base - 2 x the eased offset, the offset easing towards 2 x the drag),
// and the nose tilts the way it climbs. The camera looks 400 px ahead of it
// (`insideVESKEL`). Catalogue kind "veskel".
//
//   waiting  only layers 6 and 7 show; still unless its record moves it
//   flying   "jetNormal" loops on the reserved channel 4; exhaust; steering
//   wrecked  the hero's death or win (every craft hides itself and the hero
//            and explodes), or a laser: flags cleared, blow-up, flicker,
//            impact flash, the rider dead
//
// The base line is the height at which the level builder places the craft,
// at the build and at every reset in place (the builder's `init` runs
// before the craft is put back, so the craft's height then is not it).
//
// In playback there are no drags: a held craft follows the hero's recorded
// pose (`movesWithRider`, which the hero's playback reads) and its own
// steering stands aside, so a replayed craft carries its hero to the end.
//
// `destroy` stops the jet loop too, so leaving a level mid-flight (the
// pause menu) leaves channel 4 silent.
#pragma once
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/audio/audio.h"
#include "engine/display/sprite.h"
#include "foundation/ease.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace veskel {

inline constexpr double kRadius = 30, kDensity = 9999;
inline constexpr double kTopSpeed = 1300, kSpeedRate = 0.02;
inline constexpr double kHeightRate = 0.05, kHeightFactor = -2, kTiltFactor = 3;
inline constexpr int kExhaustChance = 2;  // 1 in 2 frames
inline constexpr int kExhaustPool = 30;
inline constexpr int kJetChannel = 4;     // reserved (sounds.h)
inline constexpr int kLayers = 7, kInnerLayers = 5;

class Veskel : public LevelObject {
 public:
  engine::GroupPtr inner;                          // layers 1..5, shown once boarded
  std::vector<engine::display::SpritePtr> layers;  // 1..7
  ease::EasedValue speed{0.0}, offset{0.0};
  double previousOffset = 0;
  double baseHeight = 0;
  bool halted = false, wrecked = false, exploded = false;
  bool placingWatched = false;  // resetPosition also takes the base line
  pool::PoolPtr exhaustPool;

  int engineSound = 0;  // channel of the jet loop while boarded, 0 when none
  engine::audio::Source engineSource;
  engine::enterFrame::Id stepListener = 0;

  void step();
  void wreck();
  void stopJet();
};
using VeskelPtr = std::shared_ptr<Veskel>;

// A waiting craft at the origin (the catalogue's argument is ignored).
VeskelPtr create();

}  // namespace veskel
