// bumper: a thin plate that throws the hero back when it flies into it.
// The hero leaves along the mirror image of its flight path (its forward
// ray's `relectedAngle`) at 600 px/s times its jump multiplier, raised
// first; the plate's halves snap 10 px apart and back, its lights burn for
// 500 ms and sparks fly. The hero never lands on it.
//
// Both the dispatcher (the hero's contact) and the hero's forward ray
// (within 35 px) call `functionOnHit`. The bounce lands 10 ms after the
// hit, and a hit in between is ignored. A hit while the hero has no
// reflected angle does nothing and leaves the plate armed: a plate that
// went dead for the rest of the level would only look broken.
//
// No catalogue kind builds it (its export code "bmpr" has no entry); it is
// complete all the same, for levels and tests that place it directly.
#pragma once
#include <memory>
#include <vector>

#include "engine/display/sprite.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace bumper {

inline constexpr double kThickness = 4, kLengthFactor = 1.6;
inline constexpr double kDensity = 9, kAngularDamping = 10;
inline constexpr double kBounceSpeed = 600;
inline constexpr double kBounceDelayMs = 10;
inline constexpr double kSnap = 10, kSnapOutMs = 25, kSnapBackMs = 50;
inline constexpr double kLitMs = 500;
inline constexpr int kSparkPool = 30;

class Bumper : public LevelObject {
 public:
  bool canBounce = true;  // false while a bounce is pending
  std::vector<engine::GroupPtr> halves;
  std::vector<engine::display::SpritePtr> lights;
  pool::PoolPtr sparks;
  double length = 0;  // of the plate body

  void expand();
};
using BumperPtr = std::shared_ptr<Bumper>;

BumperPtr create();

}  // namespace bumper
