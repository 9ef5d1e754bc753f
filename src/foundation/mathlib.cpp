/*
 * Computes plane geometry from the values passed in and keeps nothing between calls, so the
 * functions can be called in whatever order suits. The basic measures, length and angle, carry the
 * larger ones: angleAt works from three lengths, isPointInAngle from three angles, and the hit
 * list of polygonLineIntersection from segment tests sorted by length. Versions that take a flat
 * list or a display group first turn it into a point list and then use the same arithmetic as the
 * point version.
 */
#include "foundation/mathlib.h"

#include <algorithm>
#include <cmath>

using helperFunctions::roundHalfUp;
using helperFunctions::smallestAngleDiff;

namespace {
// Takes each child's own x and y, in child order; the position, rotation and scale of the group
// itself are not applied.
PointList childPoints(const engine::Group& g) {
  PointList pts;
  for (auto& c : g.children()) pts.push_back({c->x(), c->y()});
  return pts;
}
}  // namespace

namespace math {

double lengthOf(const Point& a) { return std::pow(a.x * a.x + a.y * a.y, 0.5); }
double lengthOf(const Point& a, const Point& b) { return lengthOf({b.x - a.x, b.y - a.y}); }

// atan2 answers -180 to 180, so negative results move up by a full turn: (0, -1), straight up on
// screen, gives -90 and becomes 270.
double angleOf(const Point& a) {
  const double pi = 4 * std::atan(1.0);
  double deg = std::atan2(a.y, a.x) * (180 / pi);
  if (deg < 0) deg += 360;
  return deg;
}
double angleOf(const Point& a, const Point& b) { return angleOf({b.x - a.x, b.y - a.y}); }

// The point is moved so that the centre is the origin, turned, and moved back. With y down a
// positive angle looks clockwise: (1, 0) turned by 90 gives (0, 1), below the origin.
Point rotateTo(const Point& p, double angle, std::optional<Point> centre) {
  Point c = centre.value_or(Point{});
  double x = p.x - c.x, y = p.y - c.y;
  double r = angle * M_PI / 180;
  double cs = std::cos(r), sn = std::sin(r);
  return {x * cs - y * sn + c.x, x * sn + y * cs + c.y};
}

// Rounds the number of steps, not the value: for 7 and step 5, 1.4 steps become 1 and the result
// is 5. The step must not be 0.
double nearest(double value, double step) { return roundHalfUp(value / step) * step; }

double normalise(Point& v) {
  double len = lengthOf(v);
  v.x /= len;
  v.y /= len;
  return len;
}

// Takes radians, unlike the degrees used by angleOf and rotateTo.
double dotProductByLenAngle(double lenA, double lenB, double angle) { return lenA * lenB * std::cos(angle); }

double dotProductByDimensions(const Segment& s, const Segment& t) {
  return (s.b.x - s.a.x) * (t.b.x - t.a.x) + (s.b.y - s.a.y) * (t.b.y - t.a.y);
}

// The whole comes first: percentageOf(200, 50) is 25.
double fractionOf(double whole, double part) { return part / whole; }
double percentageOf(double whole, double part) { return fractionOf(whole, part) * 100; }

std::optional<Point> doLinesIntersect(const Point& p1, const Point& p2, const Point& q1, const Point& q2) {
  double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = q1.x, y3 = q1.y, x4 = q2.x, y4 = q2.y;
  // The cross product of the two directions, 0 when they are parallel or when a segment has no
  // length. Example: (0,0)-(4,0) against (2,-1)-(2,1) gives den 8, ua 0.5 and ub 0.5, so they meet
  // at (2, 0).
  double den = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  if (den == 0) return std::nullopt;
  double ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / den;
  double ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / den;
  // ua and ub are the fractions travelled along the first and second segment; outside 0..1 the
  // lines meet beyond an end.
  if (ua < 0 || ua > 1 || ub < 0 || ub > 1) return std::nullopt;
  return Point{x1 + ua * (x2 - x1), y1 + ua * (y2 - y1)};
}

double polygonArea(const PointList& pts) {
  size_t n = pts.size();
  if (n == 0) return 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const Point& pi = pts[i];
    // The previous corner, wrapping from the first to the last. Adding n before subtracting 1
    // keeps the unsigned index from going below zero.
    const Point& pj = pts[(i + n - 1) % n];
    sum += (pj.x + pi.x) * (pj.y - pi.y);
  }
  // The sign of the sum depends only on the winding, so it is dropped. A 2 by 2 square sums to 8
  // or -8 and gives 4.
  return std::fabs(sum) / 2;
}

double polygonArea(const engine::Group& polygon) { return polygonArea(childPoints(polygon)); }

PointList tableToPoints(const FlatList& flat) { return helperFunctions::convertPolyToCoorsList(flat); }
FlatList pointsToTable(const PointList& points) { return helperFunctions::convertCoorsListToPoly(points); }

double clamp(double value, double min, double max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

std::vector<EdgeHit> polygonLineIntersection(const FlatList& flat, const Point& a, const Point& b, bool ordered) {
  std::vector<EdgeHit> hits;
  PointList pts = tableToPoints(flat);
  // The edge from the last point back to the first is not tested; a caller who wants it repeats
  // the first point at the end of the list. The second edge (i = 1) reports lineIndex 3.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    if (auto p = doLinesIntersect(a, b, pts[i], pts[i + 1])) hits.push_back({*p, static_cast<int>(2 * i + 1)});
  }
  if (ordered) {
    // Farthest from the segment's start first.
    std::stable_sort(hits.begin(), hits.end(),
                     [&](const EdgeHit& h1, const EdgeHit& h2) { return lengthOf(a, h1.point) > lengthOf(a, h2.point); });
  }
  return hits;
}

}  // namespace math

namespace mathlib {

Point rotateAboutPoint(const Point& p, double angle, const Point& centre) { return math::rotateTo(p, angle, centre); }

// Without maxLength the result lies at exactly length from the start, towards the target. With it,
// length and maxLength form a band: for 50 and 100, a distance of 30 becomes 50, 70 stays as it
// is, and 140 becomes 100.
Extruded extrudeToLen(const Point& from, const Point& to, double length, std::optional<double> maxLength) {
  double d = math::lengthOf(from, to);
  if (d == 0) return {from.x, from.y, std::nullopt, std::nullopt};
  double chosen = length;
  if (maxLength) {
    if (d < length)
      chosen = length;
    else if (d > *maxLength)
      chosen = *maxLength;
    else
      return {to.x, to.y, std::nullopt, std::nullopt};
  }
  double dx = (to.x - from.x) * chosen / d, dy = (to.y - from.y) * chosen / d;
  return {from.x + dx, from.y + dy, dx, dy};
}

// The angle at corner a, by the law of cosines. Sides ab 3, ac 4 and bc 5 give cosine 0, so 90.
double angleAt(const Point& a, const Point& b, const Point& c) {
  double ab = math::lengthOf(a, b), ac = math::lengthOf(a, c), bc = math::lengthOf(b, c);
  double cosA = (ab * ab + ac * ac - bc * bc) / (2 * ab * ac);
  return std::acos(cosA) * 180 / M_PI;
}

bool isPointInAngle(const Point& a, const Point& b, const Point& c, const Point& p) {
  // Inside the opening the angles from p to both sides add up to the whole, as 30 + 60 = 90;
  // outside they exceed it, as 20 + 110 = 130. Rounding to whole degrees absorbs floating-point
  // error on the boundary.
  return roundHalfUp(angleAt(a, b, c)) >= roundHalfUp(angleAt(a, b, p) + angleAt(a, c, p));
}

double dotProduct(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double dotProductByCos(const Point& a, const Point& b) {
  double ang = angleAt({0, 0}, a, b) * M_PI / 180;
  return math::lengthOf(a) * math::lengthOf(b) * std::cos(ang);
}

Point crossProduct(const Point& a, const Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// In the plane, the z part of crossProduct.
double b2CrossVectVect(const Point& a, const Point& b) { return a.x * b.y - a.y * b.x; }
// The two mixed products turn the vector by a quarter in opposite directions: for (1, 0) and s = 1
// this one gives (0, -1), the next (0, 1).
Point b2CrossVectFloat(const Point& a, double s) { return {s * a.y, -s * a.x}; }
Point b2CrossFloatVect(double s, const Point& a) { return {-s * a.y, s * a.x}; }

// The mean of the corners, not the centre of area: extra points along one side pull it that way.
// An empty list gives the default point.
Point midPoint(const PointList& points) {
  if (points.empty()) return {};
  Point m;
  for (auto& p : points) {
    m.x += p.x;
    m.y += p.y;
  }
  m.x /= points.size();
  m.y /= points.size();
  return m;
}

std::pair<double, double> midPointOfShape(const FlatList& flat) {
  Point m = midPoint(math::tableToPoints(flat));
  return {m.x, m.y};
}

std::pair<bool, double> isOnRight(const Point& a, const Point& b, const Point& c) {
  double v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return {v > 0, v};
}

Point reflect(const Point& a, const Point& b, const Point& p) {
  // (A, B) is perpendicular to the line, and t is how many times it fits between the line and p.
  // Taking it away twice lands on the other side: (1, 3) across the x axis becomes (1, -3).
  double A = b.y - a.y, B = a.x - b.x;
  double t = (A * (p.x - a.x) + B * (p.y - a.y)) / (A * A + B * B);
  return {p.x - 2 * A * t, p.y - 2 * B * t};
}

Point GetClosestPoint(const Point& a, const Point& b, const Point& p) {
  double abx = b.x - a.x, aby = b.y - a.y;
  double t = ((p.x - a.x) * abx + (p.y - a.y) * aby) / (abx * abx + aby * aby);
  // Holds the answer on the segment: beyond an end, that end is the closest point.
  t = std::clamp(t, 0.0, 1.0);
  return {a.x + t * abx, a.y + t * aby};
}

bool pointInPolygon(const PointList& pts, const Point& p) {
  bool inside = false;
  size_t n = pts.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point& pi = pts[i];
    const Point& pj = pts[j];
    // One end of each edge's y range is left out, so a corner shared by two edges is not counted
    // twice. This also skips horizontal edges, which keeps the division below from dividing by
    // zero.
    if (((pi.y < p.y && p.y <= pj.y) || (pj.y < p.y && p.y <= pi.y)) && (pi.x <= p.x || pj.x <= p.x) &&
        pi.x + (p.y - pi.y) / (pj.y - pi.y) * (pj.x - pi.x) < p.x)
      inside = !inside;
  }
  return inside;
}

bool pointInPolygons(const std::vector<PointList>& polygons, const Point& p) {
  return std::any_of(polygons.begin(), polygons.end(), [&](const PointList& poly) { return pointInPolygon(poly, p); });
}

bool isPolyClockwise(const PointList& pts) {
  if (pts.empty()) return false;
  double sum = 0;
  const Point& p1 = pts[0];
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    // Sums twice the signed area of the triangles fanned out from the first point. The closing
    // edge would add 0, as it ends at that point. With y down, (0,0), (2,0), (2,2), (0,2) gives 8:
    // clockwise.
    sum += b2CrossVectVect({pts[i].x - p1.x, pts[i].y - p1.y}, {pts[i + 1].x - p1.x, pts[i + 1].y - p1.y});
  }
  return sum > 0;
}
bool isPolyClockwise(const FlatList& flat) { return isPolyClockwise(math::tableToPoints(flat)); }

Point forcesByAngle(double magnitude, double angle) {
  double r = -angle * M_PI / 180;
  return {magnitude * std::cos(r), magnitude * std::sin(r)};
}

bool isPointConcave(const Point& a, const Point& b, const Point& c) {
  // b is the corner being judged. Only a negative difference is refused, so a difference of 0
  // counts as concave.
  return !(smallestAngleDiff(math::angleOf(b, a), math::angleOf(b, c)) < 0);
}

std::optional<bool> isPolygonConcave(const PointList& pts) {
  size_t n = pts.size();
  if (n < 3) return std::nullopt;
  for (size_t i = 0; i < n; ++i) {
    // Every corner has to pass; the first one that fails settles the answer as false.
    if (!isPointConcave(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n])) return false;
  }
  return true;
}

std::optional<bool> isPolygonConcave(const engine::Group& polygon) { return isPolygonConcave(childPoints(polygon)); }

}  // namespace mathlib
