// The game-over overlay over the real gameplay scene: the live form after a
// death, the staged form that follows from the fourth level, the hardcore
// count, the retries and the ways back to the stage screen; and the two run
// ends the play core hands to the results (the game's last run, a hardcore
// run).
#include "engine/core/stage.h"
#include "engine/time/tweens.h"
#include "foundation/sounds.h"
#include "results/shareGameplay.h"
#include "resultsFixture.h"

namespace {

using resultstest::ResultsTest;
namespace scenes = engine::scenes;

// Tests reach the overlay in two ways: through a real death with dieAt(), or by showing it or
// entering the staged scene directly after setting gameVars by hand.
class GameoverTest : public ResultsTest {
 protected:
  // Dies on run position `place` and waits for the live overlay.
  gameover::OverlayPtr dieAt(int place) {
    // The level is played for a second before the hero dies. The result may be null, so callers
    // check it before use.
    playAt(place, levels(101, 5));
    harness.runFor(1000);
    heroDies();
    return gameover::current();
  }
};

TEST_F(GameoverTest, FromTheFourthLevelTheStagedFormFollowsWithTheSamePhrase) {
  // The same wait is run on both sides of the rule: position 4 must move on to the staged scene
  // and position 2 must stay in the level.
  for (int place : {4, 2}) {
    SCOPED_TRACE(place);
    // Emptied first, so that the number found after the death was written by this death and not by
    // the pass before.
    gameVars.lastDeathNum.reset();
    auto live = dieAt(place);
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(live->staged);
    EXPECT_EQ(gameVars.lastDeathNum, live->phraseIndex);
    EXPECT_EQ(live->phrase->text(), gameover::deathPhrase(live->phraseIndex));
    harness.runFor(2100);
    if (place == 4) {
      EXPECT_EQ(scene(), gameover::kStagedScene);
      EXPECT_TRUE(live->isDestroyed()) << "the level's teardown took it";
      auto staged = gameover::current();
      ASSERT_NE(staged, nullptr);
      EXPECT_TRUE(staged->staged);
      // The live overlay is gone by now, so the phrase has to be carried over the scene change
      // rather than drawn anew.
      EXPECT_EQ(staged->phraseIndex, live->phraseIndex);
      EXPECT_TRUE(staged->prompt->isVisible()) << "the staged prompt shows at once";
      ASSERT_NE(shareGameplay::current(), nullptr) << "the death-moment preview over it";
      EXPECT_EQ(staged->preview, shareGameplay::current());
      EXPECT_EQ(staged->pad, nullptr) << "its navigation waits for the preview";
    } else {
      EXPECT_EQ(scene(), gameplay::kSceneName);
      EXPECT_EQ(gameover::current(), live) << "levels 1 to 3 keep the live overlay";
    }
    // Leaves for the menu so the next pass does not start with this overlay or preview still open.
    scenes::gotoScene(runFlow::kMenuScene);
    harness.step(2);
  }
}

TEST_F(GameoverTest, TheLiveFormDropsInAndItsPromptBlinksFromASecond) {
  auto o = dieAt(2);
  ASSERT_NE(o, nullptr);
  const float restY = float(globals::C.y);
  // No time has passed since the death, so these checks see the start of the animation.
  EXPECT_LT(o->panels[2]->y(), restY - 100) << "the front panel waits above the screen";
  EXPECT_LT(o->bigX->getProp(engine::Prop::alpha), 0.1f);
  EXPECT_FALSE(o->prompt->isVisible());
  // The waits add up: the panels rest by 420 ms, the buttons are in by 620, the prompt shows at
  // 1040 and its blink has hidden it at 1540.
  harness.runFor(420);
  for (const auto& p : o->panels) EXPECT_FLOAT_EQ(p->y(), restY);
  EXPECT_FLOAT_EQ(o->bigX->getProp(engine::Prop::alpha), 1.0f);
  harness.runFor(200);
  EXPECT_FLOAT_EQ(o->buttons.menu->getProp(engine::Prop::alpha), 1.0f);
  EXPECT_FALSE(o->buttons.replay->disabled);
  EXPECT_FALSE(o->buttons.share->disabled);
  EXPECT_FALSE(o->prompt->isVisible());
  harness.runFor(420);
  EXPECT_TRUE(o->prompt->isVisible());
  EXPECT_EQ(o->prompt->text(), "TAP TO RETRY");
  harness.runFor(500);
  EXPECT_FALSE(o->prompt->isVisible());
}

// The live form's share button leaves the level for the staged form with
// the preview open over it; when the preview closes the staged overlay
// builds its navigation.
TEST_F(GameoverTest, TheLiveShareButtonOpensThePreviewOverTheStagedForm) {
  // Needed for the later check on the pad: without a controller it would stay null for another
  // reason. It is a global, so it is reset at the end.
  globals::Platform.hasController = true;
  auto live = dieAt(2);
  ASSERT_NE(live, nullptr);
  // Lets the buttons come in before one is pressed.
  harness.runFor(600);
  press(live->buttons.share);
  harness.step(3);
  EXPECT_EQ(scene(), gameover::kStagedScene);
  EXPECT_TRUE(live->isDestroyed());
  auto staged = gameover::current();
  ASSERT_NE(staged, nullptr);
  EXPECT_TRUE(staged->staged);
  auto preview = shareGameplay::current();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(staged->preview, preview);
  EXPECT_EQ(staged->pad, nullptr);
  // Closing the preview is what sets off the navigation, which then has two steps to appear.
  preview->close();
  harness.step(2);
  EXPECT_TRUE(preview->isDestroyed());
  ASSERT_NE(staged->pad, nullptr);
  EXPECT_EQ(staged->pad->confirmTarget(), engine::NodePtr(staged->backPanel));
  globals::Platform.hasController = false;
}

TEST_F(GameoverTest, AHardcoreDeathCountsTheLevelsDoneAndBlinksANewHighscore) {
  for (bool best : {true, false}) {
    SCOPED_TRACE(best);
    gameVars.hardcoreMode = true;
    // The count includes the level being played, so 13 means 12 finished, and both the text and
    // the bar show 12.
    gameVars.runCount = 13;
    gameVars.hardcoreHighScore = best;
    auto o = gameover::show();
    EXPECT_EQ(o->count->text(), "12 / 50");
    ASSERT_NE(o->bar, nullptr);
    EXPECT_EQ(o->bar->level(), 12);
    EXPECT_FLOAT_EQ(o->bigX->xScale(), gameover::kHardcoreXScale);
    EXPECT_FALSE(o->newHighscore->isVisible());
    // The label blinks, so a single look could fall in a gap. Counting over 60 frames tells a
    // blink from a label that stays hidden, where the count must be 0.
    int shown = 0;
    for (int f = 0; f < 60; ++f) {
      harness.step();
      if (o->newHighscore->isVisible()) ++shown;
    }
    EXPECT_EQ(shown > 0, best);
    EXPECT_EQ(o->newHighscore->isVisible(), best) << "the blink ends shown";
    // Shown directly rather than by a scene, so the test removes it before the next pass shows
    // another.
    o->destroy();
  }
}

TEST_F(GameoverTest, ALiveTapRetriesTheRunAndTheMenuButtonLeavesTheLevel) {
  auto o = dieAt(3);
  ASSERT_NE(o, nullptr);
  tapCentre();
  // The death was at position 3, but the retry starts the whole run again, so position 1 with
  // level 101 is expected.
  ASSERT_TRUE(untilNewLevel(1, 120));
  EXPECT_EQ(builtLevel(), 101);
  EXPECT_TRUE(o->isDestroyed());

  // A second death, because the retry has used up the first overlay. This one sits over a running
  // level, which the menu button must also take down.
  o = dieAt(2);
  ASSERT_NE(o, nullptr);
  press(o->buttons.menu);
  ASSERT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 30));
  EXPECT_TRUE(o->isDestroyed());
  EXPECT_FALSE(gameplay::current());
}

TEST_F(GameoverTest, AStagedRetryReplaysTheAttemptsOwnLevels) {
  struct Case {
    bool tutorial;
    std::vector<int> order;
  };
  // Gives the tutorial's five ids minimal levels, a player on a platform with the end point above,
  // so that the retry has something to build.
  for (int id = 468; id <= 472; ++id)
    setLevel(id, {runflowtest::objectRecord("player1", 0, 0), runflowtest::objectRecord("shortPlatform", 0, 40),
                  runflowtest::objectRecord("endPoint1", 0, -200)});
  // The tutorial order differs from the run's own record: a retry that went by the record would
  // build level 106, where 468 is expected. The second case has the order that matches the record.
  for (const Case& c : {Case{true, levels(468, 5)}, Case{false, levels(106, 5)}}) {
    SCOPED_TRACE(c.tutorial);
    gameVars.activeWorld = 1;
    gameVars.activeRun = 2;  // its record: levels 106 to 110, no colour
    gameVars.tutorialMode = c.tutorial;
    gameVars.levelOrder = c.order;
    // A leftover flip and, below, a scheme other than the default, so that the checks after the
    // retry see both being replaced.
    gameVars.flippage[1] = {-1, 1};
    colorSchemes::setScheme("redBlack01", true);
    // Entered without a death, so the retry has just the state set above to work from.
    scenes::gotoScene(gameover::kStagedScene);
    harness.step();
    tapCentre();
    ASSERT_TRUE(untilPlaying(1));
    EXPECT_EQ(gameVars.levelOrder, c.order);
    EXPECT_EQ(builtLevel(), c.order.front());
    EXPECT_EQ(gameVars.tutorialMode, c.tutorial);
    EXPECT_TRUE(gameVars.flippage.empty());
    EXPECT_EQ(colorSchemes::getScheme(), gameover::kDefaultScheme) << "the run has no colour of its own";
    EXPECT_EQ(gameVars.runID, "w1r2");
  }
}

TEST_F(GameoverTest, AStagedRetryWithoutAStageOrRunLogsAndStays) {
  // With no world there is no run to look up, and the tap has to end in a log line instead of a
  // scene change.
  gameVars.activeWorld.reset();
  scenes::gotoScene(gameover::kStagedScene);
  harness.step();
  tapCentre();
  harness.step(5);
  EXPECT_TRUE(harness.logContains("error - no active run"));
  EXPECT_EQ(scene(), gameover::kStagedScene);
  ASSERT_NE(gameover::current(), nullptr);
}

TEST_F(GameoverTest, TheStagedMenuButtonReachesTheStageScreenWithTheMenuMusic) {
  // Music is switched on so that the change to the menu's mode can be seen at the end.
  globals::gameSettings.musicOn = true;
  auto o = dieAt(4);
  harness.runFor(2100);
  ASSERT_EQ(scene(), gameover::kStagedScene);
  EXPECT_FALSE(gameLogic.backToMenu) << "the level that could lead back is gone";
  // The pointer from the death is to the live overlay, which went with its level; the menu button
  // to press is the staged one's.
  o = gameover::current();
  ASSERT_NE(o, nullptr);
  press(o->buttons.menu);
  ASSERT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 30));
  EXPECT_TRUE(o->isDestroyed());
  EXPECT_EQ(sounds::mode, "menu");
  EXPECT_FALSE(globals::backButtonFunction);

  // The back key does the same.
  scenes::gotoScene(gameover::kStagedScene);
  harness.step();
  globals::runBackButton();
  EXPECT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 30));
}

TEST_F(GameoverTest, WithAControllerTheBackPanelLeadsAndAOnItRetries) {
  harness.connectController();
  globals::Platform.hasController = true;
  auto o = dieAt(2);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->prompt->text(), "PRESS A TO RETRY");
  ASSERT_NE(o->pad, nullptr);
  EXPECT_EQ(o->pad->selectedIndex(), 1);
  // Index 1 is the back panel, where A means retry. Moving off it hides the prompt and moving back
  // shows it, so the prompt is in view just while it is true.
  o->pad->move(gamepad::Direction::up);
  EXPECT_EQ(o->pad->selectedIndex(), 2);
  EXPECT_LT(o->prompt->getProp(engine::Prop::alpha), 0.1f);
  o->pad->move(gamepad::Direction::down);
  EXPECT_EQ(o->prompt->getProp(engine::Prop::alpha), 1.0f);
  harness.pressButton("buttonA");
  EXPECT_TRUE(untilNewLevel(1, 120));
  globals::Platform.hasController = false;
}

TEST_F(GameoverTest, ADeferredNavigationComesTenMillisecondsAfterSetGamepadIfTheOverlayStands) {
  harness.connectController();
  globals::Platform.hasController = true;
  for (bool destroyFirst : {false, true}) {
    // Shown this way the overlay does not build its navigation by itself; that waits for
    // setGamepad().
    auto o = gameover::show(true, true);
    EXPECT_EQ(o->pad, nullptr);
    o->setGamepad();
    // Destroys the overlay while the delayed call is still waiting, which must then build nothing.
    // The three steps below outlast the delay.
    if (destroyFirst) o->destroy();
    harness.step(3);
    EXPECT_EQ(o->pad != nullptr, !destroyFirst);
    if (!destroyFirst) {
      EXPECT_EQ(o->pad->selectedIndex(), 1);
    }
    // In the second pass this is a repeated call, so destroy() has to put up with being called
    // twice.
    o->destroy();
  }
  globals::Platform.hasController = false;
}

TEST_F(GameoverTest, DestroyedAtAnyMomentItLeavesNothingRunning) {
  // Moments spread over the overlay's life, from before the first step to after a second, so
  // different timers and tweens are under way at each.
  for (double at : {0.0, 150.0, 260.0, 1200.0}) {
    SCOPED_TRACE(at);
    gameVars.hardcoreMode = true;
    gameVars.hardcoreHighScore = true;
    gameVars.runCount = 5;
    // Compared with the counts from before the overlay rather than with zero, so timers and tweens
    // that belong to others do not matter.
    const int timers0 = engine::timers::pendingCount(), tweens0 = engine::tweens::runningCount();
    auto o = gameover::show();
    harness.runFor(at);
    o->destroy();
    EXPECT_EQ(engine::timers::pendingCount(), timers0);
    EXPECT_EQ(engine::tweens::runningCount(), tweens0);
    EXPECT_FALSE(results::standing(o->group));
    // Runs on past the removal, so a callback that was missed would fire here, within the test.
    harness.runFor(1500);
  }
}

// ---- the run ends the play core hands over --------------------------------------------------

TEST_F(GameoverTest, TheGamesLastRunStoresItsResultsBeforeTheCredits) {
  gameVars.activeWorld = 5;
  gameVars.activeRun = 10;
  playAt(5, levels(101, 5));
  // Position 5 is being played, so four scores are filled in by hand and the win adds the fifth;
  // the check below expects five twos.
  gameVars.runScores = {2, 2, 2, 2};  // the four levels before, under par
  ASSERT_TRUE(gameVars.isLastLevel);
  harness.runFor(1000);
  heroHome();
  // Long enough for the results to be stored and still short of the credits scene, which is how
  // the test shows the order of the two.
  harness.runFor(5000 + 1100);
  EXPECT_NE(scene(), "creditsGameplayScene");
  EXPECT_EQ(gameVars.runScores, std::vector<int>(5, 2));
  EXPECT_EQ(playerData.pars.getBool("world5run10"), true) << "its pars key, before the credits";
  EXPECT_TRUE(unlocked("parRun"));
  EXPECT_EQ(endRun::current(), nullptr) << "no overlay over the ending";
}

TEST_F(GameoverTest, AHardcoreRunOfStageFiveEndsInTheOverlay) {
  gameVars.activeWorld = 5;
  gameVars.activeRun = 12;
  // Starts on the last of fifty levels, so a single win ends the run and the stored hardcore
  // result is 50.
  playAt(50, levels(101, 50));
  ASSERT_TRUE(gameVars.hardcoreMode);
  winLevel();
  harness.runFor(1000 + 400);
  auto o = endRun::current();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(playerData.settings.getNumber("hardcore5"), 50);
  EXPECT_EQ(o->subHeadline->text(), "HARDCORE CLEAR...");
  EXPECT_EQ(o->aced, gameVars.hardcoreIsParred);
  // Gives the overlay time to reach the point where a tap leads on.
  harness.runFor(4000);
  tapCentre();
  ASSERT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 30));
  EXPECT_TRUE(o->isDestroyed());
  EXPECT_FALSE(gameplay::current());
}

}  // namespace
