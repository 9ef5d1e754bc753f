// warp: a hole of radius 30 px that swallows whatever level object starts
// touching it and, 400 ms later, lets it out of the nearest other warp with
// the motion it had going in (velocity, rotation, spin).
//
// Who is swallowed: any level object whose contact with the warp begins
// (the dispatcher's `onCollide`), except in the editor, one carrying
// `noWarp` (set for the whole transit, and from the start on markers that
// never travel, the warps themselves included), and a hero holding
// something; a platform drifting in takes its rider along, hidden with it.
//
// Transit, from the first contact:
//     0 ms  entry pop (suck-in squares, a "warpPop"); `noWarp`; the hero's
//           in-transit state; the exit warp's `recieveObject` (spelled so);
//           a hero's camera override moves to the exit
//     1 ms  hidden and still (its rider hidden), a hero's drift timer
//           stopped and `canGrab` cleared, `disable`
//   350 ms  exit pop 40 px along the recorded velocity, and the spray
//   400 ms  placed at the exit's centre with the recorded motion, `enable`,
//           camera released, `warpCam` cleared
//   401 ms  `exitWarp`; the dispatcher's end rule finishes the transit when
//           the object leaves the exit warp
//   500 ms  shown again with its rider
//
// A lone warp keeps what it swallows: hidden, still, `noWarp` set (the
// level validator keeps levels with a single warp out of the data).
#pragma once
#include <functional>
#include <vector>

#include "engine/display/sprite.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace warp {

inline constexpr double kRadius = 30;
inline constexpr double kDensity = 9;
inline constexpr double kRingMs = 500, kSecondRingMs = 250;
inline constexpr float kRingAlpha = 0.8f;
inline constexpr double kHideMs = 1;
inline constexpr double kExitPopMs = 350, kPlaceMs = 400, kShowMs = 100, kExitFlagMs = 1;
inline constexpr double kExitOffset = 40;
inline constexpr int kPoolSize = 20, kSquaresPerPop = 10;

// What the entry warp hands to the exit warp.
struct Motion {
  Point linearVelocity;    // px/s
  double rotation = 0;     // degrees
  double angularVelocity = 0;  // degrees per second
};

class Warp : public LevelObject {
 public:
  engine::GroupPtr inner;  // the two rings, under the mask
  std::vector<engine::display::SpritePtr> rings;
  engine::display::SpritePtr outline;
  pool::PoolPtr squares;
  // The entry warp calls it on the exit warp.
  std::function<void(Warp& self, LevelObject& object, const Motion& motion)> recieveObject;
};
using WarpPtr = std::shared_ptr<Warp>;

WarpPtr create();

// The warp of the level, other than `from`, whose centre is nearest; the
// first in gameVars.levelObjects on a tie; nothing when there is none.
std::shared_ptr<Warp> exitFor(const Warp& from);

}  // namespace warp
