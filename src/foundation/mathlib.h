// Geometry on points, segments and polygons. `math::` holds what the game
// calls as members of its math library (lengthOf and angleOf above all:
// nearly every moving thing measures with them); `mathlib::` holds the free
// geometry helpers. Angles are degrees, clockwise on screen (y down), except
// where a function says otherwise.
//
// Degenerate input gives NaN rather than a failure (normalise of the zero
// vector, angleAt with coinciding corners, GetClosestPoint and reflect with
// a == b): callers that feed physics must not pass those on.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "foundation/helperFunctions.h"

namespace math {

double lengthOf(const Point& a);
double lengthOf(const Point& a, const Point& b);
// [0, 360); the zero vector gives 0.
double angleOf(const Point& a);
double angleOf(const Point& a, const Point& b);
// Turned clockwise by angle about the origin, or about centre.
Point rotateTo(const Point& p, double angle, std::optional<Point> centre = std::nullopt);
double nearest(double value, double step);
// Normalises v in place and returns its former length.
double normalise(Point& v);
double dotProductByLenAngle(double lenA, double lenB, double angleRadians);
struct Segment {
  Point a, b;
};
double dotProductByDimensions(const Segment& s, const Segment& t);
double fractionOf(double whole, double part);
double percentageOf(double whole, double part);
// The meeting point of the two segments (ends included); nothing when they
// miss or are parallel/collinear.
std::optional<Point> doLinesIntersect(const Point& p1, const Point& p2, const Point& q1, const Point& q2);
double polygonArea(const PointList& polygon);
double polygonArea(const engine::Group& polygon);  // children positions are the points
PointList tableToPoints(const FlatList& flat);
FlatList pointsToTable(const PointList& points);
// Min is tested first: clamp(5, 10, 0) gives 10.
double clamp(double value, double min, double max);
struct EdgeHit {
  Point point;
  int lineIndex = 0;  // 1-based position of the edge's first x in the flat list
};
// Intersections of segment a-b with the open chain of edges of flat, in edge
// order; with ordered, sorted by decreasing distance from a.
std::vector<EdgeHit> polygonLineIntersection(const FlatList& flat, const Point& a, const Point& b, bool ordered = false);

}  // namespace math

namespace mathlib {

Point rotateAboutPoint(const Point& p, double angle, const Point& centre);
struct Extruded {
  double x = 0, y = 0;
  std::optional<double> dx, dy;  // only when the point was moved
};
Extruded extrudeToLen(const Point& from, const Point& to, double length, std::optional<double> maxLength = std::nullopt);
double angleAt(const Point& a, const Point& b, const Point& c);  // 0..180
bool isPointInAngle(const Point& a, const Point& b, const Point& c, const Point& p);
double dotProduct(const Point& a, const Point& b);
double dotProductByCos(const Point& a, const Point& b);
Point crossProduct(const Point& a, const Point& b);
double b2CrossVectVect(const Point& a, const Point& b);
Point b2CrossVectFloat(const Point& a, double s);
Point b2CrossFloatVect(double s, const Point& a);
Point midPoint(const PointList& points);
std::pair<double, double> midPointOfShape(const FlatList& flat);
// (v > 0, v): v > 0 means c lies right of the direction a -> b on screen.
std::pair<bool, double> isOnRight(const Point& a, const Point& b, const Point& c);
Point reflect(const Point& a, const Point& b, const Point& p);
Point GetClosestPoint(const Point& a, const Point& b, const Point& p);
bool pointInPolygon(const PointList& points, const Point& p);  // even-odd rule
bool pointInPolygons(const std::vector<PointList>& polygons, const Point& p);
bool isPolyClockwise(const PointList& points);
bool isPolyClockwise(const FlatList& flat);
// Counter-clockwise on screen, unlike getPower: (1, 90) gives (0, -1).
Point forcesByAngle(double magnitude, double angle);
bool isPointConcave(const Point& a, const Point& b, const Point& c);
// Nothing for fewer than three points.
std::optional<bool> isPolygonConcave(const PointList& polygon);
std::optional<bool> isPolygonConcave(const engine::Group& polygon);

}  // namespace mathlib
