// The hardcore strip: the count of levels done out of fifty, and the par
// and pickup icons that stay lit while the run keeps both.
#include "playServices/hardcoreMap.h"

#include "hudFixture.h"

namespace {
using hudtest::HudTest;

using HardcoreMapTest = HudTest;

// A hardcore run of fifty levels as the gameplay scene shows it: a strip per
// level, the par icon lit from level 2 on while every level was under par,
// the pickup icon lit from the first pickup while none was missed.
TEST_F(HardcoreMapTest, FiftyLevelRunCountsLevelsDoneAndKeepsIconsWhileTheRunKeepsThem) {
  playRun(50, 1);
  gameVars.hardcoreMode = true;
  gameVars.hardcoreIsParred = true;
  gameVars.hardcoreIsGameboyed = true;
  gameVars.gotGameboy = 0;
  for (int count = 1; count <= 50; ++count) {
    SCOPED_TRACE(count);
    gameVars.runCount = count;
    if (count == 3) gameVars.gotGameboy = 1;           // first pickup taken on level 2
    if (count == 20) gameVars.hardcoreIsParred = false;  // level 19 missed its par
    if (count == 30) gameVars.hardcoreIsGameboyed = false;  // level 29's pickup missed
    auto strip = hardcoreMap::create(count);
    EXPECT_EQ(gameVars.hardcoreMap.lock(), strip);
    EXPECT_EQ(strip->done->text(), std::to_string(count - 1));
    EXPECT_EQ(strip->bar->text(), "|");
    EXPECT_EQ(strip->total->text(), "50");
    EXPECT_EQ(strip->parIcon->isVisible(), count > 1 && count < 20);
    EXPECT_EQ(strip->pickupIcon->isVisible(), count >= 3 && count < 30);
    strip->destroy();
    EXPECT_TRUE(gameVars.hardcoreMap.expired());
  }
}

TEST_F(HardcoreMapTest, LaidOutOnOneLineFromItsTopLeftCorner) {
  gameVars.hardcoreIsParred = true;
  auto strip = hardcoreMap::create(4);
  EXPECT_FLOAT_EQ(strip->done->anchorX(), 1);  // its right end at x = 0
  EXPECT_FLOAT_EQ(strip->done->x(), 0);
  EXPECT_FLOAT_EQ(strip->bar->x(), 10);
  EXPECT_FLOAT_EQ(strip->total->x(), 20);
  EXPECT_FLOAT_EQ(strip->total->anchorX(), 0);
  EXPECT_NEAR(strip->parIcon->x(), 20 + strip->total->width() + 24, 1e-3);
  EXPECT_NEAR(strip->pickupIcon->x() - strip->parIcon->x(), 8 + strip->parIcon->width(), 1e-3);
  groups::get().guiTop->insert(strip);
  engine::Rect b = strip->contentBounds();
  EXPECT_NEAR(b.xMin, 18, 1e-3);
  EXPECT_NEAR(b.yMin, 9, 1e-3);
  EXPECT_TRUE(hudtest::sameColor(strip->done->fillColor(), colorSchemes::color("transitionTumbit")));
}

TEST_F(HardcoreMapTest, TheRelayShowsTheParIconOnItsFirstHandOver) {
  gameVars.hardcoreIsParred = true;
  EXPECT_FALSE(hardcoreMap::create(1)->parIcon->isVisible());
  EXPECT_TRUE(hardcoreMap::create(1, true)->parIcon->isVisible());
  gameVars.hardcoreIsParred = false;
  EXPECT_FALSE(hardcoreMap::create(1, true)->parIcon->isVisible());
}

TEST_F(HardcoreMapTest, BlinksEndInTheOppositeStateAndHiddenIconsStayHidden) {
  gameVars.hardcoreIsParred = true;
  gameVars.hardcoreIsGameboyed = true;
  gameVars.gotGameboy = 0;
  auto first = hardcoreMap::create(1);
  EXPECT_FALSE(first->parIcon->isVisible());
  first->showPar();  // level 1 finished under par
  harness.runFor(60);
  EXPECT_TRUE(first->parIcon->isVisible());
  harness.runFor(200);
  EXPECT_TRUE(first->parIcon->isVisible());

  first->hideGameboy();  // hidden stays hidden
  gameVars.gotGameboy = 1;
  first->showGameboy();
  harness.runFor(260);
  EXPECT_TRUE(first->pickupIcon->isVisible());

  auto later = hardcoreMap::create(5);
  later->showPar();  // only the first level's strip lights it
  later->hidePar();
  harness.runFor(260);
  EXPECT_FALSE(later->parIcon->isVisible());
  later->hidePar();
  harness.runFor(260);
  EXPECT_FALSE(later->parIcon->isVisible());
  later->hideGameboy();
  harness.runFor(260);
  EXPECT_FALSE(later->pickupIcon->isVisible());
}

}  // namespace
