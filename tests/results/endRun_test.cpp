// The end-of-run overlay: what a finished run stores and unlocks, what the
// screen shows on its timeline, and the ways back to the stage screen.
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "foundation/sounds.h"
#include "frontEnd/uiParts.h"
#include "resultsFixture.h"

namespace {

using resultstest::ResultsTest;
namespace scenes = engine::scenes;

// Scores and pars share this key, for example "world1run3".
std::string runKey(int stage, int run) { return "world" + std::to_string(stage) + "run" + std::to_string(run); }

class EndRunTest : public ResultsTest {
 protected:
  // Fresh stores and run modes, as at the end of a run of (stage, run).
  void fresh(int stage, int run) {
    // The saved files go before the stores are replaced and initialised, so a case does not start
    // with scores or pars left by an earlier one. This matters because several tests call fresh
    // more than once.
    std::filesystem::remove_all(std::filesystem::path(harness.documentsDirectory()) / "boxes");
    playerData = PlayerData{};
    playerData.init();
    net->calls.clear();
    heard.clear();
    gameVars.activeWorld = stage;
    gameVars.activeRun = run;
    gameVars.tutorialMode = gameVars.hardcoreMode = false;
    gameVars.hardcoreIsParred = gameVars.hardcoreIsGameboyed = false;
    gameVars.unlockNewTrack = gameVars.showTutorialComplete = false;
    gameVars.endRunData = {};
    // This is an optional count, and clearing it is different from setting it to 0.
    gameVars.gotGameboy.reset();
    globals::gameSettings.freemium = false;
  }
  // A run counts as completed by having a score under its key; the cases use this to set how many
  // runs of a stage are done before the overlay is shown.
  static void completed(int stage, std::initializer_list<int> runs) {
    for (int r : runs) playerData.scores.set(runKey(stage, r), 4000);
  }
};

// One finished run and what it must leave behind. `given` runs after fresh and before the overlay
// is shown, so it can override what fresh reset; `also` runs after the reveal, while the overlay
// still exists.
struct StoreCase {
  std::string what;
  int stage, run;
  std::vector<int> data;
  std::function<void()> given;
  // The badge and the stored par are checked apart because they can differ: the tutorial under par
  // gets the par badge but stores no par key.
  bool parBadge;
  bool parKey;  // "world" w "run" r stored, and new
  // Checked both in gameVars and in the saved settings, which must agree.
  bool trackFlag;
  bool pickupIcon;
  std::vector<std::string> unlocks, notUnlocks;
  std::function<void(endRun::Overlay&)> also{};
};

// The cases run through one loop and share the same checks. The two stage 2 cases with five
// completed runs differ in endRunData.completed alone: the track is unlocked when the run is newly
// completed and not when it is finished again.
TEST_F(EndRunTest, ARunsResultsAreStoredAndCelebratedOnce) {
  const std::vector<StoreCase> cases = {
      {"five levels under par", 1, 3, {2, 2, 2, 2, 2}, [] { completed(1, {3}); }, true, true, false, true,
       {"parRun"}, {"completeFirstRun", "findFirstPortable"},
       [this](endRun::Overlay& o) {
         EXPECT_EQ(heardCount("runParred0"), 1);
         ASSERT_EQ(o.bursts.size(), 6u);
         for (const auto& b : o.bursts) EXPECT_FLOAT_EQ(b->xScale(), endRun::kBurstScale);
       }},
      {"one level over par", 1, 3, {2, 2, 1, 2, 2}, [] { completed(1, {3}); }, false, false, false, true, {},
       {"parRun"},
       [this](endRun::Overlay& o) {
         EXPECT_EQ(heardCount("complete0"), 1);
         EXPECT_EQ(heardCount("runParred0"), 0);
         EXPECT_EQ(o.bursts.front()->xScale(), 1.0f) << "no bursts for a plain badge";
       }},
      {"the fifth completed run of stage 2, first time", 2, 5, {1, 1, 1, 1, 1},
       [] {
         // The scores already include the run being finished, so the fifth completion is counted
         // with its own score in place.
         completed(2, {1, 2, 3, 4, 5});
         gameVars.endRunData.completed = true;
       },
       false, false, true, true, {}, {}},
      {"the same run finished again", 2, 5, {1, 1, 1, 1, 1}, [] { completed(2, {1, 2, 3, 4, 5}); }, false, false,
       false, true, {}, {}},
      {"the bonus run's first completion, runs 1 to 10 done", 2, 11, {1, 1, 1, 1, 1},
       [] {
         completed(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
         gameVars.endRunData.completed = true;
         // A pickup count of 1 is set although this is the bonus run: it must neither show the
         // pickup icon nor unlock findFirstPortable.
         gameVars.gotGameboy = 1;
       },
       false, false, false, false, {"completeBonus2"}, {"findFirstPortable"}},
      {"hardcore without par or pickups", 3, 12, {},
       [] {
         // A hardcore run passes no level results, so its par comes from the hardcoreIsParred flag
         // and not from the data.
         gameVars.hardcoreMode = true;
         gameVars.endRunData.completed = true;
       },
       false, false, false, true, {"hardcoreComplete3"}, {"parRun", "hardcorePar3", "hardcoreGameboy3"},
       [this](endRun::Overlay& o) {
         EXPECT_EQ(playerData.settings.getNumber("hardcore3"), 50);
         EXPECT_EQ(submitted("hardcore3"), 50);
         // The key must be absent, not merely false.
         EXPECT_FALSE(playerData.pars.has("world3ParHardcore"));
         EXPECT_FALSE(playerData.gameboys.has("world3GameboyHardcore"));
         EXPECT_EQ(o.subHeadline->text(), "HARDCORE CLEAR...");
       }},
      {"hardcore under par with every pickup", 3, 12, {},
       [] {
         // With all three flags set, the par is stored twice: under the usual key, "world3run12",
         // which the loop checks, and under the hardcore key checked below.
         gameVars.hardcoreMode = gameVars.hardcoreIsParred = gameVars.hardcoreIsGameboyed = true;
         gameVars.gotGameboy = 10;
       },
       true, true, false, true, {"hardcoreComplete3", "hardcorePar3", "hardcoreGameboy3", "parRun", "findFirstPortable"},
       {},
       [](endRun::Overlay&) {
         EXPECT_EQ(playerData.pars.getBool("world3ParHardcore"), true);
         EXPECT_EQ(playerData.gameboys.getBool("world3GameboyHardcore"), true);
       }},
      {"the tutorial", 1, 1, {2, 2, 2, 2, 2},
       [] {
         gameVars.tutorialMode = true;
         // With freemium on and 5 credits, finishing the tutorial must leave the count at 5 and
         // store no credits.
         globals::gameSettings.freemium = true;
         gameVars.playCredits = 5;
         gameVars.endRunData.completed = true;
         completed(1, {1});  // stage 1's first threshold is one run
       },
       true, false, false, true, {"parRun", "completeFirstRun"}, {},
       [](endRun::Overlay& o) {
         EXPECT_FALSE(o.buttons.replay->isVisible());
         EXPECT_FALSE(o.buttons.share->isVisible());
         EXPECT_EQ(o.subHeadline->text(), "TUTORIAL CLEAR...");
         EXPECT_EQ(gameVars.playCredits, 5);
         EXPECT_FALSE(playerData.scores.has("credits"));
         // Showing the overlay ends tutorial mode itself, and leaves the saved completedTutorial
         // and the showTutorialComplete flag behind.
         EXPECT_FALSE(gameVars.tutorialMode);
         EXPECT_EQ(playerData.settings.getBool("completedTutorial"), true);
         EXPECT_TRUE(gameVars.showTutorialComplete);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(c.stage, c.run);
    if (c.given) c.given();
    auto o = endRun::show({.time = 65000, .data = c.data, .highScore = false});
    // The wait follows the number of boxes, as the badge takes the strip's place once the reveal
    // is over; the extra 900 ms carries the run past that change.
    harness.runFor(endRun::kSummaryMs + endRun::revealMs(c.data.size()) + 900);

    EXPECT_TRUE(o->badge->isVisible());
    EXPECT_FALSE(o->strip->isVisible());
    EXPECT_EQ(o->aced, c.parBadge);
    EXPECT_TRUE(hudtest::sameColor(o->badgeBg->fillColor(), uiParts::ui(c.parBadge ? "mapParBg" : "transition")));
    EXPECT_EQ(hudtest::frameOf(o->badgeIcon), c.parBadge ? "summaryCompletePar" : "summaryComplete");
    // A par that was not stored reads as an empty optional, which counts as false here.
    EXPECT_EQ(playerData.pars.getBool(runKey(c.stage, c.run)).value_or(false), c.parKey);
    EXPECT_EQ(gameVars.endRunData.parred, c.parKey);
    EXPECT_EQ(gameVars.unlockNewTrack, c.trackFlag);
    EXPECT_EQ(playerData.settings.getBool("unlockNewTrack").value_or(false), c.trackFlag);
    EXPECT_EQ(o->pickupIcon != nullptr, c.pickupIcon);
    for (const auto& a : c.unlocks) EXPECT_TRUE(unlocked(a)) << a;
    for (const auto& a : c.notUnlocks) EXPECT_FALSE(unlocked(a)) << a;
    if (c.also) c.also(*o);
    // The overlay has to go before the next case calls fresh, and the frame after it lets the
    // removal take effect.
    o->destroy();
    harness.step();
  }
}

TEST_F(EndRunTest, ANewParDelaysThePickupAndNewBestRevealsByASecond) {
  for (bool newPar : {true, false}) {
    fresh(1, 3);
    // Storing the par beforehand makes the same five results count as a par already held, so the
    // extra second must not be added.
    if (!newPar) playerData.pars.set(runKey(1, 3), true);
    gameVars.gotGameboy = 1;
    gameVars.endRunData.gameBoy = true;
    const double t0 = harness.now();
    auto o = endRun::show({.time = 65000, .data = {2, 2, 2, 2, 2}, .highScore = true});
    EXPECT_EQ(o->pickupIcon->getProp(engine::Prop::alpha), 1.0f);
    // Long enough for both cases, with the sound due at 4000 ms or, after a new par, at 5000.
    harness.runFor(5500);
    ASSERT_EQ(heardCount("gameBoySwitchOn"), 1);
    double at = 0;
    for (const auto& h : heard)
      if (h.name == "gameBoySwitchOn") at = h.at - t0;
    EXPECT_NEAR(at, 4000 + (newPar ? 1000 : 0), 20) << (newPar ? "new par" : "par held");
    harness.runFor(1000);
    EXPECT_TRUE(o->newBest->isVisible()) << "the \"!\" ends its blink shown";
    EXPECT_TRUE(o->pickupIcon->isVisible());
    o->destroy();
  }
}

// The checks follow the clock: at 0 ms the headline stands alone, by 600 the second line has
// joined it, by 2100 the clock line and the strip have replaced both, and by 4100 the badge is up
// and continuing is allowed.
TEST_F(EndRunTest, TheTimelineOfALiveShow) {
  fresh(1, 3);
  auto o = endRun::show({.time = 83450, .data = {1, 1, 1, 1, 1}, .highScore = false});
  EXPECT_TRUE(o->headline->isVisible());
  EXPECT_FALSE(o->subHeadline->isVisible());
  EXPECT_FALSE(o->clockLine->isVisible());
  EXPECT_FALSE(o->badge->isVisible());
  EXPECT_FALSE(o->newBest->isVisible());
  // The time is in milliseconds and shown as minutes, seconds and hundredths: 83450 is 1 min, 23 s
  // and 45 hundredths.
  EXPECT_EQ(o->time->text(), ": 01:23:45");
  EXPECT_FLOAT_EQ(o->pickupIcon->getProp(engine::Prop::alpha), 0.2f) << "no pickup taken in this run";
  EXPECT_LT(o->prompt->getProp(engine::Prop::alpha), 0.1f);
  harness.runFor(600);
  EXPECT_TRUE(o->subHeadline->isVisible());
  harness.runFor(1500);
  EXPECT_FALSE(o->headline->isVisible());
  EXPECT_FALSE(o->subHeadline->isVisible());
  EXPECT_TRUE(o->clockLine->isVisible());
  EXPECT_TRUE(o->strip->isVisible());
  EXPECT_FALSE(o->canContinue);
  harness.runFor(2000);
  EXPECT_TRUE(o->badge->isVisible());
  EXPECT_TRUE(o->canContinue);
  EXPECT_EQ(o->prompt->getProp(engine::Prop::alpha), 1.0f);
  // Multiplying by the side lets one check serve both layouts: with side 1 the figure stands at
  // the centre minus 220, with side -1 at the centre plus 220.
  EXPECT_NEAR(o->side * o->figures[0]->x(), o->side * float(globals::C.x) - 220, 0.01);

  // Destroyed, nothing of it runs on.
  o->destroy();
  EXPECT_FALSE(results::standing(o->group));
  // The figure may have been removed itself or have gone with its parent group; either will do.
  EXPECT_TRUE(o->figures[0]->isRemoved() || !results::standing(o->figures[0]));
  heard.clear();
  harness.runFor(3000);
  EXPECT_TRUE(heard.empty());
}

TEST_F(EndRunTest, ContinuingWaitsForTheSummaryAndNeverComesFromTheButtonBand) {
  fresh(1, 3);
  auto o = endRun::show({.time = 65000, .data = {1, 1, 1, 1, 1}});
  harness.runFor(3000);
  tapCentre();
  harness.step(3);
  EXPECT_FALSE(o->isDestroyed()) << "before 4000 ms a tap does nothing";
  // This brings the time past 4000 ms, so the next tap is refused for its place, 40 px below the
  // top edge, and not for coming too early.
  harness.runFor(1200);
  tapAt(float(globals::C.x), float(globals::TL.y) + 40);
  harness.step(3);
  EXPECT_FALSE(o->isDestroyed()) << "a tap in the top 60 px never continues";
  tapCentre();
  ASSERT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 30));
  EXPECT_TRUE(o->isDestroyed());
  // Leaving must also clear the back key's handler, which would otherwise outlive the overlay.
  EXPECT_FALSE(globals::backButtonFunction);
}

TEST_F(EndRunTest, TheMenuButtonAndTheBackKeyLeaveAtOnce) {
  for (bool backKey : {false, true}) {
    // The first pass ends on the menu, so without this the wait for the menu scene in the second
    // pass would succeed before anything was pressed.
    scenes::gotoScene(gameplay::kSceneName);  // anywhere but the menu
    harness.step();
    fresh(1, 3);
    auto o = endRun::show({.time = 65000, .data = {1, 1, 1, 1, 1}});
    // At 100 ms a tap could not continue yet; the menu button and the back key do not wait for
    // canContinue.
    harness.runFor(100);
    if (backKey)
      globals::runBackButton();
    else
      press(o->buttons.menu);
    ASSERT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 30)) << backKey;
    EXPECT_TRUE(o->isDestroyed());
  }
}

TEST_F(EndRunTest, TheStagedReShowContinuesAtOnceWithClockAndBadge) {
  fresh(1, 3);
  // The staged scene takes no results as an argument, so the run and its scores have to be in
  // place in gameLogic and gameVars before it is entered.
  gameLogic.initRun(levels(101, 5), false, false);
  gameVars.runScores = {2, 2, 2, 2, 2};
  scenes::gotoScene(endRun::kStagedScene);
  harness.step();
  auto o = endRun::current();
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->instant);
  EXPECT_TRUE(o->clockLine->isVisible());
  EXPECT_TRUE(o->badge->isVisible());
  EXPECT_FALSE(o->strip->isVisible());
  EXPECT_FALSE(o->headline->isVisible());
  EXPECT_FALSE(o->newBest->isVisible()) << "a re-show has no new best";
  EXPECT_TRUE(o->bursts.empty());
  EXPECT_TRUE(o->canContinue);
  harness.runFor(1500);
  EXPECT_TRUE(heard.empty()) << "no badge sound, no strip";
  tapCentre();
  ASSERT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 30));
  EXPECT_TRUE(o->isDestroyed());

  // Its menu button leads back the same way.
  scenes::gotoScene(endRun::kStagedScene);
  harness.step();
  // The overlay from the first visit is destroyed, so the pointer has to be fetched again for the
  // new one.
  o = endRun::current();
  ASSERT_NE(o, nullptr);
  press(o->buttons.menu);
  ASSERT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 30));
  EXPECT_TRUE(o->isDestroyed());
}

TEST_F(EndRunTest, WithAControllerTheBackdropLeadsAndAContinues) {
  harness.connectController();
  // The controller has to be known before the overlay is shown, because the prompt's text and the
  // pad are checked straight after it is created.
  globals::Platform.hasController = true;
  fresh(1, 3);
  auto o = endRun::show({.time = 65000, .data = {1, 1, 1, 1, 1}});
  EXPECT_EQ(o->prompt->text(), "PRESS A TO CONTINUE");
  ASSERT_NE(o->pad, nullptr);
  // Index 1 is the backdrop, which continues when pressed; 2, 3 and 4 are the menu, share and
  // replay buttons.
  EXPECT_EQ(o->pad->selectedIndex(), 1);
  o->pad->move(gamepad::Direction::up);
  EXPECT_EQ(o->pad->selectedIndex(), 2) << "up from the backdrop: the menu button";
  o->pad->move(gamepad::Direction::right);
  EXPECT_EQ(o->pad->selectedIndex(), 3) << "right of the menu button: share";
  o->pad->move(gamepad::Direction::right);
  EXPECT_EQ(o->pad->selectedIndex(), 4) << "then replay";
  o->pad->move(gamepad::Direction::right);
  EXPECT_EQ(o->pad->selectedIndex(), 2) << "and round to the menu button";
  // Past 4000 ms the overlay is ready, but the prompt shows at full strength only while the
  // backdrop is selected as well, since A would otherwise press a button.
  harness.runFor(4200);
  EXPECT_LT(o->prompt->getProp(engine::Prop::alpha), 0.1f) << "ready, but the menu button is selected";
  o->pad->move(gamepad::Direction::down);
  EXPECT_EQ(o->prompt->getProp(engine::Prop::alpha), 1.0f);
  harness.pressButton("buttonA");
  ASSERT_TRUE(harness.stepUntil([] { return scene() == runFlow::kMenuScene; }, 30));
  EXPECT_TRUE(o->isDestroyed());
  // The flag is global and fresh does not reset it, so it is put back here for the tests that
  // follow.
  globals::Platform.hasController = false;
}

}  // namespace
