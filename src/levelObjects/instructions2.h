// instructions2: the aiming gesture, a ring with a dot that is dragged out
// and let go (catalogue kind "aim"). Shown from the start and hidden at the
// hero's first launch request; in a played-back level it stays hidden and
// never starts its loop.
//
// The loop: ring and dot transparent, the dot small; at 1000 ms both fade in
// over 200 ms, the dot growing to full size; at 1250 ms the dot moves to
// (90, -20) in 300 ms and on to (60, -80) in 200 ms; 100 ms later both grow
// to scale 2 while fading out over 100 ms, and when the ring has faded the
// loop begins again, unless `destroy` has stopped it.
//
// Both sprites in the interface colour "gameUi", read once at creation.
// Body: a dynamic sensor circle of radius 1, density 999999.
#pragma once
#include <memory>

#include "engine/display/sprite.h"
#include "levelObjects/levelObject.h"

namespace instructions2 {

inline constexpr double kDensity = 999999;

class Instructions2 : public LevelObject {
 public:
  engine::display::SpritePtr ring, dot;
  bool stopped = false;
};
using Instructions2Ptr = std::shared_ptr<Instructions2>;

Instructions2Ptr create();

}  // namespace instructions2
