#include "foundation/splashCrt.h"

#include "engine/core/screen.h"
#include "foundation/crt.h"

namespace splashCrt {
namespace {

// The steps read their parameters by name (flicker, buldge, center) and the
// engine's u_time (seconds) and u_contentScale.
const char* kPixel = R"(
float gate(float a, float b, float c) { return sin(u_time + a * cos(b * u_time)) >= c ? 1.0 : 0.0; }
float ramp(float s) { return (s >= 0.5 && s < 0.6) ? 1.0 - (s - 0.5) / 0.1 : 0.0; }
float noise(vec2 q) {
  float r = sampleInput(q + vec2(8.0 * u_time, 16.0 * u_time * cos(u_time))).r;
  return r * r;
}
vec4 fragmentStep(vec2 uv) {
  float t = u_time;
  vec2 d = uv - vec2(0.5);
  vec2 p = d * 1.2 * (1.0 / buldge + d.x * d.x * d.y * d.y) + vec2(0.5);
  // A band that travels down the picture every four seconds carries the tear.
  float py = p.y - fract(t / 4.0);
  float w = 1.0 / (1.0 + 20.0 * py * py);
  vec2 q;
  q.x = p.x + sin(10.0 * p.y + t) / 50.0 * gate(4.0, 4.0, 0.3) * (1.0 + cos(80.0 * t)) * w * flicker;
  q.y = fract(p.y + 0.4 * gate(2.0, 3.0, 0.9) * (sin(t) * sin(20.0 * t) + 0.5 + 0.1 * sin(200.0 * t) * cos(t)) * flicker);
  vec3 c = vec3(sampleInput(q).r, sampleInput(q).g, sampleInput(q).b);
  float s = fract(4.0 * p.y + t / 2.0 + sin(t + sin(0.63 * t)));
  c += vec3(ramp(s) * noise(vec2(0.5 * p.x + 1.0, p.y + 3.0)));
  c *= (18.0 + fract(120.0 * p.y + t)) / 19.0;
  return vec4(c, 1.0);
}
)";

}  // namespace

engine::platform::FilterDefinition definition() {
  const auto& m = engine::screen::current();
  float width = static_cast<float>(m.contentWidth);
  engine::platform::FilterDefinition d;
  d.category = "filter";
  d.name = kName;
  d.timeDependent = true;
  d.params = {{"flicker", 0, 0, 1, 0}, {"buldge", 1.3f, 1.2f, 1.3f, 1}, {"center", width / 2, 0, width, 2}};
  d.vertexSource = crt::kWideningVertexStep;
  d.fragmentSource = kPixel;
  return d;
}

}  // namespace splashCrt
