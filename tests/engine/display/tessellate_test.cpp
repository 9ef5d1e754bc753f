// Triangulation of outlines: the triangles must cover the polygon exactly
// (their areas add up to its area, none is flipped) whatever the winding,
// with concave corners and collinear points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/tessellate.h"

using engine::Vec2;
namespace tess = engine::display::tess;

namespace {

struct PolyCase {
  const char* what;
  std::vector<Vec2> pts;
};

// GoogleTest finds this through argument-dependent lookup, so a failing case is reported by its
// label instead of as a dump of the struct.
void PrintTo(const PolyCase& c, std::ostream* os) { *os << c.what; }

// The helper returns twice the area with a sign that depends on the winding, so dropping the sign
// and halving gives one answer for both directions: a 10 by 10 square gives 200 or -200, and 100
// here.
float area(const std::vector<Vec2>& p) { return std::fabs(tess::signedArea2(p)) / 2; }

class Triangulation : public ::testing::TestWithParam<PolyCase> {};

TEST_P(Triangulation, CoversTheAreaWithSameFacingTriangles) {
  for (bool reversed : {false, true}) {
    std::vector<Vec2> p = GetParam().pts;
    if (reversed) std::reverse(p.begin(), p.end());
    std::vector<uint32_t> idx;
    EXPECT_TRUE(tess::triangulate(p, idx));
    ASSERT_EQ(idx.size() % 3, 0u);
    float sum = 0;
    // All triangles turn the same way: a flipped one would mean an ear cut
    // across the outline.
    float orient = 0;
    for (size_t k = 0; k < idx.size(); k += 3) {
      std::vector<Vec2> t = {p[idx[k]], p[idx[k + 1]], p[idx[k + 2]]};
      float a2 = tess::signedArea2(t);
      if (orient == 0) orient = a2 > 0 ? 1 : -1;
      // The first triangle fixes the expected sign and later ones must match it. Zero passes,
      // since collinear points can give triangles without area.
      EXPECT_GE(a2 * orient, 0) << "flipped triangle in " << GetParam().what;
      sum += std::fabs(a2) / 2;
      // Every triangle's centre lies inside the polygon.
      Vec2 c{(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3};
      // A sliver's centre lies practically on the outline, where an inside test could go either
      // way, so only triangles with real area are asked.
      if (std::fabs(a2) > 1e-3f) {
        EXPECT_TRUE(tess::pointInPolygon(p, c.x, c.y)) << GetParam().what;
      }
    }
    // The tolerance grows with the polygon, 0.1 for an area of 100, and does not drop below 1e-3.
    // A gap lowers the sum and an overlap raises it.
    EXPECT_NEAR(sum, area(p), 1e-3f * std::max(1.0f, area(p))) << GetParam().what << (reversed ? " reversed" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, Triangulation,
    ::testing::Values(PolyCase{"triangle", {{0, 0}, {10, 0}, {0, 10}}},
                      PolyCase{"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
                      PolyCase{"U shape", {{-30, -30}, {-10, -30}, {-10, 10}, {10, 10}, {10, -30}, {30, -30}, {30, 30}, {-30, 30}}},
                      PolyCase{"star", {{0, -50}, {12, -15}, {48, -15}, {19, 6}, {29, 40}, {0, 20}, {-29, 40}, {-19, 6}, {-48, -15}, {-12, -15}}},
                      PolyCase{"collinear points", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}}},
                      PolyCase{"comb", {{0, 0}, {10, 0}, {10, 30}, {20, 30}, {20, 0}, {30, 0}, {30, 30}, {40, 30}, {40, 0}, {50, 0}, {50, 40}, {0, 40}}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in test names, so "U shape"
      // becomes "U_shape".
      std::string n = info.param.what;
      for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// The two diagonals cross at (5, 5) and the lobes cancel, so the signed area is 0 and tells
// nothing about the winding. The result of the call is left unchecked; what counts is that some
// triangles come out and that each index names an existing point.
TEST(Triangulation, SelfCrossingOutlineStillFills) {
  std::vector<Vec2> bowtie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  std::vector<uint32_t> idx;
  tess::triangulate(bowtie, idx);
  EXPECT_FALSE(idx.empty());
  for (uint32_t i : idx) EXPECT_LT(i, bowtie.size());
}

TEST(Triangulation, DegenerateInputGivesNothing) {
  std::vector<uint32_t> idx;
  EXPECT_TRUE(tess::triangulate({{0, 0}, {1, 1}}, idx));
  EXPECT_TRUE(idx.empty());
  // Without its repeated points this outline is just (0, 0) and (5, 5), which encloses nothing.
  // Having nothing to fill counts as success, with no indices added.
  EXPECT_TRUE(tess::triangulate(tess::cleanOutline({{0, 0}, {0, 0}, {5, 5}, {0, 0}}), idx));
  EXPECT_TRUE(idx.empty());
}

TEST(Stroke, ClosedRingHasTwoVerticesPerCornerAtHalfWidth) {
  std::vector<Vec2> sq = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<Vec2> v;
  std::vector<uint32_t> idx;
  tess::strokeClosed(sq, 2, v, idx);
  // Four corners with two vertices each make 8; four sides with two triangles of three indices
  // each make 24.
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(idx.size(), 24u);
  // Square corners: the miter reaches (1, 1) beyond and inside the corner.
  for (size_t k = 0; k < 4; ++k) {
    // Vertices 2k and 2k + 1 belong to corner k, and the first of each pair is measured. A width
    // of 2 puts each edge 1 from the outline; the absolute value accepts either side.
    float dx = std::fabs(v[2 * k].x - sq[k].x), dy = std::fabs(v[2 * k].y - sq[k].y);
    EXPECT_NEAR(dx, 1, 1e-4);
    EXPECT_NEAR(dy, 1, 1e-4);
  }
}

}  // namespace
