// The title and its backdrop in the real program, headless on the virtual
// clock from a fresh documents folder: the loading ends on the title, whose
// backdrop replays the built-in level 427 with its built-in recording; the
// launch counter, the prompt and the controller map, the start's wipe to the
// stage screen and back, the settings and statistics overlays over it, the
// backdrop's level changes and its teardown at every awkward moment. And
// pictures of the title at a phone's and a desktop's aspect:
//
//   <build>/screenshots/title_320x480.png, title_854x480.png (and _light:
//   the same in a light scheme)
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder; without a GL driver the
// pictures are skipped.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/pixels.h"
#include "engine/input/touch.h"
#include "foundation/colorSchemes.h"
#include "foundation/composerTransition.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"
#include "frontEnd/menu.h"
#include "frontEnd/settings.h"
#include "frontEnd/stats.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/worldMenu.h"
#include "engine/platform/fakes.h"
#include "engine/platform/services.h"
#include "engine/platform/system.h"
#include "hero/player.h"
#include "hero/recordings.h"
#include "playServices/gameLogic.h"
#include "playCore/levelData.h"
#include "playCore/gamepad.h"
#include "support/programFixture.h"

namespace {

// Frames of the virtual clock (60 a second) in `ms`.
constexpr int frames(int ms) { return ms * 60 / 1000; }

class TitleTest : public support::ProgramTest {
 protected:
  TitleTest() : ProgramTest("title") {}
  void TearDown() override {
    menuSounds::setPlayer({});
    ProgramTest::TearDown();
  }

  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
  static player::PlayerPtr hero() { return player::from(gameVars.player.lock()); }

  // Boots to the title (the splash going straight there, past the story)
  // and waits out its first enter wipe (which takes no touches for a second).
  menu::TitlePtr boot(std::vector<std::string> backend = {"--headless"}) {
    if (!launch({"--scene", menu::kSceneName}, std::move(backend))) return nullptr;
    if (!stepUntil([] { return in(menu::kSceneName) && menu::current(); }, 60 * 20)) return nullptr;
    step(65);
    return menu::current();
  }
  // Leaves for the stage screen and comes back: a new visit of the title.
  menu::TitlePtr revisit(const std::function<void()>& onTheWay = {}) {
    engine::scenes::gotoScene(worldMenu::kSceneName);
    step(2);
    if (onTheWay) onTheWay();
    engine::scenes::gotoScene(menu::kSceneName);
    step(65);
    return menu::current();
  }
  // Steps until the backdrop's hero is home; the frames it took, or -1.
  int untilHome(int maxFrames = 60 * 40) {
    for (int i = 0; i < maxFrames; ++i) {
      if (auto h = hero(); h && h->completed) return i;
      step();
    }
    return -1;
  }
  void recordSounds() {
    menuSounds::setPlayer([this](std::string_view n) { sounds.emplace_back(n); });
  }
  std::vector<std::string> sounds;
};

TEST_F(TitleTest, AFreshStartShowsTheLogoAndTheCreatureOverLevel427AndCountsTheVisits) {
  auto t = boot();
  ASSERT_NE(t, nullptr) << "the loading ends on the title";
  EXPECT_FALSE(engine::log::contains("bigLogoShape")) << "the logo file loads and draws without a log line";
  ASSERT_NE(t->logo, nullptr);
  EXPECT_GT(t->logo->inner->numChildren(), 30);
  EXPECT_TRUE(t->logo->lines.size() > 0);
  EXPECT_FLOAT_EQ(t->logo->x(), float(globals::C.x) - menu::kLogoLeft);
  EXPECT_EQ(t->figure->animation(), "stand");
  EXPECT_EQ(t->figure->x(), t->logo->x() + menu::kFigureRight);
  EXPECT_EQ(t->figure->y(), t->logo->y() - menu::kFigureUp);
  EXPECT_EQ(t->prompt->text(), "TAP TO PLAY");
  EXPECT_EQ(t->backdrop->pool(), std::vector<int>{recordings::kBuiltInLevel});
  EXPECT_EQ(gameVars.generatedLevel, recordings::kBuiltInLevel);
  EXPECT_TRUE(gameVars.usePlayback);
  EXPECT_EQ(gameVars.activeWorld, 1);
  EXPECT_EQ(gameVars.activeRun, 1);
  // The first visit stores 2 (a missing count counts as 1), each later one
  // adds one and is reported, at every visit, where analytics are present.
  EXPECT_EQ(playerData.settings.getNumber("timesPlayed"), 2);
  revisit();
  EXPECT_EQ(playerData.settings.getNumber("timesPlayed"), 3);
  auto analytics = std::make_shared<engine::platform::RecordingAnalytics>();
  engine::platform::setAnalytics(analytics);
  globals::Platform.desktop = false;  // a phone
  globals::gameSettings.analyticsOn = true;
  revisit();
  EXPECT_EQ(playerData.settings.getNumber("timesPlayed"), 4);
  auto titleEvents = [&] {
    std::vector<engine::platform::AnalyticsEvent> out;
    for (const auto& e : analytics->events)
      if (e.action == "LaunchedGame" || e.action == "TimesPlayed") out.push_back(e);
    return out;
  };
  auto events = titleEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].action, "LaunchedGame");
  EXPECT_EQ(events[0].label, "version: 1.0.5 | timesPlayed: 4 | ");
  EXPECT_EQ(events[0].value, std::nullopt);
  EXPECT_EQ(events[1].action, "TimesPlayed");
  EXPECT_EQ(events[1].value, 4);
  globals::gameSettings.analyticsOn = false;
  revisit();
  EXPECT_EQ(titleEvents().size(), 2u) << "nothing with analytics off";
  engine::platform::setAnalytics(nullptr);
}

TEST_F(TitleTest, ATapWipesToTheStageScreenOnceAndItsBackLeadsHere) {
  auto t = boot();
  ASSERT_NE(t, nullptr);
  recordSounds();
  engine::input::injectTap(float(globals::C.x), float(globals::H) - 40);
  step(2);
  EXPECT_EQ(sounds, (std::vector<std::string>{"clickDown", "clickUp"}));
  EXPECT_TRUE(t->started());
  // A second press while the wipe runs (a finger is held off by the wipe's
  // blocker, a controller's A is not): only the press sound, no second start.
  sounds.clear();
  menuButtons::padTouch(t->background, engine::TouchPhase::began);
  menuButtons::padTouch(t->background, engine::TouchPhase::ended);
  step(2);
  EXPECT_EQ(sounds, std::vector<std::string>{"clickDown"});
  ASSERT_TRUE(stepUntil([] { return in(worldMenu::kSceneName); }, 40));
  EXPECT_TRUE(t->isDestroyed());
  EXPECT_FALSE(gameVars.usePlayback) << "the backdrop is gone with the title";
  EXPECT_FALSE(gameLogic.loadNextMenuLevel);
  // The stage screen's back key (stage 1) leads to the title again.
  step(60);
  ASSERT_TRUE(globals::backButtonFunction);
  auto back = globals::backButtonFunction;
  back();
  ASSERT_TRUE(stepUntil([] { return in(menu::kSceneName) && menu::current(); }, 60));
  EXPECT_TRUE(gameVars.usePlayback);
}

TEST_F(TitleTest, WithAControllerThePromptAsksForAAndTheMapStartsOnTheBackground) {
  ASSERT_NE(boot(), nullptr);
  globals::Platform.hasController = true;
  auto t = revisit();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->prompt->text(), "PRESS A TO START");
  auto pad = gamepad::instance();
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->selectedIndex(), 1);
  EXPECT_EQ(t->prompt->alpha(), 1);
  EXPECT_FALSE(gamepad::buttonFunctions()[gamepad::kSlotRestart].up) << "the replayed level is not play";
  // Up: settings, the prompt fades; down: the background again.
  pad->move(gamepad::Direction::up);
  EXPECT_EQ(pad->confirmTarget(), t->settingsButton);
  EXPECT_FLOAT_EQ(t->prompt->alpha(), menu::kPromptFaded);
  pad->move(gamepad::Direction::left);
  EXPECT_EQ(pad->confirmTarget(), t->creditsButton) << "the top row wraps";
  pad->move(gamepad::Direction::down);
  EXPECT_EQ(pad->selectedIndex(), 1);
  // Right from the background selects nothing; the next move selects it again.
  pad->move(gamepad::Direction::right);
  EXPECT_EQ(pad->selectedIndex(), 0);
  pad->move(gamepad::Direction::right);
  EXPECT_EQ(pad->selectedIndex(), 1);
  EXPECT_EQ(t->prompt->alpha(), 1);
  // A on the background starts the wipe, like a tap.
  recordSounds();
  gamepad::buttonFunctions()[gamepad::kSlotA].down();
  gamepad::buttonFunctions()[gamepad::kSlotA].up();
  step(2);
  EXPECT_TRUE(t->started());
  EXPECT_EQ(sounds, (std::vector<std::string>{"clickDown", "clickUp"}));
  EXPECT_TRUE(stepUntil([] { return in(worldMenu::kSceneName); }, 40));
}

TEST_F(TitleTest, SettingsAndStatsOpenOverTheTitleAndGiveItsKeysBackAndTheBackKeyQuits) {
  globals::gameSettings.analyticsOn = true;
  auto t = boot();
  ASSERT_NE(t, nullptr);
  struct Case {
    menuButtons::MenuButtonPtr button;
    int (*instances)();
  };
  for (const auto& c : {Case{t->settingsButton, settings::instances}, Case{t->statsButton, stats::instances}}) {
    const auto& b = c.button;
    menuButtons::padTouch(b, engine::TouchPhase::began);
    menuButtons::padTouch(b, engine::TouchPhase::ended);
    EXPECT_TRUE(stepUntil([&] { return c.instances() == 1 && globals::backButtonFunction; }, 90))
        << b->options().sprite << ": the overlay opens and takes the back key after its wipe";
    EXPECT_TRUE(in(menu::kSceneName));
    EXPECT_FALSE(t->started());
    // Its back key closes it; the title's navigation comes back. (A hook
    // may replace itself, so it is called through a copy, as the game does.)
    auto back = globals::backButtonFunction;
    back();
    EXPECT_TRUE(stepUntil([&] { return c.instances() == 0; }, 120)) << b->options().sprite;
    step(10);
    EXPECT_TRUE(in(menu::kSceneName));
    EXPECT_FALSE(t->started());
  }
  // The game network: the board of the selected run, which does nothing here.
  menuButtons::padTouch(t->networkButton, engine::TouchPhase::began);
  menuButtons::padTouch(t->networkButton, engine::TouchPhase::ended);
  step(10);
  EXPECT_TRUE(in(menu::kSceneName));
  // The back key leaves the program.
  bool quit = false;
  engine::platform::setQuitHandler([&] { quit = true; });
  ASSERT_TRUE(globals::backButtonFunction);
  globals::backButtonFunction();
  EXPECT_TRUE(quit);
  engine::platform::setQuitHandler({});
}

// On a phone the game-network button opens the board of the selected stage
// and run; on Android without sign-in it opens none (it starts the sign-in,
// which the game network unit answers in its own time).
TEST_F(TitleTest, TheGameNetworkButtonOpensTheSelectedRunsBoardOnceSignedIn) {
  ASSERT_NE(boot(), nullptr);
  auto net = std::make_shared<engine::platform::RecordingGameNetwork>();
  engine::platform::setGameNetwork(net);
  playerData.settings.set("activeWorld", 2);
  playerData.settings.set("selectedRun", 7);
  struct Case {
    bool android, signedIn;
    int boards;
  } cases[] = {{false, false, 1}, {true, true, 1}, {true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.android ? "Android" : "iOS") + (c.signedIn ? ", signed in" : ""));
    globals::Platform.desktop = false;
    globals::Platform.iOS = !c.android;
    globals::Platform.android = c.android;
    gc::loggedIntoGC = c.signedIn;
    net->clear();
    auto t = revisit();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(gameVars.activeWorld, 2);
    EXPECT_EQ(gameVars.activeRun, 7);
    menuButtons::padTouch(t->networkButton, engine::TouchPhase::began);
    menuButtons::padTouch(t->networkButton, engine::TouchPhase::ended);
    step(5);
    EXPECT_EQ(net->count("showLeaderboard"), c.boards);
    if (c.boards) {
      EXPECT_EQ(net->last("showLeaderboard")->key, *gc::leaderboardId("0207"));
    }
  }
  gc::loggedIntoGC = false;
  engine::platform::setGameNetwork(nullptr);
}

TEST_F(TitleTest, TheMakerButtonGoesToTheCreditsOrTheStageScreenWhileThereAreNone) {
  auto t = boot();
  ASSERT_NE(t, nullptr);
  menuButtons::padTouch(t->creditsButton, engine::TouchPhase::began);
  menuButtons::padTouch(t->creditsButton, engine::TouchPhase::ended);
  ASSERT_TRUE(stepUntil([] { return !in(menu::kSceneName); }, 30));
  EXPECT_EQ(engine::scenes::currentName(),
            engine::scenes::isDefined(menu::kCreditsScene) ? menu::kCreditsScene : worldMenu::kSceneName);
  EXPECT_TRUE(t->isDestroyed());
}

// The built-in recording, played back: the hero of level 427 reaches the end
// point; the hook comes 2000 ms after, the new level 300 ms later. The title
// took the level end of play away, so the win ends nothing.
TEST_F(TitleTest, TheBuiltInRecordingBringsTheHeroHomeAndTheBackdropChangesLevel) {
  int endOfLevelCalls = 0;
  ASSERT_NE(boot(), nullptr);
  gameLogic.endOfLevel = [&] { ++endOfLevelCalls; };
  auto t = revisit();
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(gameLogic.endOfLevel);
  auto b = t->backdrop;
  ASSERT_EQ(b->levelsBuilt(), 1);
  ASSERT_TRUE(hero() && hero()->playback && hero()->playback->isActive()) << "the hero plays a recording";
  ASSERT_GE(untilHome(), 0) << "the built-in recording reaches the end point";
  int wipeAt = -1, builtAt = -1;
  for (int i = 0; i < frames(3000) && builtAt < 0; ++i) {
    step();
    if (wipeAt < 0 && b->leaveTrans) wipeAt = i;
    if (b->levelsBuilt() == 2) builtAt = i;
  }
  // The win's frame is frame 0: the hook at 2000 ms, the new level at 2300.
  EXPECT_EQ(wipeAt + 1, frames(2000));
  EXPECT_EQ(builtAt + 1, frames(2300));
  EXPECT_EQ(gameVars.generatedLevel, recordings::kBuiltInLevel);
  EXPECT_EQ(endOfLevelCalls, 0);
  EXPECT_FALSE(gameVars.levelWon && gameLogic.endOfLevel);
}

TEST_F(TitleTest, TheBackdropShowsOnlyLevelsOfThePool) {
  ASSERT_NE(boot(), nullptr);
  recordings::addLevelToPool(12);
  recordings::addLevelToPool(13);
  auto t = revisit();
  ASSERT_NE(t, nullptr);
  auto b = t->backdrop;
  EXPECT_EQ(b->pool(), (std::vector<int>{12, 13}));
  std::set<int> seen{b->levelId()};
  for (int i = 0; i < 16; ++i) {
    b->loadNewLevel();
    step(2);
    EXPECT_TRUE(b->levelId() == 12 || b->levelId() == 13) << b->levelId();
    EXPECT_EQ(gameVars.generatedLevel, b->levelId());
    seen.insert(b->levelId());
  }
  EXPECT_EQ(seen, (std::set<int>{12, 13})) << "chosen at random each time";
}

// A level left from its pause screen leaves nothing paused behind: the
// backdrop's hero is animated and its recording brings it home.
TEST_F(TitleTest, AfterALevelLeftWhilePausedTheBackdropPlays) {
  ASSERT_NE(boot(), nullptr);
  ASSERT_TRUE(leaveALevelWhilePaused());
  EXPECT_TRUE(gameVars.isPlaying);
  auto t = revisit();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(hero(), nullptr);
  step(30);
  ASSERT_TRUE(hero()->playerBody);
  EXPECT_FALSE(hero()->playerBody->isPaused()) << "the hero is animated";
  EXPECT_GE(untilHome(), 0) << "the built-in recording reaches the end point";
}

// A saved list naming a level the data does not have (ids past the last
// level) leaves that level out; with nothing left the built-in level plays.
TEST_F(TitleTest, TheBackdropSkipsSavedLevelsThatDoNotExist) {
  ASSERT_NE(boot(), nullptr);
  const int gone = levelData::highestId() + 1;
  recordings::addLevelToPool(gone);
  auto t = revisit();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->backdrop->pool(), std::vector<int>{recordings::kBuiltInLevel});
  EXPECT_EQ(gameVars.generatedLevel, recordings::kBuiltInLevel);
  EXPECT_NE(hero(), nullptr) << "a level is shown";
  EXPECT_TRUE(engine::log::contains("menuLevels: level " + std::to_string(gone) +
                                    " of the saved recordings does not exist; skipped"));

  recordings::addLevelToPool(12);
  t = revisit();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->backdrop->pool(), std::vector<int>{12});
  for (int i = 0; i < 8; ++i) {
    t->backdrop->loadNewLevel();
    step(2);
    EXPECT_EQ(gameVars.generatedLevel, 12);
  }
}

TEST_F(TitleTest, LeavingWhileAChangeIsPendingBuildsNothingAfterwards) {
  ASSERT_NE(boot(), nullptr);
  struct Case {
    const char* what;
    int leaveAfterMs;  // after the hero is home
  } cases[] = {{"during the hero's delay", 1000}, {"during the leave wipe", 2100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = revisit();
    ASSERT_NE(t, nullptr);
    auto b = t->backdrop;
    ASSERT_GE(untilHome(), 0);
    step(frames(c.leaveAfterMs));
    EXPECT_EQ(b->leaveTrans != nullptr, c.leaveAfterMs > 2000);
    engine::scenes::gotoScene(worldMenu::kSceneName);
    step(2);
    EXPECT_TRUE(b->isDestroyed());
    EXPECT_FALSE(gameVars.usePlayback);
    EXPECT_FALSE(gameLogic.loadNextMenuLevel);
    step(60 * 4);
    EXPECT_EQ(b->levelsBuilt(), 1) << "no level built after the backdrop went";
    EXPECT_TRUE(gameVars.levelObjects.empty());
    EXPECT_TRUE(in(worldMenu::kSceneName));
  }
}

// Exploding platforms stay whole whatever the setting; after a hardcore run
// (run count left at 50) the backdrop plays its level to the change.
TEST_F(TitleTest, PlatformsStayWholeAndAHardcoreRunCountPlaysWithoutFault) {
  ASSERT_NE(boot(), nullptr);
  playerData.settings.set("explodingPlatforms", 1);
  gameVars.runCount = 50;
  gameVars.hardcoreMode = true;
  auto t = revisit();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(globals::gameSettings.platformsDontExplode);
  // A platform's countdown, as a landing starts it, runs out without a blast.
  LevelObjectPtr platform;
  for (const auto& o : gameVars.levelObjects)
    if (o && o->startCountDown && !platform) platform = o;
  ASSERT_NE(platform, nullptr);
  ASSERT_NE(hero(), nullptr);
  levelObject::call(platform->startCountDown, *platform, *hero());
  ASSERT_GE(untilHome(), 0);
  step(frames(2400));
  EXPECT_EQ(t->backdrop->levelsBuilt(), 2);
  EXPECT_TRUE(platform->startCountDown) << "the platform never went off";
}

// Pictures of the title: logo, creature, buttons and prompt over the
// replayed level, on a phone and in a desktop window.
TEST_F(TitleTest, PicturesOfTheTitle) {
  for (auto [w, h] : {std::pair{320, 480}, std::pair{854, 480}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    SCOPED_TRACE(size);
    TearDown();
    SetUp();
    auto t = boot({"--offscreen", "--width", std::to_string(w), "--height", std::to_string(h)});
    if (!program_ || !program_->app().hasDisplay()) GTEST_SKIP() << "no GL driver for the offscreen back-end";
    ASSERT_NE(t, nullptr);
    step(40);
    t->prompt->setVisible(true);
    step(1);
    auto pixels = engine::display::readPixels();
    ASSERT_FALSE(pixels.empty());
    const char* env = std::getenv("TUMBIT_SCREENSHOT_DIR");
    const std::string dir = env ? env : std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(engine::display::savePng(pixels, dir + "/title_" + size + ".png"));
    // And in a light scheme, as the player may have chosen last.
    t = revisit([] { playerData.settings.set("scheme", "redWhite01"); });
    EXPECT_EQ(colorSchemes::getScheme(), "redWhite01") << "the stored scheme";
    ASSERT_NE(t, nullptr);
    step(40);
    t->prompt->setVisible(true);
    step(1);
    EXPECT_TRUE(engine::display::savePng(engine::display::readPixels(), dir + "/title_" + size + "_light.png"));
  }
}

}  // namespace
