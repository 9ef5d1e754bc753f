// The level relay between two levels, and the pause screen.
#include "engine/core/stage.h"
#include "engine/time/tweens.h"
#include "playCore/nextLevel.h"
#include "runFlowFixture.h"

namespace {

using runflowtest::RunFlowTest;
namespace scenes = engine::scenes;

class RelayTest : public RunFlowTest {
 protected:
  // The relay entered as a won level enters it, with the run at `runCount`.
  void enterRelay(int runCount) {
    gameLogic.initRun(levels(101, 5), false, false);
    // Set after initRun and before the scene change, because the relay reads the count on entry
    // and moves it on at once: entered with 2, it leaves 3.
    gameVars.runCount = runCount;
    scenes::gotoScene(nextLevel::kSceneName);
  }
  // Finds the strip by its type among the direct children of the relay's view. The result is null
  // both when the relay has no view and when it shows no ordinary strip, as in a hardcore run.
  map::ProgressStripPtr relayStrip() {
    auto view = scenes::viewOf(nextLevel::kSceneName);
    if (!view) return nullptr;
    for (const auto& c : view->children())
      if (auto s = std::dynamic_pointer_cast<map::ProgressStrip>(c)) return s;
    return nullptr;
  }
};

TEST_F(RelayTest, AfterLevelTwoItMarksBoxThreeAndBuildsTheThirdLevel) {
  enterRelay(2);
  EXPECT_EQ(gameVars.runCount, 3);
  auto strip = relayStrip();
  ASSERT_TRUE(strip);
  // A second strip built from the same run gives the expected arrow position, so the test does not
  // repeat the column sums.
  auto reference = map::create();
  reference->setPositionMarker(3);
  EXPECT_FLOAT_EQ(strip->arrows->x(), reference->arrows->x());
  EXPECT_EQ(scene(), nextLevel::kSceneName);
  // The count and strip are ready at once, but the level is built only after this delay; the extra
  // millisecond makes sure it has passed. The run's levels are numbered from 101, so the third is
  // 103.
  harness.runFor(nextLevel::kEnterGameplayMs + 1);
  EXPECT_EQ(scene(), gameplay::kSceneName);
  EXPECT_EQ(builtLevel(), 103);
  EXPECT_FALSE(scenes::exists(nextLevel::kSceneName)) << "the gameplay scene removed the relay";
}

TEST_F(RelayTest, ARestartComesInAtZeroAndStartsFromTheFirstLevel) {
  // The usual step up by one turns 0 into 1, so a restart needs no separate path to reach the
  // first level.
  enterRelay(0);
  EXPECT_EQ(gameVars.runCount, 1);
  harness.runFor(50);
  EXPECT_EQ(builtLevel(), 101);
}

TEST_F(RelayTest, HeldLevelIsBuiltAgain) {
  // The flag holds the count for a single pass: the relay clears it on entry, so the next relay
  // advances again.
  gameVars.dontAdvanceLevel = true;
  enterRelay(2);
  EXPECT_EQ(gameVars.runCount, 2);
  EXPECT_FALSE(gameVars.dontAdvanceLevel);
  harness.runFor(50);
  EXPECT_EQ(builtLevel(), 102);
}

TEST_F(RelayTest, HardcoreRunShowsTheHardcoreStripInstead) {
  gameVars.hardcoreMode = true;
  enterRelay(7);
  EXPECT_FALSE(relayStrip());
  // gameVars holds the hardcore strip weakly, so it has to be locked, and a null result would mean
  // that no strip is alive.
  auto strip = gameVars.hardcoreMap.lock();
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->count, 7);
  EXPECT_TRUE(strip->fromRelay);
  gameVars.hardcoreMode = false;
}

TEST_F(RelayTest, LeftBeforeItsStepItEntersNothing) {
  enterRelay(1);
  // The relay is left before its delay is over. The pending step must then do nothing, or the
  // player would be pulled from the menu into a level.
  scenes::gotoScene(runFlow::kMenuScene);
  harness.runFor(100);
  EXPECT_EQ(scene(), runFlow::kMenuScene);
}

TEST_F(RelayTest, FreemiumTakesACreditButNeverBelowZero) {
  globals::gameSettings.freemium = true;
  struct Case {
    int credits, after;
  };
  // The first case takes one credit, 3 to 2. The second has none left and must stay at 0 rather
  // than go to -1.
  for (Case c : {Case{3, 2}, Case{0, 0}}) {
    gameVars.playCredits = c.credits;
    gameVars.takeOffCredit = true;
    enterRelay(1);
    EXPECT_EQ(gameVars.playCredits, c.after);
    // The new balance must also reach the player's scores. The fallback of -1 tells a missing
    // entry from a stored 0.
    EXPECT_EQ(playerData.scores.number("credits", -1), c.after);
    EXPECT_FALSE(gameVars.takeOffCredit);
    // Drops the scenes of this case and defines them afresh, so that the next case enters the
    // relay from the same starting point.
    scenes::reset();
    runflowtest::defineScenes();
  }
  globals::gameSettings.freemium = false;
}

class PauseScreenTest : public RunFlowTest {};

TEST_F(PauseScreenTest, ShowsBlinksAndFadesAway) {
  pauseScreen::show(true);
  auto o = pauseScreen::instance();
  ASSERT_TRUE(o);
  EXPECT_EQ(engine::stage()->children().back(), o->group) << "on top of everything";
  EXPECT_EQ(o->title->text(), "PAUSED");
  // The title flips about every 500 ms: shown at 100 ms, hidden at 550 and shown again at 1050.
  // The checks keep clear of the moments when it flips.
  harness.runFor(100);
  EXPECT_FLOAT_EQ(o->veil->alpha(), pauseScreen::kVeilAlpha);
  EXPECT_TRUE(o->title->isVisible());
  harness.runFor(450);
  EXPECT_FALSE(o->title->isVisible());
  harness.runFor(500);
  EXPECT_TRUE(o->title->isVisible());

  // Hiding starts a fade, and the instance is kept until that ends. The local pointer o keeps the
  // overlay alive, so its group and flasher can still be examined afterwards.
  pauseScreen::show(false);
  EXPECT_TRUE(pauseScreen::instance()) << "still fading";
  harness.runFor(100);
  EXPECT_FALSE(pauseScreen::instance());
  EXPECT_TRUE(o->group->isRemoved());
  EXPECT_FALSE(engine::timers::exists(o->titleFlasher));
}

TEST_F(PauseScreenTest, AThirdPressBuildsAFreshOverlayOverOneStillFading) {
  pauseScreen::show(true);
  harness.step();
  pauseScreen::show(false);
  auto fading = pauseScreen::instance();
  harness.step();
  // Showing again during the fade does not revive the old overlay: its group is removed at once
  // and a new instance takes its place.
  pauseScreen::show(true);
  auto fresh = pauseScreen::instance();
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, fading);
  EXPECT_TRUE(fading->group->isRemoved());
  // Long enough for the old fade to have run out. Its ending must not clear the instance, which by
  // now is the fresh overlay.
  harness.runFor(200);
  EXPECT_EQ(pauseScreen::instance(), fresh) << "the old fade does not take the new overlay with it";
  EXPECT_FALSE(fresh->group->isRemoved());
}

TEST_F(PauseScreenTest, ThePauseButtonPausesTheLevelAndShowsTheScreen) {
  startRun(levels(101, 5));
  harness.runFor(1000);
  const double before = clock()->getTime();
  // What the controller's pause button does.
  auto pressPause = [] {
    // The order matters: globalPause flips isPaused first, and the next line copies the new value
    // for the pause screen. The same lambda therefore pauses on the first press and resumes on the
    // second.
    gameLogic.globalPause();
    gameVars.pauseMenu = gameLogic.isPaused;
    controller::showPauseScreen(gameVars.pauseMenu);
  };
  pressPause();
  EXPECT_TRUE(pauseScreen::instance());
  EXPECT_EQ(events, (std::vector<std::string>{"pause"}));
  harness.runFor(1000);
  EXPECT_EQ(clock()->getTime(), before) << "the run clock stands while paused";
  pressPause();
  EXPECT_EQ(events, (std::vector<std::string>{"pause", "resume"}));
  harness.runFor(100);
  EXPECT_FALSE(pauseScreen::instance());
  EXPECT_GT(clock()->getTime(), before);
}

}  // namespace
