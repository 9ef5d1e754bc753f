#include "engine/physics/decompose.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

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

// Drops points too close to the one before and points on a straight line,
// rechecking only the neighbours of what it dropped: linear in the points.
std::vector<P> clean(std::vector<P> p) {
  const size_t n = p.size();
  if (n < 3) return {};
  std::vector<size_t> prev(n), next(n);
  std::vector<char> alive(n, 1);
  for (size_t i = 0; i < n; ++i) prev[i] = (i + n - 1) % n, next[i] = (i + 1) % n;
  std::vector<size_t> queue(n);
  for (size_t i = 0; i < n; ++i) queue[i] = i;
  size_t left = n;
  for (size_t at = 0; at < queue.size() && left >= 3; ++at) {
    const size_t i = queue[at];
    if (!alive[i]) continue;
    const P a = p[prev[i]], b = p[i], c = p[next[i]];
    if (len(sub(b, a)) >= kMinPointDistance && std::abs(turn(a, b, c)) >= kStraight) continue;
    alive[i] = 0;
    --left;
    next[prev[i]] = next[i];
    prev[next[i]] = prev[i];
    queue.push_back(next[i]);
    queue.push_back(prev[i]);
  }
  std::vector<P> out;
  if (left < 3) return out;
  out.reserve(left);
  for (size_t i = 0; i < n; ++i)
    if (alive[i]) out.push_back(p[i]);
  return out;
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

// Ear clipping in time quadratic in the corners. Every corner keeps the
// number of other corners inside its triangle; clipping a corner changes the
// triangles of its two neighbours only (recounted) and takes the clipped
// corner out of every other count that held it. The ear taken is always the
// first free one in outline order.
std::vector<std::vector<int>> earClip(const std::vector<P>& pts) {
  const int n = static_cast<int>(pts.size());
  std::vector<int> prev(n), next(n), inside(n, 0);
  for (int i = 0; i < n; ++i) prev[i] = (i + n - 1) % n, next[i] = (i + 1) % n;
  int head = 0, left = n;
  // Does q block the triangle of corner x, as the ear test counts it?
  auto blocks = [&](int k, int x) {
    const int ia = prev[x], ic = next[x];
    if (k == ia || k == x || k == ic) return false;
    const P q = pts[k], a = pts[ia], b = pts[x], c = pts[ic];
    if (samePoint(q, a) || samePoint(q, b) || samePoint(q, c)) return false;
    return inTriangle(q, a, b, c);
  };
  auto recount = [&](int x) {
    int count = 0;
    for (int k = next[x], steps = 0; steps < left; k = next[k], ++steps) count += blocks(k, x);
    inside[x] = count;
  };
  auto turnAt = [&](int x) { return turn(pts[prev[x]], pts[x], pts[next[x]]); };
  auto unlink = [&](int r) {
    const int a = prev[r], c = next[r];
    // r leaves every count it was in; only its neighbours' triangles change.
    for (int x = next[c], steps = 0; steps < left - 3; x = next[x], ++steps)
      if (blocks(r, x)) --inside[x];
    next[a] = c;
    prev[c] = a;
    --left;
    if (head == r) head = c;
    recount(a);
    recount(c);
  };
  for (int i = 0; i < n; ++i) recount(i);

  std::vector<std::vector<int>> tris;
  while (left > 3) {
    int ear = -1;
    for (int x = head, steps = 0; steps < left && ear < 0; x = next[x], ++steps)
      if (inside[x] == 0 && turnAt(x) > kStraight) ear = x;
    if (ear < 0) {
      // No clean ear: the outline crosses itself or is degenerate. Cut the
      // sharpest convex corner anyway (or drop a straight one) so we always
      // finish with something close to the intended shape.
      double best = -1e300;
      for (int x = head, steps = 0; steps < left; x = next[x], ++steps)
        if (double t = turnAt(x); t > best) {
          best = t;
          ear = x;
        }
      if (best <= kStraight) {
        unlink(ear);
        continue;
      }
    }
    tris.push_back({prev[ear], ear, next[ear]});
    unlink(ear);
  }
  // The head is the lowest corner left, so this is outline order.
  if (left == 3 && turnAt(next[head]) > kStraight) tris.push_back({head, next[head], next[next[head]]});
  return tris;
}

std::vector<P> pointsOf(const std::vector<int>& idx, const std::vector<P>& pts) {
  std::vector<P> out;
  out.reserve(idx.size());
  for (int i : idx) out.push_back(pts[i]);
  return out;
}

// b merged into a across a's edge s (a[s] -> a[s+1]), which is b's edge t
// the other way round.
std::vector<int> mergeAt(const std::vector<int>& a, size_t s, const std::vector<int>& b, size_t t) {
  const size_t na = a.size(), nb = b.size();
  std::vector<int> m;
  m.reserve(na + nb - 2);
  // a from j round to i, then b's vertices strictly between i and j.
  for (size_t k = 0; k < na; ++k) m.push_back(a[(s + 1 + k) % na]);
  for (size_t k = 2; k < nb; ++k) m.push_back(b[(t + k) % nb]);
  return m;
}

uint64_t edgeKey(int i, int j) { return (uint64_t(uint32_t(i)) << 32) | uint32_t(j); }

// Neighbouring pieces merged across their shared edge while the result stays
// convex and small. Each piece finds its neighbours through a table of
// edges, and a merged piece holds a bounded number of corners, so this is
// linear in the pieces.
std::vector<std::vector<int>> mergePieces(std::vector<std::vector<int>> pieces, const std::vector<P>& pts,
                                          int maxVertices) {
  // Corners on a straight edge stay in a piece's list until it is cleaned;
  // a piece may hold that many before it takes no more.
  const size_t maxListed = 4 * static_cast<size_t>(maxVertices);
  std::unordered_map<uint64_t, int> owner;  // directed edge -> piece
  auto enter = [&](int p, bool add) {
    const auto& v = pieces[p];
    for (size_t k = 0; k < v.size(); ++k) {
      const uint64_t key = edgeKey(v[k], v[(k + 1) % v.size()]);
      if (add)
        owner[key] = p;
      else
        owner.erase(key);
    }
  };
  std::vector<char> alive(pieces.size(), 1);
  for (size_t p = 0; p < pieces.size(); ++p) enter(int(p), true);
  for (size_t a = 0; a < pieces.size(); ++a) {
    if (!alive[a]) continue;
    bool merged = true;
    while (merged) {
      merged = false;
      const auto& va = pieces[a];
      for (size_t s = 0; s < va.size() && !merged; ++s) {
        const int i = va[s], j = va[(s + 1) % va.size()];
        auto it = owner.find(edgeKey(j, i));
        if (it == owner.end() || it->second == int(a)) continue;
        const int b = it->second;
        const auto& vb = pieces[b];
        size_t t = 0;
        while (t < vb.size() && !(vb[t] == j && vb[(t + 1) % vb.size()] == i)) ++t;
        if (t == vb.size()) continue;
        auto m = mergeAt(va, s, vb, t);
        if (m.size() > maxListed) continue;
        auto mp = pointsOf(m, pts);
        if (!convex(mp) || static_cast<int>(clean(mp).size()) > maxVertices) continue;
        enter(int(a), false);
        enter(b, false);
        pieces[a] = std::move(m);
        pieces[b].clear();
        alive[b] = 0;
        enter(int(a), true);
        merged = true;
      }
    }
  }
  std::vector<std::vector<int>> out;
  for (size_t p = 0; p < pieces.size(); ++p)
    if (alive[p]) out.push_back(std::move(pieces[p]));
  return out;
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

  auto pieces = mergePieces(earClip(pts), pts, maxVertices);

  for (auto& piece : pieces) {
    auto p = clean(pointsOf(piece, pts));
    if (p.size() < 3 || areaOf(p) < kMinPieceArea) continue;
    out.push_back(toVec(p));
  }
  return out;
}

}  // namespace engine::physics
