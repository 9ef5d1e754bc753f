// lightPlatform: a light, free-floating platform. Density 1 and no damping,
// so the kick-back of every launch from it (the hero's, 15 ms after the
// launch) sets it drifting away from the launch for good, and while the
// hero holds it the two move together. It never counts down or explodes.
//
// Once left it lets the hero fly through it (`jumpThrough`) for the rest of
// the level: it has no `init`, so a restart in place keeps that. A wreck
// (`onCrash`, also at the win) only blinks it out; body and flags stay.
//
// Kinds: "longLightPlatform", "shortLightPlatform" and the "...Sided" pair,
// whose third layer shades one face.
#pragma once
#include <string>
#include <vector>

#include "engine/display/sprite.h"
#include "levelObjects/levelObject.h"

namespace lightPlatform {

inline constexpr double kDensity = 1;
inline constexpr double kAimCone = 120;
inline constexpr float kSideAlpha = 0.6f;

class LightPlatform : public LevelObject {
 public:
  std::string size;  // "Short" or "Long"
  engine::GroupPtr look;
  std::vector<engine::display::SpritePtr> layers;
};
using LightPlatformPtr = std::shared_ptr<LightPlatform>;

LightPlatformPtr create(const std::string& size, bool sided = false);

}  // namespace lightPlatform
