// The sliding level count and the level-complete icon between levels, and
// the unused top menu.
#include "playCore/betweenLevels.h"

#include "engine/core/stage.h"
#include "engine/display/text.h"
#include "hudFixture.h"

namespace {
using hudtest::HudTest;

// Texts come back in child order, which for a level count is bar, level number, total. Children of
// other kinds are passed over.
std::vector<std::string> textsOf(const engine::GroupPtr& sign) {
  std::vector<std::string> out;
  for (auto& c : sign->children())
    if (auto t = std::dynamic_pointer_cast<engine::display::Text>(c)) out.push_back(t->text());
  return out;
}

// One run state with the texts and slide times it should give. The four times are milliseconds
// counted from the call to showLevelNumber().
struct CountCase {
  const char* name;
  bool hardcore, next;
  int levels, runCount;
  std::vector<std::string> texts;  // "|", n, total
  double inStart, inEnd, outStart, outEnd;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of its bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class LevelCount : public HudTest, public ::testing::WithParamInterface<CountCase> {};

// The sign waits at x = 200, slides to 0, holds there, leaves to the left and is then removed. For
// afterLevel2 that means waiting until 500 ms, in place at 700, leaving from 1000 and gone by
// 1220.
TEST_P(LevelCount, SlidesThroughTheMiddleOnItsTimeline) {
  const auto& c = GetParam();
  playRun(c.levels, c.runCount);
  gameVars.hardcoreMode = c.hardcore;
  betweenLevels::showLevelNumber(c.next);
  auto layer = betweenLevels::group();
  ASSERT_EQ(layer->numChildren(), 1);
  // child() counts from 1, so this is the layer's only sign. Holding the pointer keeps it readable
  // for the whole timeline.
  auto sign = std::static_pointer_cast<engine::Group>(layer->child(1));
  EXPECT_EQ(textsOf(sign), c.texts);
  const double t0 = harness.now();
  // Steps whole frames up to a time measured from t0, so rounding does not add up from one
  // checkpoint to the next. A time already past steps nothing: with inStart 0 the first wait is
  // at(-10), and x is checked where the sign was created.
  auto at = [&](double ms) {
    while (harness.now() - t0 < ms) harness.step();
  };
  EXPECT_FLOAT_EQ(sign->x(), 200);
  at(c.inStart - 10);
  EXPECT_FLOAT_EQ(sign->x(), 200);  // waiting
  at(c.inEnd + 10);
  EXPECT_FLOAT_EQ(sign->x(), 0);
  EXPECT_FLOAT_EQ(sign->alpha(), 1);
  at(c.outStart - 10);
  EXPECT_FLOAT_EQ(sign->x(), 0);  // holding
  at((c.outStart + c.outEnd) / 2);
  EXPECT_LT(sign->x(), 0);
  EXPECT_EQ(layer->numChildren(), 1);
  at(c.outEnd + 20);
  EXPECT_EQ(layer->numChildren(), 0);
}

// The number shown is runCount, plus one when the next level is announced, minus one in hardcore
// mode: 2 + 1 = 3 for afterLevel2, but 2 + 1 - 1 = 2 for hardcoreAfterLevel2. Announcing the next
// level also delays the slide by 500 ms and lengthens the hold from 250 to 300 ms.
INSTANTIATE_TEST_SUITE_P(
    Runs, LevelCount,
    ::testing::Values(CountCase{"runStart", false, false, 5, 1, {"|", "1", "5"}, 0, 200, 450, 650},
                      CountCase{"afterLevel2", false, true, 5, 2, {"|", "3", "5"}, 500, 700, 1000, 1200},
                      CountCase{"hardcoreStart", true, false, 50, 1, {"|", "0", "50"}, 0, 200, 450, 650},
                      CountCase{"hardcoreAfterLevel2", true, true, 50, 2, {"|", "2", "50"}, 500, 700, 1000, 1200}),
    [](const auto& info) { return std::string(info.param.name); });

// hideUI makes the texts invisible but leaves the timeline alone, so the sign still has to be
// taken off the layer at its end.
TEST_F(HudTest, CountIsLaidOutAroundTheBarAndHiddenWithHideUI) {
  playRun(5, 1);
  globals::gameSettings.hideUI = true;
  betweenLevels::showLevelNumber();
  auto sign = std::static_pointer_cast<engine::Group>(betweenLevels::group()->child(1));
  auto bar = std::static_pointer_cast<engine::display::Text>(sign->child(1));
  auto n = std::static_pointer_cast<engine::display::Text>(sign->child(2));
  auto total = std::static_pointer_cast<engine::display::Text>(sign->child(3));
  EXPECT_FLOAT_EQ(bar->x(), float(globals::C.x + 10));
  EXPECT_FLOAT_EQ(bar->fontSize(), 150);
  EXPECT_FLOAT_EQ(n->x(), float(globals::C.x - 28));
  // The number is anchored at its right edge and the total at its left edge, so extra digits grow
  // away from the bar and not over it.
  EXPECT_FLOAT_EQ(n->anchorX(), 1);
  EXPECT_FLOAT_EQ(total->x(), float(globals::C.x + 30));
  EXPECT_FLOAT_EQ(total->anchorX(), 0);
  EXPECT_FALSE(bar->isVisible());
  harness.runFor(700);
  EXPECT_EQ(betweenLevels::group()->numChildren(), 0);  // still slid and removed
}

// Without par the sign exists but stays invisible, so the wait lasts as long as with par. Nineteen
// steps of 60 ms make 1140 ms.
TEST_F(HudTest, LevelEndIconWithoutParNeverShowsAndGoesAfterNineteenSteps) {
  betweenLevels::showLevelEndIcon(false);
  auto layer = betweenLevels::group();
  auto sign = layer->child(1);
  ASSERT_TRUE(sign);
  const double start = harness.now();
  // Stops about 10 ms short of the end, where the sign must still be there. The 20 ms run
  // afterwards crosses it.
  while (harness.now() - start < 19 * 60 - 10) {
    harness.step();
    EXPECT_FALSE(sign->isVisible());
  }
  EXPECT_EQ(layer->numChildren(), 1);
  harness.runFor(20);
  EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(HudTest, LevelEndIconWithParBlinksSixHundredMsThenStaysUntilRemoved) {
  betweenLevels::showLevelEndIcon(true);
  auto layer = betweenLevels::group();
  auto sign = std::static_pointer_cast<engine::Group>(layer->child(1));
  EXPECT_FLOAT_EQ(sign->x(), 63);
  EXPECT_FLOAT_EQ(sign->y(), 80);
  auto bg = std::static_pointer_cast<engine::display::Sprite>(sign->child(1));
  EXPECT_EQ(hudtest::frameOf(bg), "endLevelMarkerBg");
  EXPECT_TRUE(hudtest::sameColor(bg->fillColor(), colorSchemes::color("mapParBg")));
  EXPECT_EQ(hudtest::frameOf(std::static_pointer_cast<engine::display::Sprite>(sign->child(2))),
            "endLevelCompletePar");
  // Just past the first toggle at 60 ms, which hides the sign.
  harness.runFor(65);
  EXPECT_FALSE(sign->isVisible());
  // Now at about 605 ms. Ten toggles are an even number, so the blinking ends with the sign shown.
  harness.runFor(540);  // ten toggles
  EXPECT_TRUE(sign->isVisible());
  harness.runFor(480);
  EXPECT_TRUE(sign->isVisible());
  EXPECT_EQ(layer->numChildren(), 1);
  // The two runs after the blinking end near 1085 and 1145 ms, on either side of the removal at
  // 1140.
  harness.runFor(60);
  EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(HudTest, InitAgainBringsTheOneLayerToTheFront) {
  betweenLevels::init();
  auto layer = betweenLevels::group();
  auto later = engine::Group::create();
  engine::stage()->insert(later);
  betweenLevels::init();
  EXPECT_EQ(betweenLevels::group(), layer);
  // Children count from 1 and the last one is drawn in front, so index numChildren() is the
  // topmost.
  EXPECT_EQ(engine::stage()->child(engine::stage()->numChildren()), layer);
  int count = 0;
  for (auto& c : engine::stage()->children()) count += c->name == "betweenLevels";
  EXPECT_EQ(count, 1);
}

// The layer hangs on the stage and not in the level's groups, so tearing those down neither
// removes the sign nor stops its slide. With next set it reaches x = 0 at 700 ms and holds there
// until 1000.
TEST_F(HudTest, SignsOutliveTheLayerTreeOfTheLevel) {
  playRun(5, 2);
  betweenLevels::showLevelNumber(true);
  groups::destroy();  // the level's teardown during the wipe
  groups::init();
  harness.runFor(700);
  auto sign = betweenLevels::group()->child(1);
  ASSERT_TRUE(sign);
  EXPECT_FLOAT_EQ(sign->x(), 0);
}

TEST_F(HudTest, TopMenuReplacesTheOneBeforeAndSlides) {
  playRun(5, 1);
  auto first = topMenu::create();
  // Kept apart from the menu, so that its parent can still be checked once a second menu has
  // replaced the first.
  auto firstGroup = first->group;
  EXPECT_FLOAT_EQ(firstGroup->y(), -30);
  harness.runFor(260);
  EXPECT_FLOAT_EQ(firstGroup->y(), 0);
  EXPECT_EQ(first->showAnimation, 0);

  auto second = topMenu::create();
  EXPECT_EQ(topMenu::menu(), second);
  EXPECT_EQ(firstGroup->parent(), nullptr);
  EXPECT_EQ(second->boxes.size(), 5u);
  // The vector counts from 0, so boxes[4] is the fifth and last level's box, the one with the end
  // frame.
  EXPECT_EQ(hudtest::frameOf(second->boxes[4]), "progressBoxEnd");

  harness.runFor(120);  // half way down
  float y = second->group->y();
  EXPECT_GT(y, -30);
  EXPECT_LT(y, 0);
  second->hide();  // stops the show slide and goes up from here
  // The id must be 0 here: a show slide still running would pull the group down while the hide
  // slide moves it up.
  EXPECT_EQ(second->showAnimation, 0);
  harness.step();
  EXPECT_LT(second->group->y(), y);
  harness.runFor(260);
  EXPECT_FLOAT_EQ(second->group->y(), -30);

  second->setPositionMarker(3);
  // Levels stand 22 apart starting from 10: level 3 gives 10 + 2 * 22 plus the arrows' own 4.5.
  // The death mark below follows the same rule, 10 + 3 * 22 + 3 for level 4.
  EXPECT_FLOAT_EQ(second->arrows->x(), float(10 + 44 + 4.5));
  harness.runFor(1450);  // 14 toggles: shown
  EXPECT_TRUE(second->arrows->isVisible());
  second->levelComplete(2, true);
  // Level 2 is ticks[1]: the methods take level numbers from 1, the vectors count from 0.
  EXPECT_TRUE(second->ticks[1]->isVisible());
  EXPECT_TRUE(hudtest::sameColor(second->ticks[1]->fillColor(), colorSchemes::color("bgLayer01")));
  second->setDeathPoint(4);
  EXPECT_FLOAT_EQ(second->death->x(), float(10 + 66 + 3));
  second->destroy();
  EXPECT_EQ(topMenu::menu(), nullptr);
}

}  // namespace
