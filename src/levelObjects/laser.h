// laser: the spiked killer that casts a flickering beam along its axis,
// rotation + 90 (straight down at rotation 0). Built on the spikes base
// (spikes.h) with the laser look: a circle body of radius 7 and the eye
// 5 px below the centre. Catalogue kind "spikeyLaser".
//
// The beam step runs once per frame from `laserInit` (however often init
// runs): the ray starts at the laser's position less the jiggle of `inner`
// and its end comes from rayTrace::getEndPoint with the laser flag, four
// screen widths out unless a `blocksLazer` body stops it. The ray tracer
// kills a hero before that point and explodes `explodeOnLaser` bodies,
// 1 ms later and only in play or test play. The ray runs on every frame:
// on frames the beam is not drawn, while a warp has it disabled and after
// the win, so it kills whether or not it shows.
//
// What shows, only while `isAlive` and enabled: a 3 px line in
// "energyBeams" from 20 px out to the end, drawn on 1 frame, off 2, on 2,
// off 2 and so on; every 10 frames a spark from the origin and, when the
// ray hit something, a reversed one from its end (only while
// `makeParticles`). The two glows (start and end) only at graphics level 3.
//
// `runOneFrame` is one beam step (the death picture's still);
// `disable` and `enable` are the warp's.
#pragma once
#include <memory>

#include "engine/display/shapes.h"
#include "foundation/pool.h"
#include "levelObjects/spikes.h"
#include "levelObjects/rayTrace.h"

namespace laser {

inline constexpr double kBeamWidth = 3;
inline constexpr double kStartOffset = 20;  // the drawn beam starts this far out
inline constexpr int kFlickerFrames = 2;
inline constexpr int kSparkFrames = 10;
inline constexpr int kSparkSquares = 5;

class Laser : public spikes::Spikes {
 public:
  bool enabled = true;
  engine::display::LineShapePtr beam;  // this frame's line, when drawn
  int flickerCounter = 0;
  bool beamOn = true;
  int sparkCounter = 0;
  pool::PoolPtr sparks;
  engine::display::SpritePtr glows[2];
  engine::display::Color beamColour;
  engine::enterFrame::Id beamListener = 0;
  rayTrace::EndPoint lastEnd;  // where the last step's ray ended

  // One beam step (the listener and runOneFrame run it).
  void beamStep();
};
using LaserPtr = std::shared_ptr<Laser>;

LaserPtr create();

}  // namespace laser
