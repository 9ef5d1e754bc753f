// The start-up sequence on the virtual clock with an empty documents folder:
// the first-launch values, the order of the steps (watched through the
// units' state at the linked steps), the stored settings it honours, the
// simulator switches, the freemium operations, the build configuration, and
// errors that escape the frame loop or a step.
#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/core/frame.h"
#include "engine/platform/fakes.h"
#include "engine/platform/services.h"
#include "engine/storage/files.h"
#include "engine/storage/store.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/settingsLink.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "foundation/startup.h"
#include "support/foundationUnits.h"
#include "support/harness.h"

namespace platform = engine::platform;

namespace {

// Each test prepares the stores, links or switches it needs, defines the first scene, calls
// startup::run and then reads the outcome back from the units. Those units are global and outlive
// a test, so they are cleared before and after it; otherwise one start would see what another had
// left behind.
class Startup : public ::testing::Test {
 protected:
  // The harness member already exists when SetUp runs and still exists in TearDown, so both calls
  // to forget happen while it is alive.
  void SetUp() override { forget(); }
  void TearDown() override { forget(); }

  // Everything a previous start left in the units.
  static void forget() {
    // Static, and also called in the middle of the simulator test, which starts the game twice in
    // one process.
    support::forgetFoundationUnits();
  }

  // The first scene, as the play core will define it.
  void defineFirstScene(std::function<void()> onCreate = {}) {
    // onCreate is copied into the handler because the scene is created later, after this helper
    // has returned. The handler also holds this, so it must not run once the fixture is gone.
    engine::scenes::define("getWorldData", engine::scenes::Handlers{.create = [this, onCreate](auto&) {
                             ++entered;
                             // Calling an empty std::function throws std::bad_function_call, so
                             // the default argument has to be tested for first.
                             if (onCreate) onCreate();
                           }});
  }

  // A settings file as an earlier launch left it.
  void storeSetting(const std::string& key, nlohmann::json value) {
    // Works on a store object of its own rather than playerData.settings, so it has to be called
    // before startup::run to pass for an earlier launch.
    auto store = engine::storage::Store::open(*engine::storage::pathFor("boxes/settings.box"));
    store.set(key, std::move(value));
    // ASSERT_TRUE returns from this helper only. A failed save marks the test as failed, but the
    // calling test still carries on.
    ASSERT_TRUE(store.save());
  }
  static std::optional<nlohmann::json> storedScore(const std::string& key) {
    // Opens the file again on every call, so the answer is what was really saved and not what
    // playerData holds in memory.
    return engine::storage::Store::open(*engine::storage::pathFor("boxes/scores.box")).get(key);
  }

  // gtest builds a new fixture object for each test, so the harness and the counter below start
  // fresh by themselves; the global units do not.
  support::Harness h;
  // Counts runs of the first scene's create handler. A value of 1 shows that the start reached the
  // scene and did not open it twice.
  int entered = 0;
};

TEST_F(Startup, FirstLaunchGivesTheDefaultSchemeTwentyOneCreditsAndSixtyFrames) {
  EXPECT_EQ(startup::frameRateFromSettings(), 60);  // nothing stored yet
  defineFirstScene();
  startup::run();
  h.step(1);

  std::vector<int> all;
  // Steps are numbered from 1. Comparing the whole list catches a step that is skipped, repeated
  // or out of order, which a count alone would not.
  for (int i = 1; i <= 27; ++i) all.push_back(i);
  EXPECT_EQ(startup::stepsRun(), all);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(engine::scenes::currentName(), "getWorldData");

  EXPECT_EQ(colorSchemes::getScheme(), "redBlack01");
  EXPECT_EQ(colorSchemes::getSchemeUI(), "redBlack01");
  EXPECT_EQ(gameVars.playCredits, 21);
  EXPECT_EQ(storedScore("credits"), nlohmann::json(21));  // on disk, not only in memory
  EXPECT_EQ(h.app().fps(), 60);
  EXPECT_EQ(globals::fps, 60);
  // The frame rate and fr move together: 60 goes with 1 here, and 30 goes with 2 in the graphic
  // level test, so their product stays 60.
  EXPECT_EQ(globals::fr, 1);
  EXPECT_EQ(startup::frameRateFromSettings(), 60);

  EXPECT_FALSE(globals::gameSettings.hqMusic);
  // The stored key is useHQmusic although the field in memory is hqMusic. The next check makes
  // sure the field's name has not become a second key.
  EXPECT_EQ(playerData.settings.get("useHQmusic"), nlohmann::json(false));
  EXPECT_FALSE(playerData.settings.has("hqMusic"));
  EXPECT_EQ(globals::shadersMode, -1);
  EXPECT_FALSE(globals::gameSettings.allRunsUnlocked);
  EXPECT_FALSE(globals::gameSettings.skipIntro);
  EXPECT_FALSE(globals::gameSettings.freemium);
  // Without freemium the credit operation stays an empty function, so code that calls it has to
  // test it first.
  EXPECT_FALSE(startup::addTimeCreditsTime);

  // The banner of the debugging set-up.
  const auto& lines = h.logLines();
  // The banner is found by its first rule, a line of exactly 36 dashes; the title and the closing
  // rule must follow directly.
  auto at = std::find(lines.begin(), lines.end(), std::string(36, '-'));
  ASSERT_NE(at, lines.end());
  // at + 2 is the furthest line read below, so it has to lie before the end of the log.
  ASSERT_LT(at + 2, lines.end());
  EXPECT_EQ(*(at + 1), "TUMBIT v1.0.5");
  EXPECT_EQ(*(at + 2), std::string(36, '-'));
  // A step that throws is logged with this prefix, so its absence shows that none of the 27 did.
  EXPECT_FALSE(h.logContains("startup: step"));
}

TEST_F(Startup, EachStepFindsWhatTheStepsBeforeItSetUp) {
  // The linked steps and the first scene look at the units' state at their
  // moment in the sequence.
  startup::links.backgroundData = [] {  // 17: after credits and sounds
    EXPECT_EQ(gameVars.playCredits, 21);
    EXPECT_EQ(gameVars.colorScheme, "redBlack01");  // survived gameVars.init (14)
    EXPECT_FALSE(sounds::bank().empty());
    EXPECT_TRUE(spriteManager.isLoaded());
  };
  // The flag makes the order checkable: the recordings link expects it to be set, and would fail
  // if it ran before gameLogic.
  bool gameLogicRan = false;
  startup::links.gameLogic = [&] { gameLogicRan = true; };  // 18
  startup::links.recordings = [&] { EXPECT_TRUE(gameLogicRan); };
  startup::links.videoIndex = [] {  // 20: before the texts (21)
    // The texts are still empty here and filled by the time the first scene is created, which pins
    // their loading between those two moments.
    EXPECT_TRUE(languages::phrases().empty());
    EXPECT_EQ(engine::scenes::currentName(), "");
  };
  storeSetting("cheatCode", "UDLR");
  defineFirstScene([] {
    // 27: the last step; the cheat (26) and the texts (21) are in place.
    EXPECT_TRUE(globals::gameSettings.allRunsUnlocked);
    EXPECT_FALSE(languages::phrases().empty());
    // The count already includes the last step while the scene it opens is being created.
    EXPECT_EQ(startup::stepsRun().size(), 27u);
  });
  startup::run();
  h.step(1);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(startup::stepNames().front(), "helperFunctions");
  EXPECT_EQ(startup::stepNames().back(), "getWorldData");
}

TEST_F(Startup, AStoredSchemeIsBothTheGameAndTheInterfaceScheme) {
  storeSetting("scheme", "blue01");
  defineFirstScene();
  startup::run();
  EXPECT_EQ(colorSchemes::getScheme(), "blue01");
  EXPECT_EQ(colorSchemes::getSchemeUI(), "blue01");
}

TEST_F(Startup, StoredCreditsAreKept) {
  // The scores file is written with the integrity key that PlayerData supplies, whereas
  // storeSetting opens the settings file without one.
  auto scores = engine::storage::Store::open(*engine::storage::pathFor("boxes/scores.box"),
                                             {.integrityKey = PlayerData::integrityKey()});
  // 7 differs from the first-launch 21, so a start that wrote the default over a stored value
  // would show.
  scores.set("credits", 7);
  ASSERT_TRUE(scores.save());
  defineFirstScene();
  startup::run();
  EXPECT_EQ(gameVars.playCredits, 7);
}

TEST_F(Startup, GraphicLevelOneHalvesTheFrameRateFromTheNextLaunch) {
  defineFirstScene();
  startup::run();
  playerData.settings.set("graphicLevel", 1);
  // The next launch reads its rate from the file, so the level has to be saved and not just set in
  // memory.
  ASSERT_TRUE(playerData.settings.save());
  // This launch keeps its rate; the next one reads the store first.
  EXPECT_EQ(h.app().fps(), 60);
  startup::BuildConfig next = startup::buildConfig(640, 960);
  EXPECT_EQ(next.fps, 30);
  EXPECT_EQ(next.fr, 2);
  // Level 2 brings back 60, which ties the halving to level 1 and not to the mere presence of a
  // stored level.
  playerData.settings.set("graphicLevel", 2);
  ASSERT_TRUE(playerData.settings.save());
  EXPECT_EQ(startup::buildConfig(640, 960).fps, 60);
}

TEST_F(Startup, ADamagedSettingsFileMeansSixtyFramesAndIsLeftForSavedData) {
  std::string path = *engine::storage::pathFor("boxes/settings.box");
  // The text breaks off inside the graphicLevel entry. Level 1 would mean 30 frames, so an answer
  // of 60 shows that nothing was salvaged from the broken file.
  ASSERT_TRUE(engine::storage::writeFile(path, "{\"entries\":{\"graphicLevel\":{\"v\":1"));
  EXPECT_EQ(startup::frameRateFromSettings(), 60);
  EXPECT_TRUE(engine::storage::exists(path));  // not moved aside by a mere read
}

// The label becomes the end of the test's name, so it must be unique within the list and made of
// letters, digits or underscores.
struct CheatCase {
  const char* label;
  nlohmann::json value;
  bool unlocks;
};

// Startup already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CheatCode : public Startup, public ::testing::WithParamInterface<CheatCase> {};

TEST_P(CheatCode, AnyValueButFalseUnlocksEveryRun) {
  storeSetting("cheatCode", GetParam().value);
  defineFirstScene();
  startup::run();
  EXPECT_EQ(globals::gameSettings.allRunsUnlocked, GetParam().unlocks);
}

// Zero is the telling case: it unlocks although C++ would treat it as false, so the rule is a
// comparison with JSON false and not a test of truthiness.
INSTANTIATE_TEST_SUITE_P(Values, CheatCode,
                         ::testing::Values(CheatCase{"text", "UDLRUDLR", true}, CheatCase{"yes", true, true},
                                           CheatCase{"zero", 0, true}, CheatCase{"no", false, false}),
                         [](const auto& info) { return info.param.label; });

TEST_F(Startup, SimulatorSwitchesOnlyInTheSimulator) {
  defineFirstScene();
  startup::run();
  EXPECT_FALSE(globals::Platform.simulator);
  EXPECT_FALSE(globals::gameSettings.skipIntro);
  EXPECT_FALSE(globals::gameSettings.allTracksUnlocked);
  EXPECT_FALSE(globals::gameSettings.platformsDontExplode);
  EXPECT_TRUE(debugging::errorAlertsHidden);

  forget();
  // On its own a stored false leaves the runs locked, so finding them unlocked below proves that
  // the simulator switch wins over the store.
  storeSetting("cheatCode", false);  // whatever the stores hold
  defineFirstScene();
  startup::run({.simulator = true});
  EXPECT_TRUE(globals::Platform.simulator);
  // skipIntro can hold false or a text, so the exact value is compared here.
  EXPECT_EQ(globals::gameSettings.skipIntro, "menu");
  EXPECT_TRUE(globals::gameSettings.allRunsUnlocked);
  EXPECT_TRUE(globals::gameSettings.allTracksUnlocked);
  EXPECT_TRUE(globals::gameSettings.platformsDontExplode);
}

TEST_F(Startup, FreemiumAdvertsEarnCreditsOnlyWhenWatched) {
  auto ads = std::make_shared<platform::RecordingAdverts>();
  platform::setAdverts(ads);
  auto analytics = std::make_shared<platform::RecordingAnalytics>();
  platform::setAnalytics(analytics);
  // Has to be set before run, because the advert service is initialised and the credit operations
  // are filled in during the start.
  globals::gameSettings.freemium = true;
  defineFirstScene();
  startup::run();
  // Fatal on failure, because the lines below dereference the recorded call.
  ASSERT_EQ(ads->count("init"), 1);
  EXPECT_EQ(ads->last("init")->key, "vungle");
  EXPECT_EQ(ads->last("init")->text, startup::kPackageId);
  ASSERT_TRUE(startup::addTimeCreditsTime);
  ASSERT_TRUE(startup::saveCreditsTime);

  gameVars.activeWorld = 2;
  gameVars.activeRun = 7;
  platform::AdEvent shown;
  shown.type = platform::AdEventType::shown;
  shown.kind = platform::AdKind::rewarded;
  ads->emit(shown);
  // Frames pass before the check, so an unchanged balance does not merely mean that it was read
  // too early.
  h.step(2);
  EXPECT_EQ(gameVars.playCredits, 21);
  // A copy of the first event with another type, so the type alone decides whether credits are
  // granted.
  platform::AdEvent ended = shown;
  ended.type = platform::AdEventType::ended;
  globals::Platform.desktop = false;  // the report goes out where reporting is present
  ads->emit(ended);
  h.step(2);
  // A watched advert is worth 10 credits: 21 + 10 = 31.
  EXPECT_EQ(gameVars.playCredits, 31);
  EXPECT_EQ(storedScore("credits"), nlohmann::json(31));
  bool logged = false;
  // The result is assigned and not accumulated, so with several watchedAd events the last one
  // would decide.
  for (auto& e : analytics->events)
    if (e.action == "watchedAd") logged = e.label.find("world: 2") != std::string::npos &&
                                          e.label.find("run: 7") != std::string::npos;
  EXPECT_TRUE(logged);

  // Called directly, without an advert event, the operation adds the same 10 and saves them: 31 +
  // 10 = 41.
  startup::addTimeCreditsTime();
  EXPECT_EQ(storedScore("credits"), nlohmann::json(41));
  startup::saveCreditsTime();
  EXPECT_TRUE(playerData.scores.has("creditsTime"));
}

TEST_F(Startup, TheDesktopAdvertServiceGrantsNothing) {
  globals::gameSettings.freemium = true;
  defineFirstScene();
  startup::run();
  EXPECT_FALSE(platform::adverts()->isAvailable());
  // No advert service was installed by this test. Showing an advert through the unavailable one
  // must leave the balance at 21.
  platform::adverts()->show(platform::AdKind::rewarded, false);
  h.step(3);
  EXPECT_EQ(gameVars.playCredits, 21);
}

TEST_F(Startup, AFailingStepIsLoggedAndTheStartGoesOn) {
  startup::links.gameLogic = [] { throw std::runtime_error("no run flow"); };
  defineFirstScene();
  startup::run();
  EXPECT_TRUE(h.logContains("startup: step 18 (gameLogic) failed: no run flow"));
  // The failing step still counts as run, so the list is complete even after an error.
  EXPECT_EQ(startup::stepsRun().size(), 27u);
  EXPECT_EQ(entered, 1);
}

TEST_F(Startup, AnErrorEscapingAFrameIsLoggedAndTheGameGoesOn) {
  defineFirstScene();
  startup::run();
  int later = 0, frames = 0;
  engine::enterFrame::add([&](const engine::frame::FrameInfo&) {
    // The counter goes up before the throw, so the failing frame is counted too. A total of 4
    // shows that the listener was kept after its error; had it been dropped, the count would stop
    // at 2.
    if (++frames == 2) throw std::runtime_error("boom");
  });
  engine::frame::add(engine::frame::Phase::audio, [&](const engine::frame::FrameInfo&) { ++later; });
  // Due within the first of the four frames, and fires once, hence a single log line for the
  // timers phase.
  engine::timers::performWithDelay(1, [] { throw std::logic_error("bad timer"); });
  h.step(4);
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(later, 4);  // the phases after the failing one still ran
  EXPECT_EQ(h.logCount("enterFrame phase failed: boom"), 1);
  EXPECT_EQ(h.logCount("timers phase failed: bad timer"), 1);
}

// pw and ph are passed to buildConfig; w, h and suffix are the content size and image suffix
// expected back.
struct SizeCase {
  const char* label;
  int pw, ph;
  int w, h;
  const char* suffix;
};

class ContentSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ContentSize, FollowsTheAspect) {
  const SizeCase& c = GetParam();
  support::Harness h;  // an empty documents folder: 60 fps
  startup::BuildConfig b = startup::buildConfig(c.pw, c.ph);
  EXPECT_EQ(b.contentWidth, c.w);
  EXPECT_EQ(b.contentHeight, c.h);
  EXPECT_EQ(b.imageSuffix, c.suffix);
  EXPECT_EQ(b.scale, "letterbox");
  EXPECT_FALSE(b.antialias);
  EXPECT_EQ(b.fps, 60);
  EXPECT_EQ(b.appName, "TuMbIt");
  EXPECT_EQ(b.appVersion, "1.1");
}

// The content height is 480 and the width follows the longer side over the shorter: 1280 x 720
// gives 853.3, which becomes 854. The suffix follows the shorter side over 480: 640 gives 1.33 and
// no suffix, 720 gives 1.5 and @2x, 1440 gives 3 and @4x.
INSTANTIATE_TEST_SUITE_P(
    Aspects, ContentSize,
    ::testing::Values(SizeCase{"twoToOne", 1280, 640, 960, 480, ""},
                      SizeCase{"sixteenNine", 1280, 720, 854, 480, "@2x"},
                      SizeCase{"fourToThree", 1024, 768, 640, 480, "@2x"},
                      SizeCase{"threeToTwo", 720, 480, 720, 480, ""},
                      // A window taller than wide: the landscape content of its sides.
                      SizeCase{"portrait", 640, 960, 720, 480, ""},
                      SizeCase{"triple", 2560, 1440, 854, 480, "@4x"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
