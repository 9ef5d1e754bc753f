// The fifteen big island shape files as the build writes them into the
// resource folder: each draws without a complaint, its outline comes first,
// its kill zones lie inside the outline and split into convex pieces that
// cover them, the drawing is centred where the outline is, and each
// mirrored file is its plain one seen in a mirror.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/core/log.h"
#include "engine/physics/decompose.h"
#include "shapesFixture.h"

namespace {

using shapesTesting::ShapesTest;

// Pairs up a flat x, y, x, y list and narrows it to float. The i + 1 bound drops an odd trailing
// value and makes an empty list give no points.
std::vector<engine::Vec2> points(const FlatList& flat) {
  std::vector<engine::Vec2> out;
  for (size_t i = 0; i + 1 < flat.size(); i += 2) out.push_back({float(flat[i]), float(flat[i + 1])});
  return out;
}

// Inside or on the edge of a simple polygon.
bool inside(const std::vector<engine::Vec2>& poly, engine::Vec2 p) {
  bool in = false;
  // j trails i by one, so the first edge tested is the closing one, from the last vertex to vertex
  // 0. With an empty polygon j wraps round, but the loop never runs and the answer is false.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto a = poly[i], b = poly[j];
    // Twice the signed area of the triangle a, b, p, so near zero means p lies on the line through
    // a and b; the box test then limits that to the segment itself. The tolerance is on area, not
    // distance: on an edge 100 long, 1e-3 allows p only 1e-5 off the line.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const bool onSegment = std::abs(cross) < 1e-3f && std::min(a.x, b.x) - 1e-3f <= p.x &&
                           p.x <= std::max(a.x, b.x) + 1e-3f && std::min(a.y, b.y) - 1e-3f <= p.y &&
                           p.y <= std::max(a.y, b.y) + 1e-3f;
    if (onSegment) return true;
    // Even-odd count of the edges crossed by a ray going right from p. Comparing both ends with
    // the same strict > counts a shared vertex once and skips level edges, so the division never
    // sees b.y equal to a.y.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

nlohmann::json fileText(const std::string& name) {
  std::ifstream in(std::string(TUMBIT_RESOURCE_DIR) + "/" + name);
  // Exceptions are off, so a missing or malformed file gives a discarded value, which the
  // is_array() checks in the tests turn into a failure.
  return nlohmann::json::parse(in, nullptr, false);
}

const std::vector<std::string>& allFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    for (int n = 1; n <= 9; ++n) {
      f.push_back("bigShape0" + std::to_string(n) + ".json");
      // Shapes 2, 4 and 9 have no mirrored file: nine plain names and six with an m make fifteen.
      // The mirror test below lists the same six numbers.
      if (n != 2 && n != 4 && n != 9) f.push_back("bigShape0" + std::to_string(n) + "m.json");
    }
    return f;
  }();
  return files;
}

class ShapeFiles : public ShapesTest {};

TEST_F(ShapeFiles, EachDrawsCleanlyWithItsOutlineFirstAndItsKillZonesInsideIt) {
  ASSERT_EQ(allFiles().size(), 15u);
  for (const auto& name : allFiles()) {
    SCOPED_TRACE(name);
    // Emptied for each name, so a complaint is blamed on the file that caused it.
    engine::log::clear();
    auto d = shapeGenerator::create(name, "platformLayer01");
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty log.
    EXPECT_TRUE(engine::log::lines().empty()) << engine::log::lines().front();
    ASSERT_TRUE(d->physicsShape);
    ASSERT_FALSE(d->physicsShapes.empty());

    // The outline is the file's first shape, and only the first is stroked grey 17.
    const auto text = fileText(name);
    ASSERT_TRUE(text.is_array());
    ASSERT_EQ(text[0][0]["stroke"], nlohmann::json::array({17, 17, 17}));
    for (size_t s = 1; s < text.size(); ++s)
      for (const auto& e : text[s]) EXPECT_FALSE(e.contains("stroke")) << "shape " << s + 1;
    // An element without a stroke reads as null here and fails the comparison instead of throwing.
    for (const auto& e : text[0]) EXPECT_EQ(e.value("stroke", nlohmann::json()), text[0][0]["stroke"]);

    const auto outline = points(d->physicsShape->shape);
    const Point c = d->physicsShape->centre;
    EXPECT_FLOAT_EQ(d->inner->x(), float(-c.x)) << "the drawing is centred where the outline is";
    EXPECT_FLOAT_EQ(d->inner->y(), float(-c.y));
    for (size_t z = 0; z < d->physicsShapes.size(); ++z) {
      const auto& zone = d->physicsShapes[z];
      const auto pts = points(zone.shape);
      for (const auto& p : pts) EXPECT_TRUE(inside(outline, p)) << "zone " << z + 1 << " at " << p.x << ", " << p.y;
      const Point zc = helperFunctions::getCenterOfPolygon(zone.shape);
      // The position is the outline's centre minus the zone's, not the reverse: a zone centred at
      // x 30 in an outline centred at x 10 has pos.x -20.
      EXPECT_NEAR(zone.pos.x, c.x - zc.x, 1e-9);
      EXPECT_NEAR(zone.pos.y, c.y - zc.y, 1e-9);
      float covered = 0;
      // The pieces' areas keep their sign, so one wound the other way would subtract and show up
      // as a gap; overlaps push the sum too high. Only the whole zone's area goes through abs,
      // since the file may list its points in either direction.
      for (const auto& piece : engine::physics::decompose(pts)) covered += engine::physics::signedArea(piece);
      EXPECT_NEAR(covered, std::abs(engine::physics::signedArea(pts)), 0.5f) << "zone " << z + 1;
    }
  }
}

TEST_F(ShapeFiles, EachMirroredFileIsItsPlainFileWithEveryXNegated) {
  for (int n : {1, 3, 5, 6, 7, 8}) {
    const std::string plainName = "bigShape0" + std::to_string(n);
    SCOPED_TRACE(plainName);
    auto plain = fileText(plainName + ".json");
    auto mirrored = fileText(plainName + "m.json");
    ASSERT_TRUE(plain.is_array());
    ASSERT_EQ(plain.size(), mirrored.size());
    for (size_t s = 0; s < plain.size(); ++s) {
      ASSERT_EQ(plain[s].size(), mirrored[s].size());
      for (size_t i = 0; i < plain[s].size(); ++i) {
        auto expected = plain[s][i];
        if (expected.contains("line")) {
          auto& l = expected["line"];
          // Both end points' x change sign and the y values stay: 10, 5, 30, 5 becomes -10, 5,
          // -30, 5. The json library compares whole and floating numbers by value, so the change
          // to double does no harm.
          l = {-l[0].get<double>(), l[1], -l[2].get<double>(), l[3]};
        }
        if (expected.contains("rect")) {
          auto& r = expected["rect"];
          // A rect is held by its left edge, and mirroring makes the old right edge the new left
          // one: x 10 with width 30 spans 10 to 40, then -40 to -10, so x becomes -40.
          r[0] = -(r[0].get<double>() + r[2].get<double>());
        }
        if (expected.contains("circle")) expected["circle"][0] = -expected["circle"][0].get<double>();
        // The whole element is compared, so anything else it holds, such as a stroke, must be the
        // same in both files.
        EXPECT_EQ(mirrored[s][i], expected) << "shape " << s + 1 << " element " << i + 1;
      }
    }
    auto a = shapeGenerator::create(plainName + ".json");
    auto b = shapeGenerator::create(plainName + "m.json");
    ASSERT_EQ(a->physicsShapes.size(), b->physicsShapes.size());
    for (size_t z = 0; z < a->physicsShapes.size(); ++z) {
      EXPECT_DOUBLE_EQ(b->physicsShapes[z].pos.x, -a->physicsShapes[z].pos.x);
      EXPECT_DOUBLE_EQ(b->physicsShapes[z].pos.y, a->physicsShapes[z].pos.y);
    }
  }
}

}  // namespace
