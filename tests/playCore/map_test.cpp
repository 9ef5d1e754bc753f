// The progress strip of an ordinary run: boxes, results carried from level
// to level through runScores, the position arrows and the par flash.
#include "playCore/map.h"

#include "engine/time/timers.h"
#include "hudFixture.h"

namespace {
using hudtest::frameOf;
using hudtest::HudTest;

using MapTest = HudTest;

// A box's x is the strip's left edge plus 10 plus 22 for each box before it, so box 3 stands at
// TL.x + 54. The loop counts levels from 1 as the game does, while the levels vector counts from
// 0, hence the i - 1.
TEST_F(MapTest, FiveLevelRunShowsFourBoxesAndAnEndBoxInColumns22Apart) {
  playRun(5, 1);
  auto strip = map::create();
  ASSERT_EQ(strip->levels.size(), 5u);
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const auto& m = strip->levels[size_t(i - 1)];
    EXPECT_EQ(frameOf(m.box), i == 5 ? "progressBoxEnd" : "progressBox");
    EXPECT_FLOAT_EQ(m.box->x(), float(globals::SA.TL.x + 10 + 22 * (i - 1)));
    EXPECT_FLOAT_EQ(m.box->y(), 20);
    EXPECT_FLOAT_EQ(m.box->anchorX(), 0);
    EXPECT_TRUE(m.box->isVisible());
    for (auto& hidden : {m.background, m.tick, m.death, m.parTick}) EXPECT_FALSE(hidden->isVisible());
  }
  // Each later mark draws above the earlier ones, the arrows above all.
  EXPECT_LT(strip->indexOf(strip->levels[0].background.get()), strip->indexOf(strip->levels[0].parTick.get()));
  // Child indices count from 1 here, so an index equal to numChildren means the arrows are the
  // topmost child.
  EXPECT_EQ(strip->indexOf(strip->arrows.get()), strip->numChildren());
  EXPECT_FALSE(strip->arrows->isVisible());
}

TEST_F(MapTest, OneLevelRunIsOneEndBox) {
  playRun(1, 1);
  auto strip = map::create();
  ASSERT_EQ(strip->levels.size(), 1u);
  EXPECT_EQ(frameOf(strip->levels[0].box), "progressBoxEnd");
}

// A run played through: every level gets a fresh strip built from
// runScores, and par marks show after the levels finished under par.
TEST_F(MapTest, ResultsCarryFromLevelToLevelWithParMarksAfterLevelsUnderPar) {
  // Par results by level, the first entry for level 1. Each true is recorded as 2 and each false
  // as 1, which gives the 2, 1, 1, 2, 1 expected at the end.
  const bool par[5] = {true, false, false, true, false};
  playRun(5, 1);
  for (int level = 1; level <= 5; ++level) {
    // No relay runs in this test, so the level number is raised by hand, and before create, which
    // builds the strip from the state of the run.
    gameVars.runCount = level;
    auto strip = map::create();
    groups::get().guiTop->insert(strip);
    strip->setPositionMarker(level, true);
    for (int done = 1; done < level; ++done) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", earlier level " << done);
      const auto& m = strip->levels[size_t(done - 1)];
      EXPECT_EQ(m.parTick->isVisible(), par[done - 1]);
      EXPECT_EQ(m.background->isVisible(), par[done - 1]);
      // The two ticks exclude each other: a level under par shows its background and par tick, a
      // level merely finished shows the plain tick alone.
      EXPECT_EQ(m.tick->isVisible(), !par[done - 1]);
      if (par[done - 1]) {
        EXPECT_TRUE(hudtest::sameColor(m.background->fillColor(), colorSchemes::color("mapParBg")));
      }
    }
    // The level is completed while the arrows still blink, so both effects overlap. The 1500 ms
    // that follow outlast them both before the strip is destroyed.
    harness.runFor(300);
    strip->levelComplete(level, par[level - 1]);
    harness.runFor(1500);
    strip->destroy();
  }
  EXPECT_EQ(gameVars.runScores, (std::vector<int>{2, 1, 1, 2, 1}));
}

// The arrows start visible and each toggle flips them, so an odd number of toggles leaves them
// hidden. Ten have run by 1050 ms and the eleventh by 1150 ms, about one every 100 ms.
TEST_F(MapTest, PositionArrowsBlinkElevenTimesAndEndHidden) {
  playRun(5, 3);
  // The scores must be in place before create, since the marks of earlier levels are set while the
  // strip is built: 2 gives level 1 the par tick, 1 gives level 2 the plain tick.
  gameVars.runScores = {2, 1};
  auto strip = map::create();
  EXPECT_TRUE(strip->levels[0].parTick->isVisible());
  EXPECT_TRUE(strip->levels[1].tick->isVisible());
  strip->setPositionMarker(3);
  EXPECT_FLOAT_EQ(strip->arrows->x(), float(map::ProgressStrip::columnX(3) + 6));
  EXPECT_FLOAT_EQ(strip->arrows->y(), 20.5f);
  EXPECT_TRUE(strip->arrows->isVisible());
  harness.runFor(1050);  // ten toggles: shown again
  EXPECT_TRUE(strip->arrows->isVisible());
  harness.runFor(100);  // the eleventh
  EXPECT_FALSE(strip->arrows->isVisible());
  harness.runFor(1000);
  EXPECT_FALSE(strip->arrows->isVisible());
}

TEST_F(MapTest, LevelUnderParRecordsAtOnceAndFlashesForSevenHundredTwentyMs) {
  playRun(5, 2);
  auto strip = map::create();
  strip->levelComplete(2, true);
  // The score is stored inside the call, without waiting for the flash. Level 1 has no result, so
  // its place is filled with 0 to keep level 2 at index 1.
  EXPECT_EQ(gameVars.runScores, (std::vector<int>{0, 2}));
  auto& m = strip->levels[1];
  EXPECT_TRUE(m.background->isVisible());
  harness.runFor(70);
  // By 70 ms the first step of the flash has hidden both marks, and by 770 ms the flash has
  // settled with both shown. A check at a time between would depend on the exact step.
  EXPECT_FALSE(m.background->isVisible());
  EXPECT_FALSE(m.parTick->isVisible());
  harness.runFor(700);
  EXPECT_TRUE(m.background->isVisible());
  EXPECT_TRUE(m.parTick->isVisible());
  harness.runFor(1000);  // the last nine steps change nothing
  EXPECT_TRUE(m.background->isVisible());
  EXPECT_TRUE(m.parTick->isVisible());
}

TEST_F(MapTest, LevelFinishedAndDeathsShowTheirMarksAndBadIndicesChangeNothing) {
  playRun(5, 1);
  auto strip = map::create();
  strip->levelComplete(1, false);
  EXPECT_TRUE(strip->levels[0].tick->isVisible());
  EXPECT_EQ(gameVars.runScores, (std::vector<int>{1}));
  strip->showDeath(2);
  EXPECT_TRUE(strip->levels[1].death->isVisible());
  // Levels run from 1 to 5 here, so 9, 0 and 6 all lie outside. An unknown level must neither
  // touch a box nor lengthen runScores, even though level 2 above was free to add a score.
  strip->levelComplete(9, true);
  strip->levelComplete(0, true);
  strip->showDeath(6);
  EXPECT_EQ(gameVars.runScores, (std::vector<int>{1}));
}

TEST_F(MapTest, StripRemovedWithItsLayerStopsBlinkingSilently) {
  playRun(5, 1);
  {
    auto strip = map::create();
    // The layer now shares ownership of the strip. When the block ends the local pointer is gone,
    // and what becomes of the strip depends on the layer alone.
    groups::get().guiTop->insert(strip);
    strip->setPositionMarker(1);
    strip->levelComplete(1, true);
  }
  // Shows that blinks are still scheduled at this point; without it the zero below could be
  // reached by a strip that had started no timers.
  EXPECT_GT(engine::timers::pendingCount(), 0);
  groups::destroy();
  // Long before the blinks would have ended, their timers are gone.
  harness.runFor(200);
  EXPECT_EQ(engine::timers::pendingCount(), 0);
  // Builds the layers again, since the test has torn down the ones it was given.
  groups::init();
}

}  // namespace
