#include "engine/physics/decompose.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {
namespace {

constexpr double kMinPointDistance = 0.1;  // px; the solver welds points closer than 0.075 px
constexpr double kMinPieceArea = 0.01;     // px^2

struct P {
  double x, y;
};

P sub(P a, P b) { return {a.x - b.x, a.y - b.y}; }
double cross(P a, P b) { return a.x * b.y - a.y * b.x; }
double len(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Turn at b of the path a -> b -> c: > 0 turns left (positive way), scaled so
// that near-straight corners of long edges still count as straight.
double turn(P a, P b, P c) {
  P e1 = sub(b, a), e2 = sub(c, b);
  double l = len(e1) * len(e2);
  if (l == 0) return 0;
  return cross(e1, e2) / l;  // sine of the turning angle
}
constexpr double kStraight = 1e-5;

std::vector<P> toP(const std::vector<Vec2>& v) {
  std::vector<P> out;
  out.reserve(v.size());
  for (auto& q : v) out.push_back({q.x, q.y});
  return out;
}

std::vector<Vec2> toVec(const std::vector<P>& v) {
  std::vector<Vec2> out;
  out.reserve(v.size());
  for (auto& q : v) out.push_back({static_cast<float>(q.x), static_cast<float>(q.y)});
  return out;
}

double areaOf(const std::vector<P>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += cross(p[i], p[(i + 1) % p.size()]);
  return a / 2;
}

std::vector<P> clean(std::vector<P> p) {
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      size_t n = p.size();
      P prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
      if (len(sub(cur, prev)) < kMinPointDistance || std::abs(turn(prev, cur, next)) < kStraight) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        --i;
      }
    }
  }
  if (p.size() < 3) p.clear();
  return p;
}

bool convex(const std::vector<P>& p) {
  size_t n = p.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i)
    if (turn(p[(i + n - 1) % n], p[i], p[(i + 1) % n]) < -kStraight) return false;
  return true;
}

// Strictly inside triangle abc (positive winding), with a small tolerance so
// that a vertex lying on an edge (touching outlines) blocks the ear.
bool inTriangle(P q, P a, P b, P c) {
  double d1 = cross(sub(b, a), sub(q, a));
  double d2 = cross(sub(c, b), sub(q, b));
  double d3 = cross(sub(a, c), sub(q, c));
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

bool samePoint(P a, P b) { return a.x == b.x && a.y == b.y; }

std::vector<std::vector<int>> earClip(const std::vector<P>& pts) {
  std::vector<int> v(pts.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(i);
  std::vector<std::vector<int>> tris;
  while (v.size() > 3) {
    size_t n = v.size();
    long ear = -1;
    for (size_t i = 0; i < n && ear < 0; ++i) {
      int ia = v[(i + n - 1) % n], ib = v[i], ic = v[(i + 1) % n];
      P a = pts[ia], b = pts[ib], c = pts[ic];
      if (turn(a, b, c) <= kStraight) continue;
      bool blocked = false;
      for (size_t j = 0; j < n && !blocked; ++j) {
        int k = v[j];
        if (k == ia || k == ib || k == ic) continue;
        P q = pts[k];
        if (samePoint(q, a) || samePoint(q, b) || samePoint(q, c)) continue;
        blocked = inTriangle(q, a, b, c);
      }
      if (!blocked) ear = static_cast<long>(i);
    }
    if (ear < 0) {
      // No clean ear: the outline crosses itself or is degenerate. Cut the
      // sharpest convex corner anyway (or drop a straight one) so we always
      // finish with something close to the intended shape.
      double best = -1e300;
      for (size_t i = 0; i < n; ++i) {
        double t = turn(pts[v[(i + n - 1) % n]], pts[v[i]], pts[v[(i + 1) % n]]);
        if (t > best) {
          best = t;
          ear = static_cast<long>(i);
        }
      }
      if (best <= kStraight) {
        v.erase(v.begin() + ear);
        continue;
      }
    }
    size_t i = static_cast<size_t>(ear);
    tris.push_back({v[(i + n - 1) % n], v[i], v[(i + 1) % n]});
    v.erase(v.begin() + ear);
  }
  if (v.size() == 3 && turn(pts[v[0]], pts[v[1]], pts[v[2]]) > kStraight) tris.push_back(v);
  return tris;
}

std::vector<P> pointsOf(const std::vector<int>& idx, const std::vector<P>& pts) {
  std::vector<P> out;
  out.reserve(idx.size());
  for (int i : idx) out.push_back(pts[i]);
  return out;
}

// Merges b into a across the edge a: i->j / b: j->i; empty if they share none.
std::vector<int> mergeAcross(const std::vector<int>& a, const std::vector<int>& b) {
  size_t na = a.size(), nb = b.size();
  for (size_t s = 0; s < na; ++s) {
    int i = a[s], j = a[(s + 1) % na];
    for (size_t t = 0; t < nb; ++t) {
      if (b[t] != j || b[(t + 1) % nb] != i) continue;
      std::vector<int> m;
      // a from j round to i, then b's vertices strictly between i and j.
      for (size_t k = 0; k < na; ++k) m.push_back(a[(s + 1 + k) % na]);
      for (size_t k = 2; k < nb; ++k) m.push_back(b[(t + k) % nb]);
      return m;
    }
  }
  return {};
}

}  // namespace

float signedArea(const std::vector<Vec2>& points) { return static_cast<float>(areaOf(toP(points))); }

bool isConvex(const std::vector<Vec2>& points) { return convex(clean(toP(points))); }

std::vector<Vec2> cleanOutline(const std::vector<Vec2>& points) {
  auto p = toP(points);
  if (p.size() >= 2 && len(sub(p.front(), p.back())) < kMinPointDistance) p.pop_back();
  return toVec(clean(std::move(p)));
}

std::vector<std::vector<Vec2>> decompose(const std::vector<Vec2>& outline, int maxVertices) {
  maxVertices = std::max(maxVertices, 3);
  auto pts = toP(cleanOutline(outline));
  std::vector<std::vector<Vec2>> out;
  if (pts.size() < 3) return out;
  if (areaOf(pts) < 0) std::reverse(pts.begin(), pts.end());

  if (convex(pts) && static_cast<int>(pts.size()) <= maxVertices) {
    if (areaOf(pts) >= kMinPieceArea) out.push_back(toVec(pts));
    return out;
  }

  auto pieces = earClip(pts);
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t a = 0; a < pieces.size() && !merged; ++a) {
      for (size_t b = a + 1; b < pieces.size() && !merged; ++b) {
        auto m = mergeAcross(pieces[a], pieces[b]);
        if (m.empty()) continue;
        auto mp = pointsOf(m, pts);
        if (!convex(mp) || static_cast<int>(clean(mp).size()) > maxVertices) continue;
        pieces[a] = std::move(m);
        pieces.erase(pieces.begin() + static_cast<long>(b));
        merged = true;
      }
    }
  }

  for (auto& piece : pieces) {
    auto p = clean(pointsOf(piece, pts));
    if (p.size() < 3 || areaOf(p) < kMinPieceArea) continue;
    out.push_back(toVec(p));
  }
  return out;
}

}  // namespace engine::physics
