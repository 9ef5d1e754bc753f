// The old cathode-ray-tube look, in three pieces:
//   crt::definition()      the "crt" filter (barrel distortion, a rolling
//                          bright stripe, scan lines that creep with time)
//   crtEffect::create()    an overlay of thin horizontal scan lines that
//                          screens put above their content
//   addShaders::create()   how a screen asks for a filter over its layers
// and splashCrt.h holds the splash's variant, "splashCRT".
//
// In this configuration the look is off: start-up registers both filters
// (registerFilters, "splashCRT" first) and then sets globals::shadersMode to
// -1, which keeps the overlay empty, and the adder applies nothing. Setting
// shadersMode to 0 before a screen is built turns the overlay on.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/platform/filters.h"

namespace crt {

inline constexpr const char* kName = "crt";

// The vertex step both filters share: every vertex moves away from the
// vertical line x = center by flicker times the content scale, so the
// filtered area widens on both sides and a vertex on the line stays.
extern const char* const kWideningVertexStep;

// The pixel-step pieces both filters share, put before each one's own
// fragmentStep: barrel(uv, strength), the barrel distortion of the point uv
// (weaker as strength grows), and tube(c, p, t), the colour c at the
// distorted point p with the rolling bright stripe and the creeping scan
// lines at time t.
extern const char* const kTubeSteps;

// A filter of the tube family as registered: time-dependent, the widening
// vertex step, kTubeSteps then pixelStep as its pixel step, and after params
// "center" in slot 2 (the content centre x, ranging over the content width
// at the moment of the call).
engine::platform::FilterDefinition tubeFilter(const char* name, std::vector<engine::platform::FilterParam> params,
                                              const char* pixelStep);

engine::platform::FilterDefinition definition();

// Registers "splashCRT", then "crt", with the platform; false when either
// was refused (logged by the platform).
bool registerFilters();

}  // namespace crt

namespace crtEffect {

inline constexpr float kLineAlpha = 0.1f;
inline constexpr float kLineSpacing = 2;

class Overlay : public engine::Group {
 public:
  // Recolours every line with the level scheme's "bgLayer02".
  void setColor();
};

// An empty group unless globals::shadersMode is 0; then ceil(H / 2) lines,
// H the content height: line i (from 1) is as wide as the content, 1 px
// high, centred on the centre x, its bottom edge at (i - 1) * 2, in the level
// scheme's "bg01" at alpha 0.1. Not inserted anywhere.
std::shared_ptr<Overlay> create();

}  // namespace crtEffect

namespace addShaders {

// What a screen keeps of its filter request and destroys on teardown. This
// configuration attaches no filter, so there is nothing to undo and no
// changeFlicker to offer (callers test it before calling).
struct Handle {
  std::function<void(float)> changeFlicker{};
  void destroy() {}
};

// target: the layer to filter (may be null: the parent alone); parent: the
// layer that holds it; name: the filter ("splashCRT").
std::shared_ptr<Handle> create(const engine::GroupPtr& target, const engine::GroupPtr& parent,
                               const std::string& filterName);

}  // namespace addShaders
