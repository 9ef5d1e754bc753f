// glass: a shimmering, fragile platform that can be used once. Landing
// makes it ring ("glass0" 1 to 4, instead of the hero's own landing sound)
// and glow; the launch from it shatters it: the look stretches flat and
// vanishes in 100 ms, and from then on nothing lands on it and lasers pass.
// The body stays where it was, invisible and light (density 3), still
// marked `triggersExplosion`, shoved by the launch's kick-back like any
// light body. It never counts down or explodes.
//
// The shimmer runs every frame from `init` (the builder's reset) and stops
// while the level is paused. A restart in place does not mend a smashed
// glass; when the hero dies a smashed glass hides its whole object.
//
// Kinds: "longGlass" "shortGlass", the two-layer "longGlassOneSide" and
// "shortGlassOneSine" (the catalogue spells it so), and the "...Heavy" pair,
// which build plain glass (the heavy flag has no effect).
#pragma once
#include <string>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/sprite.h"
#include "levelObjects/levelObject.h"

namespace glass {

inline constexpr double kDensity = 3;
inline constexpr double kAimCone = 110;
inline constexpr int kShimmerMinHundredths = 90, kShimmerMaxHundredths = 105;
inline constexpr double kShimmerMinAlpha = 0.5, kShimmerMaxAlpha = 1.0;
inline constexpr double kShatterMs = 100;
inline constexpr float kShatterXScale = 4, kShatterYScale = 0.005f;

class Glass : public LevelObject {
 public:
  std::string size;
  engine::GroupPtr look;
  std::vector<engine::display::SpritePtr> layers;
  bool smashed = false;
  bool shimmering = true;
  engine::enterFrame::Id shimmer = 0;
};
using GlassPtr = std::shared_ptr<Glass>;

GlassPtr create(const std::string& size, bool twoLayers = false, bool heavy = false);

}  // namespace glass
