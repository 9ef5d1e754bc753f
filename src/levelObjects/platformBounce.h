// platformBounce: the landing nudge. add() gives an object the contract's
// `onBounce` hook: when the hero lands on the object, or jumps off it, the
// object is pushed a few pixels straight away from the face the hero is on
// over 100 ms and brought back over the next 100 ms.
//
// Distances (amount 10, as every user passes): a landing at up to 550 px/s
// moves 5 px, up to 600 px/s 10 px, faster 20 px; a landing at 10 px/s or
// less not at all; a launch always 10 px. An object placed with a start
// velocity (`linear` not zero) drifts by itself and is never nudged.
//
// An object on waypoints is not moved itself (the waypoint mover owns its
// position): a hidden circle (`bounceObject`) is tweened instead and the
// mover adds its offset to the path position every frame.
//
// Users: platforms (and later blast barrels and bombs).
#pragma once
#include "levelObjects/levelObject.h"

namespace platformBounce {

struct Options {
  double amount = 10;
};

inline constexpr double kOutMs = 100, kBackMs = 100;
inline constexpr double kLeavingDistance = 10;
inline constexpr double kMinSpeed = 10;  // px/s: slower landings do not nudge
inline constexpr double kFastSpeed = 550, kFasterSpeed = 600;

// Installs onBounce on the object (replacing any earlier one).
void add(LevelObject& object, const Options& options = {});

// The nudge for a hero moving at `speed` px/s; 0 for no nudge.
double nudgeDistance(double amount, double speed, bool leaving);

}  // namespace platformBounce
