// bubble: a wobbling 50 px square of jelly the hero dives into. The hero
// lands at its centre keeping the rotation it flew in at; the landing sets
// the pair rising at 300 px/s and spins the bubble 100 degrees per second
// more, either way, so the hero's facing (and a plain tap's direction)
// keeps turning while it rides. Entering and leaving throw jelly splashes:
// back the way the hero came at the landing, out along the aim at the
// leaving (none without an aim, as in playback). Catalogue kind "bubble".
//
// The look is a 200 by 200 snapshot at half alpha, redrawn every frame: the
// outer square, a blob orbiting 25 px out by 0.2 degrees a frame, an inner
// square that hides the blob's inner half, and two highlights, each piece
// wobbling in an endless chain of 75 ms steps.
//
// Spikes pop it (`pop`, from the dispatcher): the rider dies, the bubble
// stops and hides, and its body and flags stay, so it still stops lasers
// and can still be landed in. A wreck (`onCrash`) blinks it out.
#pragma once
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/snapshot.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace bubble {

inline constexpr double kSide = 50, kDensity = 0.0001;
inline constexpr float kLookSize = 200, kLookAlpha = 0.5f;
inline constexpr double kRiseSpeed = 300, kSpin = 100;
inline constexpr double kOrbit = 25, kOrbitStep = 0.2;
inline constexpr double kWobbleMs = 75;
inline constexpr float kWobbleLow = 0.97f, kWobbleHigh = 1.2f;
inline constexpr int kInnerPool = 6, kOuterPool = 10;

class Bubble : public LevelObject {
 public:
  engine::display::SnapshotPtr look;
  engine::GroupPtr blob;  // orbits the centre inside the snapshot
  double blobAngle = 0;
  double blobDirection = 1;
  // The wobbling pieces with their rest positions and scale targets.
  struct Wobbler {
    engine::NodePtr node, twin;
    Point rest;
    float xTarget = kWobbleLow, yTarget = kWobbleLow;
  };
  std::vector<std::shared_ptr<Wobbler>> wobblers;
  pool::PoolPtr innerPool, outerPool;
  engine::enterFrame::Id stepListener = 0;

  void step();
  // Splash at the landing (hero given) or the leaving (no hero).
  void splash(const LevelObject* hero);
};
using BubblePtr = std::shared_ptr<Bubble>;

BubblePtr create();

}  // namespace bubble
