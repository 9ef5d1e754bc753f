// The fifteen big island shape files as the build writes them into the
// resource folder: each draws without a complaint, its outline comes first,
// its kill zones lie inside the outline and split into convex pieces that
// cover them, the drawing is centred where the outline is, and each
// mirrored file is its plain one seen in a mirror.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/physics/decompose.h"
#include "shapesFixture.h"

namespace {

using shapesTesting::ShapesTest;

std::vector<engine::Vec2> points(const FlatList& flat) {
  std::vector<engine::Vec2> out;
  for (size_t i = 0; i + 1 < flat.size(); i += 2) out.push_back({float(flat[i]), float(flat[i + 1])});
  return out;
}

// Inside or on the edge of a simple polygon.
bool inside(const std::vector<engine::Vec2>& poly, engine::Vec2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto a = poly[i], b = poly[j];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const bool onSegment = std::abs(cross) < 1e-3f && std::min(a.x, b.x) - 1e-3f <= p.x &&
                           p.x <= std::max(a.x, b.x) + 1e-3f && std::min(a.y, b.y) - 1e-3f <= p.y &&
                           p.y <= std::max(a.y, b.y) + 1e-3f;
    if (onSegment) return true;
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

nlohmann::json fileText(const std::string& name) {
  std::ifstream in(std::string(TUMBIT_RESOURCE_DIR) + "/" + name);
  return nlohmann::json::parse(in, nullptr, false);
}

const std::vector<std::string>& allFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> f;
    for (int n = 1; n <= 9; ++n) {
      f.push_back("bigShape0" + std::to_string(n) + ".json");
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
    engine::log::clear();
    auto d = shapeGenerator::create(name, "platformLayer01");
    EXPECT_TRUE(engine::log::lines().empty()) << engine::log::lines().front();
    ASSERT_TRUE(d->physicsShape);
    ASSERT_FALSE(d->physicsShapes.empty());

    // The outline is the file's first shape, and only the first is stroked grey 17.
    const auto text = fileText(name);
    ASSERT_TRUE(text.is_array());
    ASSERT_EQ(text[0][0]["stroke"], nlohmann::json::array({17, 17, 17}));
    for (size_t s = 1; s < text.size(); ++s)
      for (const auto& e : text[s]) EXPECT_FALSE(e.contains("stroke")) << "shape " << s + 1;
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
      EXPECT_NEAR(zone.pos.x, c.x - zc.x, 1e-9);
      EXPECT_NEAR(zone.pos.y, c.y - zc.y, 1e-9);
      float covered = 0;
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
          l = {-l[0].get<double>(), l[1], -l[2].get<double>(), l[3]};
        }
        if (expected.contains("rect")) {
          auto& r = expected["rect"];
          r[0] = -(r[0].get<double>() + r[2].get<double>());
        }
        if (expected.contains("circle")) expected["circle"][0] = -expected["circle"][0].get<double>();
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

// The title logo (written by the build from assets/shapes/bigLogo.txt): in
// every scheme it draws without a complaint in the scheme's logo colours,
// with a glow on every letter at least, small enough for a 320 px screen, and with the
// flat ledge the title's creature stands on (34 px right of and 24 px above
// the logo's centre, its feet 14 px below its own).
TEST_F(ShapeFiles, TheLogoDrawsInEverySchemesLogoColoursWithTheCreaturesLedge) {
  const auto file = fileText("bigLogoShape.json");
  ASSERT_TRUE(file.is_array()) << "the build writes the logo";
  for (const auto& [scheme, keys] : colorSchemes::schemes()) {
    SCOPED_TRACE(scheme);
    colorSchemes::setScheme(scheme, true);
    engine::log::clear();
    auto d = shapeGenerator::create("bigLogoShape.json", {}, true);
    EXPECT_FALSE(engine::log::contains("bigLogoShape")) << ::testing::PrintToString(engine::log::lines());
    EXPECT_FALSE(d->physicsShape);
    EXPECT_TRUE(d->physicsShapes.empty());
    // A stud on each letter; where the scheme's logo colour is also its
    // lit island colour, the polygons in it glow as well.
    EXPECT_GE(glows(*d), 6);
    const auto logo = [](const char* key, float a) { return colorSchemes::color(key, a); };
    const std::vector<engine::display::Color> allowed = {logo("logoLayer01", 1), logo("logoLayer02", 1),
                                                         logo("logoLayer03", 1), logo("logoLayer02", 0.1f),
                                                         // a scheme colour with red 179 is marked again
                                                         logo("logoLayer02", 0.2f)};
    auto polygons = drawn<engine::display::PolygonShape>(*d);
    EXPECT_GT(polygons.size(), 20u);
    for (const auto& p : polygons) {
      const auto c = p->fillColor();
      bool known = false;
      for (const auto& a : allowed)
        known |= std::abs(c.r - a.r) < 1e-3f && std::abs(c.g - a.g) < 1e-3f && std::abs(c.b - a.b) < 1e-3f &&
                 std::abs(c.a - a.a) < 1e-3f;
      EXPECT_TRUE(known) << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
  }
  // The size and the ledge, from the file: the faces are the grey 85 shapes.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  std::vector<std::vector<engine::Vec2>> faces;
  for (const auto& shape : file) {
    std::vector<engine::Vec2> corners;
    for (const auto& e : shape)
      if (e.contains("line")) {
        const auto& l = e["line"];
        corners.push_back({l[0].get<float>(), l[1].get<float>()});
        x0 = std::min(x0, l[0].get<double>()), x1 = std::max(x1, l[0].get<double>());
        y0 = std::min(y0, l[1].get<double>()), y1 = std::max(y1, l[1].get<double>());
      }
    if (shape[0].value("fill", nlohmann::json()) == nlohmann::json({85, 85, 85})) faces.push_back(corners);
  }
  EXPECT_LE(x1 - x0, 270);
  EXPECT_GE(x1 - x0, 240);
  EXPECT_LE(y1 - y0, 105);
  ASSERT_EQ(faces.size(), 6u);
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double feet = cy - 24 + 14;
  for (double x = cx + 34 - 8; x <= cx + 34 + 8; x += 4) {
    double top = 1e9;
    for (const auto& f : faces)
      for (double y = y0; y < y1; y += 0.5)
        if (inside(f, {float(x), float(y)})) {
          top = std::min(top, y);
          break;
        }
    EXPECT_NEAR(top, feet, 2) << "the ledge under the creature at x " << x - cx;
  }
}
