// instructions: a finger that taps inside a ring that bursts outward, the
// first tutorial prompt of the family; no catalogue kind builds it, and it
// has no launch counting. In a played-back level it stays hidden and never
// starts its loop.
//
// The loop (1460 ms a cycle): the finger, transparent at (6, 40) and raised,
// rises to (6, 30) while fading in over 510 ms after a 500 ms wait, then
// presses; 200 ms later it is raised and sinks back while fading out over
// 250 ms, and the loop begins again. Meanwhile at 1000 ms the ring jumps to
// scale 0.7 and full alpha within 10 ms and, 100 ms later, grows to scale 3
// while fading out over 200 ms.
//
// Both sprites uncoloured. Body: a dynamic sensor circle of radius 1,
// density 999999.
#pragma once
#include <memory>

#include "engine/display/sprite.h"
#include "levelObjects/levelObject.h"

namespace instructions {

inline constexpr double kDensity = 999999;

class Instructions : public LevelObject {
 public:
  engine::display::SpritePtr ring, finger;
};
using InstructionsPtr = std::shared_ptr<Instructions>;

InstructionsPtr create();

}  // namespace instructions
