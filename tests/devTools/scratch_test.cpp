// The path generator, the Morse converter, the trailer captions and the
// colour checker's columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devTools/colorChecker.h"
#include "devTools/scratch.h"
#include "engine/display/text.h"
#include "foundation/groups.h"
#include "support/harness.h"

namespace {

using lineGenerator::getLineData;

// The expected corners fit factors that take a share of the distance still left on their axis, on
// a grid of 10. Across, 0.5 of 100 gives x 50, then 0.3 of the remaining 50 is 15, which lands on
// 70 and not 65. Down, 0.4 of 50 gives 20, then 0.6 of the remaining 30 is 18, which lands on 40.
// Two closing legs reach the target.
TEST(LineGenerator, TurnsOnTheGridByItsFactorsAndEndsOnTheTarget) {
  const auto d = getLineData({0, 0}, {100, 50}, std::vector<double>{0.5, 0.4, 0.3, 0.6});
  EXPECT_EQ(d.points, (PointList{{50, 0}, {50, 20}, {70, 20}, {70, 40}, {100, 40}, {100, 50}}));
  // The path is 100 + 50 = 150 long, so 15 steps of 10. The start is not listed and a corner
  // counts once, so the first leg fills indexes 0 to 4.
  ASSERT_EQ(d.squarePoints.size(), 15u);
  EXPECT_EQ(d.squarePoints.front(), (Point{10, 0}));
  EXPECT_EQ(d.squarePoints[5], (Point{50, 10}));  // the first point of the second leg
  EXPECT_EQ(d.squarePoints.back(), (Point{100, 50}));
  for (size_t i = 1; i < d.squarePoints.size(); ++i) {
    const Point& a = d.squarePoints[i - 1];
    const Point& b = d.squarePoints[i];
    EXPECT_DOUBLE_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 10) << "one grid step apart at " << i;
  }
}

// Two factors give four points: two turns and the two closing legs. From x 100 the first turn is
// at 50; from y 50, 0.4 of 50 is 20, so the second is at 30.
TEST(LineGenerator, LegsBackwardsStepBackwards) {
  const auto d = getLineData({100, 50}, {0, 0}, std::vector<double>{0.5, 0.4});
  EXPECT_EQ(d.points, (PointList{{50, 50}, {50, 30}, {0, 30}, {0, 0}}));
  EXPECT_EQ(d.squarePoints.front(), (Point{90, 50}));
  EXPECT_EQ(d.squarePoints.back(), (Point{0, 0}));
  EXPECT_EQ(d.squarePoints.size(), 15u);
}

// With no distance to share out, whatever factors are drawn leave the corners on the start. The
// short path has four corners and the long one six, as with two and four given factors.
TEST(LineGenerator, FromEqualToToStaysAtTheStartWithNoPoints) {
  for (bool shortPath : {false, true}) {
    const auto d = getLineData({30, 40}, {30, 40}, shortPath);
    EXPECT_EQ(d.points.size(), shortPath ? 4u : 6u);
    for (const auto& p : d.points) EXPECT_EQ(p, (Point{30, 40}));
    EXPECT_TRUE(d.squarePoints.empty());
  }
}

// The y distance is 7 to -151, or 158, which is no multiple of 10, so the last point has to be the
// target itself and not the nearest grid place.
TEST(LineGenerator, RandomPathsAlwaysArriveOnTheTarget) {
  support::Harness h;  // the seeded generator
  for (int i = 0; i < 20; ++i) {
    const auto d = getLineData({3, 7}, {283, -151});
    EXPECT_EQ(d.points.back(), (Point{283, -151}));
  }
}

// Letters run together without a gap and in either case, a space becomes " / ", and digits and
// punctuation pass through unchanged: "Hi" is four dots and two, then the comma stays.
TEST(MorseCode, LettersSpacesAndOtherCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"SOS", "...---..."}, {"a b", ".- / -..."}, {"a1", ".-1"}, {"", ""}, {"Hi, 2", "......, / 2"}};
  for (const auto& [text, code] : cases) EXPECT_EQ(morseCode::makeMorse(text), code) << text;
}

TEST(TrailerText, FiveCaptionsInTheLevelLayerOnTheirTimes) {
  support::Harness h;
  auto& layers = groups::init();
  auto texts = trailerText::create();
  ASSERT_EQ(texts->captions.size(), 5u);
  const auto& first = texts->captions[0];  // blinks from 700 ms for 1150 ms
  const auto& second = texts->captions[1];  // fades in from 6000 ms
  EXPECT_EQ(first->parent().get(), layers.background.get());
  EXPECT_FLOAT_EQ(second->x(), 0);
  EXPECT_FLOAT_EQ(second->y(), -800);
  EXPECT_FALSE(first->isVisible());
  EXPECT_FLOAT_EQ(second->alpha(), trailerText::kFaintAlpha);
  h.runFor(800);
  EXPECT_TRUE(first->isVisible());
  // The caption itself stays visible while its child blinks. Sampling once in three steps can miss
  // a pair of flips, so the count is a lower bound.
  int flips = 0;
  bool last = first->children().front()->isVisible();
  for (int i = 0; i < 10; ++i) {
    h.step(3);
    const bool now = first->children().front()->isVisible();
    flips += now != last;
    last = now;
  }
  EXPECT_GT(flips, 3) << "it flickers while shown";
  h.runFor(2000);  // past 700 + 1150
  EXPECT_FALSE(first->isVisible());
  // Subtracting the harness clock turns a time since the start into a wait, so this looks at 6600
  // ms however long the sampling above took.
  h.runFor(6600 - h.now());
  EXPECT_FLOAT_EQ(second->alpha(), 1);
  h.runFor(6500 + 4000 + 600 - h.now());
  EXPECT_FLOAT_EQ(second->alpha(), trailerText::kFaintAlpha);
  // The block is centred on its place: its two lines straddle the caption's y.
  const auto& block = std::static_pointer_cast<engine::Group>(second->children().front());
  const float y1 = block->y() + block->children()[0]->y(), y2 = block->y() + block->children()[1]->y();
  EXPECT_FLOAT_EQ(y1 + y2, 0);
  groups::destroy();
  h.runFor(100);  // the blink timers end with their captions
}

// ---- the colour checker's column ------------------------------------------

colorSchemes::Scheme schemeOf(int keys) {
  // Builds bgLayer01 plus key01 onwards until the scheme holds the asked number of entries, so 3
  // gives bgLayer01, key01 and key02. Pass at least 1: a negative count turns into a huge size_t
  // and the loop would not end in practice. The two-digit padding keeps name order equal to number
  // order up to key99.
  colorSchemes::Scheme s;
  s["bgLayer01"] = {"#102030", colors::Rgb{0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0}, std::nullopt};
  for (int i = 1; s.size() < size_t(keys); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "key%02d", i);
    s[name] = {"#FF0000", colors::Rgb{1, 0, 0}, std::nullopt};
  }
  return s;
}

// Looks at direct children and does not descend; returns null when no name matches, so callers
// assert before using the result.
engine::NodePtr child(const engine::GroupPtr& g, const std::string& name) {
  for (const auto& c : g->children())
    if (c->name == name) return c;
  return nullptr;
}

TEST(ColorChecker, ANumberEntryIsListedWithItsValue) {
  support::Harness h;
  auto scheme = schemeOf(3);
  // A number entry has neither hex text nor colour, just the number. It is listed as name and
  // value, while a colour entry shows its name alone, drawn in its own colour.
  scheme["glowAlpha"] = {"", std::nullopt, 0.25};
  auto column = colorChecker::drawColumn("test01", scheme, 480);
  auto glow = std::dynamic_pointer_cast<engine::display::Text>(child(column, "key:glowAlpha"));
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->text(), "glowAlpha 0.25");
  auto key = std::dynamic_pointer_cast<engine::display::Text>(child(column, "key:key01"));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->text(), "key01");
  EXPECT_FLOAT_EQ(key->fillColor().r, 1);
}

TEST(ColorChecker, KeysPastTheScreenHeightWrapIntoASecondRun) {
  support::Harness h;
  // Sorted: bgLayer01, key01 .. key59. At H 320 a run holds the rows 0 to
  // 300 (r past 305 starts the next run): 31 names.
  auto column = colorChecker::drawColumn("test01", schemeOf(60), 320);
  // Rows are 10 apart from y 60. key30 is the 31st name, so its row is 300 and its y 360; key31
  // starts the next run 75 to the right. key59 is the 29th name there, at row 280 and y 340.
  const std::vector<std::tuple<std::string, float, float>> cases{
      {"key:bgLayer01", 15, 60}, {"key:key01", 15, 70}, {"key:key30", 15, 360},
      {"key:key31", 90, 60},     {"key:key59", 90, 340}};
  for (const auto& [name, x, y] : cases) {
    auto n = child(column, name);
    ASSERT_NE(n, nullptr) << name;
    EXPECT_FLOAT_EQ(n->x(), x) << name;
    EXPECT_FLOAT_EQ(n->y(), y) << name;
  }
}

}  // namespace
