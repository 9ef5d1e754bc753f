// Reaching the end point: the punch, hitPortal once, the report to the run
// logic, the fly-out, and no death afterwards.
#include "heroFixture.h"

namespace {

TEST_F(HeroLevel, ReachingTheEndPointCountsOnceAndEndsTheAttempt) {
  auto a = platform(0, 0);
  auto goal = endPoint(0, -250);
  int home = 0, closed = 0, won = 0;
  gameLogic.endPointsComplete = [&](int n) { home += n; };
  goal->closePortal = [&](LevelObject&, LevelObject&) { ++closed; };
  a->functionOnWin = [&](LevelObject&, LevelObject&) { ++won; };
  gameVars.runCount = 2;
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));

  // 100 px short of the end point the hero punches into it.
  ASSERT_TRUE(harness.stepUntil([&] { return hero->playerBody->headingForGoal; }, 60));
  harness.step();
  EXPECT_NEAR(speedOf(*hero), 1200, 1);
  ASSERT_TRUE(harness.stepUntil([&] { return hero->completed; }, 30));
  EXPECT_EQ(home, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(won, 1);
  EXPECT_FALSE(hero->portalOpen());
  ASSERT_TRUE(hero->completedPos);
  EXPECT_DOUBLE_EQ(hero->completedPos->y, -250);
  EXPECT_EQ(gameVars.recordings.size(), 1u);

  // The fly-out leaves and re-enters the end point; nothing counts twice.
  harness.runFor(4500);
  hero->hitPortal(*goal);
  EXPECT_EQ(home, 1);
  EXPECT_EQ(closed, 1);
  // The lightning jump ends in the end point, hidden.
  EXPECT_NEAR(hero->y(), -250, 0.5);
  EXPECT_FALSE(hero->isVisible());

  // Nothing kills a hero that has won, and no drift timer is left to try.
  hero->die(false, false);
  hero->drift();
  harness.runFor(1000);
  EXPECT_FALSE(hero->isDead);
}

TEST_F(HeroLevel, AnEndPointOfAnotherColourIsPassedThrough) {
  auto a = platform(0, 0);
  auto goal = endPoint(0, -200);
  goal->num = 2;
  int home = 0;
  gameLogic.endPointsComplete = [&](int n) { home += n; };
  auto hero = spawnOn(a);
  hero->hitPortal(*goal);
  EXPECT_EQ(home, 0);
  EXPECT_TRUE(hero->portalOpen());
  EXPECT_FALSE(hero->completed);
}

TEST_F(HeroLevel, OnTheRunsLastLevelTheHeroOnlyTurnsUpright) {
  auto a = platform(0, 0);
  // Along the launch at -60 degrees, so the hero arrives turned by 30.
  auto goal = endPoint(134, -250);
  gameVars.runCount = 5;
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-60)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->completed; }, 90));
  EXPECT_NEAR(hero->rotation(), 30, 0.01);
  const float y = hero->y();
  harness.runFor(4200);
  EXPECT_NEAR(helperFunctions::smallestAngleDiff(helperFunctions::absAngle(hero->rotation()), 0), 0, 0.01);
  EXPECT_TRUE(hero->isVisible());
  // Only the 150 px dash: no lightning jump into the end point.
  EXPECT_LT(std::abs(hero->y() - y), 151);
  (void)goal;
}

}  // namespace
