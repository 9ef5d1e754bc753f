// The end credits (the fly-through of six levels) and the credits roll, in
// the real program started headless on the virtual clock and entered through
// `--scene`, as a developer opens them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/input/keys.h"
#include "engine/input/touch.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "playCore/levelData.h"
#include "story/creditsGameplay.h"
#include "story/creditsRoll.h"
#include "story/creditsText.h"
#include "support/programFixture.h"

namespace {

namespace cg = creditsGameplay;
namespace cr = creditsRoll;
constexpr double kFrameMs = 1000.0 / 60;

class Credits : public support::ProgramTest {
 protected:
  Credits() : ProgramTest("credits") {}
  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
  static void press(const engine::NodePtr& n) {
    menuButtons::padTouch(n, engine::TouchPhase::began);
    menuButtons::padTouch(n, engine::TouchPhase::ended);
  }
  // The program opened on a scene, music on or off.
  void open(const char* scene, bool music = true) {
    ASSERT_TRUE(launch({"--scene", scene}));
    globals::gameSettings.musicOn = music;
    ASSERT_TRUE(stepUntil([&] { return in(scene); }, 60 * 20)) << scene;
  }
  double now() const { return engine::clock::now(); }
  void pressKey(const std::string& key, const std::string& device = "") {
    engine::input::injectKey(key, engine::KeyPhase::down, device);
    step(2);
    engine::input::injectKey(key, engine::KeyPhase::up, device);
    step(2);
  }
  static void clearLog() { engine::log::clear(); }
  static bool logContains(std::string_view s) { return engine::log::contains(s); }
};

// ---- the fly-through ---------------------------------------------------------------

TEST_F(Credits, EachFlightFadesAtFAndLoadsTheNextLevelThenThanksStays) {
  open(cg::kSceneName);
  auto c = cg::current();
  ASSERT_NE(c, nullptr);
  const auto pages = creditsText2::get();
  // Level 1 shows the logo 30 px above its start, and its page.
  ASSERT_NE(c->logo, nullptr);
  EXPECT_FLOAT_EQ(c->logo->y(), float(c->currentPlan().start.y - cg::kLogoRaise));
  for (int level = 1; level <= cg::kLevels; ++level) {
    ASSERT_EQ(c->levelIndex(), level);
    const cg::FlightPlan p = c->currentPlan();
    const double loaded = now();
    EXPECT_EQ(c->logo != nullptr, level == 1) << level;
    EXPECT_EQ(c->pageItems.size(), pages[size_t(level - 1)].size()) << level;
    EXPECT_EQ(gameVars.colorScheme, cg::levels()[size_t(level - 1)].scheme);
    // Every hero is out of the level; the camera point is the fixed camera.
    for (const auto& o : gameVars.levelObjects) EXPECT_FALSE(o && o->isPlayer) << level;
    if (level == 4) {
      EXPECT_NEAR(p.length, 950.84, 0.01);
      EXPECT_NEAR(p.T, 38033.7, 0.1);
      EXPECT_NEAR(p.F, 22533.7, 0.1);
    }
    // The cover: clear after the fade in, black again from F - 1000.
    double fadeBegan = -1;
    const int loads = c->loadCount();
    while (c->loadCount() == loads && now() - loaded < p.F + 500) {
      const float before = c->cover->alpha();
      const double at = now() - loaded;
      step();
      // The fade began in the frame before the first one that darkens.
      if (fadeBegan < 0 && at > 2100 && c->cover->alpha() > before) fadeBegan = at;
      if (now() - loaded > 2100 && now() - loaded < p.fadeStart - 20) {
        ASSERT_LT(c->cover->alpha(), 0.02f) << level;
        ASSERT_TRUE(gameVars.fixedCamera);
        EXPECT_NEAR(gameVars.fixedCamera->x, c->point->x(), 1e-3);
        EXPECT_NEAR(*gameVars.fixedCameraScale, c->point->xScale(), 1e-6);
        // With no hero left the camera still follows the point, a little behind.
        const Point centre = c->cam->centre();
        ASSERT_LT(std::hypot(centre.x - c->point->x(), centre.y - c->point->y()), 30) << level;
      }
    }
    const double next = now() - loaded;
    EXPECT_NEAR(fadeBegan, p.fadeStart, kFrameMs + 1e-6) << level;
    EXPECT_NEAR(next, p.F, kFrameMs + 1e-6) << level;
    EXPECT_EQ(c->loadCount(), loads + 1) << level;
  }
  // "THANKS", the stored scheme of the sixth level, and taps change nothing.
  ASSERT_NE(c->thanks, nullptr);
  step(int(2100 / kFrameMs));
  EXPECT_FLOAT_EQ(c->thanks->alpha(), 1);
  EXPECT_EQ(playerData.settings.getText("scheme").value_or(""), "blueYellow02");
  const int loads = c->loadCount();
  for (int i = 0; i < 3; ++i) {
    engine::input::injectTap(float(globals::C.x), float(globals::C.y));
    step(30);
  }
  EXPECT_TRUE(in(cg::kSceneName));
  EXPECT_EQ(c->loadCount(), loads);
  EXPECT_FALSE(c->isDestroyed());
  // The music outlasts the flights and the fade of "THANKS".
  EXPECT_TRUE(engine::audio::isPlaying(sounds::kMusicChannel));
}

TEST_F(Credits, AShortFlightFadesAtOnceAndLoadsOnce) {
  open(cg::kSceneName);
  auto c = cg::current();
  ASSERT_NE(c, nullptr);
  // Every further flight is 10 px long: F is far below 1000 ms.
  std::array<cg::CreditsLevel, cg::kLevels> shortFlights = cg::levels();
  for (auto& l : shortFlights) {
    l.id = 476;
    l.flight = {.alphaTime = -500, .startPoint = Point{0, 0}, .endPoint = Point{10, 0}};
  }
  c->levelsOverride = shortFlights;
  c->loadNewLevel();
  ASSERT_EQ(c->levelIndex(), 2);
  ASSERT_LE(c->currentPlan().F, 1000);
  EXPECT_EQ(c->currentPlan().fadeStart, 0);
  // Level 2 loads at once; each short flight then loads the next one exactly
  // once, 1000 ms later, and the cover never clears in between.
  for (int level = 3; level <= cg::kLevels; ++level) {
    const int loads = c->loadCount();
    const double from = now();
    while (c->loadCount() == loads && now() - from < 3000) {
      step();
      EXPECT_GT(c->cover->alpha(), 0.99f);
    }
    EXPECT_EQ(c->levelIndex(), level);
    EXPECT_NEAR(now() - from, cg::kCoverFadeMs, kFrameMs + 1e-6);
  }
  step(int(3000 / kFrameMs));
  EXPECT_EQ(c->levelIndex(), cg::kLevels + 1);
  EXPECT_NE(c->thanks, nullptr);
}

TEST_F(Credits, ALevelWithNoHeroOrEndPointIsSkipped) {
  open(cg::kSceneName);
  auto c = cg::current();
  ASSERT_NE(c, nullptr);
  auto table = cg::levels();
  table[1].id = 480;  // an empty row: no hero, no end point
  table[2].flight.endPoint = Point{300, 0};
  c->levelsOverride = table;
  clearLog();
  c->loadNewLevel();
  EXPECT_TRUE(logContains("credits: level 480 has no hero start; skipped"));
  EXPECT_EQ(c->levelIndex(), 3);
  EXPECT_NEAR(c->currentPlan().end.x, 300, 1e-9);
  step(120);
  EXPECT_TRUE(in(cg::kSceneName));
}

TEST_F(Credits, MusicOffStillPlaysTheCreditsTrackAtFullVolume) {
  open(cg::kSceneName, false);
  step(int(200 / kFrameMs));
  EXPECT_TRUE(engine::audio::isPlaying(sounds::kMusicChannel));
  EXPECT_FLOAT_EQ(engine::audio::volume(sounds::kMusicChannel), 1);
}

TEST_F(Credits, TheMenuButtonLeavesForTheTitleAndNothingActsAfter) {
  open(cg::kSceneName);
  auto c = cg::current();
  ASSERT_NE(c, nullptr);
  step(int(2500 / kFrameMs));
  EXPECT_FLOAT_EQ(c->menuButton->alpha(), 1);
  const int loads = c->loadCount();
  press(c->menuButton);
  step(10);
  EXPECT_TRUE(c->isDestroyed());
  EXPECT_TRUE(in("menu"));
  EXPECT_FALSE(engine::audio::isPlaying(sounds::kMusicChannel));
  EXPECT_TRUE(engine::audio::isPlaying(sounds::kMenuChannel1)) << "the menu music starts";
  step(int(30000 / kFrameMs));
  EXPECT_EQ(c->loadCount(), loads);
  EXPECT_TRUE(in("menu"));
}

TEST_F(Credits, TheBackKeyAndAControllersADoWhatTheMenuButtonDoes) {
  for (const char* how : {"escape", "buttonA"}) {
    SCOPED_TRACE(how);
    open(cg::kSceneName);
    auto c = cg::current();
    ASSERT_NE(c, nullptr);
    step(int(2500 / kFrameMs));
    if (std::string(how) == "escape")
      pressKey("escape");
    else
      pressKey("buttonA", "Joystick 1");
    step(10);
    EXPECT_TRUE(c->isDestroyed());
    EXPECT_TRUE(in("menu"));
    program_.reset();
    forget();
  }
}

// The data rule of the six flights: every item of a page comes into view on
// the base screen two seconds before the level fades out, and the fade comes
// at least 8 s after the load.
TEST_F(Credits, EveryPageIsInViewTwoSecondsBeforeItsLevelFades) {
  start();
  ASSERT_TRUE(stepUntil([] { return levelData::objectsOf(232) != nullptr; }, 600));
  const auto pages = creditsText2::get();
  for (int i = 0; i < cg::kLevels; ++i) {
    const auto& entry = cg::levels()[size_t(i)];
    SCOPED_TRACE(entry.id);
    const auto* objects = levelData::objectsOf(entry.id);
    ASSERT_NE(objects, nullptr);
    std::optional<Point> S = entry.flight.startPoint, E = entry.flight.endPoint;
    for (const auto& o : *objects) {
      if (!entry.flight.startPoint && o.kind.rfind("player", 0) == 0) S = o.pos;
      if (!entry.flight.endPoint && o.kind.rfind("endPoint", 0) == 0) E = o.pos;
    }
    ASSERT_TRUE(S && E);
    const cg::FlightPlan p = cg::plan(entry.flight, *S, *E);
    EXPECT_GE(p.F, 8000);
    for (const auto& item : pages[size_t(i)]) {
      const Point at{S->x + item.pos.x, S->y + item.pos.y};
      bool seen = false;
      for (double t = 0; t <= p.F - 2000 && !seen; t += 100) {
        const Point c = p.pointAt(t);
        const double s = p.scaleAt(t) * 0.85;  // the desktop's zoom
        seen = std::abs(at.x - c.x) <= 160 / s && std::abs(at.y - c.y) <= 240 / s;
      }
      EXPECT_TRUE(seen) << "item at (" << item.pos.x << ", " << item.pos.y << ")";
    }
  }
}

// ---- the roll ---------------------------------------------------------------------------

TEST(CreditsRollText, VersionLineAndScrollTimes) {
  EXPECT_EQ(helperFunctions::addCharacterSpaces("V 1.0.5"), " V   1 . 0 . 5 ");
  EXPECT_EQ(helperFunctions::addCharacterSpaces(""), " ");
  const auto t = cr::scrollTimes(1500);
  EXPECT_DOUBLE_EQ(t.D, 100000);
  EXPECT_DOUBLE_EQ(t.moveStart, 6000);
  EXPECT_DOUBLE_EQ(t.moveEnd, 106000);
  EXPECT_DOUBLE_EQ(t.fadeStart, 105000);
  EXPECT_DOUBLE_EQ(t.finale, 106000);
  EXPECT_EQ(creditsText::get().size(), size_t(creditsText::kRows));
  EXPECT_EQ(creditText2::get().size(), size_t(creditsText::kRows - 1));
  // Links name our own addresses only.
  for (const auto& row : creditsText::get())
    if (row.url) {
      EXPECT_EQ(cr::linkAddress(*row.url).rfind("https://", 0), 0u) << *row.url;
    }
  EXPECT_EQ(cr::linkAddress("https://elsewhere.example/"), "");
  // The addresses are the game's settings, placeholders on the reserved
  // domain until the studio's pages exist; a changed setting is followed.
  const auto saved = globals::game;
  for (const char* name : {"website", "twitter", "reddit", "facebook", "music"}) {
    const std::string a = cr::linkAddress(name);
    EXPECT_NE(a.find("pellwick.example/"), std::string::npos) << name << ": " << a;
  }
  globals::game.twitterAddress = "https://pellwick.example/elsewhere";
  EXPECT_EQ(cr::linkAddress("twitter"), "https://pellwick.example/elsewhere");
  globals::game = saved;
}

TEST_F(Credits, WithMusicOffTheRollNeverLeavesAndItsFinaleBurstsConfetti) {
  open(cr::kSceneName, false);
  auto r = cr::current();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(colorSchemes::getScheme(), cr::kRollScheme);
  EXPECT_NE(playerData.settings.getText("scheme").value_or(""), cr::kRollScheme) << "not stored";
  const double created = now() - kFrameMs;
  EXPECT_EQ(r->times.D, cr::scrollTimes(r->scrollHeight).D);
  EXPECT_EQ(r->scroll->numChildren() >= 5 + 1 + 3 + 3, true);
  engine::random::seed(7);
  ASSERT_TRUE(stepUntil([&] { return r->finaleStarted; }, int((r->times.finale + 1000) / kFrameMs)));
  EXPECT_NEAR(now() - created, r->times.finale, 2 * kFrameMs);
  EXPECT_NEAR(r->scroll->y(), -r->scrollHeight, 1e-3);
  step(int(15000 / kFrameMs));
  EXPECT_TRUE(r->thankYou->isVisible());
  EXPECT_GT(r->bursts, 0);
  for (int n : r->burstSizes) {
    EXPECT_GE(n, 10);
    EXPECT_LE(n, 30);
  }
  EXPECT_TRUE(in(cr::kSceneName));
  // The hide stops the bursts.
  r->teardown();
  const int bursts = r->bursts;
  step(int(5000 / kFrameMs));
  EXPECT_EQ(r->bursts, bursts);
}

TEST_F(Credits, TheRollLeavesForMorvikWhenItsMusicEndsByItself) {
  // A short track in the high-quality music's place ends after a second.
  ASSERT_TRUE(launch({"--scene", "menu"}));
  globals::gameSettings.musicOn = true;
  globals::gameSettings.hqMusic = true;
  auto boom = engine::storage::pathFor(sounds::effectPath("boom"), engine::storage::Root::resource);
  ASSERT_TRUE(boom);
  std::filesystem::copy_file(*boom, std::filesystem::path(docs_) / "credits.ogg");
  ASSERT_TRUE(stepUntil([] { return in("menu"); }, 60 * 20));
  engine::scenes::gotoScene(cr::kSceneName);
  step(2);
  ASSERT_TRUE(in(cr::kSceneName));
  ASSERT_TRUE(stepUntil([] { return in(cr::kNextScene); }, 60 * 10));
  // The roll's back action went with it: the back key is Morvik's now.
  pressKey("escape");
  step(10);
  EXPECT_TRUE(in("menu"));
}

TEST_F(Credits, LeavingTheRollByItsMenuButtonGivesTheSchemeBackAndNeverLeadsToMorvik) {
  open(cr::kSceneName);
  auto r = cr::current();
  ASSERT_NE(r, nullptr);
  const std::string remembered = r->rememberedScheme;
  step(int(1000 / kFrameMs));
  EXPECT_TRUE(engine::audio::isPlaying(sounds::kMusicChannel));
  press(r->menuButton);
  step(5);
  EXPECT_TRUE(in("menu"));
  EXPECT_EQ(colorSchemes::getScheme(), remembered);
  engine::audio::stop(sounds::kMusicChannel);
  step(30);
  EXPECT_TRUE(in("menu"));
}

}  // namespace
