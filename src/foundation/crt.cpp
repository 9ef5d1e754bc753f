/*
 * Builds the "crt" filter from GLSL text and fills an overlay with thin scan lines. Each filter
 * made by tubeFilter() joins the shared barrel and tube functions to its own fragmentStep, so only
 * that last piece differs between filters. The overlay keeps its lines as children, which is how
 * setColor() finds them again later.
 */
#include "foundation/crt.h"

#include <cmath>

#include "engine/core/screen.h"
#include "engine/display/shapes.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"
#include "foundation/splashCrt.h"

namespace crt {
namespace {

const char* kPixel = R"(
vec4 fragmentStep(vec2 uv) {
  vec2 p = barrel(uv, 1.3);
  return vec4(tube(sampleInput(p).rgb, p, u_time), 1.0);
}
)";

}  // namespace

const char* const kWideningVertexStep = R"(
vec2 vertexStep(vec2 position) {
  return vec2(position.x + sign(position.x - center) * flicker * u_contentScale, position.y);
}
)";

// The distortion grows towards the corners. At strength 1.3 the corner (1, 1) has d = (0.5, 0.5),
// so the factor is 1.2 * (0.769 + 0.0625) = 0.998 and the corner stays near 0.999, while the edge
// middle (1, 0.5) lands at about 0.96. ramp() is 1 at s = 0.5, 0.5 at 0.55 and 0 from 0.6 on.
const char* const kTubeSteps = R"(
vec2 barrel(vec2 uv, float strength) {
  vec2 d = uv - vec2(0.5);
  return d * 1.2 * (1.0 / strength + d.x * d.x * d.y * d.y) + vec2(0.5);
}
float ramp(float s) { return (s >= 0.5 && s < 0.6) ? 1.0 - (s - 0.5) / 0.1 : 0.0; }
float noise(vec2 q) {
  float r = sampleInput(q + vec2(8.0 * u_time, 16.0 * u_time * cos(u_time))).r;
  return r * r;
}
// The stripe only ever brightens; the scan lines darken by at most 1/19.
vec3 tube(vec3 c, vec2 p, float t) {
  float s = fract(4.0 * p.y + t / 2.0 + sin(t + sin(0.63 * t)));
  c += vec3(ramp(s) * noise(vec2(0.5 * p.x + 1.0, p.y + 3.0)));
  c *= (18.0 + fract(120.0 * p.y + t)) / 19.0;
  return c;
}
)";

engine::platform::FilterDefinition tubeFilter(const char* name, std::vector<engine::platform::FilterParam> params,
                                              const char* pixelStep) {
  const float width = static_cast<float>(engine::screen::current().contentWidth);
  engine::platform::FilterDefinition d;
  d.category = "filter";
  d.name = name;
  d.timeDependent = true;
  d.params = std::move(params);
  // Pushed last, so it matches slot 2 only when the caller passes exactly two parameters, in slots
  // 0 and 1.
  d.params.push_back({"center", width / 2, 0, width, 2});
  d.vertexSource = kWideningVertexStep;
  // The shared functions must come first, because GLSL needs barrel() and tube() declared before
  // fragmentStep calls them.
  d.fragmentSource = std::string(kTubeSteps) + pixelStep;
  return d;
}

engine::platform::FilterDefinition definition() {
  // "bulge" is read by neither step; it stays so the parameter table keeps
  // its slots.
  return tubeFilter(kName, {{"flicker", 5, 1, 250, 0}, {"bulge", 0, 0, 1, 1}}, kPixel);
}

bool registerFilters() {
  bool ok = engine::platform::registerFilter(splashCrt::definition());
  // The call stands left of &&, so "crt" is registered even when the first filter was refused.
  ok = engine::platform::registerFilter(definition()) && ok;
  return ok;
}

}  // namespace crt

namespace crtEffect {

void Overlay::setColor() {
  auto c = colors::toColor(colorSchemes::get("bgLayer02"), kLineAlpha);
  for (auto& n : children())
    if (auto* line = dynamic_cast<engine::display::RectShape*>(n.get())) line->setFillColor(c);
}

std::shared_ptr<Overlay> create() {
  auto overlay = std::make_shared<Overlay>();
  overlay->name = "crtEffect";
  // Callers still get a non-null group here, just one without children.
  if (globals::shadersMode != 0) return overlay;
  const auto& m = engine::screen::current();
  float width = static_cast<float>(m.contentWidth);
  // Rounded up so an odd height is covered: 321 / 2 gives 161 lines, the last with its bottom edge
  // at 320.
  int lines = static_cast<int>(std::ceil(m.contentHeight / kLineSpacing));
  auto c = colors::toColor(colorSchemes::get("bg01"), kLineAlpha);
  for (int i = 1; i <= lines; ++i) {
    auto line = engine::display::newRect(overlay, static_cast<float>(globals::C.x), (i - 1) * kLineSpacing, width, 1);
    line->setAnchor(0.5f, 1);  // y is the line's bottom edge
    line->setFillColor(c);
  }
  return overlay;
}

}  // namespace crtEffect

namespace addShaders {

std::shared_ptr<Handle> create(const engine::GroupPtr&, const engine::GroupPtr&, const std::string&) {
  return std::make_shared<Handle>();
}

}  // namespace addShaders
