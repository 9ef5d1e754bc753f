// Colours as the game writes them: four floats 0..1, straight (not
// premultiplied) alpha. The renderer premultiplies when it packs a colour
// into a vertex, so blending and linear filtering never darken edges.
#pragma once
#include <algorithm>
#include <cstdint>

namespace engine::display {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
};

inline Color lerp(const Color& p, const Color& q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Premultiplied RGBA8 in memory order r, g, b, a, with an extra alpha factor
// (the alpha accumulated down the tree).
inline uint32_t packPremultiplied(const Color& c, float alpha) {
  auto u8 = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
  return u8(c.r * a) | (u8(c.g * a) << 8) | (u8(c.b * a) << 16) | (u8(a) << 24);
}

}  // namespace engine::display
