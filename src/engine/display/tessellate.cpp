/*
 * Turns outlines into indexed triangles for fills and strokes, and generates circle and
 * rounded-rectangle outlines to feed them. Results are appended to the caller's vectors; strokes
 * offset their indices by the vertices already there, while triangulate() writes indices into the
 * polygon it was given. Positive area means clockwise with y pointing down, and the ear test
 * relies on that orientation. Outlines are implicitly closed, so the first point is not repeated
 * at the end.
 */
#include "engine/display/tessellate.h"

#include <algorithm>
#include <cmath>

namespace engine::display::tess {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Twice the signed area of o, a, b: (0,0), (1,0), (0,1) gives 1, and swapping the last two gives
// -1.
float cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool inTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  // Clockwise triangle (positive orientation here): inside or on an edge.
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

bool same(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }

// Offset of a corner: the miter of the two edge normals, limited so that
// sharp spikes do not shoot out.
Vec2 miter(const Vec2& prev, const Vec2& cur, const Vec2& next, float hw, bool hasPrev, bool hasNext) {
  auto normal = [](const Vec2& a, const Vec2& b) {
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return Vec2{0, 0};
    return Vec2{-dy / len, dx / len};
  };
  // An open end has one edge and takes its normal, so the stroke is cut square there.
  Vec2 n1 = hasPrev ? normal(prev, cur) : normal(cur, next);
  Vec2 n2 = hasNext ? normal(cur, next) : n1;
  Vec2 m{n1.x + n2.x, n1.y + n2.y};
  float len = std::sqrt(m.x * m.x + m.y * m.y);
  // The normals cancel where the line doubles straight back; the first edge's normal is used
  // instead of dividing by zero.
  if (len < 1e-6f) return {n1.x * hw, n1.y * hw};
  m = {m.x / len, m.y / len};
  // The miter is lengthened so both edges stay hw from the line. With hw 2, a right-angle turn
  // from (0,0) to (10,0) to (10,10) has d = 0.707 and k = 2.83, an offset of (-2, 2).
  float d = m.x * n1.x + m.y * n1.y;
  float k = hw / std::max(d, 0.25f);  // at most 4 half-widths
  return {m.x * k, m.y * k};
}
}  // namespace

float signedArea2(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a;
}

// Drops consecutive repeats and a closing copy of the first point: A A B C A becomes A B C. Equal
// points that are not neighbours stay.
std::vector<Vec2> cleanOutline(const std::vector<Vec2>& poly) {
  std::vector<Vec2> out;
  out.reserve(poly.size());
  for (const auto& p : poly)
    if (out.empty() || !same(out.back(), p)) out.push_back(p);
  while (out.size() > 1 && same(out.front(), out.back())) out.pop_back();
  return out;
}

// Ear clipping: cuts off a convex corner with no other vertex in its triangle, then repeats on
// what remains. Fewer than 3 points succeed with no output; false means the fallback fan was used.
bool triangulate(const std::vector<Vec2>& poly, std::vector<uint32_t>& out) {
  size_t n = poly.size();
  if (n < 3) return true;
  std::vector<uint32_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint32_t>(i);
  // The index list is reversed, not the points, so the output still refers to the caller's order.
  if (signedArea2(poly) < 0) std::reverse(v.begin(), v.end());
  bool clean = true;
  size_t guard = 0;
  size_t i = 0;
  while (v.size() > 3) {
    size_t m = v.size();
    size_t ip = (i + m - 1) % m, in = (i + 1) % m;
    const Vec2& a = poly[v[ip]];
    const Vec2& b = poly[v[i]];
    const Vec2& c = poly[v[in]];
    bool ear = cross(a, b, c) > 0;
    if (ear) {
      for (size_t k = 0; k < m && ear; ++k) {
        if (k == ip || k == i || k == in) continue;
        const Vec2& p = poly[v[k]];
        // A vertex at the same place as a corner does not block the ear, so outlines that touch
        // themselves at a point can still be cut.
        if (same(p, a) || same(p, b) || same(p, c)) continue;
        if (inTriangle(p, a, b, c)) ear = false;
      }
    }
    if (ear) {
      out.insert(out.end(), {v[ip], v[i], v[in]});
      v.erase(v.begin() + static_cast<long>(i));
      // The count restarts with each ear, since removing a corner can turn its neighbours into
      // ears.
      guard = 0;
      if (i >= v.size()) i = 0;
      continue;
    }
    i = (i + 1) % m;
    if (++guard <= m) continue;
    // A full pass without an ear: drop a collinear point if there is one,
    // otherwise the outline crosses itself.
    bool dropped = false;
    for (size_t k = 0; k < m; ++k) {
      const Vec2& p = poly[v[(k + m - 1) % m]];
      const Vec2& q = poly[v[k]];
      const Vec2& r = poly[v[(k + 1) % m]];
      if (std::fabs(cross(p, q, r)) <= 1e-6f) {
        v.erase(v.begin() + static_cast<long>(k));
        dropped = true;
        break;
      }
    }
    guard = 0;
    i = 0;
    if (dropped) continue;
    clean = false;
    // A fan over the remaining points, so the caller still gets triangles to draw along with the
    // false result.
    for (size_t k = 1; k + 1 < v.size(); ++k) out.insert(out.end(), {v[0], v[k], v[k + 1]});
    return false;
  }
  if (v.size() == 3 && std::fabs(cross(poly[v[0]], poly[v[1]], poly[v[2]])) > 0) out.insert(out.end(), {v[0], v[1], v[2]});
  return clean;
}

bool pointInPolygon(const std::vector<Vec2>& p, float x, float y) {
  bool inside = false;
  for (size_t i = 0, n = p.size(), j = n - 1; i < n; j = i++) {
    // Even-odd test, counting the edges crossed to the right of the point. The strict comparison
    // on one side counts a shared vertex once and skips horizontal edges, so the division is never
    // by zero. In a square from 0 to 10, (5, 5) crosses just the right edge and is inside.
    if (((p[i].y > y) != (p[j].y > y)) && (x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x))
      inside = !inside;
  }
  return inside;
}

// Two vertices per point and one quad per edge, the last joining back to the first: 4 points add 8
// vertices and 24 indices. Expects no consecutive repeats (see cleanOutline()), as a zero-length
// edge pushes its corner out to the miter limit.
void strokeClosed(const std::vector<Vec2>& outline, float width, std::vector<Vec2>& verts, std::vector<uint32_t>& idx) {
  size_t n = outline.size();
  if (n < 2 || !(width > 0)) return;
  float hw = width / 2;
  uint32_t base = static_cast<uint32_t>(verts.size());
  for (size_t i = 0; i < n; ++i) {
    const Vec2& prev = outline[(i + n - 1) % n];
    const Vec2& cur = outline[i];
    const Vec2& next = outline[(i + 1) % n];
    Vec2 m = miter(prev, cur, next, hw, true, true);
    verts.push_back({cur.x + m.x, cur.y + m.y});
    verts.push_back({cur.x - m.x, cur.y - m.y});
  }
  for (size_t i = 0; i < n; ++i) {
    uint32_t a = base + static_cast<uint32_t>(2 * i), b = base + static_cast<uint32_t>(2 * ((i + 1) % n));
    idx.insert(idx.end(), {a, a + 1, b, b, a + 1, b + 1});
  }
}

void strokeOpen(const std::vector<Vec2>& points, float width, std::vector<Vec2>& verts, std::vector<uint32_t>& idx) {
  std::vector<Vec2> p;
  // Repeats are dropped because a zero-length edge has no normal.
  for (const auto& q : points)
    if (p.empty() || !same(p.back(), q)) p.push_back(q);
  size_t n = p.size();
  if (n < 2 || !(width > 0)) return;
  float hw = width / 2;
  uint32_t base = static_cast<uint32_t>(verts.size());
  for (size_t i = 0; i < n; ++i) {
    bool hasPrev = i > 0, hasNext = i + 1 < n;
    Vec2 m = miter(hasPrev ? p[i - 1] : p[i], p[i], hasNext ? p[i + 1] : p[i], hw, hasPrev, hasNext);
    verts.push_back({p[i].x + m.x, p[i].y + m.y});
    verts.push_back({p[i].x - m.x, p[i].y - m.y});
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    uint32_t a = base + static_cast<uint32_t>(2 * i), b = a + 2;
    idx.insert(idx.end(), {a, a + 1, b, b, a + 1, b + 1});
  }
}

// About one segment per 4 device pixels of arc: finer is invisible, and
// every triangle costs (most of all on a software rasteriser).
int circleSegments(float rpx) {
  // The negated test also catches NaN. A radius of 20 pixels gives 31.4, so 32 segments.
  if (!(rpx > 0)) return 8;
  return std::clamp(static_cast<int>(std::ceil(2 * kPi * rpx / 4)), 8, 256);
}

int cornerSegments(float rpx) {
  if (!(rpx > 0)) return 1;
  // A quarter of the circle's count: a radius of 20 pixels gives 7.85, so 8.
  return std::clamp(static_cast<int>(std::ceil(0.5f * kPi * rpx / 4)), 1, 64);
}

void circleOutline(float cx, float cy, float r, int segments, std::vector<Vec2>& out) {
  for (int k = 0; k < segments; ++k) {
    float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
    out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
}

void roundedRectOutline(float x0, float y0, float x1, float y1, float r, int segs, std::vector<Vec2>& out) {
  // A 100 by 40 box limits a radius of 30 to 20. Expects x0 <= x1 and y0 <= y1, since the clamp
  // needs an upper bound of at least 0.
  r = std::clamp(r, 0.0f, std::min(x1 - x0, y1 - y0) / 2);
  if (r <= 0) {
    out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return;
  }
  struct Corner {
    float cx, cy, start;
  };
  // Each arc starts where the side before it ends, from the left side over the top and round,
  // which keeps the outline clockwise with y down.
  const Corner corners[4] = {{x0 + r, y0 + r, kPi}, {x1 - r, y0 + r, 1.5f * kPi}, {x1 - r, y1 - r, 0}, {x0 + r, y1 - r, 0.5f * kPi}};
  segs = std::max(segs, 1);
  for (const auto& c : corners)
    for (int k = 0; k <= segs; ++k) {
      // Both ends of each arc are emitted, segs + 1 points per corner; the straight sides are the
      // gaps between one arc's end and the next one's start.
      float a = c.start + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(segs);
      out.push_back({c.cx + r * std::cos(a), c.cy + r * std::sin(a)});
    }
}

}  // namespace engine::display::tess
