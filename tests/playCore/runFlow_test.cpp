// The run operations of gameLogic: starting a run, counting heroes home,
// finishing a run, pausing the objects and the blink of a breaking object.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/platform/fakes.h"
#include "engine/platform/services.h"
#include "engine/physics/physics.h"
#include "engine/time/tweens.h"
#include "foundation/gc.h"
#include "runFlowFixture.h"

namespace {

using runflowtest::RunFlowTest;

// Every field a run owns is dirtied first, so each expectation after initRun proves a reset and
// not a default left by the fixture. The old clock is started and stepped as well, because a clock
// that was merely idle could not show that initRun swaps it for a stopped one.
TEST_F(RunFlowTest, InitRunResetsTheRunAndStartsAStoppedClock) {
  gameVars.deaths = 3;
  gameVars.retries = 2;
  gameVars.levelNumber = 4;
  gameVars.runCount = 4;
  gameVars.runTimes = {100, 200};
  gameVars.runScores = {1, 2};
  gameVars.dead = true;
  gameVars.recordings = {std::make_shared<nlohmann::json>(nlohmann::json::object())};
  gameLogic.startRun();
  auto oldClock = clock();
  oldClock->start();
  harness.step(5);

  gameLogic.initRun(levels(101, 5), false, false);
  EXPECT_EQ(gameVars.levelOrder, levels(101, 5));
  EXPECT_EQ(gameVars.runCount, 1);
  EXPECT_EQ(gameVars.levelNumber, 1);
  EXPECT_EQ(gameVars.deaths, 0);
  EXPECT_EQ(gameVars.retries, 0);
  EXPECT_TRUE(gameVars.runTimes.empty());
  EXPECT_TRUE(gameVars.runScores.empty());
  EXPECT_TRUE(gameVars.recordings.empty());
  EXPECT_FALSE(gameVars.dead);
  EXPECT_EQ(gameVars.gotGameboy, 0);
  // Built from the fixture's activeWorld 2 and activeRun 7.
  EXPECT_EQ(gameVars.runID, "w2r7");
  EXPECT_FALSE(gameVars.hardcoreMode);
  ASSERT_TRUE(clock());
  // oldClock still holds its object, so the new clock cannot reuse that address and the pointer
  // comparison is reliable.
  EXPECT_NE(clock(), oldClock);
  EXPECT_FALSE(clock()->isRunning());
  EXPECT_EQ(clock()->getTime(), 0);
  harness.step(5);
  EXPECT_EQ(clock()->getTime(), 0) << "the new clock waits for the level to start it";
}

TEST_F(RunFlowTest, InitRunOfAStagesHardcoreRunTurnsHardcoreOnAndPreparesGhosts) {
  int ghostInits = 0;
  // The lambda refers to a local of this test; the fixture's TearDown empties links, so it does
  // not carry over into the next one.
  runFlow::links.initGhostData = [&] { ++ghostInits; };
  gameVars.activeWorld = 3;
  gameVars.activeRun = 12;
  // Zero tries marks a fresh start, the case in which the ghosts are prepared. The second initRun
  // below differs only in runTries.
  gameVars.runTries = 0;
  gameLogic.initRun(levels(101, 50), false, false);
  EXPECT_TRUE(gameVars.hardcoreMode);
  EXPECT_TRUE(gameVars.hardcoreIsParred);
  EXPECT_TRUE(gameVars.hardcoreIsGameboyed);
  EXPECT_EQ(gameVars.runID, "w3r12");
  EXPECT_EQ(ghostInits, 1);

  gameVars.runTries = 2;  // a restart after a death keeps the ghosts
  gameLogic.initRun(levels(101, 50), false, false);
  EXPECT_EQ(ghostInits, 1);
}

// runTries decides whether a held retry is kept: 5 and 10 keep it, 4 and 6 lose it. Zero also
// divides by five but must lose it, since no run has failed yet. hasRetry is set again in each
// round because a losing round clears it.
TEST_F(RunFlowTest, HeldRetrySurvivesOnlyEveryFifthFailedRun) {
  struct Case {
    int runTries;
    bool keeps;
  };
  for (Case c : {Case{0, false}, Case{4, false}, Case{5, true}, Case{6, false}, Case{10, true}}) {
    gameVars.runTries = c.runTries;
    gameVars.hasRetry = true;
    gameLogic.initRun(levels(101, 5), false, false);
    EXPECT_EQ(gameVars.hasRetry, c.keeps) << "runTries " << c.runTries;
  }
}

class CompletionTest : public RunFlowTest {
 protected:
  // The two hooks are replaced after the base SetUp, which runs gameLogic.init(), and after
  // initRun. With counters in their place, completing a level changes no scene, and a test can
  // tell which way out was taken.
  void SetUp() override {
    RunFlowTest::SetUp();
    gameLogic.initRun(levels(101, 5), false, false);
    gameLogic.endOfLevel = [this] { ++ends; };
    gameLogic.backToMenu = [this](double, std::function<void()>) { ++menus; };
  }
  // Puts n bare heroes in play, replacing earlier ones. Only their number matters to the
  // completion count; heroObjects keeps them alive for the test.
  void heroes(int n) {
    heroObjects.clear();
    gameVars.players.clear();
    for (int i = 0; i < n; ++i) {
      heroObjects.push_back(LevelObject::create());
      gameVars.players.push_back(heroObjects.back());
    }
  }
  std::vector<LevelObjectPtr> heroObjects;
  int ends = 0, menus = 0;
};

// With two heroes the home count goes 1, 0, 1, 2, so only the fourth call wins. The call with -1
// has to take a hero off again, or the third call would already end the level.
TEST_F(CompletionTest, ALevelIsWonWhenEveryHeroIsHome) {
  heroes(2);
  gameLogic.endPointsComplete(1);
  EXPECT_FALSE(gameVars.levelWon);
  gameLogic.endPointsComplete(-1);  // jumped off an object of its own colour
  gameLogic.endPointsComplete(1);
  EXPECT_FALSE(gameVars.levelWon);
  EXPECT_EQ(ends, 0);
  gameLogic.endPointsComplete(1);
  EXPECT_TRUE(gameVars.levelWon);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(gameVars.levelNumber, 2);
}

// Fewer levels loaded than the run holds: the run's last level still ends
// the level (and so the run), it never drops the player back to the menu.
TEST_F(CompletionTest, TheRunsLastLevelReachesTheLevelEndWhateverIsLoaded) {
  heroes(1);
  gameVars.levelData.clear();
  setLevel(101, {});
  // Level 5 of 5 with a single level loaded: a check against the loaded count would take the run
  // for finished and open the menu.
  gameVars.levelNumber = 5;
  gameLogic.endPointsComplete(1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(gameVars.levelNumber, 6);

  // Past the run (nothing plays a sixth level of a five-level run): the menu.
  gameVars.playersHome = 0;
  // The home count was put back to zero so that this call again brings one hero of one home.
  // levelNumber is now 6, past the five levels of the order.
  gameLogic.endPointsComplete(1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(menus, 1);
}

TEST_F(CompletionTest, TestPlayEndsTheLevelWithoutCountingLevels) {
  heroes(1);
  gameVars.isTestingLevel = true;
  gameVars.levelNumber = 3;
  gameLogic.endPointsComplete(1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(gameVars.levelNumber, 3);
}

// The last case is the one a bare comparison of two optionals gets wrong, as two empty optionals
// compare equal.
TEST(ColoursMatch, OnlyTwoSetNumbersThatAgree) {
  EXPECT_TRUE(coloursMatch(2, 2));
  EXPECT_FALSE(coloursMatch(2, 3));
  EXPECT_FALSE(coloursMatch(std::nullopt, 2));
  EXPECT_FALSE(coloursMatch(2, std::nullopt));
  EXPECT_FALSE(coloursMatch(std::nullopt, std::nullopt)) << "no colour on either side is no match";
}

class EndRunTest : public RunFlowTest {
 protected:
  // Both the network's signedIn and the gc login flag are set, so a missing submit in a test comes
  // from the run and not from a signed-out player. The test keeps net to read back what was
  // recorded.
  void SetUp() override {
    RunFlowTest::SetUp();
    net = std::make_shared<engine::platform::RecordingGameNetwork>();
    net->signedIn = true;
    engine::platform::setGameNetwork(net);
    gc::loggedIntoGC = true;
  }
  void TearDown() override {
    gc::reset();
    RunFlowTest::TearDown();
  }
  // A finished run of `centiseconds` with the given splits.
  void finishRun(long centiseconds, std::vector<double> splits) {
    // initRun comes first because it installs a new clock and empties runTimes; a time or splits
    // set before it would be lost.
    gameLogic.initRun(levels(101, 5), false, false);
    // For example 6000 centiseconds become 3600 units, which is 60 seconds.
    clock()->setClock(double(centiseconds) * 0.6);  // 60 units a second
    gameVars.runTimes = std::move(splits);
    gameLogic.endRun();
  }
  void onPhone(bool android) {
    globals::Platform.desktop = false;
    globals::Platform.android = android;
    globals::Platform.iOS = !android;
  }
  std::shared_ptr<engine::platform::RecordingGameNetwork> net;
};

TEST_F(EndRunTest, BestTimeAndSplitsAreStoredOnlyWhenFaster) {
  finishRun(6000, {1000, 2000, 3000, 4000, 6000});
  EXPECT_EQ(playerData.getScore("world2run7"), 6000);
  EXPECT_TRUE(gameVars.endRunData.completed) << "first clear";
  EXPECT_EQ(playerData.getRun("w2r7"), 6000);

  finishRun(7000, {1500, 2500, 3500, 4500, 7000});
  EXPECT_EQ(playerData.getScore("world2run7"), 6000);
  EXPECT_FALSE(gameVars.endRunData.completed);
  // The stored first split is 1000, so an equal time compares as 0. Had the slower run's 1500 been
  // kept, 1000 would count as faster.
  EXPECT_EQ(playerData.isSplitFaster("w2r7", 1, 1000), 0) << "the slower run's splits are not kept";

  finishRun(5000, {900, 1900, 2900, 3900, 5000});
  EXPECT_EQ(playerData.getScore("world2run7"), 5000);
  EXPECT_EQ(playerData.getRun("w2r7"), 5000);
}

// 83 centiseconds are 49.8 clock units, so the score must survive a fractional clock value and
// come back as 83, or 830 on Android. The second run only equals the stored best, yet it is
// submitted too.
TEST_F(EndRunTest, ScoreGoesToTheStagesRunBoardTimesTenOnAndroid) {
  onPhone(false);
  finishRun(83, {83});
  ASSERT_EQ(net->count("submitScore"), 1);
  EXPECT_EQ(net->last("submitScore")->key, gc::leaderboardId("0207"));
  EXPECT_EQ(net->last("submitScore")->value, 83);

  net->clear();
  onPhone(true);
  finishRun(83, {83});
  ASSERT_EQ(net->count("submitScore"), 1);
  EXPECT_EQ(net->last("submitScore")->value, 830);
}

TEST_F(EndRunTest, PickupFlagIsSetTheFirstTimeOnly) {
  gameLogic.initRun(levels(101, 5), false, false);
  gameVars.gotGameboy = 1;
  gameLogic.endRun();
  EXPECT_TRUE(gameVars.endRunData.gameBoy);
  EXPECT_EQ(playerData.gameboys.getBool("world2run7"), true);

  gameLogic.initRun(levels(101, 5), false, false);
  // Set after initRun, which puts gotGameboy back to 0.
  gameVars.gotGameboy = 1;
  gameLogic.endRun();
  EXPECT_FALSE(gameVars.endRunData.gameBoy);
}

TEST_F(EndRunTest, TutorialRunLeavesNothingBehind) {
  // The board test shows that this platform submits scores, so the zero count below is due to
  // tutorial mode alone.
  onPhone(false);
  gameVars.tutorialMode = true;
  gameLogic.initRun(levels(101, 5), false, false);
  gameVars.gotGameboy = 1;
  clock()->setClock(600);
  gameLogic.endRun();
  EXPECT_EQ(playerData.getScore("world2run7"), 0);
  EXPECT_FALSE(playerData.gameboys.has("world2run7"));
  EXPECT_FALSE(gameVars.endRunData.completed);
  EXPECT_FALSE(gameVars.endRunData.gameBoy);
  EXPECT_EQ(net->count("submitScore"), 0);
}

TEST_F(RunFlowTest, EndLevelAppendsTheRunTimeInCentiseconds) {
  gameLogic.initRun(levels(101, 5), false, false);
  // 123 units at 60 a second are 2.05 s, hence 205. The second entry is 410 and not 205: each
  // entry is the run's time so far, not the length of one level.
  clock()->setClock(123);  // 2050 ms
  gameLogic.endLevel();
  clock()->setClock(246);
  gameLogic.endLevel();
  EXPECT_EQ(gameVars.runTimes, (std::vector<double>{205, 410}));
}

// The three objects cover both hooks, no hooks at all and only pause, so an unset hook must be
// skipped. An object's animations are paused before the object itself, and objects follow their
// order in levelObjects.
TEST_F(RunFlowTest, PauseAndResumeReachEveryObjectTweenAndTheWorld) {
  engine::physics::start();
  std::vector<std::string> calls;
  auto a = LevelObject::create(), b = LevelObject::create(), plain = LevelObject::create();
  a->pauseAnimations = [&](LevelObject&) { calls.push_back("a.pauseAnimations"); };
  a->pause = [&](LevelObject&) { calls.push_back("a.pause"); };
  a->resumeAnimations = [&](LevelObject&) { calls.push_back("a.resumeAnimations"); };
  a->resume = [&](LevelObject&) { calls.push_back("a.resume"); };
  b->pause = [&](LevelObject&) { calls.push_back("b.pause"); };
  gameVars.levelObjects = {a, plain, b};
  // The node is not in levelObjects, so its tween shows that the pause reaches tweens outside the
  // level's objects.
  auto node = engine::Group::create();
  auto tween = engine::tweens::to(node, {{engine::Prop::x, 100}}, {.time = 1000});

  gameLogic.pauseObjects();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.pauseAnimations", "a.pause", "b.pause"}));
  EXPECT_TRUE(gameVars.pauseAnimations);
  EXPECT_TRUE(engine::tweens::isPaused(tween));
  EXPECT_TRUE(engine::physics::isPaused());

  calls.clear();
  gameLogic.resumeObjects();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.resumeAnimations", "a.resume"}));
  EXPECT_FALSE(gameVars.pauseAnimations);
  EXPECT_FALSE(engine::tweens::isPaused(tween));
  EXPECT_FALSE(engine::physics::isPaused());
  // The hooks refer to the local calls vector, so the list lets go of the objects before it goes
  // out of scope.
  gameVars.levelObjects.clear();
}

TEST_F(RunFlowTest, PopBlinksAnObjectAwayUnlessItIsMarkedNoPop) {
  auto shown = LevelObject::create(), kept = LevelObject::create();
  kept->noPop = true;
  gameLogic.pop(shown);
  gameLogic.pop(kept);
  // 100 ms covers the toggles at 30, 60 and 90 ms; an odd number leaves the object hidden. The 750
  // ms that follow pass the 21st toggle at 630 ms.
  harness.runFor(3 * 30 + 10);
  EXPECT_FALSE(shown->isVisible()) << "three toggles in";
  harness.runFor(25 * 30);
  EXPECT_FALSE(shown->isVisible()) << "21 toggles leave a visible object hidden";
  EXPECT_TRUE(kept->isVisible());
  EXPECT_EQ(engine::timers::cancelAllOf(shown), 0) << "the blink is over";

  auto gone = LevelObject::create();
  gameLogic.pop(gone);
  gone.reset();
  harness.runFor(100);  // a blink of an object that is gone does nothing
  gameLogic.pop(nullptr);
}

// Heroes and end points are mixed in levelObjects so that positions and numbers differ.
// activePortal is a position counted from 1: the end point with num 3 is the fourth entry, hence
// 4.
TEST_F(RunFlowTest, SwitchPlayerPassesControlToTheNextLivingHeroAndItsPortal) {
  auto h1 = LevelObject::create(), h2 = LevelObject::create(), h3 = LevelObject::create();
  h1->colorNumber = 1;
  h2->colorNumber = 2;
  h3->colorNumber = 3;
  h2->isDead = true;
  auto e1 = LevelObject::create(), e3 = LevelObject::create();
  e1->isEndPoint = true;
  e1->num = 1;
  e3->isEndPoint = true;
  e3->num = 3;
  gameVars.players = {h1, h2, h3};
  gameVars.levelObjects = {e1, h1, h2, e3, h3};
  gameVars.activePlayer = 1;
  gameLogic.setActivePortal();
  EXPECT_EQ(gameVars.activePortal, 1);

  gameLogic.switchPlayer();
  EXPECT_EQ(gameVars.activePlayer, 3) << "the dead hero is skipped";
  EXPECT_TRUE(h3->canGrab);
  EXPECT_FALSE(h1->canGrab);
  EXPECT_EQ(gameVars.activePortal, 4);
  // From the last hero the search wraps round to the first.
  gameLogic.switchPlayer();
  EXPECT_EQ(gameVars.activePlayer, 1);
  gameVars.levelObjects.clear();
}

}  // namespace
