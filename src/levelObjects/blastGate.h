// blastGate ("blasterAuto"): fires the hero on the moment it arrives. The
// relaunch is the hero's own (1 ms after the landing, along its previous
// launch angle whatever the gate's rotation, 1.5 times as fast, hidden in
// between); the gate declares the flags, pulses and flickers at the
// landing, and at the launch flashes and shakes the screen, plays
// "blastGate0" 1 to 3, bursts its particles along its rotation + 90 and
// lets the camera lead further (`extraCameraSpeed`, which the hero clears at
// its next launch). Grabbable again 100 ms after the launch. A wreck only
// blinks it out.
#pragma once
#include <vector>

#include "engine/display/sprite.h"
#include "foundation/pool.h"
#include "levelObjects/blastBarrel.h"
#include "levelObjects/levelObject.h"

namespace blastGate {

inline constexpr double kRadius = 16;
inline constexpr double kDensity = 999999;
inline constexpr double kRegrabMs = 100;
inline constexpr double kMultiplier = 1.5;
inline constexpr blastBarrel::Burst kGateBurst{2, 9, 50, 1, 5, 120, 200, 1.0f};

class BlastGate : public LevelObject {
 public:
  engine::GroupPtr look;
  std::vector<engine::display::SpritePtr> layers;
  pool::PoolPtr particles;
};
using BlastGatePtr = std::shared_ptr<BlastGate>;

BlastGatePtr create();

}  // namespace blastGate
