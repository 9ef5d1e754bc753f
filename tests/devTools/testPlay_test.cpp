// Test play of a level: the clock, the measured time and its proposal, the
// rebuilds and the boss's looks, and leaving with the overlays open.
#include <gtest/gtest.h>

#include "devProgram.h"
#include "devTools/testing.h"
#include "foundation/gameVars.h"
#include "foundation/groups.h"
#include "levelObjects/endPoint.h"
#include "playServices/gameLogic.h"

namespace {

using devtoolstest::DevProgramTest;

class TestPlay : public DevProgramTest {
 protected:
  // Test play of level 11 (a hero, platforms and an end point), as the
  // editor's TEST enters it.
  testingLevels::TestPlayPtr startTestPlay(int level = 11) {
    startOnMenu();
    return enterTestPlay(level);
  }
  testingLevels::TestPlayPtr enterTestPlay(int level = 11) {
    gameVars.levelNumber = level;
    gameVars.gotGameboy = 0;
    gameVars.isTestingLevel = true;
    if (gameLogic.startRun) gameLogic.startRun();
    gameVars.gamemode = "play";
    runFlow::enterScene("openTestLevel");
    EXPECT_TRUE(stepUntil([] { return in("testing"); }, 60));
    step(1);
    return testingLevels::current();
  }
  static int bossLevel() {
    for (const auto& o : gameVars.levelObjects)
      if (auto e = std::dynamic_pointer_cast<endPoint::EndPoint>(o)) return e->bossLevel;
    return 0;
  }
};

TEST_F(TestPlay, TheClockWaits750MsAfterEveryBuildAndTheBossWearsOut) {
  auto play = startTestPlay();
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(engine::scenes::exists("levelEditor")) << "test play leaves no editor behind";
  std::vector<int> looks;
  for (int build = 1; build <= 7; ++build) {
    if (build > 1) gameLogic.deathInTesting();
    looks.push_back(bossLevel());
    step(44);  // 733 ms
    EXPECT_EQ(play->watch->getTime(), 0) << "build " << build;
    EXPECT_EQ(play->watch->getFormattedTime(), "00:00:00");
    step(3);
    EXPECT_GT(play->watch->getTime(), 0) << "build " << build;
  }
  EXPECT_EQ(looks, (std::vector<int>{1, 2, 3, 4, 5, 5, 5}));
  EXPECT_EQ(play->builds, 7);
  EXPECT_EQ(gameVars.currentReplayLevel, 8);
}

// A level of a run left from its pause screen: the test play after it
// still has a running clock.
TEST_F(TestPlay, AfterALevelLeftWhilePausedTheClockRuns) {
  startOnMenu();
  ASSERT_TRUE(leaveALevelWhilePaused());
  auto play = enterTestPlay();
  ASSERT_NE(play, nullptr);
  step(60);
  EXPECT_GT(play->watch->getTime(), 0) << "the clock runs";
}

TEST_F(TestPlay, AWinMeasuresWholeCentisecondsLessThePickupAndOpensBothOverlays) {
  auto play = startTestPlay();
  ASSERT_NE(play, nullptr);
  step(50);
  play->watch->setClock(740);  // frames of the clock: just over 12.33 s
  gameVars.gotGameboy = 1;
  gameLogic.winInTesting();
  EXPECT_NEAR(play->measuredSeconds, 10.33, 1e-9);
  ASSERT_NE(play->timeEditor, nullptr);
  ASSERT_NE(play->rankEditor, nullptr);
  EXPECT_NEAR(play->timeEditor->value, 10.8, 1e-9);
  EXPECT_EQ(play->timeEditor->group->parent(), groups::get().gui);
  EXPECT_EQ(play->rankEditor->group->parent(), groups::get().gui);
  EXPECT_EQ(play->controller, nullptr) << "no more aiming";
  const double at = play->watch->getTime();
  step(30);
  EXPECT_EQ(play->watch->getTime(), at) << "the clock stands";

  // The menu button leaves at once and sends nothing.
  tap(float(globals::TL.x) + float(gameVars.buttonGap) + 15, float(globals::TL.y) + float(gameVars.buttonGap) + 15);
  step(5);
  EXPECT_TRUE(in("levelEditor"));
  EXPECT_TRUE(play->isDestroyed());
  EXPECT_FALSE(gameLogic.winInTesting || gameLogic.deathInTesting || gameLogic.loadNextreplayLevel ||
               gameLogic.loadNextMenuLevel);
  EXPECT_EQ(engine::net::pendingCount(), 0);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(TestPlay, TheGameplaySceneReachesTheTimeOverlayThroughItsLink) {
  startOnMenu();
  ASSERT_TRUE(runFlow::openLevelTimeEditor);
  auto parent = engine::Group::create();
  auto close = runFlow::openLevelTimeEditor(11, 3.26, parent);
  ASSERT_EQ(parent->numChildren(), 1);
  EXPECT_EQ(parent->child(1)->name, "levelTimeEditor");
  close();
  EXPECT_EQ(parent->numChildren(), 0);
}

TEST(Proposal, RoundsToTenthsAndAddsHalfASecond) {
  EXPECT_NEAR(saveLevelTime::propose(3.24), 3.7, 1e-12);
  EXPECT_NEAR(saveLevelTime::propose(3.26), 3.8, 1e-12);
  EXPECT_NEAR(saveLevelTime::propose(10.33), 10.8, 1e-12);
  EXPECT_NEAR(saveLevelTime::propose(0), 0.5, 1e-12);
}

}  // namespace
