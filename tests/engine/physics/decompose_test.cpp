/*
 * Checks that an outline is cut into convex pieces of three to eight corners that together cover
 * exactly the same ground. Each sample shape goes through one shared test, which looks at every
 * piece, compares the total area with the outline's, and then asks for a grid of points whether
 * the pieces and the outline agree on what is inside. The two inside tests work in different ways,
 * so they check each other. Outlines without a usable area are tested separately and must give no
 * pieces.
 */
#include "engine/physics/decompose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine::physics {
namespace {

// The point must not lie on the negative side of any edge. This works only for convex pieces with
// positive signed area, which the test checks first. A point on an edge counts as inside, so a cut
// shared by two pieces leaves no gap.
bool insidePiece(const std::vector<Vec2>& p, Vec2 q) {
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()];
    if ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) < 0) return false;
  }
  return true;
}

// Even-odd rule on the original outline.
bool insideOutline(const std::vector<Vec2>& p, Vec2 q) {
  bool in = false;
  // `j` trails one corner behind `i` and starts at the last one, which closes the outline.
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    // Only edges with one end above the point and the other not above it count, so a corner at the
    // same height isn't counted twice and the division is never by zero.
    if ((p[i].y > q.y) != (p[j].y > q.y) &&
        q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  }
  return in;
}

std::vector<Vec2> star(int tips, float outer, float inner) {
  std::vector<Vec2> p;
  for (int i = 0; i < 2 * tips; ++i) {
    float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(tips);
    // Even corners lie on the outer radius and odd ones on the inner. With equal radii the result
    // is a regular polygon, so star(10, 50, 50) has 20 equal corners.
    float r = i % 2 ? inner : outer;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

std::vector<Vec2> reversed(std::vector<Vec2> p) {
  std::reverse(p.begin(), p.end());
  return p;
}

struct Shape {
  const char* name;
  std::vector<Vec2> outline;
  // An upper limit, not the exact number. The 20-gon, for example, amounts to 18 triangles and a
  // piece of eight corners holds 6, so 3 pieces is the least possible and 4 are allowed.
  size_t maxPieces;
  friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
};

class Decompose : public ::testing::TestWithParam<Shape> {};

TEST_P(Decompose, PiecesAreConvexSmallAndCoverTheOutlineExactly) {
  auto& s = GetParam();
  auto pieces = decompose(s.outline);
  ASSERT_FALSE(pieces.empty());
  EXPECT_LE(pieces.size(), s.maxPieces);
  float area = 0;
  for (auto& p : pieces) {
    EXPECT_GE(p.size(), 3u);
    EXPECT_LE(p.size(), 8u);
    EXPECT_TRUE(isConvex(p));
    EXPECT_GT(signedArea(p), 0);
    area += signedArea(p);
  }
  // Pieces that overlapped or left a hole would change the sum. The tolerance grows with the
  // shape, since rounding errors do too.
  EXPECT_NEAR(area, std::abs(signedArea(s.outline)), std::abs(signedArea(s.outline)) * 1e-4);

  // Sample a grid: inside the outline exactly when inside some piece.
  float xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
  for (auto& q : s.outline) {
    xMin = std::min(xMin, q.x), xMax = std::max(xMax, q.x);
    yMin = std::min(yMin, q.y), yMax = std::max(yMax, q.y);
  }
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 40; ++j) {
      // The uneven offsets keep the 41 by 41 samples inside the bounding box and off its border,
      // where the two inside tests may disagree.
      Vec2 q{xMin + (xMax - xMin) * (i + 0.37f) / 41, yMin + (yMax - yMin) * (j + 0.61f) / 41};
      bool inPiece = std::any_of(pieces.begin(), pieces.end(), [&](auto& p) { return insidePiece(p, q); });
      EXPECT_EQ(inPiece, insideOutline(s.outline, q)) << q.x << "," << q.y;
    }
}

// The last shape repeats its first corner, doubles (10, 0) and has a needless one at (5, 0). Five
// real corners remain, with a notch at the top, so two pieces are enough.
INSTANTIATE_TEST_SUITE_P(
    Outlines, Decompose,
    ::testing::Values(
        Shape{"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1},
        Shape{"lShapeOtherWinding", reversed({{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 40}, {0, 40}}), 2},
        Shape{"uShape", {{-60, -40}, {-40, -40}, {-40, 20}, {40, 20}, {40, -40}, {60, -40}, {60, 40}, {-60, 40}}, 3},
        Shape{"convexTwentyGon", star(10, 50, 50), 4},
        Shape{"fivePointStar", star(5, 50, 20), 6},
        // A hostile kill zone's size: every other corner pulled in.
        Shape{"thousandCornerStar", star(500, 500, 400), 1000},
        Shape{"closedWithRepeatsAndStraights",
              {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 10}, {5, 5.0001f}, {0, 10}, {0, 0}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecomposeEdges, DegenerateOutlinesGiveNothing) {
  EXPECT_TRUE(decompose({}).empty());
  EXPECT_TRUE(decompose({{0, 0}, {10, 0}}).empty());
  // All four points lie on one line. The next outline is a real triangle, but its area of 0.00005
  // is too small to keep.
  EXPECT_TRUE(decompose({{0, 0}, {10, 0}, {20, 0}, {5, 0}}).empty());
  EXPECT_TRUE(decompose({{0, 0}, {0.01f, 0}, {0, 0.01f}}).empty());
}

}  // namespace
}  // namespace engine::physics
