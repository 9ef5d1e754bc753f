// The par bar against the run clock: its fill, a pickup's bonus bringing it
// back, the hardcore strip's par icon at the run-out, and the flash.
#include "playCore/parTimer.h"

#include "hudFixture.h"
#include "playServices/hardcoreMap.h"
#include "playCore/stopwatch.h"

namespace {
using hudtest::HudTest;

class ParTimerTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    playRun(5, 2);
    gameVars.levelData[102] = LevelRecord{"102", "10", "1", {}};
    clock = stopwatch::create();
    gameLogic.stopwatch = clock;
  }
  void setMs(double ms) { clock->setClock(ms / stopwatch::kMsPerUnit); }
  // The bar's left end in content px.
  float barLeft(const parTimer::ParBar& p) { return p.bar->contentBounds().xMin; }

  stopwatch::StopwatchPtr clock;
};

struct FillCase {
  const char* name;
  const char* parText;
  double gameSpeed;
  double startMs, nowMs;
  double fill;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class ParBarFill : public ParTimerTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ParBarFill, ShowsTheShareOfParLeftShrinkingTowardItsRightEnd) {
  const auto& c = GetParam();
  gameVars.levelData[102].time = c.parText;
  gameVars.gameSpeed = c.gameSpeed;
  setMs(c.startMs);  // the clock when the level began
  auto p = parTimer::create();
  setMs(c.nowMs);
  harness.step();
  const float R = float(globals::SA.TR.x - 90);
  EXPECT_NEAR(p->bar->xScale(), c.fill, 1e-4);
  EXPECT_NEAR(p->bar->contentBounds().xMax, R, 1e-3);
  EXPECT_NEAR(barLeft(*p), R - 200 * c.fill, 1e-2);
  EXPECT_NEAR(p->track->contentBounds().xMin, R - 200, 1e-3);
  EXPECT_FLOAT_EQ(p->icon->x(), R - 214);
  EXPECT_FLOAT_EQ(p->bar->y(), 14);
  p->destroy();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ParBarFill,
    ::testing::Values(FillCase{"quarterGone", "10", 1, 0, 2500, 0.75},
                      FillCase{"laterInTheRun", "10", 1, 40000, 42500, 0.75},
                      FillCase{"parHeldAsFraction", "3.2", 1, 0, 1600, 0.5},
                      // Slow motion stretches the bar: 10 s of par last 13.33 s.
                      FillCase{"slowMotion", "10", 0.75, 0, 2500, 1 - 2500 / (10000 / 0.75)},
                      FillCase{"notStartedYet", "10", 1, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParTimerTest, PickupBringsTheBarBackAndHardcoreParIsLostOnce) {
  gameVars.hardcoreIsParred = true;
  gameVars.gotGameboy = 0;
  auto strip = hardcoreMap::create(3);
  ASSERT_TRUE(strip->parIcon->isVisible());
  auto p = parTimer::create(strip);

  setMs(9000);  // 1000 ms of par left
  harness.step();
  EXPECT_NEAR(p->bar->xScale(), 0.1, 1e-4);
  gameVars.gotGameboy = 1;  // 2000 ms off the clock
  harness.step();
  EXPECT_NEAR(p->bar->xScale(), 0.3, 1e-4);

  setMs(12500);  // run out
  harness.step();
  EXPECT_FALSE(p->bar->isVisible());
  EXPECT_FALSE(p->icon->isVisible());
  EXPECT_TRUE(p->track->isVisible());
  harness.runFor(300);
  EXPECT_FALSE(strip->parIcon->isVisible());
  harness.runFor(300);  // still run out: hidePar is not called again
  EXPECT_FALSE(strip->parIcon->isVisible());

  gameVars.gotGameboy = 2;  // a second pickup takes it back under par
  harness.step();
  EXPECT_TRUE(p->bar->isVisible());
  EXPECT_TRUE(p->icon->isVisible());
  EXPECT_NEAR(p->bar->xScale(), 1 - 8500.0 / 10000, 1e-4);
  gameVars.gotGameboy = 10;  // more bonus than time: capped at full length
  harness.step();
  EXPECT_FLOAT_EQ(p->bar->xScale(), 1);
}

TEST_F(ParTimerTest, FlashAlternatesTheParColourAndEndsAsItWas) {
  auto p = parTimer::create();
  p->flash();
  EXPECT_FLOAT_EQ(p->icon->alpha(), 1);
  harness.runFor(35);
  EXPECT_TRUE(hudtest::sameColor(p->bar->fillColor(), colorSchemes::color("mapParBg")));
  EXPECT_FALSE(p->icon->isVisible());
  harness.runFor(30);
  EXPECT_TRUE(hudtest::sameColor(p->bar->fillColor(), colorSchemes::color("gameUi")));
  harness.runFor(30 * 30);
  EXPECT_TRUE(hudtest::sameColor(p->bar->fillColor(), colorSchemes::color("gameUi")));
  EXPECT_TRUE(p->icon->isVisible());
}

TEST_F(ParTimerTest, LevelWithoutAParTimeRunsAgainstNinetyNineSeconds) {
  gameVars.levelData.clear();
  auto p = parTimer::create();
  EXPECT_TRUE(harness.logContains("no par time"));
  EXPECT_DOUBLE_EQ(p->parMs, 99000);
  p->destroy();
  EXPECT_FALSE(p->bar);
  harness.step();  // the stopped listener touches nothing
}

}  // namespace
