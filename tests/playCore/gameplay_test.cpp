// The gameplay scene played headless with stub objects: a run level after
// level, the level end, deaths and restarts, leaving for the menus, and the
// rules of the create step.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "foundation/colorSchemes.h"
#include "hero/heroLinks.h"
#include "playCore/gamepad.h"
#include "runFlowFixture.h"

namespace {

using runflowtest::RunFlowTest;
namespace scenes = engine::scenes;

// Plays the gameplay scene frame by frame, with a stub hero that reaches home or dies on command,
// and checks what the scene leaves behind. A run is started through gameLogic.initRun or the
// fixture's startRun; helpers then wait for a level, let its clock run, finish it and tap past its
// end. State passes between levels through gameVars, the gameLogic hooks and playerData, so tests
// that loop over cases reset the scenes and define them again before the next pass. Two plain
// tests check the last-level rule and the time step without any scene.
class GameplayTest : public RunFlowTest {
 protected:
  void SetUp() override {
    RunFlowTest::SetUp();
    // Stand-ins for the scenes a level leaves for, so a test sees which.
    for (const char* name : {"devMenu", "stagingGameover"}) scenes::define(name, scenes::Handlers{});
  }

  void skipTap() { harness.tap(float(globals::C.x), float(globals::C.y)); }
  engine::NodePtr findOnStage(const std::string& name) { return find(engine::stage(), name); }
  // Searches depth first and returns the first match, testing a child's own name before its
  // descendants. The starting group's name is not tested, and a null group gives null.
  static engine::NodePtr find(const engine::GroupPtr& g, const std::string& name) {
    if (!g) return nullptr;
    for (const auto& c : g->children()) {
      if (c->name == name) return c;
      if (c->isGroup())
        if (auto n = find(std::static_pointer_cast<engine::Group>(c), name)) return n;
    }
    return nullptr;
  }
  // Plays the level now shown to its end: the clock runs `playMs`, the
  // hero gets home and the skip is tapped.
  void winLevel(double playMs = 1000) {
    // The time includes the start delay of about 750 ms, so the default of 1000 leaves some 250 ms
    // on the clock. The frame after heroHome() lets the level end put up its tap catcher before
    // the tap comes.
    harness.runFor(playMs);
    heroHome();
    harness.step();
    skipTap();
  }
  // A run playing position `place` (the levels before it skipped).
  void playAt(int place, const std::vector<int>& order) {
    gameLogic.initRun(order, false, false);
    // Set after initRun, so the run begins at this position, and before gotoScene, which builds
    // the level for the position it finds.
    gameVars.runCount = place;
    scenes::gotoScene(gameplay::kSceneName);
    harness.step();
  }
};

TEST_F(GameplayTest, ARunPlaysFiveLevelsThenStoresItsTime) {
  startRun(levels(101, 5));
  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(untilPlaying(place)) << "level " << place;
    // levels(101, 5) gives the levels 101 to 105, so place 3 has to build level 103. A relay that
    // skipped or repeated a level would show here.
    EXPECT_EQ(builtLevel(), 100 + place);
    EXPECT_EQ(gameVars.levelNumber, place);
    winLevel();
  }
  EXPECT_EQ(gameVars.runTimes.size(), 5u);
  harness.runFor(1400);  // the run-end overlay's delay and its wipe
  ASSERT_TRUE(findOnStage(runflowtest::kEndRunName)) << "the end-of-run overlay is open";
  EXPECT_FALSE(findOnStage(gameplay::kSkipPromptName)) << "TAP TO SKIP went when the level end handed over";
  EXPECT_EQ(scene(), gameplay::kSceneName);
  const double best = playerData.getScore("world2run7");
  EXPECT_GT(best, 100) << "five levels of 250 ms each on the clock";
  // The last entry of runTimes is the time of the whole run, and the same value is stored under
  // both the score key and the run key.
  EXPECT_EQ(best, gameVars.runTimes.back());
  EXPECT_EQ(playerData.getRun("w2r7"), best);

  // The overlay goes back to the stage screen's place.
  skipTap();
  ASSERT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 60));
  EXPECT_FALSE(gameplay::current());

  // A slower run leaves the best time alone.
  startRun(levels(101, 5));
  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(untilPlaying(place));
    // A second longer per level than in the first run, far more than frame rounding could hide, so
    // this run is certainly the slower one.
    winLevel(2000);
  }
  harness.runFor(1100);
  EXPECT_GT(gameVars.runTimes.back(), best);
  EXPECT_EQ(playerData.getScore("world2run7"), best);
}

TEST_F(GameplayTest, TheClockStartsAfterTheStartDelayAndStopsAtTheLevelEnd) {
  startRun(levels(101, 5));
  harness.runFor(700);
  EXPECT_FALSE(clock()->isRunning());
  EXPECT_EQ(clock()->getTime(), 0);
  harness.runFor(100);
  EXPECT_TRUE(clock()->isRunning());
  harness.runFor(500);
  heroHome();
  EXPECT_FALSE(clock()->isRunning());
  const double atEnd = clock()->getTime();
  // The clock starts about 750 ms into the level and the hero is home at 700 + 100 + 500 = 1300
  // ms, which leaves 550. The 40 ms allow for a couple of frames of rounding.
  EXPECT_NEAR(atEnd, 550, 40);
  harness.runFor(1000);
  EXPECT_EQ(clock()->getTime(), atEnd);
}

TEST_F(GameplayTest, AnEarlyTapSkipsAtOnceBeforeThePromptShows) {
  startRun(levels(101, 5));
  harness.runFor(1000);
  heroHome();
  harness.runFor(200);
  auto prompt = findOnStage(gameplay::kSkipPromptName);
  ASSERT_TRUE(prompt);
  EXPECT_FALSE(prompt->isVisible());
  skipTap();
  EXPECT_EQ(gameVars.runTimes.size(), 1u) << "the continue step ran at the tap";
  // The catcher goes with the first tap, so a second tap cannot run the continue step again.
  EXPECT_FALSE(findOnStage(gameplay::kSkipCatcherName));
  harness.runFor(650);
  EXPECT_EQ(scene(), gameplay::kSceneName);
  EXPECT_TRUE(untilPlaying(2, 10)) << "the relay follows 700 ms after the continue step";
}

TEST_F(GameplayTest, WithoutASkipTheLevelEndGoesOnByItselfAfterFiveSeconds) {
  startRun(levels(101, 5));
  harness.runFor(1000);
  heroHome();
  harness.runFor(1550);
  ASSERT_TRUE(findOnStage(gameplay::kSkipPromptName));
  EXPECT_TRUE(findOnStage(gameplay::kSkipPromptName)->isVisible()) << "TAP TO SKIP shows after 1500 ms";
  // 1550 + 3400 = 4950 ms after the hero is home, just short of the automatic step at 5000; the
  // next 100 ms carry it past.
  harness.runFor(3400);
  EXPECT_TRUE(gameVars.runTimes.empty());
  harness.runFor(100);
  EXPECT_EQ(gameVars.runTimes.size(), 1u);
  EXPECT_TRUE(untilPlaying(2, 60));
}

TEST_F(GameplayTest, AnyControllerButtonSkipsTheLevelEnd) {
  // Connected before the run starts, so the controller is already known when the level is built. Y
  // is used because any button has to do, not just the one that confirms.
  harness.connectController();
  startRun(levels(101, 5));
  harness.runFor(1000);
  heroHome();
  harness.step();
  harness.pressButton("buttonY");
  EXPECT_EQ(gameVars.runTimes.size(), 1u);
  EXPECT_TRUE(untilPlaying(2, 60));
}

TEST_F(GameplayTest, ParIsTheLevelTimeAgainstTheRecordedSecondsLessThePickupBonus) {
  struct Case {
    double clockUnits;  // 60 a second
    int pickups;
    int score;  // 2 parred, 1 finished
    const char* par = "1";
  };
  // Without a par time the level counts against the bar's 99 s.
  for (Case c : {Case{60, 0, 2}, Case{61, 0, 1}, Case{180, 1, 2}, Case{181, 1, 1}, Case{98 * 60, 0, 2, ""},
                 Case{100 * 60, 0, 1, ""}, Case{98 * 60, 0, 2, "none"}}) {
    setLevel(101, {runflowtest::objectRecord("player1")}, c.par);
    startRun(levels(101, 5));
    gameVars.gotGameboy = c.pickups;
    // Set while the start delay still runs, so the clock is not yet counting and the reading stays
    // exactly as given.
    clock()->setClock(c.clockUnits);
    heroHome();
    harness.step();
    skipTap();
    ASSERT_EQ(gameVars.runScores.size(), 1u);
    EXPECT_EQ(gameVars.runScores[0], c.score)
        << c.clockUnits << " units, " << c.pickups << " pickups, par \"" << c.par << "\"";
    // The reset drops the scene definitions too, so they have to be made again before the next
    // case can start a run.
    scenes::reset();
    runflowtest::defineScenes();
  }
}

TEST_F(GameplayTest, ADeathRestartsTheRunFromItsFirstLevel) {
  startRun(levels(101, 5));
  ASSERT_TRUE(untilPlaying(1));
  winLevel();
  ASSERT_TRUE(untilPlaying(2));
  harness.runFor(1000);
  heroDies();
  ASSERT_TRUE(findOnStage(runflowtest::kGameoverName)) << "the game-over overlay is shown";
  const auto oldClock = clock();

  skipTap();  // the touch ends on the overlay
  ASSERT_TRUE(untilNewLevel(1, 120));
  // The death came on the second level, yet level 101 is built, and the time of the finished first
  // level is gone from runTimes as well.
  EXPECT_EQ(builtLevel(), 101);
  EXPECT_EQ(gameVars.levelNumber, 1);
  EXPECT_TRUE(gameVars.runTimes.empty());
  EXPECT_NE(clock(), oldClock);
  EXPECT_FALSE(findOnStage(runflowtest::kGameoverName));
  // Longer than the start delay of about 750 ms, so the clock of the restarted level should be
  // counting by now.
  harness.runFor(800);
  EXPECT_TRUE(clock()->isRunning());
}

TEST_F(GameplayTest, ATapRightAfterTheDeathRestartsBeforeAnyOverlay) {
  startRun(levels(101, 5));
  harness.runFor(1000);
  // Calls the hook for the moment of death alone, without the later step that shows the overlay,
  // which leaves room for a tap in between.
  levelObject::call(gameLogic.atDeath);
  harness.runFor(100);
  skipTap();
  EXPECT_TRUE(gameVars.skippedGameover);
  // The hero's own call 1000 ms after the death comes while the wipe runs.
  harness.runFor(150);
  // Copied before the call, so the function stays alive even if the restart clears or replaces the
  // hook while it runs.
  auto late = gameLogic.death;
  levelObject::call(late);
  EXPECT_FALSE(findOnStage(runflowtest::kGameoverName));
  ASSERT_TRUE(untilNewLevel(1, 120));
  EXPECT_EQ(gameVars.runTimes.size(), 0u);
  EXPECT_FALSE(findOnStage(runflowtest::kGameoverName));
}

// Until the game-over overlay takes the controller, any button restarts.
TEST_F(GameplayTest, AControllerButtonBeforeTheGameOverRestarts) {
  harness.connectController();
  startRun(levels(101, 5));
  harness.runFor(1000);
  levelObject::call(gameLogic.atDeath);
  harness.runFor(500);
  harness.pressButton("buttonB");
  EXPECT_TRUE(untilNewLevel(1, 120));
  EXPECT_FALSE(findOnStage(runflowtest::kGameoverName));
}

TEST_F(GameplayTest, FromTheFourthLevelTheStagedGameOverFollowsUnlessARestartCameFirst) {
  struct Case {
    int place;
    bool tapAt1800;
    const char* sceneAfter;
  };
  // From position 4 the staged scene takes over within 2500 ms of the death, but later than 1800
  // ms, since a tap at that moment still wins. At position 3 the game-over overlay stays inside
  // the gameplay scene.
  for (Case c : {Case{3, false, gameplay::kSceneName}, Case{4, false, "stagingGameover"},
                 Case{4, true, gameplay::kSceneName}}) {
    playAt(c.place, levels(101, 5));
    harness.runFor(1000);
    heroDies();
    if (c.tapAt1800) {
      harness.runFor(1800);
      skipTap();
    }
    harness.runFor(2500);
    EXPECT_EQ(scene(), c.sceneAfter) << "level " << c.place << (c.tapAt1800 ? " with a tap" : "");
    if (c.tapAt1800) {
      // The tap restarted the whole run, not the fourth level.
      EXPECT_EQ(gameVars.runCount, 1);
    }
    scenes::reset();
    runflowtest::defineScenes();
    for (const char* name : {"devMenu", "stagingGameover"}) scenes::define(name, scenes::Handlers{});
  }
}

TEST_F(GameplayTest, WithoutAStagedGameOverTheFourthLevelsDeathLandsOnTheMenu) {
  // Defining just the run-flow scenes again takes away the staged game-over that SetUp had added,
  // so the level has to fall back to the menu.
  scenes::reset();
  runflowtest::defineScenes();
  playAt(4, levels(101, 5));
  harness.runFor(1000);
  heroDies();
  harness.runFor(2500);
  EXPECT_EQ(scene(), runFlow::kMenuScene) << "not a game-over overlay left up for ever";
  EXPECT_FALSE(findOnStage(runflowtest::kGameoverName));
}

TEST_F(GameplayTest, TheEndOfRunIsFasterWithNoBestAndNotWhenSlowerThanTheStoredSplit) {
  std::vector<bool> faster;
  // Notes the flag of each request and returns no overlay, so nothing is opened that could be
  // tapped away; the loop resets the scenes itself.
  gui::openEndRunOverlay = [&](const gui::EndRunRequest& r) {
    faster.push_back(r.highScore);
    return std::shared_ptr<gui::EndRunOverlay>();
  };
  // The first pass has no best to compare with and stores its splits. playerData survives the
  // scene reset, so the slower second pass is measured against them.
  for (double playMs : {250.0, 2000.0}) {
    startRun(levels(101, 5));
    for (int place = 1; place <= 5; ++place) {
      ASSERT_TRUE(untilPlaying(place)) << "level " << place;
      winLevel(playMs);
    }
    harness.runFor(1400);
    scenes::reset();
    gameplay::define();
  }
  EXPECT_EQ(faster, (std::vector<bool>{true, false})) << "no best yet, then slower than the stored split";
  // The hook is global and its function refers to the local vector, so leaving it in place would
  // let a later test write to a vector that no longer exists.
  gui::openEndRunOverlay = nullptr;
}

TEST_F(GameplayTest, AHardcoreLevelWhosePickupStayedBehindEndsThePickupStreak) {
  for (bool taken : {false, true}) {
    gameVars.activeWorld = 3;
    gameVars.activeRun = 12;  // the stage's hardcore run
    gameLogic.initRun(levels(101, 50), false, false);
    ASSERT_TRUE(gameVars.hardcoreMode);
    // Set after initRun and before the scene is built, because the strip takes its first look from
    // this count.
    gameVars.gotGameboy = 1;  // every pickup so far: the streak is lit
    scenes::gotoScene(gameplay::kSceneName);
    harness.step();
    ASSERT_TRUE(untilPlaying(1));
    auto strip = gameplay::current()->hardcoreStrip;
    ASSERT_TRUE(strip && strip->pickupIcon);
    ASSERT_TRUE(strip->pickupIcon->isVisible());
    gameVars.levelHasGameboy = 1;  // this level has a pickup, built when one had been taken
    // With one pickup taken earlier and one in this level, a count of 2 keeps the streak and a
    // count still at 1 ends it.
    gameVars.gotGameboy = taken ? 2 : 1;
    heroHome();
    harness.runFor(500);
    EXPECT_EQ(gameVars.hardcoreIsGameboyed, taken) << (taken ? "taken" : "missed");
    EXPECT_EQ(strip->pickupIcon->isVisible(), taken) << (taken ? "taken" : "missed");
    scenes::reset();
    gameplay::define();
  }
}

TEST_F(GameplayTest, DyingInsideTheFirstSecondOfTheRunUnlocksItsAchievement) {
  for (double units : {54.0, 60.0}) {
    // Cleared for each pass; otherwise the unlock from the 54 unit pass would still be there when
    // the 60 unit pass checks for its absence.
    playerData.achievements.clear();
    startRun(levels(101, 5));
    harness.runFor(800);  // the clock is running
    clock()->setClock(units);
    heroDies();
    // The limit is strict: 54 units are 0.9 s and unlock it, while 60 units are exactly one second
    // and do not.
    EXPECT_EQ(playerData.achievements.has("dieUnderOneSecond"), units < 60) << units << " units";
    scenes::reset();
    runflowtest::defineScenes();
  }
}

TEST_F(GameplayTest, TheBackKeyDuringTheStartDelayLeavesWithoutStartingTheClock) {
  struct Case {
    bool fromDevMenu;
    const char* menu;
  };
  for (Case c : {Case{false, runFlow::kMenuScene}, Case{true, "devMenu"}}) {
    gameVars.fromDevMenu = c.fromDevMenu;
    startRun(levels(101, 5));
    harness.runFor(300);
    globals::runBackButton();
    harness.step(2);
    EXPECT_EQ(scene(), c.menu);
    // The start delay would have ended about 450 ms into this wait, so a clock still at 0 shows
    // that the pending start went with the level.
    harness.runFor(1000);
    EXPECT_FALSE(clock()->isRunning());
    EXPECT_EQ(clock()->getTime(), 0);
    gameVars.fromDevMenu = false;
  }
}

// Leaving during the level end's first 1.5 s: nothing of the level end runs
// afterwards, and nothing the level installed can be called.
TEST_F(GameplayTest, LeavingDuringTheLevelEndStopsItAndRemovesEveryHook) {
  startRun(levels(101, 5));
  harness.runFor(1000);
  heroHome();
  // At 500 ms the prompt (1500 ms) and the automatic step (5000 ms) are both still waiting, so
  // leaving has to cancel them.
  harness.runFor(500);
  globals::runBackButton();
  harness.step(2);
  ASSERT_EQ(scene(), runFlow::kMenuScene);
  EXPECT_FALSE(findOnStage(gameplay::kSkipCatcherName));

  // These hooks share one type and can be checked in a loop; the ones below differ in type and are
  // checked one by one. A hook left behind could be called after its level is gone.
  for (auto* hook : {&gameLogic.globalPause, &gameLogic.atDeath, &gameLogic.startDeath, &gameLogic.death,
                     &gameLogic.retryLevel, &gameLogic.endOfLevel, &gameLogic.retryRun, &gameLogic.restart})
    EXPECT_FALSE(*hook);
  EXPECT_FALSE(gameLogic.backToMenu);
  EXPECT_FALSE(gameLogic.changeGameState);
  EXPECT_FALSE(globals::backButtonFunction);
  EXPECT_FALSE(controller::showPauseScreen);
  EXPECT_FALSE(heroLinks::aimAngle);
  EXPECT_EQ(gameLogic.levelCompleteTimer, 0);
  EXPECT_EQ(gameLogic.levelEndTimer, 0);

  // Goes past the 5000 ms at which the automatic step would have run.
  harness.runFor(6000);
  EXPECT_EQ(scene(), runFlow::kMenuScene) << "the automatic advance was cancelled";
  EXPECT_TRUE(gameVars.runTimes.empty());
  EXPECT_EQ(groups::get().globalGroup, nullptr);
}

TEST_F(GameplayTest, WhileALevelPlaysTheHeroReadsTheAimAngleThroughItsLink) {
  startRun(levels(101, 5));
  ASSERT_TRUE(untilPlaying(1));
  // The link reads the angle anew at each call, so a change shows at once, and after the reset it
  // passes on that there is no angle.
  controller::angle = 30;
  EXPECT_EQ(heroLinks::aim(), 30);
  controller::angle.reset();
  EXPECT_FALSE(heroLinks::aim());
}

TEST_F(GameplayTest, LeavingAPausedLevelLeavesNoVeilAndNoPause) {
  startRun(levels(101, 5));
  harness.runFor(1000);
  gameLogic.globalPause();
  // Called after globalPause, so the flag handed to the pause screen is the new one.
  controller::showPauseScreen(gameLogic.isPaused);
  EXPECT_TRUE(gameLogic.isPaused);
  EXPECT_FALSE(gameVars.isPlaying);
  EXPECT_EQ(events, (std::vector<std::string>{"pause"}));
  ASSERT_TRUE(pauseScreen::instance());

  globals::runBackButton();
  harness.step(2);
  EXPECT_EQ(scene(), runFlow::kMenuScene);
  EXPECT_FALSE(pauseScreen::instance());
  EXPECT_FALSE(gameLogic.isPaused);
  EXPECT_TRUE(gameVars.isPlaying) << "whatever is built next plays";

  startRun(levels(101, 5));
  EXPECT_TRUE(gameVars.isPlaying) << "the next level plays unpaused";
}

TEST_F(GameplayTest, TheGamesLastLevelHasNoSkipAndEndsInTheCredits) {
  // Stage 5, run 10 and the fifth level together make it the last level of the game, so all three
  // are set before the scene is built.
  gameVars.activeWorld = 5;
  gameVars.activeRun = 10;
  scenes::define("creditsGameplayScene", scenes::Handlers{});
  playAt(5, levels(101, 5));
  EXPECT_TRUE(gameVars.isLastLevel);
  harness.runFor(1000);
  heroHome();
  harness.step();
  EXPECT_FALSE(findOnStage(gameplay::kSkipCatcherName));
  skipTap();
  EXPECT_TRUE(gameVars.runTimes.empty()) << "a tap does not skip the last level's end";
  harness.runFor(5000);
  EXPECT_EQ(gameVars.runTimes.size(), 1u);
  EXPECT_GT(playerData.getScore("world5run10"), 0) << "the best time is stored all the same";
  // After the automatic step the ending takes over 6 s more: at this point the veil is up and the
  // gameplay scene still shows, and the credits come within the next 600 ms.
  harness.runFor(1000 + 5000);
  EXPECT_EQ(scene(), gameplay::kSceneName);
  EXPECT_TRUE(findOnStage(gameplay::kEndingVeilName));
  EXPECT_FALSE(findOnStage(runflowtest::kEndRunName));
  harness.runFor(600);
  EXPECT_EQ(scene(), "creditsGameplayScene");
}

TEST(LastLevelOfTheGame, OnlyStageFiveRunTenLevelFive) {
  struct Case {
    int world, run, runCount;
    bool last;
  };
  // Each row after the first breaks the rule in one place or in run 12, which has 50 levels:
  // neither its fifth nor its fiftieth level counts. With no stage and run chosen the answer is
  // no.
  for (Case c : {Case{5, 10, 5, true}, Case{5, 10, 4, false}, Case{5, 12, 5, false}, Case{5, 12, 50, false},
                 Case{4, 10, 5, false}})
    EXPECT_EQ(gameplay::isLastLevelOfGame(c.world, c.run, c.runCount), c.last)
        << c.world << "/" << c.run << "/" << c.runCount;
  EXPECT_FALSE(gameplay::isLastLevelOfGame(std::nullopt, std::nullopt, 5));
}

TEST(TimeStep, FollowsTheGraphicsLevelAndTheGameSpeedSetting) {
  struct Case {
    int graphicLevel;
    bool android;
    std::optional<double> setting;
    bool timeBased;
    double speed, stepSeconds;
  };
  // At graphics level 2 or on Android the step follows real time and the setting is ignored.
  // Otherwise setting 3 gives full speed, 2 gives 0.9 and a step of 0.9 / 60 = 0.015 s, and 1
  // gives 0.75 and 0.75 / 60 = 1 / 80 = 0.0125 s. The unknown setting 7 behaves like 2.
  for (Case c : {Case{2, false, 1, true, 0.9, 0}, Case{3, true, 1, true, 0.9, 0}, Case{3, false, 3, false, 1, 0},
                 Case{3, false, 2, false, 0.9, 0.9 / 60}, Case{3, false, 1, false, 0.75, 1.0 / 80},
                 Case{3, false, 7, false, 0.9, 0.9 / 60}}) {
    auto t = gameplay::timeStepFor(c.graphicLevel, c.android, c.setting, 0.9);
    EXPECT_EQ(t.timeBased, c.timeBased) << c.graphicLevel << " " << c.android << " " << c.setting.value_or(0);
    EXPECT_DOUBLE_EQ(t.gameSpeed, c.speed);
    EXPECT_NEAR(t.stepSeconds, c.stepSeconds, 1e-12);
  }
}

TEST_F(GameplayTest, TheLevelsWorldStepsAsTheSettingsSay) {
  globals::gameSettings.graphicLevel = 2;
  playerData.settings.set("gameSpeed", 1);
  startRun(levels(101, 5));
  EXPECT_TRUE(engine::physics::isTimeBased());
  EXPECT_EQ(gameVars.gameSpeed, 1) << "the setting has no effect at graphics level 2";

  scenes::reset();
  runflowtest::defineScenes();
  // The saved game speed of 1 is unchanged from above; raising the graphics level is what makes it
  // count, as the speed of 0.75 shows.
  globals::gameSettings.graphicLevel = 3;
  startRun(levels(101, 5));
  EXPECT_FALSE(engine::physics::isTimeBased());
  EXPECT_DOUBLE_EQ(gameVars.gameSpeed, 0.75);
  engine::frame::FrameInfo frame;
  frame.fps = 60;
  frame.deltaMs = 1000.0 / 60;
  EXPECT_NEAR(engine::physics::stepLengthFor(frame), 1.0 / 80, 1e-9);
  EXPECT_EQ(engine::physics::positionIterations(), gameplay::kPositionIterations);
}

TEST_F(GameplayTest, AHardcoreLevelTakesTheColoursOfItsGroupOfFive) {
  const auto& names = colorSchemes::levelSchemeNames();
  ASSERT_GE(names.size(), 3u);
  gameVars.activeRun = 12;
  // The two groups get different schemes, so picking the wrong one would show.
  gameVars.worldRunData[2][1].color = names[1];
  gameVars.worldRunData[2][2].color = names[2];
  gameLogic.initRun(levels(101, 50), false, false);
  // Position 7 lies in the second group of five (6 to 10), so the colours come from run entry 2.
  // The boundary is between 5, which gives 1, and 6, which gives 2.
  gameVars.runCount = 7;
  scenes::gotoScene(gameplay::kSceneName);
  EXPECT_TRUE(gameVars.hardcoreMode);
  EXPECT_EQ(colorSchemes::getScheme(), names[2]);
  EXPECT_FALSE(gameVars.isLastLevel);
  EXPECT_EQ(gameplay::hardcoreSchemeRun(5), 1);
  EXPECT_EQ(gameplay::hardcoreSchemeRun(6), 2);
  // A global flag, put back so that later tests do not start in hardcore mode.
  gameVars.hardcoreMode = false;
}

TEST_F(GameplayTest, EveryLevelPlayedIsCounted) {
  // Removed so that counting starts from nothing. The count is already 1 before the first level is
  // won, so a level counts when it starts, not when it is finished.
  playerData.settings.remove("playedLevels");
  startRun(levels(101, 5));
  EXPECT_EQ(playerData.settings.number("playedLevels"), 1);
  winLevel();
  ASSERT_TRUE(untilPlaying(2));
  EXPECT_EQ(playerData.settings.number("playedLevels"), 2);
}

}  // namespace
