#include "foundation/splashCrt.h"

#include "foundation/crt.h"

namespace splashCrt {
namespace {

// The steps read their parameters by name (flicker, buldge, center) and the
// engine's u_time (seconds) and u_contentScale; barrel and tube are
// crt::kTubeSteps'.
const char* kPixel = R"(
float gate(float a, float b, float c) { return sin(u_time + a * cos(b * u_time)) >= c ? 1.0 : 0.0; }
vec4 fragmentStep(vec2 uv) {
  float t = u_time;
  vec2 p = barrel(uv, buldge);
  // A band that travels down the picture every four seconds carries the tear.
  float py = p.y - fract(t / 4.0);
  float w = 1.0 / (1.0 + 20.0 * py * py);
  vec2 q;
  q.x = p.x + sin(10.0 * p.y + t) / 50.0 * gate(4.0, 4.0, 0.3) * (1.0 + cos(80.0 * t)) * w * flicker;
  q.y = fract(p.y + 0.4 * gate(2.0, 3.0, 0.9) * (sin(t) * sin(20.0 * t) + 0.5 + 0.1 * sin(200.0 * t) * cos(t)) * flicker);
  vec3 c = vec3(sampleInput(q).r, sampleInput(q).g, sampleInput(q).b);
  return vec4(tube(c, p, t), 1.0);
}
)";

}  // namespace

engine::platform::FilterDefinition definition() {
  return crt::tubeFilter(kName, {{"flicker", 0, 0, 1, 0}, {"buldge", 1.3f, 1.2f, 1.3f, 1}}, kPixel);
}

}  // namespace splashCrt
