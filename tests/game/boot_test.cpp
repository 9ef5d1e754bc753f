// Boots the real program (game::Program, what main() runs) headless on the
// virtual clock with an empty documents folder, then starts it again on what
// the first launch left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/storage/store.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "engine/core/screen.h"
#include "engine/display/window.h"
#include "engine/input/touch.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/settingsLink.h"
#include "foundation/sounds.h"
#include "foundation/startup.h"
#include "game/options.h"
#include "game/program.h"
#include "support/foundationUnits.h"
#include "support/harness.h"

namespace {

class Boot : public ::testing::Test {
 protected:
  void SetUp() override {
    docs_ = (std::filesystem::path(::testing::TempDir()) / ("tumbit-boot-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(docs_);
    forget();
  }
  void TearDown() override {
    forget();
    engine::storage::setDocumentsDirectory("");
    std::filesystem::remove_all(docs_);
  }

  // A fresh process as far as the units are concerned.
  static void forget() {
    support::resetEngine();
    engine::log::setEcho(false);
    support::forgetFoundationUnits();
  }

  game::LaunchOptions launch() const {
    game::LaunchOptions o;
    o.headless = true;
    o.documents = docs_;
    return o;
  }

  std::string docs_;
};

TEST_F(Boot, FirstLaunchRunsTheWholeStartUpAndEntersTheFirstScene) {
  game::Program p(launch());
  ASSERT_TRUE(p.start());
  EXPECT_EQ(p.app().fps(), 60);
  p.app().step(10);
  // The first scene is "getWorldData"; the play core's loading goes on from
  // there by itself, through "getData" (levels and runs), and ends in the
  // maker splash (which removes nothing: the loading scenes stay defined).
  if (game::hasPlayCore()) {
    for (int i = 0; i < 600 && engine::scenes::currentName() != "splash"; ++i) p.app().step(1);
    EXPECT_EQ(engine::scenes::currentName(), "splash");
    // What "getData" loads: the levels (indexed) and then the runs.
    EXPECT_GT(gameVars.levelData.size(), 50u) << "the built-in levels are loaded";
    EXPECT_EQ(gameVars.levelIndex.size(), size_t(gameVars.levelData.rbegin()->first)) << "and indexed";
    EXPECT_FALSE(gameVars.runData.empty()) << "and the runs after the levels";
    EXPECT_FALSE(gameVars.worldRunData.empty());
    // Step 20: the clip bookkeeping's first start, saved.
    auto videos = engine::storage::Store::open(docs_ + "/boxes/videos.box");
    EXPECT_EQ(videos.get("currentVideo"), nlohmann::json(0));
    EXPECT_EQ(videos.get("seenStages"), nlohmann::json::parse("[true,false,false,false,false]"));
  } else {
    EXPECT_TRUE(engine::scenes::exists("getWorldData"));
  }
  EXPECT_EQ(startup::stepsRun().size(), 27u);
  EXPECT_FALSE(engine::log::contains("startup: step"));
  EXPECT_FALSE(engine::log::contains("phase failed"));

  EXPECT_EQ(colorSchemes::getScheme(), "redBlack01");
  EXPECT_EQ(gameVars.playCredits, 21);
  EXPECT_EQ(globals::fr, 1);
  auto scores = engine::storage::Store::open(docs_ + "/boxes/scores.box");
  EXPECT_EQ(scores.get("credits"), nlohmann::json(21));
  EXPECT_FALSE(globals::gameSettings.allRunsUnlocked);
  EXPECT_FALSE(globals::gameSettings.skipIntro);
}

TEST_F(Boot, TheNextLaunchFollowsTheStoredGraphicsLevelAndCheatCode) {
  {
    game::Program first(launch());
    ASSERT_TRUE(first.start());
    first.app().step(3);
    playerData.settings.set("graphicLevel", 1);
    playerData.settings.set("cheatCode", "UDLR");
    ASSERT_TRUE(playerData.settings.save());
  }
  forget();
  game::Program second(launch());
  ASSERT_TRUE(second.start());
  EXPECT_EQ(second.config().fps, 30);
  EXPECT_EQ(second.app().fps(), 30);
  EXPECT_EQ(globals::fps, 30);
  EXPECT_EQ(globals::fr, 2);
  EXPECT_TRUE(globals::gameSettings.allRunsUnlocked);
  EXPECT_EQ(gameVars.playCredits, 21);  // kept, not seeded again
}

TEST_F(Boot, TheEngineTestSceneStaysBehindItsOption) {
  game::LaunchOptions o = launch();
  o.engineTest = true;
  game::Program p(o);
  ASSERT_TRUE(p.start());
  p.app().step(2);
  EXPECT_EQ(engine::scenes::currentName(), "engineTest");
  EXPECT_TRUE(startup::stepsRun().empty());
}

TEST(Options, TheGameKeepsItsLaunchOptions) {
  auto r = game::parseOptions({"--headless", "--documents", "/tmp/x", "--fps", "30", "--engine-test"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.documents, "/tmp/x");
  EXPECT_EQ(r.options.fps, 30);
  EXPECT_TRUE(r.options.engineTest);
  EXPECT_EQ(game::parseOptions({}).options.fps, 0);  // the build configuration decides
  // Only a developer build can run as the simulator.
  auto sim = game::parseOptions({"--simulator"});
  EXPECT_EQ(sim.error.empty(), game::developerBuild());
}

// The developer way into a scene: the loading ends in it, here the Morvik
// menu, whose "PLAY GAME" starts a level; a name that is not a scene word is
// refused, and a scene nobody defined leaves the start as it was.
TEST_F(Boot, TheSceneOptionStartsInTheMorvikMenu) {
  game::LaunchOptions o = launch();
  o.scene = "morvik.morvik_menu";
  game::Program p(o);
  ASSERT_TRUE(p.start());
  for (int i = 0; i < 600 && engine::scenes::currentName() != o.scene; ++i) p.app().step(1);
  ASSERT_EQ(engine::scenes::currentName(), o.scene);
  engine::input::injectTouch(engine::TouchPhase::began, float(globals::C.x), 240);
  engine::input::injectTouch(engine::TouchPhase::ended, float(globals::C.x), 240);
  p.app().step(3);
  // A level in play, or already its restart when a deadly girder started on the square.
  EXPECT_THAT(engine::scenes::currentName(),
              ::testing::AnyOf(std::string("morvik.morvik_gameplay"), std::string("morvik.morvik_nextLevel")));
}

// The two editions a developer may try: off unless asked for, listed in
// --help, and in force before the start-up runs (its freemium step installs
// the credit operations only in that edition).
TEST_F(Boot, TheFreemiumAndInstructionClipOptionsAreOnBeforeTheStartUp) {
  const auto plain = game::parseOptions({});
  EXPECT_FALSE(plain.options.freemium);
  EXPECT_FALSE(plain.options.instructionVideos);
  EXPECT_NE(game::usage().find("--freemium"), std::string::npos);
  EXPECT_NE(game::usage().find("--instruction-videos"), std::string::npos);
  auto r = game::parseOptions({"--headless", "--documents", docs_, "--freemium", "--instruction-videos"});
  ASSERT_EQ(r.error, "");
  game::Program p(r.options);
  ASSERT_TRUE(p.start());
  EXPECT_TRUE(globals::gameSettings.freemium);
  EXPECT_TRUE(globals::gameSettings.instructionVideos);
  EXPECT_TRUE(startup::saveCreditsTime) << "step 25 saw the edition on";
}

// The trade-show edition is off unless asked for; its score server is a
// plain http(s) address to which the game appends its own paths.
TEST(Options, TheExpoOptionsAndTheScoreServerAddress) {
  EXPECT_FALSE(game::parseOptions({}).options.expo);
  EXPECT_TRUE(game::parseOptions({"--expo"}).options.expo);
  EXPECT_NE(game::usage().find("--expo"), std::string::npos);
  EXPECT_NE(game::usage().find("--score-server"), std::string::npos);
  for (const char* good : {"http://127.0.0.1:8080", "https://scores.example"})
    EXPECT_EQ(game::parseOptions({"--score-server", good}).options.scoreServer, good);
  for (const char* bad : {"ftp://x", "http://", "http://a/b", "http://a?x=1", "file:///etc", "127.0.0.1"})
    EXPECT_NE(game::parseOptions({"--score-server", bad}).error, "") << bad;
}

TEST(Options, TheSceneOptionTakesOnlySceneNames) {
  EXPECT_EQ(game::parseOptions({"--scene", "morvik.morvik_menu"}).options.scene, "morvik.morvik_menu");
  for (const char* bad : {"a;b", "$(id)", "../x", ""}) EXPECT_NE(game::parseOptions({"--scene", bad}).error, "") << bad;
}

}  // namespace

TEST(Options, AWindowTooThinOrTooSmallIsRefusedWithItsReason) {
  EXPECT_EQ(game::parseOptions({"--width", "1200", "--height", "600"}).error, "");
  EXPECT_TRUE(game::parseOptions({"--width", "1200"}).options.sizeGiven);
  EXPECT_FALSE(game::parseOptions({}).options.sizeGiven) << "the default fits the display";
  for (std::vector<std::string> args : {std::vector<std::string>{"--width", "16384"},  // alone, against 720
                                        {"--height", "16000"},
                                        {"--width", "100", "--height", "401"}}) {
    auto r = game::parseOptions(args);
    EXPECT_NE(r.error.find("too thin"), std::string::npos) << r.error;
  }
  EXPECT_NE(game::parseOptions({"--width", "99"}).error, "");
  EXPECT_NE(game::parseOptions({"--height", "16385"}).error, "");
}

// The window a new player gets: 16:9, the largest whole step of it whose
// window and title bar fit the display's usable area, never larger than the
// display, and landscape content (never narrower than 480).
TEST(Options, TheDefaultWindowIsTheLargest169StepThatFitsTheDisplay) {
  struct Case {
    int usableW, usableH, w, h;
  };
  constexpr int kTitleBar = 30;
  for (Case c : {Case{1920, 1080, 1280, 720}, Case{1366, 768, 1280, 720}, Case{1280, 800, 1280, 720},
                 Case{1024, 768, 1024, 576},
                 Case{1366, 728, 1232, 693},  // a panel takes 40 lines
                 Case{800, 600, 800, 450}}) {
    const game::LaunchOptions o = game::parseOptions({}).options;
    int w = o.width, h = o.height;
    engine::display::fitWindowSize(w, h, c.usableW, c.usableH, kTitleBar);
    EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(w * 9, h * 16) << "16:9 exactly";
    EXPECT_LE(h + kTitleBar, c.usableH);
    const auto m = engine::screen::computeLandscape(w, h);
    EXPECT_EQ(m.contentHeight, 480);
    EXPECT_EQ(m.contentWidth, 854);
  }
}

TEST(Options, OnlyADeveloperBuildCanLoadFromTheLevelServer) {
  auto r = game::parseOptions({"--level-server"});
  EXPECT_EQ(r.options.levelServer, game::developerBuild());
  EXPECT_EQ(r.error.empty(), game::developerBuild());
}
