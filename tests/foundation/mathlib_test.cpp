/*
 * Checks plane geometry on small figures whose answers can be worked out by hand: angles, lengths,
 * rotation, segment crossings, polygon tests and point helpers. Coordinates are those of the
 * screen, with y growing downwards, and this decides what clockwise and right mean in the expected
 * values. Each test builds its own points, and results that pass through trigonometry are compared
 * with a small tolerance.
 */
#include <gtest/gtest.h>

#include "foundation/mathlib.h"

using namespace math;
using namespace mathlib;

TEST(Mathlib, AnglesAndLengths) {
  EXPECT_DOUBLE_EQ(angleOf({0, 1}), 90);
  EXPECT_DOUBLE_EQ(angleOf({-1, 0}), 180);
  EXPECT_DOUBLE_EQ(angleOf({0, -1}), 270);
  EXPECT_DOUBLE_EQ(angleOf({0, 0}), 0);
  Point a{3, 4}, b{-1, 7};
  EXPECT_DOUBLE_EQ(angleOf(a, b), angleOf({b.x - a.x, b.y - a.y}));
  EXPECT_DOUBLE_EQ(lengthOf(a), lengthOf({0, 0}, a));
  EXPECT_DOUBLE_EQ(lengthOf(a), 5);
}

TEST(Mathlib, RotationIsClockwiseOnScreen) {
  Point r = rotateTo({1, 0}, 90);
  EXPECT_NEAR(r.x, 0, 1e-12);
  EXPECT_NEAR(r.y, 1, 1e-12);
  Point c{5, 5};
  Point same = rotateTo(c, 123, c);
  EXPECT_NEAR(same.x, 5, 1e-12);
  EXPECT_NEAR(same.y, 5, 1e-12);
  // Here the vertical sign is opposite to rotateTo: 90 degrees gives y = -1, which is up on the
  // screen.
  Point f = forcesByAngle(1, 90);
  EXPECT_NEAR(f.x, 0, 1e-12);
  EXPECT_NEAR(f.y, -1, 1e-12);
}

TEST(Mathlib, SegmentIntersection) {
  auto meet = doLinesIntersect({0, 0}, {10, 0}, {10, 0}, {10, 10});  // touching at an end
  ASSERT_TRUE(meet);
  EXPECT_NEAR(meet->x, 10, 1e-12);
  EXPECT_FALSE(doLinesIntersect({0, 0}, {10, 0}, {0, 0}, {5, 0}));  // collinear overlap counts as missing
  EXPECT_FALSE(doLinesIntersect({0, 0}, {1, 1}, {5, 0}, {5, 10}));

  // Open chain: no closing edge from the last point to the first.
  FlatList chain{0, -5, 0, 5, 10, 5};
  auto hits = polygonLineIntersection(chain, {-5, 0}, {20, 0});
  ASSERT_EQ(hits.size(), 1u);
  // lineIndex is the place, counted from 1, of the segment's first x in the flat list, so the
  // segments here are 1 and 3. A closing edge from 10, 5 back to 0, -5 would add a second hit at x
  // = 5.
  EXPECT_EQ(hits[0].lineIndex, 1);
  auto down = polygonLineIntersection(chain, {5, -10}, {5, 10});
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].lineIndex, 3);
}

TEST(Mathlib, Polygons) {
  PointList square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_DOUBLE_EQ(polygonArea(square), 100);
  EXPECT_TRUE(pointInPolygon(square, {5, 5}));
  EXPECT_FALSE(pointInPolygon(square, {15, 5}));
  EXPECT_TRUE(pointInPolygons({{{20, 20}, {30, 20}, {30, 30}}, square}, {5, 5}));
  EXPECT_TRUE(isPolyClockwise(square));  // clockwise as drawn on a y-down screen
  EXPECT_FALSE(isPolyClockwise(PointList{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  EXPECT_FALSE(isPolygonConcave(PointList{{0, 0}, {1, 1}}).has_value());

  // The children's positions serve as the corners in child order, so a group built from the same
  // points must give the same area and concavity as the list.
  auto g = engine::Group::create();
  for (auto& p : square) {
    auto c = engine::Group::create();
    c->setPosition(p.x, p.y);
    g->insert(c);
  }
  EXPECT_DOUBLE_EQ(polygonArea(*g), 100);
  EXPECT_EQ(isPolygonConcave(*g), isPolygonConcave(square));
}

TEST(Mathlib, ExtrusionAndSmallHelpers) {
  // The end point moves only if the length lies outside the two limits: 5 is within 2 to 10 and
  // stays, 1 is stretched to 4 and 50 is cut to 10. dx is filled in only when the point was moved.
  auto between = extrudeToLen({0, 0}, {5, 0}, 2, 10);
  EXPECT_EQ(between.x, 5);
  EXPECT_FALSE(between.dx.has_value());
  auto shortOne = extrudeToLen({0, 0}, {1, 0}, 4, 10);
  EXPECT_DOUBLE_EQ(shortOne.x, 4);
  EXPECT_DOUBLE_EQ(*shortOne.dx, 4);
  auto longOne = extrudeToLen({0, 0}, {0, 50}, 4, 10);
  EXPECT_DOUBLE_EQ(longOne.y, 10);
  // Two equal points have no direction to extend in, so the point comes back as it was despite the
  // minimum of 4.
  auto same = extrudeToLen({1, 1}, {1, 1}, 4);
  EXPECT_EQ(same.x, 1);
  EXPECT_FALSE(same.dx.has_value());

  // With the limits the wrong way round the lower one wins; swapping them would have given 5.
  EXPECT_EQ(math::clamp(5, 10, 0), 10);
  EXPECT_DOUBLE_EQ(nearest(7, 5), 5);
  EXPECT_DOUBLE_EQ(nearest(7.5, 5), 10);
  EXPECT_NEAR(angleAt({0, 0}, {1, 0}, {0, 1}), 90, 1e-9);
  Point refl = reflect({0, 0}, {10, 0}, {3, 4});
  EXPECT_NEAR(refl.y, -4, 1e-12);
  // The nearest point on the endless line would be 20, 0, but the result is held to the end of the
  // segment.
  Point close = GetClosestPoint({0, 0}, {10, 0}, {20, 5});
  EXPECT_EQ(close, (Point{10, 0}));
  auto [right, v] = isOnRight({0, 0}, {10, 0}, {5, 5});  // below the line on screen = to the right
  EXPECT_TRUE(right);
  EXPECT_GT(v, 0);
  Point mid = midPoint({{0, 0}, {10, 20}});
  EXPECT_EQ(mid, (Point{5, 10}));
}
