// rayTrace: where a straight line through the physics world ends.
//
// Who calls it: the aim assist (grab probes along the launch direction), the
// laser hazard (laser rays with their effects on the bodies they cross), and
// nearestGrabpoint (a probe that stops at the first hero-like body; nothing
// in the game uses it yet).
//
// Angles follow object rotations: a ray given angle a runs along a + 90
// degrees (0 along +x, 90 along +y down the screen), because an object of
// rotation r faces r - 90. Points are in the level's coordinates, the space
// the physics world works in. Every ray is the engine's sorted cast
// (physics::rayCastAll): every body on the segment, nearest first, sensors
// included.
//
// Nothing is kept: the laser's delayed effects hold their objects weakly and
// do nothing once an object is gone or play has stopped.
#pragma once
#include <memory>

#include "foundation/helperFunctions.h"

class LevelObject;

namespace rayTrace {

// Ray lengths in content widths (globals::W).
inline constexpr double kLaserLengthW = 4;
inline constexpr double kGrabProbeLengthW = 1;
inline constexpr double kGrabPointLengthW = 2;

struct EndPoint {
  double x = 0, y = 0;       // where the ray stopped; its far end when nothing stopped it
  bool hit = false;          // a body stopped it
  std::weak_ptr<LevelObject> object;  // grab probes: the body that stopped it
};

// From `start` along `angle` + 90:
//   grab probe (one screen width): stops at the first body with canBeGrabbed
//     or isEndPoint;
//   otherwise (four screen widths): a laser blows up every explodeOnLaser
//     body it reaches (1 ms later, with `explode`), kills every hero before
//     the first blocker (1 ms later, die(false, true)), and both laser and
//     plain rays stop at the first body with blocksLazer.
// The laser's effects happen only while the game is in play (gamemode
// "play") or a test level is played.
EndPoint getEndPoint(const Point& start, double angle, bool isLaser, bool isGrabProbe);

}  // namespace rayTrace

namespace nearestGrabpoint {

// A probe of two screen widths that stops at the first body with canGrab;
// it reports no object.
rayTrace::EndPoint getGrabPoint(const Point& start, double angle);

}  // namespace nearestGrabpoint
