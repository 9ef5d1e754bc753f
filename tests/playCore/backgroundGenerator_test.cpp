// Background drawings: the file form turned into shapes, colours following
// the scheme, malformed items skipped, and the six authored drawings.
#include "playCore/backgroundGenerator.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "hudFixture.h"
#include "playCore/backgroundData.h"

namespace {
using engine::display::Color;
using hudtest::HudTest;
using hudtest::sameColor;
using nlohmann::json;

// Looks only at the direct children of inner and keeps their order, so index 0 is the first
// matching shape the drawing added. A shape of a class derived from T would count as well.
template <class T>
std::vector<std::shared_ptr<T>> shapesOf(const backgroundGenerator::Drawing& d) {
  std::vector<std::shared_ptr<T>> out;
  for (auto& c : d.inner->children())
    if (auto s = std::dynamic_pointer_cast<T>(c)) out.push_back(s);
  return out;
}

using BackgroundGeneratorTest = HudTest;

// Only exact white and exact black are replaced by the scheme's bgLayer01. Any other triple is
// divided by 255 and rounded to three decimals.
TEST_F(BackgroundGeneratorTest, PureWhiteAndBlackTakeTheSchemeAndOtherColoursStay) {
  const Color scheme = colorSchemes::color("bgLayer01");
  EXPECT_TRUE(sameColor(backgroundGenerator::convertColor(json{255, 255, 255}), scheme));
  EXPECT_TRUE(sameColor(backgroundGenerator::convertColor(json{0, 0, 0}), scheme));
  Color grey = backgroundGenerator::convertColor(json{128, 128, 128});
  // 128 / 255 is 0.50196, and EXPECT_FLOAT_EQ is tight enough to tell that from the rounded 0.502.
  EXPECT_FLOAT_EQ(grey.r, 0.502f);
  Color tint = backgroundGenerator::convertColor(json{255, 255, 254});  // near white is not white
  EXPECT_FLOAT_EQ(tint.b, 0.996f);
  EXPECT_FLOAT_EQ(tint.r, 1);
  // The same black triple now gives the new scheme's colour, so the scheme is looked up at each
  // conversion and not remembered from the first one.
  colorSchemes::setScheme("tronBlue01", true);
  EXPECT_TRUE(sameColor(backgroundGenerator::convertColor(json{0, 0, 0}), colorSchemes::color("bgLayer01")));
}

// Fill and stroke come from the circle's own item here: the first circle names neither and gets
// white at alpha 0.01 with no stroke, and the fill of the third does not reach back to it.
TEST_F(BackgroundGeneratorTest, CirclesTakeTheFillOfTheirItemOrAreNearlyInvisible) {
  auto d = backgroundGenerator::createFrom(json::parse(R"([
    [ {"circle": [10, 10, 5]},
      {"strokeWidth": 1.5, "stroke": [100, 100, 100], "circle": [40, 10, 5]},
      {"fill": [128, 0, 0], "circle": [70, 10, 5]} ]
  ])"));
  auto circles = shapesOf<engine::display::CircleShape>(*d);
  ASSERT_EQ(circles.size(), 3u);
  EXPECT_TRUE(sameColor(circles[0]->fillColor(), Color{1, 1, 1}));
  EXPECT_FLOAT_EQ(circles[0]->fillColor().a, 0.01f);
  EXPECT_FLOAT_EQ(circles[0]->strokeWidth(), 0);
  EXPECT_FLOAT_EQ(circles[1]->strokeWidth(), 3);  // drawn at twice the width
  // 100 / 255 = 0.392, by the same rounding as for any other colour.
  EXPECT_FLOAT_EQ(circles[1]->strokeColor().r, 0.392f);
  EXPECT_FLOAT_EQ(circles[2]->fillColor().r, 0.502f);
  EXPECT_FLOAT_EQ(circles[2]->fillColor().a, 1);
}

// The line sets the overall box, 640 by 320, whose middle is (320, 160). With the drawing at
// (1000, 1000) the box therefore starts at (680, 840), and the rectangle given at (100, 50) has to
// start at about (780, 890).
TEST_F(BackgroundGeneratorTest, DrawingIsCentredOnItsOriginAtItsOwnCoordinates) {
  auto d = backgroundGenerator::createFrom(json::parse(R"([
    [ {"fill": [50, 50, 50]}, {"rect": [100, 50, 40, 20]} ],
    [ {"stroke": [90, 90, 90], "strokeWidth": 1}, {"line": [0, 0, 640, 320]} ]
  ])"));
  auto rects = shapesOf<engine::display::RectShape>(*d);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(shapesOf<engine::display::LineShape>(*d).size(), 1u);
  engine::stage()->insert(d);
  d->setPosition(1000, 1000);
  // The shapes' box (0, 0)..(640, 320) is centred on the drawing's position.
  engine::Rect b = d->contentBounds();
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 1000, 1.5);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, 1000, 1.5);
  // The rectangle's top-left corner keeps its place relative to the line.
  engine::Rect r = rects[0]->contentBounds();
  // 680 = 1000 - 640 / 2, and 840 below is 1000 - 320 / 2. The tolerance of 1.5 leaves room for
  // edges that spread slightly past the given coordinates.
  EXPECT_NEAR(r.xMin - 680, 100, 1.5);
  EXPECT_NEAR(r.yMin - 840, 50, 1.5);
}

// In a layer with a fill, lines are not drawn as lines: their start points (0, 0), (100, 0), (100,
// 50) and (0, 50) become the corners of one polygon. The ends are set to 999 so that any use of
// them would upset the position checked below.
TEST_F(BackgroundGeneratorTest, FilledLayerTracesOnePolygonThroughTheLinesStarts) {
  auto d = backgroundGenerator::createFrom(json::parse(R"([
    [ {"fill": [60, 60, 60]},
      {"line": [0, 0, 999, 999]}, {"line": [100, 0, 999, 999]}, {"line": [100, 50, 999, 999]},
      {"fill": [70, 70, 70]}, {"line": [0, 50, 999, 999]} ]
  ])"));
  EXPECT_TRUE(shapesOf<engine::display::LineShape>(*d).empty());
  auto polys = shapesOf<engine::display::PolygonShape>(*d);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys[0]->vertices().size(), 4u);
  // 70 / 255 = 0.275 is the second fill. The first one, 60, would give 0.235.
  EXPECT_FLOAT_EQ(polys[0]->fillColor().r, 0.275f);  // the fill at the end of the layer
  // (50, 25) is the middle of the 100 by 50 outline, so the polygon is placed by its centre and
  // not by its first corner.
  EXPECT_FLOAT_EQ(polys[0]->x(), 50);  // at the points' own place
  EXPECT_FLOAT_EQ(polys[0]->y(), 25);
}

// Each bad item is dropped on its own and the rest of its layer goes on, which is why the good
// circle after three bad items survives. A circle needs no fill before it, unlike a rect.
TEST_F(BackgroundGeneratorTest, MalformedItemsAreSkippedAndLoggedOnce) {
  const json bad = json::parse(R"([
    [ {"rect": [0, 0, 10, 10]}, {"line": [0, 0, 5, 5]}, {"circle": "round"}, {"circle": [5, 5, 2]} ],
    [ {"fill": [1, 2, 3]}, {"line": [0, 0, 1, 1]}, {"line": [5, 5, 1, 1]} ],
    "not a layer"
  ])");
  auto d = backgroundGenerator::createFrom(bad, 7);
  // The same input under the same number again: the counts below stay at 1, so a repeated problem
  // is not logged a second time. The number 7 appears in the messages as "background7".
  backgroundGenerator::createFrom(bad, 7);
  EXPECT_EQ(d->inner->numChildren(), 1);  // only the good circle
  EXPECT_EQ(harness.logCount("background7: rect before any fill"), 1);
  EXPECT_EQ(harness.logCount("background7: line before the stroke"), 1);
  EXPECT_EQ(harness.logCount("background7: circle is not three numbers"), 1);
  EXPECT_EQ(harness.logCount("background7: an outline of fewer than three points"), 1);
  EXPECT_EQ(harness.logCount("background7: a layer that is not a list"), 1);
}

// A number without data gives a drawing with no shapes, not a null pointer, so callers can insert
// and destroy it as usual. After destroy() inner is null and must not be used.
TEST_F(BackgroundGeneratorTest, MissingDrawingIsEmpty) {
  backgroundData::reset();
  auto d = backgroundGenerator::create(3);
  EXPECT_EQ(d->inner->numChildren(), 0);
  d->destroy();
  EXPECT_FALSE(d->inner);
}

// Drawings are numbered from 1, so 0 and 7 lie just outside the valid range and give null.
TEST_F(BackgroundGeneratorTest, SixAuthoredDrawingsLoadAndEachFillsATile) {
  backgroundData::init();
  ASSERT_EQ(backgroundData::count(), 6);
  EXPECT_FALSE(harness.logContains("file not found"));
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    ASSERT_NE(backgroundData::get(n), nullptr);
    auto d = backgroundGenerator::create(n);
    EXPECT_GE(d->inner->numChildren(), 5);
    engine::stage()->insert(d);
    engine::Rect b = d->contentBounds();
    // About one tile: no gaps between tiles and no overlap.
    EXPECT_GT(b.width(), 540);
    EXPECT_LE(b.width(), 650);
    EXPECT_GT(b.height(), 240);
    EXPECT_LE(b.height(), 330);
    d->removeSelf();
  }
  EXPECT_FALSE(harness.logContains("(skipped)"));
  EXPECT_EQ(backgroundData::get(0), nullptr);
  EXPECT_EQ(backgroundData::get(7), nullptr);
}

TEST_F(BackgroundGeneratorTest, UnreadableFileLeavesItsEntryEmpty) {
  globals::backgroundCount = 7;  // a seventh file does not exist
  backgroundData::init();
  // Put back before the checks, so the changed global does not outlast the load. count() still
  // answers 7 below, because it reports what init() loaded and not the current global.
  globals::backgroundCount = 6;
  EXPECT_EQ(backgroundData::count(), 7);
  EXPECT_EQ(backgroundData::get(7), nullptr);
  // One unreadable file neither stops the loading nor shifts the other entries.
  EXPECT_NE(backgroundData::get(6), nullptr);
  EXPECT_TRUE(harness.logContains("backgrounds/background7.json\tfile not found"));
}

}  // namespace
