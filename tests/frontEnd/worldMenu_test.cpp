// The stage screen as the player meets it: the scene "worldView" built from
// saved data, its layout and buttons, the controller map, the celebration
// after a run as its schedule, selecting and starting runs, leaving and
// re-entering, and the stand-ins around it (the tutorial's end).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/input/touch.h"
#include "engine/net/fake.h"
#include "engine/net/http.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/composerTransition.h"
#include "foundation/gc.h"
#include "frontEnd/getCredits.h"
#include "frontEnd/playCredits.h"
#include "frontEnd/videoIndex.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/settings.h"
#include "frontEnd/stats.h"
#include "frontEnd/worldMenu.h"
#include "frontEndFixture.h"
#include "engine/core/screen.h"
#include "support/layoutCheck.h"
#include "playServices/gameLogic.h"
#include "playCore/gui.h"
#include "playCore/runFlow.h"

namespace {

namespace scenes = engine::scenes;
using frontendtest::setTime;
using engine::TouchPhase;

// Drives the "worldView" scene on a simulated clock and checks what the screen shows, plays,
// stores and starts. The fixture fills the level lists with recognisable numbers, registers empty
// scenes as destinations and replaces initRun with a recorder, so starting a run only notes its
// levels. A typical test saves some progress, calls enter(), lets time pass, presses buttons and
// reads the records, the current scene and the settings. Progress has to be saved before enter(),
// since the screen is built from it. Many switches are process-wide, so tear-down puts them back;
// the layout check and screenshots at the end reuse the same fixture.
class WorldMenuTest : public frontendtest::FrontEndTest {
 protected:
  // Passes the harness options on, so that the screenshot suite can ask for another back-end and
  // window size.
  explicit WorldMenuTest(const support::HarnessOptions& options = {}) : FrontEndTest(options) {}
  void SetUp() override {
    FrontEndTest::SetUp();
    composerTransition::reset();
    // Level numbers tell where they come from: stage 2, run 5 gets 2051 to 2055. Run 12, the
    // hardcore run, gets no list here; its fifty levels are put together from runs 1 to 10.
    for (auto& [stage, runs] : gameVars.worldRunData)
      for (auto& [run, r] : runs)
        if (run <= 11)
          for (int i = 1; i <= 5; ++i) r.data.push_back(1000 * stage + 10 * run + i);
    worldMenu::defineScene();
    // Empty handlers are enough: these scenes only have to exist so that a scene change has
    // somewhere to land and currentName() can report it.
    for (const char* s : {"menu", "gameplay", "video"}) scenes::define(s, scenes::Handlers{});
    scenes::define("instructionVideos",
                   scenes::Handlers{.show = [this](scenes::SceneEvent& e) { clipParams = e.params; }});
    // Stands in for the real start of a run. The two music arguments are stored as one flag, true
    // only when the menu music is kept and the run's own music is left out as well.
    gameLogic.initRun = [this](const std::vector<int>& levels, bool keepMenuMusic, bool noRunMusic) {
      runs.push_back(levels);
      musicKept.push_back(keepMenuMusic && noRunMusic);
    };
    videoIndex::init();
    menuSounds::setPlayer([this](std::string_view n) { played.push_back(std::string(n)); });
    // Without this flag a player with no times gets the tutorial panel in place of the tiles.
    playerData.settings.set("completedTutorial", true);
  }
  void TearDown() override {
    // The screen goes first, while the scenes and hooks it was built with are still in place.
    if (auto m = worldMenu::current()) m->destroy();
    scenes::reset();
    // This lambda and the sound player's hold `this`, so neither may outlive the fixture.
    gameLogic.initRun = nullptr;
    menuSounds::setPlayer({});
    globals::gameSettings.testRun.reset();
    globals::gameSettings.allRunsUnlocked = false;
    globals::gameSettings.freemium = globals::gameSettings.instructionVideos = false;
    globals::Platform.desktop = globals::Platform.simulator = false;
    getCredits::reset();
    globals::Platform.hasController = false;
    globals::Platform.tvOS = false;
    gui::openEndRunOverlay = nullptr;
    // Tests install lambdas here that refer to their own local variables, which are gone by now.
    worldMenu::openReplay = nullptr;
    FrontEndTest::TearDown();
  }

  // Nothing saved by an earlier case.
  static void freshSaves() {
    // The files are deleted before init runs, or it could find the old progress again. The new
    // object drops what was still held in memory.
    std::filesystem::remove_all(engine::storage::documentsDirectory() + "/boxes");
    playerData = PlayerData{};
    playerData.init();
  }
  // Two frames let the scene change take place. The result is null when no stage screen is current
  // afterwards, so a caller that cannot rule that out has to check it.
  worldMenu::WorldMenuPtr enter() {
    scenes::gotoScene(worldMenu::kSceneName);
    harness.step(2);
    return worldMenu::current();
  }
  // Gives the runs `from` to `to`, both included, a best time and so marks them as completed. Run
  // 3 gets 3003.
  static void times(int stage, int from, int to) {
    for (int r = from; r <= to; ++r) setTime(stage, r, 3000 + r);
  }
  // Both phases are addressed to the node itself and not to a screen position, so the press does
  // not depend on the layout.
  static void press(const engine::NodePtr& n) {
    menuButtons::padTouch(n, TouchPhase::began);
    menuButtons::padTouch(n, TouchPhase::ended);
  }
  // The schedule as (ms, step) pairs.
  static std::vector<std::pair<double, std::string>> steps(const worldMenu::WorldMenu& m) {
    std::vector<std::pair<double, std::string>> out;
    // Kept in the order of the schedule and not sorted by time, so the expected lists below also
    // fix the order in which the steps are added.
    for (const auto& s : m.schedule()) out.push_back({s.at, s.what});
    return out;
  }

  // Starts `run` of `stage` from a fresh stage screen; the scene it went to.
  std::string startRun(int stage, int run) {
    playerData.settings.set("activeWorld", stage);
    auto m = enter();
    // A readable result in place of a null access, so the comparison in the calling test fails
    // with a clear message.
    if (!m) return "no screen";
    // Begins the run directly, without the tile's two-tap rule and without the wait for a wipe;
    // two frames are enough to see where it led.
    m->beginRun(run);
    harness.step(2);
    return scenes::currentName();
  }
  // One flag per stage, stage 1 first, copied so that a test can compare it with a plain list.
  static std::vector<bool> seen() {
    const auto& s = videoIndex::seenStages();
    return std::vector<bool>(s.begin(), s.end());
  }

  // One list of levels for each call of initRun, so the size tells how many runs were started.
  std::vector<std::vector<int>> runs;
  std::vector<bool> musicKept;  // initRun was told to keep the menu music
  scenes::Params clipParams;
  std::vector<std::string> played;
};

// ---- layout and buttons ---------------------------------------------------------------------

TEST_F(WorldMenuTest, AFirstStartShowsStageOneAndStoresIt) {
  // The premise of the test: with a stage already stored, nothing would show that the screen fills
  // in the default.
  ASSERT_FALSE(playerData.settings.has("activeWorld"));
  auto m = enter();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->stage(), 1);
  EXPECT_EQ(playerData.settings.number("activeWorld", 0), 1);
  EXPECT_EQ(m->stageNumber->text(), "1");
  // The grid: area from the stats strip's bottom + 10, pitch = width / 5.8.
  const float areaW = float(globals::SA.W) - 20, pitch = areaW / 5.8f, colW = pitch - 10;
  const float top = float(globals::SA.TL.y) + 60 + 100 + 35 + 10;
  const float areaH = float(globals::SA.BL.y) - (top - 10) - 30;
  // Adding 0.5 and taking the floor rounds to the nearest whole number. With SA.W at 320 the pitch
  // is 300 / 5.8 = 51.72 and the column 41.72, so the tile is 27.72 wide, rounded to 28.
  EXPECT_FLOAT_EQ(m->runTiles[1]->options().w, std::floor(colW - 14 + 0.5f));
  EXPECT_FLOAT_EQ(m->runTiles[1]->options().h, std::floor(areaH / 2 - 18.2f + 0.5f));
  // Runs fill the columns in pairs, 1 over 2, then 3 over 4. Run 3 is therefore one pitch to the
  // right of run 1, in the upper row.
  EXPECT_FLOAT_EQ(m->runTiles[3]->x(), float(globals::SA.TL.x) + 10 + pitch + colW / 2);
  // Closed columns show their veil and lock; column 1 is open but present.
  EXPECT_FLOAT_EQ(m->veils[1]->rect->fillColor().a, 0.01f);
  // An open column keeps its veil at full node alpha with a nearly clear fill; a closed one is
  // recognised by a node alpha of 0.9 and a visible lock.
  EXPECT_FLOAT_EQ(m->veils[1]->rect->alpha(), 1);
  EXPECT_FALSE(m->veils[1]->lock->isVisible());
  EXPECT_FLOAT_EQ(m->veils[2]->rect->alpha(), 0.9f);
  EXPECT_TRUE(m->veils[2]->lock->isVisible());
  // The next stage is closed: placeholder and lock, the arrow hidden and disabled.
  EXPECT_FALSE(m->nextArrow->isVisible());
  EXPECT_TRUE(m->nextArrow->disabled);
  EXPECT_TRUE(m->nextPlaceholder->isVisible());
  EXPECT_TRUE(m->nextLock->isVisible());
}

// The replay button is offered for a completed run whose every level has a
// saved recording; its release wipes the screen and then opens the replay
// of the run's levels inside the screen, whose end gives the screen its
// back key again.
TEST_F(WorldMenuTest, AReplayIsOfferedForASavedRunAndGivesTheBackKeyBackWhenDone) {
  std::vector<std::vector<int>> opened;
  std::function<void()> done;
  auto replay = engine::Group::create();
  gamepad::GamepadPtr replayPad;
  worldMenu::openReplay = [&](const std::vector<int>& levels, std::function<void()> onDone) {
    opened.push_back(levels);
    // The callback is kept and not called, so the test decides when the replay ends.
    done = std::move(onDone);
    // Takes the back key over. Without this the last check would pass even if the stage screen
    // never claimed the key again.
    globals::backButtonFunction = [] {};
    // The replay brings its own controller map, as the real one does.
    gamepad::resetButtonMaps();
    // The new pad becomes the current instance, which makes it possible to see that the stage
    // screen later puts its own back.
    replayPad = gamepad::create();
    return worldMenu::HostedReplay{replay, {}};
  };
  globals::Platform.hasController = true;
  playerData.settings.set("activeWorld", 1);
  playerData.settings.set("selectedRun", 1);
  times(1, 1, 1);
  const std::vector<int> ids = gameVars.worldRunData[1][1].data;
  // Leaves out the last level, so four of the five recordings exist and the offer must still be
  // withheld.
  for (size_t i = 0; i + 1 < ids.size(); ++i) playerData.savedRecordings.set(ids[i], true);
  auto m = enter();
  EXPECT_FALSE(m->strip->replayButton->icon->isVisible()) << "one recording is missing";
  EXPECT_TRUE(m->strip->replayButton->disabled);
  m->destroy();

  playerData.savedRecordings.set(ids.back(), true);
  m = enter();
  ASSERT_TRUE(m->strip->replayButton->icon->isVisible());
  ASSERT_FALSE(m->strip->replayButton->disabled);
  m->strip->replayButton->onRelease();
  // Turns the wipe's length from milliseconds into frames at 60 a second. The division drops a
  // remainder, and the two extra frames make up for it.
  harness.step(int(composerTransition::kOnLeaveMs * 60 / 1000) + 2);
  ASSERT_EQ(opened, std::vector<std::vector<int>>{ids});
  EXPECT_EQ(replay->parent().get(), m.get());
  ASSERT_TRUE(done);
  EXPECT_EQ(gamepad::instance(), replayPad);
  done();
  EXPECT_NE(gamepad::instance(), replayPad);
  ASSERT_EQ(gamepad::instance(), m->pad) << "the stage screen's map again";
  // The restored map also has a selection: confirm goes to PLAY.
  EXPECT_EQ(gamepad::instance()->confirmTarget(), engine::NodePtr(m->strip->playButton));
  globals::runBackButton();
  harness.step(2);
  EXPECT_EQ(scenes::currentName(), "menu") << "the stage screen's back key";
}

TEST_F(WorldMenuTest, BackButtonGoesToThePreviousStageAndTheBackKeyToTheTitle) {
  playerData.settings.set("activeWorld", 3);
  playerData.settings.set("selectedRun", 4);
  // Enters stage 3 with run 4 selected, so the step back has both a stage to lower and a selection
  // to reset to run 1.
  auto m = enter();
  ASSERT_EQ(m->stage(), 3);
  press(m->backButton);
  harness.step(2);
  auto back = worldMenu::current();
  // `m` keeps the old screen object alive, so the new one cannot share its address, and the old
  // one can still be asked whether it was destroyed.
  ASSERT_NE(back, m);
  EXPECT_TRUE(m->isDestroyed());
  EXPECT_EQ(back->stage(), 2);
  EXPECT_EQ(back->selectedRun(), 1);
  EXPECT_EQ(playerData.settings.number("selectedRun", 0), 1);
  EXPECT_EQ(playerData.settings.number("activeWorld", 0), 2);

  playerData.settings.set("activeWorld", 3);
  // Leaves through another scene, so that the next enter() builds the screen from the stage just
  // stored.
  scenes::gotoScene("menu");
  harness.step(2);
  m = enter();
  ASSERT_EQ(m->stage(), 3);
  globals::runBackButton();
  harness.step(2);
  EXPECT_EQ(scenes::currentName(), "menu");
  EXPECT_TRUE(m->isDestroyed());
  // The teardown must also clear the back key's function, which would otherwise lead into a
  // destroyed screen.
  EXPECT_FALSE(globals::backButtonFunction);
}

TEST_F(WorldMenuTest, TheSettingsButtonOpensTheOverlayAndItsCloseGivesTheScreenBack) {
  auto m = enter();
  // Lets the opening sequence finish; with no new result its last step, the controller map, comes
  // at 1000 ms.
  harness.runFor(1200);
  press(m->settingsButton);
  press(m->settingsButton);  // a double tap opens one overlay
  harness.runFor(composerTransition::kOnLeaveMs + 20);
  ASSERT_EQ(settings::instances(), 1);
  // The last child of the stage is the topmost. The cast gives null if that is anything other than
  // the settings overlay.
  auto overlay = std::dynamic_pointer_cast<settings::SettingsOverlay>(engine::stage()->children().back());
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(overlay->isVisible()) << "shown once the stage screen's wipe covers it";
  ASSERT_TRUE(globals::backButtonFunction);
  globals::runBackButton();
  EXPECT_EQ(settings::instances(), 0);
  harness.runFor(50);
  EXPECT_EQ(scenes::currentName(), worldMenu::kSceneName) << "the back key closed only the overlay";
  // The stage screen has its back key again.
  ASSERT_TRUE(globals::backButtonFunction);
  // The same key now leaves the screen: the first use closed the overlay, the second goes to the
  // title.
  globals::runBackButton();
  harness.step(2);
  EXPECT_EQ(scenes::currentName(), "menu");
}

TEST_F(WorldMenuTest, TheLastStageNeverShowsTheArrow) {
  // Everything that could open a further stage is granted, so only the stage being the last one
  // keeps the arrow hidden.
  globals::gameSettings.allRunsUnlocked = true;
  playerData.settings.set("activeWorld", 5);
  times(5, 1, 10);
  auto m = enter();
  EXPECT_FALSE(m->nextArrow->isVisible());
  EXPECT_TRUE(m->nextArrow->disabled);
  // The locked placeholder stays, so the label keeps its place beside it
  // rather than 20 px from the edge, where it would stand over it.
  ASSERT_TRUE(m->nextPlaceholder->isVisible());
  // The label's anchor lies 6 px left of the placeholder's left edge: half a button for the edge,
  // then the gap.
  EXPECT_FLOAT_EQ(m->stageNumber->x(), m->nextPlaceholder->x() - menuButtons::kSize / 2 - 6);
  // Outlasts the opening sequence, so an unlock step scheduled in it would have brought the arrow
  // out by now.
  harness.runFor(3000);
  EXPECT_FALSE(m->nextArrow->isVisible());
}

TEST_F(WorldMenuTest, TheNextStageArrowClearsTheSeenVideosAndBuildsTheNextStage) {
  times(1, 1, 9);
  playerData.settings.set("unlockedWorld2", true);
  auto m = enter();
  ASSERT_TRUE(m->nextArrow->isVisible());
  // Called for its side effect: asking about stage 2 marks it as seen. Stage 1 counts as seen from
  // the start, so two flags are set.
  videoIndex::canWatchVideo(2);
  ASSERT_EQ(seen(), (std::vector<bool>{true, true, false, false, false}));
  press(m->nextArrow);
  harness.runFor(450);
  // The arrow clears all the flags, those of the stage being entered and of stage 1 included.
  EXPECT_EQ(seen(), (std::vector<bool>(5, false)));
  ASSERT_NE(worldMenu::current(), m);
  EXPECT_EQ(worldMenu::current()->stage(), 2);
  EXPECT_EQ(playerData.settings.number("activeWorld", 0), 2);
}

// ---- clips and credits at the start of a run ---------------------------------------------------

TEST_F(WorldMenuTest, AStageOffersItsClipOnceOnAPhoneAndNeverOnADesktop) {
  struct Case {
    // `reset` clears the seen flags before the row runs, as the next-stage arrow does.
    bool desktop, reset;
    int stage, run;
    const char* scene;
    std::vector<bool> seenAfter;
  };
  const bool T = true, F = false;
  // The rows depend on their order, because the seen flags carry over from one to the next. Stage
  // 2, run 1 shows the clip and sets its flag, so stage 2, run 5 goes straight to play.
  const Case cases[] = {
      {F, F, 1, 2, "gameplay", {T, F, F, F, F}},  // a first start: stage 1 is seen already
      {F, F, 2, 1, "video", {T, T, F, F, F}},
      {F, F, 2, 5, "gameplay", {T, T, F, F, F}},
      {F, T, 1, 1, "gameplay", {F, F, F, F, F}},  // after the arrow: runs 1 and 3 never ask
      {F, F, 1, 3, "gameplay", {F, F, F, F, F}},
      {F, F, 1, 4, "video", {T, F, F, F, F}},
      {T, F, 3, 2, "gameplay", {T, F, T, F, F}},  // a desktop: flagged all the same
  };
  for (const Case& c : cases) {
    const std::string what = "stage " + std::to_string(c.stage) + " run " + std::to_string(c.run);
    globals::Platform.desktop = c.desktop;
    if (c.reset) videoIndex::resetWatched();
    runs.clear();
    musicKept.clear();
    EXPECT_EQ(startRun(c.stage, c.run), c.scene) << what;
    EXPECT_EQ(seen(), c.seenAfter) << what;
    ASSERT_EQ(runs.size(), 1u) << what;
    // Only on the way to a clip is the menu music kept. `c.scene` is made a std::string so that
    // the text is compared and not the pointer.
    EXPECT_EQ(musicKept[0], std::string(c.scene) == "video") << what;
  }
  EXPECT_EQ(videoIndex::currentVideo(), 0) << "the clip number is the video scene's to take";
}

TEST_F(WorldMenuTest, TheInstructionSwitchPlaysTheAimClipBeforeRunOneAndTheTapClipBeforeRunThree) {
  globals::gameSettings.instructionVideos = true;
  EXPECT_EQ(startRun(1, 1), "instructionVideos");
  EXPECT_EQ(clipParams, (scenes::Params{{"aimInstructions", true}, {"tapInstructions", false}}));
  // The run is set up before the clip is shown: initRun has been called already, with the menu
  // music kept for the clip.
  EXPECT_TRUE(musicKept.back());
  EXPECT_EQ(startRun(1, 3), "instructionVideos");
  EXPECT_EQ(clipParams, (scenes::Params{{"aimInstructions", false}, {"tapInstructions", true}}));
  EXPECT_EQ(startRun(1, 2), "gameplay");
  // The switch is still on here, so the simulator flag alone must send run 1 straight to play.
  globals::Platform.simulator = true;
  EXPECT_EQ(startRun(1, 1), "gameplay") << "not in the simulator";
  globals::gameSettings.instructionVideos = false;
  globals::Platform.simulator = false;
  EXPECT_EQ(startRun(1, 1), "gameplay") << "the switch is off by default";
}

TEST_F(WorldMenuTest, TheFreemiumEditionShowsTheBarAndAStartCostsACredit) {
  // Both editions start from the same three credits, so any difference at the end comes from the
  // switch.
  for (bool freemium : {false, true}) {
    globals::gameSettings.freemium = freemium;
    gameVars.playCredits = 3;
    playerData.scores.set("credits", 3);
    auto m = enter();
    // The screen publishes its bar as a weak pointer. Locking it gives null in the edition without
    // one, and also if an earlier screen's bar is gone.
    auto bar = std::dynamic_pointer_cast<playCredits::CreditsBar>(gameVars.playCreditsUI.lock());
    EXPECT_EQ(bool(bar), freemium);
    if (bar) {
      EXPECT_EQ(bar->parent(), m);
      EXPECT_EQ(bar->text(), "3 CREDITS");
    }
    m->beginRun(2);
    harness.step(2);
    // The cost is taken from the number in memory and from the saved one together; both have to
    // read 2.
    EXPECT_EQ(gameVars.playCredits, freemium ? 2 : 3);
    EXPECT_EQ(playerData.scores.number("credits", 0), freemium ? 2 : 3);
    EXPECT_TRUE(m->isDestroyed());
    // `bar` shares ownership, so it can still be questioned after its screen has been destroyed.
    if (bar) {
      EXPECT_FALSE(bar->isTicking()) << "the screen's teardown stops its bar";
    }
  }
  // With none left, the build offers more and PLAY starts nothing.
  auto fake = std::make_shared<engine::net::FakeBackend>();
  // The fake back-end reports a connection without touching a real network.
  fake->setConnected(true);
  engine::net::setBackend(fake);
  gameVars.playCredits = 0;
  playerData.scores.set("creditsTime", double(engine::clock::epochSeconds()));
  auto m = enter();
  EXPECT_TRUE(getCredits::isOpen());
  EXPECT_FALSE(m->hasCredits());
  // The back-end is a global setting, so the fake is taken out before the test ends.
  engine::net::setBackend(nullptr);
}

// ---- the controller map --------------------------------------------------------------------------

TEST_F(WorldMenuTest, TheControllerMapFollowsItsTable) {
  globals::Platform.hasController = true;
  times(1, 1, 8);  // the next stage stays closed
  auto m = enter();
  auto map = m->navigationMap();
  // Three entries on the strip, four in the header and eleven tiles. Asserted because the rows
  // below index into the map.
  ASSERT_EQ(map.size(), 18u);
  auto t = [&](int i) { return m->tile(i); };
  engine::NodePtr play = m->strip->playButton, replay = m->strip->replayButton, music = m->strip->musicPlayer;
  struct Row {
    // The entry's number counted from 1, as the pad counts; 0 is left for "nothing selected".
    int entry;
    engine::NodePtr button, up, right, down, left;
  };
  // A choice of rows that covers the strip, the header and the edges of the grid. The header
  // closes into a ring: left from back is the next-stage arrow, and right from the arrow is back.
  const Row rows[] = {
      {1, play, music, nullptr, replay, nullptr},
      {2, replay, play, nullptr, t(1), nullptr},
      {3, music, m->nextArrow, nullptr, play, nullptr},
      {4, m->backButton, nullptr, m->settingsButton, music, m->nextArrow},
      {5, m->settingsButton, nullptr, m->networkButton, music, m->backButton},
      {6, m->networkButton, nullptr, m->nextArrow, music, m->settingsButton},
      {7, m->nextArrow, nullptr, m->backButton, music, m->networkButton},
      {8, t(1), replay, t(3), t(2), nullptr},
      {9, t(2), t(1), t(4), nullptr, nullptr},
      {12, t(5), replay, t(7), t(6), t(3)},
      {16, t(9), replay, t(11), t(10), t(7)},
      {17, t(10), t(9), t(11), nullptr, t(8)},
      {18, t(11), replay, nullptr, nullptr, t(9)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    const auto& e = map[r.entry - 1];
    EXPECT_EQ(e.button, r.button);
    EXPECT_EQ(e.up, r.up);
    EXPECT_EQ(e.right, r.right);
    EXPECT_EQ(e.down, r.down);
    EXPECT_EQ(e.left, r.left);
  }
  // With no pickups the hardcore run is closed, so tile 12 may appear neither as an entry nor as
  // anyone's neighbour.
  for (const auto& e : map)
    for (const auto& n : {e.button, e.up, e.right, e.down, e.left}) EXPECT_NE(n, m->tile(12));

  // With the next stage closed, left from back skips the arrow.
  m->pad->setNavigation(m->navigationMap(), 4);
  m->pad->move(gamepad::Direction::left);
  EXPECT_EQ(m->pad->selectedIndex(), 6);
}

TEST_F(WorldMenuTest, NoControllerMapBeforeTheSequenceEnds) {
  globals::Platform.hasController = true;
  auto m = enter();
  // Index 0 means that nothing is selected: the pad exists from the start, but its map is still to
  // come.
  EXPECT_EQ(m->pad->selectedIndex(), 0);
  harness.runFor(850);  // the map comes at 600 + 400
  EXPECT_FALSE(m->navigationInstalled);
  EXPECT_EQ(m->pad->selectedIndex(), 0);
  // The two frames of enter() and the 850 ms make about 883; another 300 pass the 1000 at which
  // the map is installed.
  harness.runFor(300);
  EXPECT_TRUE(m->navigationInstalled);
  EXPECT_EQ(m->pad->selectedIndex(), 1);
}

// ---- the post-run sequence ----------------------------------------------------------------------

struct SequenceCase {
  const char* name;
  // Prepares saved data and the last run's result. It runs after the saves are cleared and before
  // the screen is entered.
  std::function<void()> setUp;
  std::vector<std::pair<double, std::string>> expected;
};

TEST_F(WorldMenuTest, TheSequenceSchedulesWhatTheRunBrought) {
  using V = std::vector<std::pair<double, std::string>>;
  // Each list is in the order of scheduling, so a step at 0 may follow one at 600. Where the
  // selection advances, the controller map comes 400 ms later, as in 1500 and 1900; where it does
  // not, the list ends with a blink of the selection.
  const SequenceCase cases[] = {
      {"run 3 completed first",
       [] {
         // Run 3 is the first to bring a result for its column, so the column is closed again at 0
         // and opened at 1500 before the player's eyes.
         times(1, 1, 3);
         playerData.settings.set("selectedRun", 3);
         gameVars.endRunData.completed = true;
       },
       V{{600, "flashComplete"}, {600, "hardcoreCompleteFlash"}, {0, "closeColumn3"}, {1500, "unlockColumn3"},
         {1900, "navigation"}, {1500, "advance"}}},
      {"run 3 finished again",
       [] {
         // The same times, but the column's flag is already stored and no new result is set.
         // Nothing is left to celebrate, so the map comes at 600 + 400.
         times(1, 1, 3);
         playerData.settings.set("selectedRun", 3);
         playerData.settings.set("world1chunk3", true);
       },
       V{{1000, "navigation"}, {0, "blinkSelection"}}},
      {"run 10 completed first, bonus closed",
       [] {
         // The hardcore flag is stored beforehand, so the list holds the banner of the next stage
         // but none for the hardcore run.
         times(1, 1, 10);
         playerData.settings.set("selectedRun", 10);
         playerData.settings.set("hardcoreUnlocked1", true);
         gameVars.endRunData.completed = true;
       },
       V{{1, "bannerWorld"}, {2600, "flashComplete"}, {2600, "hardcoreCompleteFlash"}, {0, "lockNextStage"},
         {3200, "unlockNextStage"}, {4500, "navigation"}, {4100, "advance"}}},
      {"run 9 opens the next stage and a track",
       [] {
         // Two banners follow each other here. Compared with the row above, the flashes and the
         // stage's unlock come 2000 ms later: 4600 for 2600 and 5200 for 3200.
         times(1, 1, 9);
         playerData.settings.set("selectedRun", 9);
         playerData.settings.set("unlockNewTrack", true);
         gameVars.endRunData.completed = true;
       },
       V{{0, "bannerTrack"}, {1950, "bannerWorld"}, {4600, "flashComplete"}, {4600, "hardcoreCompleteFlash"},
         {0, "lockNextStage"}, {5200, "unlockNextStage"}, {6400, "musicFlash"}, {6800, "navigation"},
         {6400, "advance"}}},
      {"ten pickups open the bonus and hardcore runs",
       [] {
         // Ten times and ten pickups open both extra runs at once. The next stage is stored as
         // open already, so its banner stays out of the list.
         times(1, 1, 10);
         for (int r = 1; r <= 10; ++r) playerData.gameboys.set(frontendtest::runKey(1, r), true);
         playerData.settings.set("unlockedWorld2", true);
         playerData.settings.set("selectedRun", 10);
         gameVars.endRunData.gameBoy = true;
       },
       V{{0, "bannerBonus"}, {3600, "bonusLock"}, {4600, "bonusUnlock"}, {2000, "bannerHardcore"},
         {2600, "flashPickup"}, {3600, "navigation"}, {0, "blinkSelection"}}},
      {"the all-runs switch",
       [] { globals::gameSettings.allRunsUnlocked = true; },
       V{{0, "lockNextStage"}, {600, "unlockNextStage"}, {1600, "navigation"}, {0, "blinkSelection"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases write settings, and the screen stores flags of its own on entry. Left in place
    // they would count as old news in the next case.
    freshSaves();
    playerData.settings.set("completedTutorial", true);
    gameVars.endRunData = {};
    globals::gameSettings.allRunsUnlocked = false;
    c.setUp();
    auto m = enter();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(steps(*m), c.expected);
    // Leaving destroys the screen, so the next case builds a new one from its own data.
    scenes::gotoScene("menu");
    harness.step(2);
  }
}

TEST_F(WorldMenuTest, ACompletedRunAdvancesTheSelectionAndUnlocksItsColumn) {
  times(1, 1, 3);
  playerData.settings.set("selectedRun", 3);
  gameVars.endRunData.completed = true;
  auto m = enter();
  EXPECT_FLOAT_EQ(m->veils[3]->rect->alpha(), 0.9f);  // closed again until its unlock
  // Stored on entry, before the unlocking has been shown, so leaving the screen early does not
  // lose the column.
  EXPECT_TRUE(playerData.settings.getBool("world1chunk3").value_or(false));
  // With the two frames of enter() about 1483 ms have passed, just short of the advance at 1500.
  harness.runFor(1450);
  EXPECT_EQ(m->selectedRun(), 3);
  EXPECT_EQ(std::count(played.begin(), played.end(), "levelParred01"), 1);
  harness.runFor(200);
  EXPECT_EQ(m->selectedRun(), 4);
  EXPECT_EQ(playerData.settings.number("selectedRun", 0), 4);
  // The advance counts as the first tap on run 4, so a single press then starts it.
  EXPECT_EQ(m->timesClicked(4), 1);
  EXPECT_EQ(std::count(played.begin(), played.end(), "unlock01"), 1);
  // Time for the veil to finish fading. Its end state is that of an open column: a nearly clear
  // fill at full node alpha and no lock.
  harness.runFor(1000);
  EXPECT_FLOAT_EQ(m->veils[3]->rect->fillColor().a, 0.01f);
  EXPECT_FLOAT_EQ(m->veils[3]->rect->alpha(), 1);
  EXPECT_FALSE(m->veils[3]->lock->isVisible());
  // The result is used up by this entry, so coming back to the screen does not celebrate it twice.
  EXPECT_TRUE(gameVars.endRunData.completed == false);
}

TEST_F(WorldMenuTest, ATapBeforeTheAdvanceKeepsThePlayersChoice) {
  times(1, 1, 3);
  playerData.settings.set("selectedRun", 3);
  gameVars.endRunData.completed = true;
  auto m = enter();
  // The tap falls well before the advance at 1500, while the sequence is still running.
  harness.runFor(500);
  press(m->runTiles[1]);
  EXPECT_EQ(m->selectedRun(), 1);
  harness.runFor(2000);
  EXPECT_EQ(m->selectedRun(), 1);
  // A first tap on another tile only selects it, and the dropped advance must not have started
  // anything either.
  EXPECT_TRUE(runs.empty());
}

// ---- selection and start -------------------------------------------------------------------------

TEST_F(WorldMenuTest, OneTapStartsTheSelectedTileAndAnotherTileNeedsTwo) {
  times(1, 1, 3);
  playerData.settings.set("selectedRun", 3);
  auto m = enter();
  harness.runFor(1200);
  // Run 3 is selected, so this first press moves the selection to run 4. The count of taps moves
  // with it: 1 for the new tile and 0 for the old.
  press(m->runTiles[4]);
  EXPECT_EQ(m->selectedRun(), 4);
  EXPECT_EQ(m->timesClicked(4), 1);
  EXPECT_EQ(m->timesClicked(3), 0);
  // Longer than a start would need, so the empty list proves that the first tap only selected.
  harness.runFor(800);
  EXPECT_TRUE(runs.empty());
  press(m->runTiles[4]);
  harness.runFor(500);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], gameVars.worldRunData[1][4].data);
  EXPECT_EQ(scenes::currentName(), "gameplay");
  EXPECT_EQ(gameVars.activeRun, 4);

  // A fresh screen: the selected tile starts on one tap; a second request
  // before the wipe covers is ignored.
  runs.clear();
  // The taps above moved the selection to run 4, so it is put back before the screen is entered
  // again.
  playerData.settings.set("selectedRun", 3);
  m = enter();
  press(m->runTiles[3]);
  // Asked for in the same moment as the tap's own start, and once more 100 ms later. Both requests
  // have to be dropped, or the list would hold more than one run.
  m->startSelectedRun();
  harness.runFor(100);
  m->startSelectedRun();
  harness.runFor(800);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], gameVars.worldRunData[1][3].data);
}

TEST_F(WorldMenuTest, TheBonusAndHardcoreRunsFillTheStripAndTheHardcoreStartPlaysFiftyLevels) {
  times(1, 1, 10);
  // The pickups of all ten runs open the bonus and hardcore runs, and with them the hardcore tile
  // pressed below.
  for (int r = 1; r <= 10; ++r) playerData.gameboys.set(frontendtest::runKey(1, r), true);
  playerData.settings.set("hardcore1", 17);
  auto m = enter();
  m->selectRun(11, true);
  EXPECT_EQ(m->strip->title->text(), "STAGE 1 - BONUS");
  // The bonus run has no pickup of its own, so its icon is taken away altogether and not merely
  // switched off.
  EXPECT_FALSE(m->strip->pickupIcon.base->isVisible());
  EXPECT_FALSE(m->strip->hardcoreBar->isVisible());
  EXPECT_EQ(m->strip->bestTime->text(), "--:--:--");
  m->selectRun(12);
  EXPECT_EQ(m->strip->title->text(), "STAGE 1 - HARDCORE");
  EXPECT_TRUE(m->strip->hardcoreBar->isVisible());
  EXPECT_EQ(m->strip->hardcoreBar->count()->text(), "17 / 50");
  m->selectRun(3);
  EXPECT_EQ(m->strip->title->text(), "STAGE 1 - RUN 3");

  harness.runFor(1500);
  // Run 3 is selected at this point, so the hardcore tile needs two presses like any other tile.
  press(m->hardcoreTile->tile());
  harness.runFor(300);
  EXPECT_TRUE(runs.empty());
  press(m->hardcoreTile->tile());
  harness.runFor(500);
  ASSERT_EQ(runs.size(), 1u);
  // Ten runs of five levels, joined in order. The first is 1011, from run 1, and the last 1105,
  // from run 10; the bonus run adds nothing.
  EXPECT_EQ(runs[0].size(), 50u);
  EXPECT_EQ(runs[0].front(), gameVars.worldRunData[1][1].data.front());
  EXPECT_EQ(runs[0].back(), gameVars.worldRunData[1][10].data.back());
  EXPECT_TRUE(gameVars.hardcoreMode && gameVars.hardcoreIsParred && gameVars.hardcoreIsGameboyed);
}

// While a start is on its way (the 150 ms before its wipe) nothing else on
// the screen acts: another tile does not take the selection, the replay
// does not open inside the leaving screen, settings do not open over the
// run. The run begun is the one PLAY asked for.
TEST_F(WorldMenuTest, WhileAStartIsOnItsWayTheTilesTheReplayAndSettingsDoNothing) {
  int replays = 0;
  worldMenu::openReplay = [&](const std::vector<int>&, std::function<void()>) {
    ++replays;
    return worldMenu::HostedReplay{engine::Group::create(), {}};
  };
  times(1, 1, 10);
  // With a recording for each level the replay is really on offer, so its silence later comes from
  // the pending start and not from a disabled button.
  for (const auto& [run, r] : gameVars.worldRunData[1])
    for (int id : r.data) playerData.savedRecordings.set(id, true);
  // The tiles are pressed twice, because one press on an unselected tile would not start a run
  // even on an idle screen.
  const std::vector<std::pair<const char*, std::function<void(worldMenu::WorldMenu&)>>> presses = {
      {"another tile, twice", [](worldMenu::WorldMenu& m) { press(m.runTiles[4]); press(m.runTiles[4]); }},
      {"the hardcore tile, twice", [](worldMenu::WorldMenu& m) { press(m.hardcoreTile->tile()); press(m.hardcoreTile->tile()); }},
      {"the replay button", [](worldMenu::WorldMenu& m) { m.strip->replayButton->onRelease(); }},
      {"the settings button", [](worldMenu::WorldMenu& m) { press(m.settingsButton); }},
  };
  for (const auto& [what, act] : presses) {
    SCOPED_TRACE(what);
    runs.clear();
    replays = 0;
    playerData.settings.set("selectedRun", 3);
    auto m = enter();
    harness.runFor(1500);
    ASSERT_FALSE(m->strip->replayButton->disabled);
    press(m->strip->playButton);
    // Checked with no time passing in between, so the action below falls inside the wait before
    // the wipe.
    ASSERT_TRUE(m->startPending());
    act(*m);
    // Long enough for the 150 ms and the wipe to end and the run to begin.
    harness.runFor(600);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], gameVars.worldRunData[1][3].data);
    EXPECT_EQ(gameVars.activeRun, 3);
    EXPECT_FALSE(gameVars.hardcoreMode);
    EXPECT_EQ(replays, 0);
    EXPECT_EQ(settings::instances(), 0);
    EXPECT_EQ(scenes::currentName(), "gameplay");
  }
}

// The hardcore flags belong to the run that is begun: set for the hardcore
// run, cleared for any other whatever an earlier tap left in them.
TEST_F(WorldMenuTest, TheHardcoreFlagsFollowTheRunBegun) {
  times(1, 1, 10);
  for (int r = 1; r <= 10; ++r) playerData.gameboys.set(frontendtest::runKey(1, r), true);
  for (const auto& [run, hardcore] : {std::pair{12, true}, std::pair{4, false}}) {
    SCOPED_TRACE(run);
    runs.clear();
    // The flags start as the opposite of what is expected, so values that were merely left alone
    // fail the check.
    gameVars.hardcoreMode = gameVars.hardcoreIsParred = gameVars.hardcoreIsGameboyed = !hardcore;
    playerData.settings.set("activeWorld", 1);
    auto m = enter();
    m->beginRun(run);
    // Read directly after the call, with no frame in between: the run and its flags are settled
    // inside beginRun.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size(), hardcore ? 50u : 5u);
    EXPECT_EQ(gameVars.hardcoreMode, hardcore);
    EXPECT_EQ(gameVars.hardcoreIsParred, hardcore);
    EXPECT_EQ(gameVars.hardcoreIsGameboyed, hardcore);
  }
}

// A replay still playing inside the screen when the screen goes is torn
// down with it (its own teardown ends the playback), once.
TEST_F(WorldMenuTest, TheTeardownEndsAReplayPlayingInsideTheScreen) {
  int ended = 0;
  worldMenu::openReplay = [&](const std::vector<int>&, std::function<void()>) {
    // The second member is what the screen calls to end a hosted replay when it is torn down.
    return worldMenu::HostedReplay{engine::Group::create(), [&] { ++ended; }};
  };
  times(1, 1, 1);
  for (int id : gameVars.worldRunData[1][1].data) playerData.savedRecordings.set(id, true);
  playerData.settings.set("selectedRun", 1);
  auto m = enter();
  m->strip->replayButton->onRelease();
  // The wipe has to cover the screen before the replay is opened; after that it must still be
  // playing, with nothing ended.
  harness.runFor(composerTransition::kOnLeaveMs + 50);
  EXPECT_EQ(ended, 0);
  m->destroy();
  // Destroying the screen again has to be harmless, so the count may not reach two.
  m->destroy();
  EXPECT_EQ(ended, 1);
}

// The game-network button is shown only where there is a game network,
// and on Android once the player has signed in; hidden, the controller
// passes over it.
TEST_F(WorldMenuTest, TheGameNetworkButtonIsShownOnlyWhereThereIsOne) {
  struct Case {
    const char* what;
    bool desktop, android, signedIn, shown;
  } cases[] = {{"a desktop", true, false, false, false},
               {"a phone", false, false, false, true},
               {"Android, signed in", false, true, true, true},
               {"Android, signed out", false, true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    globals::Platform.desktop = c.desktop;
    globals::Platform.android = c.android;
    gc::loggedIntoGC = c.signedIn;
    auto m = enter();
    EXPECT_EQ(m->networkButton->isVisible(), c.shown);
    // Hiding alone would leave the button in the controller's path; the disabled flag is what
    // makes the pad pass over it.
    EXPECT_EQ(m->networkButton->disabled, !c.shown);
    // Destroyed on each pass, so that the next screen is built under the next row's platform.
    m->destroy();
  }
  // The fixture's own tear-down does not put these two back, so the test does.
  gc::loggedIntoGC = false;
  globals::Platform.android = false;
}

TEST_F(WorldMenuTest, TutorialModePlaysTheTutorialLevelsAndAsksForNoRank) {
  // Drops the completed tutorial that the fixture had stored and starts as a new player.
  playerData = PlayerData{};
  playerData.init();
  setTime(2, 1, 4000);  // a time elsewhere does not end the tutorial
  auto m = enter();
  ASSERT_TRUE(gameVars.tutorialMode);
  EXPECT_FALSE(m->tileGroup->isVisible());
  ASSERT_NE(m->tutorialPanel, nullptr);
  // The strip carries a name of its own here in place of a stage and run.
  EXPECT_EQ(m->strip->title->text(), "tutorial");
  // The fake network keeps a list of its calls, so a request for scores would show up even if it
  // was never answered.
  for (const auto& c : net->calls) EXPECT_NE(c.kind, "loadScores");
  menuButtons::padTouch(m->tutorialPanel->panel, TouchPhase::began);
  menuButtons::padTouch(m->tutorialPanel->panel, TouchPhase::ended);
  harness.runFor(500);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<int>{468, 469, 470, 471, 472}));
}

TEST_F(WorldMenuTest, RanksReadAsOrdinals) {
  times(1, 1, 1);
  // The endings include the awkward ones: 12 and 111 take "th" although they end in 2 and 1, while
  // 22 takes "nd".
  for (int rank : {1, 12, 22, 111}) {
    // Both rank texts receive the same answer, so one expected string serves for the two.
    net->scoresAnswer = {true, engine::platform::ScoreEntry{rank, 3001, "player-1"}, {}};
    auto m = enter();
    harness.step(2);
    const char* expected = rank == 1 ? "1st" : rank == 12 ? "12th" : rank == 22 ? "22nd" : "111th";
    EXPECT_EQ(m->strip->friendsRank->text(), expected) << rank;
    EXPECT_EQ(m->strip->globalRank->text(), expected) << rank;
    EXPECT_FALSE(m->strip->friendsRank->isLoading());
    scenes::gotoScene("menu");
    harness.step(2);
  }
  // No answer: the dashes keep cycling until the teardown.
  net->answers = false;
  auto m = enter();
  harness.step(5);
  EXPECT_TRUE(m->strip->globalRank->isLoading());
  // Leaving is what has to stop the cycling; `m` keeps the screen's parts readable afterwards.
  scenes::gotoScene("menu");
  harness.step(2);
  EXPECT_FALSE(m->strip->globalRank->isLoading());
}

TEST_F(WorldMenuTest, OnATvATouchAnywhereIsPlayUntilTheScreenGoes) {
  globals::Platform.tvOS = true;
  auto m = enter();
  harness.runFor(1200);
  const float x = 5, y = float(globals::SA.BL.y) - 3;  // below every tile
  // Sent through the input system to a position and not to a node, because the whole screen is the
  // button here.
  engine::input::deliverTouch(TouchPhase::began, x, y);
  engine::input::deliverTouch(TouchPhase::ended, x, y);
  harness.runFor(500);
  EXPECT_EQ(runs.size(), 1u);
  runs.clear();
  m = enter();
  // The listener covers the whole screen, so it has to go with it; the same touch must start
  // nothing afterwards.
  m->destroy();
  engine::input::deliverTouch(TouchPhase::began, x, y);
  engine::input::deliverTouch(TouchPhase::ended, x, y);
  harness.runFor(500);
  EXPECT_TRUE(runs.empty());
  globals::Platform.tvOS = false;
}

TEST_F(WorldMenuTest, TheTestRunSwitchStartsItsRunAtOnce) {
  globals::gameSettings.testRun = globals::TestRun{2, 5};
  // The returned screen is ignored: the run begins while the scene is being entered, without a
  // press or a wipe.
  enter();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], gameVars.worldRunData[2][5].data);
  EXPECT_EQ(gameVars.activeWorld, 2);
}

// ---- lifetime -------------------------------------------------------------------------------------

TEST_F(WorldMenuTest, EnteringAndLeavingTwentyTimesLeavesNothingRunning) {
  times(1, 1, 3);
  harness.step(2);
  // Compared with a count taken before the first entry and not with zero, so whatever already runs
  // outside the screen does not matter.
  const int timers0 = engine::timers::pendingCount(), tweens0 = engine::tweens::runningCount(),
            frames0 = engine::enterFrame::count();
  for (int i = 0; i < 20; ++i) {
    // Set on each round because the screen uses the result up on entry; otherwise only the first
    // round would play the full celebration.
    gameVars.endRunData.completed = true;
    auto m = enter();
    // The rounds leave after 100, 137 and so on up to 803 ms, cutting the sequence off before,
    // during and after its first flashes.
    harness.runFor(100 + 37 * i);  // leave at a different point of the sequence each time
    globals::runBackButton();      // the teardown, then both hide phases run it again
    harness.step(2);
  }
  // Only what belongs to the screen must stop at once; this wait is for the pieces that live on
  // the stage by themselves.
  harness.runFor(3000);  // banners and wipes already shown finish on their own
  EXPECT_EQ(engine::timers::pendingCount(), timers0);
  EXPECT_EQ(engine::tweens::runningCount(), tweens0);
  EXPECT_EQ(engine::enterFrame::count(), frames0);
}

// ---- the stand-ins around the screen ------------------------------------------------------------

TEST_F(WorldMenuTest, TheTutorialsEndByTheEndOfRunStandInShowsTheTiles) {
  // Drops the fixture's scenes and registers only the two that this path visits.
  scenes::reset();
  worldMenu::defineScene();
  scenes::define("gameplay", scenes::Handlers{});
  playerData = PlayerData{};
  playerData.init();
  scenes::gotoScene("worldView");
  harness.step(3);
  EXPECT_EQ(scenes::currentName(), "worldView");
  ASSERT_TRUE(gameVars.tutorialMode);

  // The end of the tutorial run, as the end-of-run overlay leaves it.
  gameVars.tutorialMode = false;
  playerData.settings.set("completedTutorial", true);
  // The one-time request for the banner, read on the next entry.
  gameVars.showTutorialComplete = true;
  scenes::gotoScene("gameplay");
  harness.step(2);
  auto m = enter();
  EXPECT_TRUE(m->tileGroup->isVisible());
  EXPECT_EQ(m->tutorialPanel, nullptr);
  // The banner comes first in the schedule and at 0, so it is up before the tiles are seen.
  EXPECT_EQ(steps(*m).front(), (std::pair<double, std::string>{0, "bannerTutorial"}));
}

}  // namespace

// The portrait content the game once opened in (320 x 480): the header's
// fixed offsets collide there, and the layout check names what a player saw
// garbled (the percentages row over the "STAGE 1" label, the run strip's
// title under the icons and PLAY). The game's landscape screens are checked
// in tests/game/layout_test.cpp.
TEST_F(WorldMenuTest, ThePortraitContentGarblesTheHeaderAndTheLayoutCheckSaysSo) {
  // The collisions depend on the portrait width, so another content size would make the test
  // meaningless.
  ASSERT_EQ(engine::screen::current().contentWidth, 320);
  times(1, 1, 5);
  playerData.settings.set("selectedRun", 5);
  auto m = enter();
  ASSERT_NE(m, nullptr);
  harness.runFor(2500);
  // The title is set by hand, so the text looked for below is certain to be the one on the strip.
  m->strip->title->setText("STAGE 1 - RUN 5");
  const std::string faults = support::layout::describe(support::layout::check());
  EXPECT_NE(faults.find("\"STAGE\""), std::string::npos) << faults;
  // The closing quote right after the percent sign matches any text that ends in one, whatever the
  // number before it.
  EXPECT_NE(faults.find("%\""), std::string::npos) << faults;
  EXPECT_NE(faults.find("\"STAGE 1 - RUN 5\""), std::string::npos) << faults;
}

// ---- pictures ---------------------------------------------------------------------------------------
//
//   <build>/screenshots/stageScreen_320x480.png   a phone, stage 1 after a few runs
//   <build>/screenshots/stageScreen_854x480.png   a desktop window, the same
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.) Skipped without a GL driver.

namespace {

struct Shot {
  // Goes into the picture's file name and, with a letter in front, into the name of the test.
  const char* size;
  int w, h;
};
// GoogleTest finds this by argument-dependent lookup and prints the size; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const Shot& s, std::ostream* os) { *os << s.size; }

class StageScreenshot : public WorldMenuTest, public ::testing::WithParamInterface<Shot> {
 public:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam() may be used
  // here. The fixed seed makes random choices repeat from one picture to the next.
  StageScreenshot()
      : WorldMenuTest({.backend = engine::Backend::offscreen, .width = GetParam().w, .height = GetParam().h, .seed = 7}) {}
};

}  // namespace

TEST_P(StageScreenshot, WritesTheStageScreen) {
  auto& h = harness;
  if (!h.hasDisplay()) GTEST_SKIP() << "no GL driver for the offscreen back-end";
  times(1, 1, 5);
  // The par and the pickup go to different completed runs, so both marks can be seen in one
  // picture.
  playerData.pars.set(frontendtest::runKey(1, 2), true);
  playerData.gameboys.set(frontendtest::runKey(1, 3), true);
  playerData.settings.set("selectedRun", 5);
  scenes::gotoScene(worldMenu::kSceneName);
  // The picture is taken after the opening sequence, with no flash or wipe across the screen.
  h.runFor(2500);
  auto m = worldMenu::current();
  ASSERT_NE(m, nullptr);
  // getenv gives null when the variable is unset; the folder then lies beside the resource
  // directory.
  const char* dir = std::getenv("TUMBIT_SCREENSHOT_DIR");
  const std::string folder = dir ? dir : std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/stageScreen_" + GetParam().size + ".png";
  // Asserted, so a failed capture ends the test here and a file left by an earlier run cannot pass
  // for a new picture.
  ASSERT_TRUE(h.screenshot(path)) << path;
  EXPECT_TRUE(std::filesystem::exists(path));
}

// The settings overlay opened from the stage screen, and the statistics
// overlay, as PNG pictures: settingsOverlay_<size>.png, statsOverlay_<size>.png.
TEST_P(StageScreenshot, WritesTheOverlays) {
  auto& h = harness;
  if (!h.hasDisplay()) GTEST_SKIP() << "no GL driver for the offscreen back-end";
  times(1, 1, 5);
  // Numbers of several digits, so the statistics picture has something to show beyond zeros.
  playerData.deaths.set("total", 1234);
  playerData.settings.set("playedLevels", 42);
  scenes::gotoScene(worldMenu::kSceneName);
  h.runFor(2500);
  auto m = worldMenu::current();
  ASSERT_NE(m, nullptr);
  const char* dir = std::getenv("TUMBIT_SCREENSHOT_DIR");
  const std::string folder = dir ? dir : std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
  std::filesystem::create_directories(folder);

  press(m->settingsButton);
  // Covers the wipe that hides the stage screen and the overlay's own appearance.
  h.runFor(1200);
  ASSERT_EQ(settings::instances(), 1);
  const std::string settingsPath = folder + "/settingsOverlay_" + GetParam().size + ".png";
  ASSERT_TRUE(h.screenshot(settingsPath)) << settingsPath;
  // Closes the settings first, so that they are not underneath the statistics in the second
  // picture.
  globals::runBackButton();
  h.runFor(100);

  auto statsOverlay = stats::open({});
  ASSERT_TRUE(statsOverlay);
  statsOverlay->show();
  // The values are typed out one character at a time, so the wait grows with their length: the
  // delay, one step per character and 100 ms to spare.
  h.runFor(stats::kTypingDelayMs + stats::kTypingStepMs * double(statsOverlay->valuesText().size()) + 100);
  const std::string statsPath = folder + "/statsOverlay_" + GetParam().size + ".png";
  ASSERT_TRUE(h.screenshot(statsPath)) << statsPath;
  EXPECT_TRUE(std::filesystem::exists(settingsPath));
  EXPECT_TRUE(std::filesystem::exists(statsPath));
  globals::runBackButton();
  h.runFor(50);
}

// The generator names the cases s320x480 and s854x480. GoogleTest accepts only letters, digits and
// underscores there, and the names have to differ.
INSTANTIATE_TEST_SUITE_P(Sizes, StageScreenshot, ::testing::Values(Shot{"320x480", 320, 480}, Shot{"854x480", 854, 480}),
                         [](const auto& info) { return std::string("s") + info.param.size; });
