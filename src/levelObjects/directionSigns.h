// directionSigns: an animated arrow sign pointing the way (catalogue kinds
// "sign" design 1 and "sign2" design 2, always shown; "sign3" hidden at the
// 1st launch request; "sign4" shown at the 1st and hidden at the 2nd).
//
// One sprite loops 8 frames over 300 ms: the design's first frame five
// times, then its frames 2, 3 and 4, so the sign rests and then flicks.
// `pause` stills it for good (it has no resume). It counts the hero's
// launch requests in every game mode, played-back levels included, and
// starts hidden only in play when its showAt is above 0. Colour
// "platformLayer02"; in the builder's bottom layer. Body: a dynamic sensor
// circle of radius 1, density 9.
#pragma once
#include <memory>
#include <optional>

#include "engine/display/sprite.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/markerParts.h"

namespace directionSigns {

inline constexpr double kDensity = 9;
inline constexpr double kLoopMs = 300;

class DirectionSign : public LevelObject {
 public:
  engine::display::SpritePtr sprite;
  markerParts::LaunchCounter counter;
};
using DirectionSignPtr = std::shared_ptr<DirectionSign>;

DirectionSignPtr create(int design, std::optional<int> showAt = std::nullopt,
                        std::optional<int> hideAt = std::nullopt);

}  // namespace directionSigns
