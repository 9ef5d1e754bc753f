// The vector shape drawer on small fixtures: the outline and kill zones it
// hands back, the marker colours and glows, the drawing's centring, what it
// does with a missing, malformed or misordered file, and the converter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "playServices/shapeConverter.h"
#include "shapesFixture.h"

namespace {

using engine::display::Color;
using nlohmann::json;
using shapeGenerator::createFrom;
using shapesTesting::ShapesTest;

// Expected colours come from the scheme the fixture has set, so the tests hold whatever numbers
// that scheme contains.
Color scheme(const char* key) { return colorSchemes::color(key); }

// Alpha is left out, because the markers set it separately and the tests check it on its own. The
// tolerance is tight enough to tell 0.067 from 17/255 = 0.0667.
bool sameRgb(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-6 && std::abs(a.g - b.g) < 1e-6 && std::abs(a.b - b.b) < 1e-6;
}

json line(double x1, double y1, double x2, double y2, std::optional<json> stroke = std::nullopt) {
  json e = {{"line", {x1, y1, x2, y2}}};
  // Without a stroke the key is absent, not null.
  if (stroke) e["stroke"] = *stroke;
  return e;
}

// A triangle outline stroked grey 17 (every element repeating its stroke).
json outline(double dx = 0, double width = 1) {
  const json g17 = {17, 17, 17};
  json s = json::array({line(dx + 0, 0, dx + 40, 0, g17), line(dx + 40, 0, dx + 20, 30, g17), line(dx + 20, 30, dx + 0, 0, g17)});
  // The width stands on the first element alone, and the drawer carries it on to the shape's later
  // lines.
  s[0]["strokeWidth"] = width;
  return s;
}

// The fill goes first, in an element without geometry, so it is in force for the lines that
// follow. n points give n + 1 elements.
json filled(json rgb, std::vector<std::array<double, 2>> pts) {
  json s = json::array({json{{"fill", rgb}}});
  for (size_t i = 0; i < pts.size(); ++i) {
    // The modulo leads the last line back to the first point and closes the polygon.
    auto a = pts[i], b = pts[(i + 1) % pts.size()];
    s.push_back(line(a[0], a[1], b[0], b[1]));
  }
  return s;
}

class Drawer : public ShapesTest {};

TEST_F(Drawer, AGrey17OutlineIsHiddenAsThePhysicsShapeAndDrawnAtDoubleWidthInTheIslandColour) {
  auto d = createFrom(json::array({outline(0, 3)}), "fixture");
  ASSERT_TRUE(d->physicsShape);
  EXPECT_EQ(d->physicsShape->shape, (FlatList{0, 0, 40, 0, 20, 30})) << "one vertex per line, file coordinates";
  EXPECT_FALSE(d->physicsShape->polygon->isVisible());
  // The centre is the middle of the bounding box, x 0 to 40 and y 0 to 30. The mean of the corners
  // would be (20, 10).
  EXPECT_EQ(d->physicsShape->centre, (Point{20, 15}));
  ASSERT_EQ(d->lines.size(), 3u);
  EXPECT_EQ(d->lines[1], (std::array<double, 4>{40, 0, 20, 30}));
  auto lines = drawn<engine::display::LineShape>(*d);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) {
    EXPECT_TRUE(sameRgb(l->strokeColor(), scheme("islandLayer01")));
    // Twice the file's width of 3, on the two lines without a width of their own as well.
    EXPECT_FLOAT_EQ(l->strokeWidth(), 6);
  }
  EXPECT_TRUE(d->physicsShapes.empty());
  // Centred on the group's origin.
  EXPECT_FLOAT_EQ(d->inner->x(), -20);
  EXPECT_FLOAT_EQ(d->inner->y(), -15);
}

// The order of the rules matters: greys 17 and 34 keep their island colours in a logo, while 51
// and 85 change to logo colours there. Red 179 decides by itself, whatever green and blue are, and
// 178 already falls through.
TEST_F(Drawer, MarkerColoursTakeSchemeColoursInTheTablesOrder) {
  struct Case {
    std::array<double, 3> rgb;
    bool logo;
    std::optional<const char*> key;  // none: the colour as converted
    // A colour that is no marker is divided by 255 and rounded to three decimals: 200 becomes
    // 0.784.
    Color plain;
    // Unset means that the marker names no alpha, which is not the same as 0 or 1.
    std::optional<float> alpha;
    bool outline = false, extra = false;
  } cases[] = {
      {{17, 17, 200}, false, std::nullopt, {0.067f, 0.067f, 0.784f}, std::nullopt},
      {{0, 0, 255}, false, "islandLayer01", {}, std::nullopt, false, true},
      {{17, 17, 17}, true, "islandLayer01", {}, std::nullopt, true},
      {{34, 34, 34}, true, "islandLayer02", {}, std::nullopt},
      {{51, 51, 51}, false, "islandLayer03", {}, std::nullopt},
      {{51, 51, 51}, true, "logoLayer01", {}, std::nullopt},
      {{68, 68, 68}, true, "logoLayer02", {}, std::nullopt},
      {{85, 85, 85}, false, "islandLayer05", {}, std::nullopt},
      {{85, 85, 85}, true, "logoLayer03", {}, std::nullopt},
      {{230, 230, 230}, false, "logoLayer02", {}, 0.1f},
      {{179, 12, 250}, false, "logoLayer02", {}, 0.2f},
      {{178, 12, 250}, false, std::nullopt, {0.698f, 0.047f, 0.98f}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.rgb[0])) + "," + std::to_string(int(c.rgb[1])) + "," +
                 std::to_string(int(c.rgb[2])) + (c.logo ? " logo" : ""));
    auto m = shapeGenerator::markColour(c.rgb, c.logo);
    EXPECT_TRUE(sameRgb(m.colour, c.key ? scheme(*c.key) : c.plain));
    EXPECT_EQ(m.alpha, c.alpha);
    EXPECT_EQ(m.mainOutline, c.outline);
    EXPECT_EQ(m.extraPhysics, c.extra);
  }
}

TEST_F(Drawer, AGrey85PolygonGlowsAtItsCentreOnlyInTheIslandColours) {
  // The corners are lopsided on purpose: the middle of the box is (30, 20), the mean of the
  // corners (40, 13.3), so the glow's position below shows which one is used.
  const json file = json::array({filled({85, 85, 85}, {{0, 0}, {60, 0}, {60, 40}})});
  struct {
    bool logo, noGlow;
    int glows;
  } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}};
  for (const auto& c : cases) {
    // The logo flag changes both the colour and the glow; noGlow takes the glow away and leaves
    // the colour.
    auto d = createFrom(file, "fixture", c.logo, c.noGlow);
    auto polys = drawn<engine::display::PolygonShape>(*d);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_TRUE(sameRgb(polys[0]->fillColor(), scheme(c.logo ? "logoLayer03" : "islandLayer05")));
    EXPECT_TRUE(polys[0]->isVisible());
    EXPECT_EQ(glows(*d), c.glows) << "logo " << c.logo << " noGlow " << c.noGlow;
    if (c.glows) {
      // Glows are the groups among the children. Their positions are relative to inner, so they
      // read in file coordinates, whatever offset inner has.
      for (const auto& child : d->inner->children())
        if (child->isGroup()) {
          EXPECT_FLOAT_EQ(child->x(), 30);
          EXPECT_FLOAT_EQ(child->y(), 20);
          EXPECT_FLOAT_EQ(child->alpha(), float(colorSchemes::getAlpha("glowAlpha")));
        }
    }
  }
}

TEST_F(Drawer, PaleAndRedMarkersDrawAtTheirAlphaAndShapesBeforeAFillAreCyan) {
  auto d = createFrom(json::array({
                          json::array({json{{"circle", {0, 0, 5}}}, json{{"rect", {10, 10, 4, 4}}}}),
                          json::array({json{{"fill", {230, 230, 230}}, {"rect", {0, 0, 10, 10}}}}),
                          json::array({json{{"fill", {179, 40, 40}}, {"rect", {0, 0, 10, 10}}}}),
                      }),
                      "fixture", false, true);
  // The things drawn keep the file's order, so rects[0] is the one with no fill and the next two
  // are the pale and the red marker.
  auto circles = drawn<engine::display::CircleShape>(*d);
  auto rects = drawn<engine::display::RectShape>(*d);
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(circles[0]->fillColor(), (Color{0, 1, 1, 1}));
  EXPECT_EQ(rects[0]->fillColor(), (Color{0, 1, 1, 1}));
  EXPECT_TRUE(sameRgb(rects[1]->fillColor(), scheme("logoLayer02")));
  EXPECT_FLOAT_EQ(rects[1]->fillColor().a, 0.1f);
  EXPECT_TRUE(sameRgb(rects[2]->fillColor(), scheme("logoLayer02")));
  EXPECT_FLOAT_EQ(rects[2]->fillColor().a, 0.2f);
  EXPECT_EQ(glows(*d), 0) << "noGlow";
  // The same unfilled rectangle without noGlow does get a glow, so the flag is what brings the
  // count above to 0.
  EXPECT_EQ(glows(*createFrom(json::array({json::array({json{{"rect", {10, 10, 4, 4}}}})}), "fixture")), 1)
      << "a rectangle glows at its corner";
}

TEST_F(Drawer, TheLastOutlineWinsAndKillZonesMeasureFromIt) {
  engine::log::clear();
  // The second outline spans x 100 to 140. Measured from the first one, centred on (20, 15), the
  // zone would sit at (-100, 5) instead of (0, 5).
  auto d = createFrom(json::array({outline(0), outline(100), filled({0, 0, 255}, {{110, 5}, {130, 5}, {120, 15}})}),
                      "fixture");
  ASSERT_TRUE(d->physicsShape);
  EXPECT_EQ(d->physicsShape->centre, (Point{120, 15}));
  ASSERT_EQ(d->physicsShapes.size(), 1u);
  EXPECT_EQ(d->physicsShapes[0].shape, (FlatList{110, 5, 130, 5, 120, 15}));
  EXPECT_EQ(d->physicsShapes[0].pos, (Point{0, 5})) << "main centre minus its own centre (120, 10)";
  // This covers both outlines, the replaced one too, and the kill zone.
  for (auto& p : drawn<engine::display::PolygonShape>(*d)) EXPECT_FALSE(p->isVisible());
  EXPECT_TRUE(engine::log::lines().empty());
}

TEST_F(Drawer, AKillZoneBeforeAnyOutlineIsReportedAndMeasuredFromTheOrigin) {
  engine::log::clear();
  auto d = createFrom(json::array({filled({0, 0, 255}, {{10, 10}, {30, 10}, {20, 30}}), outline()}), "fixture");
  ASSERT_EQ(d->physicsShapes.size(), 1u);
  // With no outline yet the main centre counts as (0, 0), and the zone's own is (20, 20). The zone
  // is kept, and the outline that follows does not move it.
  EXPECT_EQ(d->physicsShapes[0].pos, (Point{-20, -20}));
  EXPECT_TRUE(harness.logContains("SHAPE IN WRONG ORDER"));
}

TEST_F(Drawer, AMissingFileGivesAnEmptyDrawing) {
  engine::log::clear();
  // A missing file still gives a drawing with an inner group, so a caller can use the result
  // without a null check.
  auto d = shapeGenerator::create("noSuchShape.json", "platformLayer01");
  EXPECT_TRUE(harness.logContains("noSuchShape.json\tfile not found"));
  EXPECT_FALSE(d->physicsShape);
  EXPECT_TRUE(d->physicsShapes.empty());
  EXPECT_TRUE(d->lines.empty());
  EXPECT_EQ(d->inner->numChildren(), 0);
  auto c = shapeConverter::convert("noSuchShape.json");
  EXPECT_TRUE(c.poly.empty());
  // The centre stays unset instead of (0, 0), which could be a real centre.
  EXPECT_FALSE(c.center);
}

TEST_F(Drawer, AMalformedElementIsLoggedOnceAndSkippedAndTheRestIsDrawn) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each case holds one fault, and all but the first also hold the good line (0, 0, 9, 9).
  // Infinity and NaN cannot be written in JSON text, but a json value in memory can carry them,
  // which is why the cases go straight to createFrom.
  const json bad[] = {
      json(1),
      json::array({json::array({line(0, 0, 9, 9)}), json("not a shape")}),
      json::array({json::array({json(3), line(0, 0, 9, 9)})}),
      json::array({json::array({json{{"line", {0, 0, 9}}}, line(0, 0, 9, 9)})}),
      json::array({json::array({json{{"stroke", "red"}, {"line", {0, 0, 5, 5}}}, line(0, 0, 9, 9)})}),
      json::array({json::array({json{{"fill", {0, 0, 255, 0}}}, line(0, 0, 9, 9)})}),
      json::array({json::array({json{{"strokeWidth", "2"}}, line(0, 0, 9, 9)})}),
      json::array({json::array({json{{"circle", {0, inf, 4}}}, line(0, 0, 9, 9)})}),
      json::array({json::array({json{{"rect", {0, 0, 4, std::nan("")}}}, line(0, 0, 9, 9)})}),
  };
  for (size_t i = 0; i < std::size(bad); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    engine::log::clear();
    auto d = createFrom(bad[i], "broken.json");
    ASSERT_EQ(engine::log::lines().size(), 1u);
    EXPECT_NE(engine::log::lines()[0].find("broken.json"), std::string::npos);
    if (i > 0) {
      // Exactly one line also shows that a bad element is dropped whole: in the "red" stroke case
      // its own well-formed line to (5, 5) is not drawn. Case 0 is no array, so it has nothing to
      // draw.
      ASSERT_EQ(d->lines.size(), 1u) << "the good line is still drawn";
      EXPECT_EQ(drawn<engine::display::LineShape>(*d).size(), 1u);
    }
  }
}

// A kill zone on a circle of n corners.
json killZone(size_t n, double cx = 0) {
  std::vector<std::array<double, 2>> pts;
  for (size_t i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979 * double(i) / double(n);
    // The radius of 500 keeps neighbouring corners well apart, about 12 units at 256 corners.
    pts.push_back({cx + 500 * std::cos(a), 500 * std::sin(a)});
  }
  return filled({0, 0, 255}, pts);
}

TEST_F(Drawer, PolygonsPastTheBoundsAreSkippedWithOneLineEach) {
  using shapeGenerator::kMaxCorners;
  using shapeGenerator::kMaxPolygons;
  engine::log::clear();
  // Shapes are counted from 1 in the log, so the zone with 257 corners is shape 3. It is skipped
  // whole, not cut down to the bound.
  auto d = createFrom(json::array({outline(), killZone(kMaxCorners), killZone(kMaxCorners + 1, 2000)}), "corners.json");
  ASSERT_EQ(d->physicsShapes.size(), 1u) << "the bound itself is fine";
  // The list is flat, with an x and a y for each corner.
  EXPECT_EQ(d->physicsShapes[0].shape.size(), 2 * kMaxCorners);
  ASSERT_EQ(engine::log::lines().size(), 1u);
  EXPECT_EQ(engine::log::lines()[0], "corners.json: shape 3: a polygon of more than 256 corners (skipped)");

  engine::log::clear();
  json many = json::array({outline()});
  // One outline and 306 zones make 307 polygons. The first 256 are drawn, 255 of them zones, and
  // the 51 left over share a single log line.
  for (size_t i = 0; i < kMaxPolygons + 50; ++i) many.push_back(killZone(3, double(i)));
  d = createFrom(many, "many.json");
  EXPECT_EQ(d->physicsShapes.size(), kMaxPolygons - 1) << "the outline is one of the polygons";
  EXPECT_EQ(drawn<engine::display::PolygonShape>(*d).size(), kMaxPolygons);
  ASSERT_EQ(engine::log::lines().size(), 1u);
  EXPECT_EQ(engine::log::lines()[0], "many.json: more than 256 polygons; shape 257 and the polygons after it are skipped");
}

TEST_F(Drawer, TheConverterGathersTheStartsOfLinesFromEachShapesFirstFillOn) {
  const json file = json::array({
      outline(),
      json::array({line(0, 0, 1, 1), json{{"fill", {1, 2, 3}}, {"line", {10, 20, 0, 0}}}, line(30, 40, 0, 0)}),
      filled({0, 0, 255}, {{-10, 0}, {50, 100}}),
  });
  auto c = shapeConverter::convertFrom(file);
  // The outline has no fill and gives nothing. In the second shape the line before the fill is
  // passed over, but the line in the fill's own element counts. Only starts are taken, and the
  // shapes run together into one list.
  EXPECT_EQ(c.poly, (FlatList{10, 20, 30, 40, -10, 0, 50, 100}));
  ASSERT_TRUE(c.center);
  // The middle of the box round the gathered points, x -10 to 50 and y 0 to 100; their mean would
  // be (20, 40).
  EXPECT_EQ(*c.center, (Point{20, 50}));
}

}  // namespace
