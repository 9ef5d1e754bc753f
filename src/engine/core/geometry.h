// Small 2D maths shared by the display tree, input and the renderer.
// Screen convention: +x right, +y down, rotation in degrees clockwise.
#pragma once
#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
};

struct Rect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  bool empty() const { return xMax < xMin || yMax < yMin; }
  bool contains(float px, float py) const { return px >= xMin && px <= xMax && py >= yMin && py <= yMax; }
};

// Column-major 2x3 affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine rotateDeg(float deg) {
    float r = deg * 3.14159265358979323846f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // this * o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  float det() const { return a * d - b * c; }
  // A degenerate transform (zero scale) inverts to identity, so a hidden
  // object never produces NaN coordinates.
  Affine inverse() const {
    float dt = det();
    if (dt == 0 || !std::isfinite(dt)) return {};
    float ia = d / dt, ib = -b / dt, ic = -c / dt, id = a / dt;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace engine
