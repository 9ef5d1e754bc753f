// The maker splash on the virtual clock: its timeline by platform, the exits,
// the developer skip and the hidden tap sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boss/bossFixture.h"
#include "engine/app/scenes.h"
#include "engine/display/sprite.h"
#include "engine/platform/fakes.h"
#include "foundation/globals.h"
#include "foundation/playerData.h"
#include "story/splash.h"

namespace {

using splash::Side;

// Runs the splash scene alone and records where it leads, what it plays and what it reports. SetUp
// installs recording analytics, empty settings and stub scenes for the possible destinations, each
// noting its name on entry. start enters the splash and sets t0, from which the times in these
// tests are measured. Platform flags and settings that shape a case are set before start.
class SplashTest : public bossTesting::BossTest {
 protected:
  void SetUp() override {
    BossTest::SetUp();
    analytics = std::make_shared<engine::platform::RecordingAnalytics>();
    engine::platform::setAnalytics(analytics);
    playerData.settings = SaveStore{};
    splash::define();
    // Where the splash may lead: each notes that it was entered.
    for (const char* name : {"introSequence", "expoMenu", "menu", "worldView"}) {
      engine::scenes::define(name, engine::scenes::Handlers{.create = [this, name](engine::scenes::SceneEvent&) {
                                                              entered.push_back(name);
                                                            }});
    }
  }
  void TearDown() override {
    engine::platform::setAnalytics(nullptr);
    // Scenes are global, and the stubs capture this fixture, so they are removed before it is
    // destroyed.
    engine::scenes::reset();
    BossTest::TearDown();
  }

  void start() {
    engine::scenes::gotoScene(splash::kSceneName);
    t0 = harness.now();
  }
  void runTo(double ms) {
    while (harness.now() - t0 < ms) harness.step();
  }
  // Returns the first sprite directly in the splash's view; null covers both a view that does not
  // exist and one without a logo.
  engine::display::SpritePtr logo() const {
    auto view = engine::scenes::viewOf(splash::kSceneName);
    if (!view) return nullptr;
    for (const auto& c : view->children())
      if (auto s = std::dynamic_pointer_cast<engine::display::Sprite>(c)) return s;
    return nullptr;
  }
  static bool woofOn9() {
    auto s = engine::audio::soundOn(splash::kWoofChannel);
    // The name is checked as well, since another sound could be using the channel.
    return s && s.name().find("woof") != std::string::npos;
  }
  void tapSide(Side side) {
    // Taps land 60 units from the centre line, clear of the boundary between the sides.
    const float x = side == Side::left ? float(globals::C.x) - 60 : float(globals::C.x) + 60;
    harness.tap(x, float(globals::C.y) + 100);
  }

  std::shared_ptr<engine::platform::RecordingAnalytics> analytics;
  std::vector<std::string> entered;
};

// animationMs is the time at which the bark begins; woof says whether it is heard at all.
struct PlatformCase {
  const char* name;
  bool android, simulator;
  double animationMs;
  bool woof;
};
void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }

class SplashTimeline : public SplashTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(SplashTimeline, RestsOnFrame8BarksOnceAndLeavesForTheStoryAt4000) {
  const auto& c = GetParam();
  globals::Platform.android = c.android;
  globals::Platform.simulator = c.simulator;
  start();
  auto sprite = logo();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->sequence(), "bark");
  // Frame by frame: when the bark starts, when "woof" is heard, when it leaves.
  double barkAt = -1, woofAt = -1, leftAt = -1;
  int frameBefore = 0;
  while (harness.now() - t0 < 4100) {
    harness.step();
    const double t = harness.now() - t0;
    if (barkAt < 0 && sprite->isPlaying()) {
      barkAt = t;
      // The sprite is looked at after a step, so it may already have moved on from frame 1 to
      // frame 2.
      EXPECT_LE(sprite->frame(), 2) << "the bark starts from frame 1";
    }
    // Updated until the bark begins, so it ends up holding the last frame shown at rest.
    if (barkAt < 0) frameBefore = sprite->frame();
    if (woofAt < 0 && woofOn9()) {
      woofAt = t;
      EXPECT_FLOAT_EQ(engine::audio::pitch(engine::audio::sourceOn(splash::kWoofChannel)), 1.0f) << "no pitch change";
    }
    if (leftAt < 0 && !entered.empty()) leftAt = t;
  }
  EXPECT_EQ(frameBefore, 8) << "the last frame until the animation starts";
  EXPECT_GE(barkAt, c.animationMs);
  // The start may take up to two frames, 34 ms, while the woof and the exit are allowed one.
  EXPECT_LT(barkAt, c.animationMs + 34);
  // The test's own pointer keeps the sprite readable after the splash has been left.
  EXPECT_EQ(sprite->frame(), 8) << "played once, resting on the last frame";
  EXPECT_FALSE(sprite->isPlaying());
  if (c.woof) {
    EXPECT_GE(woofAt, 1050);
    EXPECT_LT(woofAt, 1050 + 17);
  } else {
    EXPECT_LT(woofAt, 0) << "silent";
  }
  EXPECT_GE(leftAt, 4000);
  EXPECT_LT(leftAt, 4000 + 17);
  EXPECT_EQ(entered, std::vector<std::string>{"introSequence"});
}

INSTANTIATE_TEST_SUITE_P(Platforms, SplashTimeline,
                         ::testing::Values(PlatformCase{"desktop", false, false, 1000, true},
                                           PlatformCase{"android", true, false, 1400, true},
                                           PlatformCase{"simulator", false, true, 1000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, TheTradeShowEditionLeavesForItsMenu) {
  globals::game.expoMode = true;
  start();
  runTo(4017);
  // The flag is global, so it is cleared before the check and cannot reach later tests.
  globals::game.expoMode = false;
  EXPECT_EQ(entered, std::vector<std::string>{"expoMenu"});
}

TEST_F(SplashTest, ASceneNotBuiltYetLandsOnTheStageScreen) {
  // The reset drops the stubs from SetUp. With just the splash and worldView defined, the usual
  // destination is missing and the fallback has to be taken.
  engine::scenes::reset();
  splash::define();
  engine::scenes::define("worldView",
                         engine::scenes::Handlers{.create = [this](engine::scenes::SceneEvent&) { entered.push_back("worldView"); }});
  start();
  runTo(4017);
  EXPECT_EQ(entered, std::vector<std::string>{"worldView"});
}

TEST_F(SplashTest, SkipIntroGoesThereAtOnceWithNoLogoAndNoSound) {
  globals::gameSettings.skipIntro = "menu";
  start();
  harness.step();
  EXPECT_EQ(entered, std::vector<std::string>{"menu"});
  EXPECT_EQ(engine::scenes::currentName(), "menu");
  EXPECT_FALSE(logo());
  // Running past the usual 4000 ms exit shows that the skip scheduled neither the woof nor a
  // second change of scene.
  runTo(4100);
  EXPECT_FALSE(woofOn9());
  EXPECT_EQ(entered.size(), 1u) << "and nothing follows";
}

TEST_F(SplashTest, TheCentreLineCountsRight) {
  // The boundary is inclusive on the right: the exact centre counts as right, and half a unit less
  // is left.
  EXPECT_EQ(splash::sideOf(globals::C.x), Side::right);
  EXPECT_EQ(splash::sideOf(globals::C.x - 0.5), Side::left);
  EXPECT_EQ(splash::sideOf(globals::C.x + 0.5), Side::right);
}

struct TapCase {
  const char* name;
  std::vector<int> taps;  // indices into the sequence; -1: the wrong side of the next entry
  int unlocks;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class CheatTaps : public SplashTest, public ::testing::WithParamInterface<TapCase> {};

// Plays the case's taps, then compares the number of logged unlocks with the expected count and
// checks the two flags an unlock sets.
TEST_P(CheatTaps, EightMatchingTapsUnlockEveryRun) {
  const auto& seq = splash::cheatTapSequence();
  start();
  const auto& c = GetParam();
  size_t at = 0;  // the entry the next tap is meant to match
  for (int t : c.taps) {
    if (t == -1) {
      // After a full run the expected entry is 8, which wraps to 0, so the ninth tap is the
      // opposite of the first entry. A wrong tap sets the expectation back to entry 0.
      tapSide(seq[at % seq.size()] == Side::left ? Side::right : Side::left);
      at = 0;
    } else {
      tapSide(seq[size_t(t)]);
      at = size_t(t) + 1;
    }
  }
  int events = 0;
  for (const auto& e : analytics->events)
    if (e.action == "Used cheat code") {
      ++events;
      EXPECT_EQ(e.label, "iOS: nil | ");
    }
  EXPECT_EQ(events, c.unlocks);
  EXPECT_EQ(globals::gameSettings.allRunsUnlocked, c.unlocks > 0);
  // The setting starts out absent, so a case without an unlock reads as false through the default.
  EXPECT_EQ(playerData.settings.getBool("cheatCode").value_or(false), c.unlocks > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CheatTaps,
    ::testing::Values(TapCase{"theSequence", {0, 1, 2, 3, 4, 5, 6, 7}, 1},
                      TapCase{"sevenOfEight", {0, 1, 2, 3, 4, 5, 6}, 0},
                      // A mismatch at tap 3 empties the list, and the wrong tap does
                      // not start the next try: the seven taps after it are entries 2 to 8.
                      TapCase{"wrongThirdTapIsDropped", {0, 1, -1, 1, 2, 3, 4, 5, 6, 7}, 0},
                      TapCase{"wrongThirdTapThenAllEight", {0, 1, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 1},
                      // The list is kept after a success: the ninth tap breaks it.
                      TapCase{"twiceInOneSplash", {0, 1, 2, 3, 4, 5, 6, 7, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, TheCheatPlaysItsSoundAndLogsOnlyWithAnalyticsOn) {
  globals::gameSettings.analyticsOn = false;
  start();
  // The unlock and its sound must not depend on analytics; switching that off suppresses the
  // logged event alone.
  for (auto s : splash::cheatTapSequence()) tapSide(s);
  EXPECT_TRUE(globals::gameSettings.allRunsUnlocked);
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_GE(countPlaying("gameBoySwitchOn"), 1);
}

TEST_F(SplashTest, TheBackKeyDoesNothing) {
  // This stands in for a handler left by an earlier screen and fails the test if it still runs, so
  // the splash has to replace it on entry.
  globals::backButtonFunction = [] { FAIL() << "an earlier screen's back action"; };
  start();
  ASSERT_TRUE(globals::backButtonFunction);
  globals::runBackButton();
  runTo(100);
  EXPECT_EQ(engine::scenes::currentName(), splash::kSceneName);
}

}  // namespace
