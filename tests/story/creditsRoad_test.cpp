// The road into the end credits, end to end: stage 5, run 10 won (by the
// small player program of tests/support), the fade after its last level
// into the fly-through, and pictures of it and of the credits roll written
// as PNGs so anyone can look at them:
//
//   <build>/screenshots/credits<level>_<size>.png   the middle of each flight
//   <build>/screenshots/creditsRoll<moment>_<size>.png   early scroll, the
//                                                   rows, the finale
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.) The pictures need the
// offscreen back-end and are skipped without a GL driver; the road itself is
// also walked headless. Time goes on in larger steps here (one frame after a
// gap), which the timers and tweens of both scenes follow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/display/pixels.h"
#include "engine/display/window.h"
#include "engine/storage/json.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "playCore/hardcodedData.h"
#include "story/creditsGameplay.h"
#include "story/creditsRoll.h"
#include "support/programFixture.h"

namespace {

namespace cg = creditsGameplay;
namespace cr = creditsRoll;

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

class CreditsRoad : public support::ProgramTest {
 protected:
  CreditsRoad() : ProgramTest("creditsRoad") {}
  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
  void gap(double ms) { program_->app().stepMs(ms); }
  bool gapUntil(const std::function<bool()>& pred, double ms, int maxFrames) {
    for (int i = 0; i < maxFrames && !pred(); ++i) gap(ms);
    return pred();
  }
  void shot(const std::string& name, int w, int h) {
    engine::display::renderFrame();
    auto p = engine::display::readPixels();
    ASSERT_FALSE(p.empty());
    std::filesystem::create_directories(screenshotDir());
    EXPECT_TRUE(engine::display::savePng(p, screenshotDir() + "/" + name + "_" + std::to_string(w) + "x" +
                                                std::to_string(h) + ".png"));
  }
};

// The built-in world with the places of one run filled by other levels,
// for as long as it lives.
struct RunOfLevels {
  RunOfLevels(const char* stage, const char* run, const char* ids) {
    auto world = *engine::storage::decodeJson(hardcodedData::getWorldData());
    for (auto& row : world)
      if (row.is_object() && row.value("world", "") == stage && row.value("level", "") == run) row["data"] = ids;
    hardcodedData::setTexts(engine::storage::encodeJson(world), std::nullopt, std::nullopt);
  }
  ~RunOfLevels() { hardcodedData::setTexts(std::nullopt, std::nullopt, std::nullopt); }
};

TEST_F(CreditsRoad, WinningTheLastRunOfTheGameFadesIntoTheFlyThrough) {
  // The way from the last run's end to the credits is the same whatever its
  // levels; stage 1's first run in its places is one the small player of
  // tests/support wins every time.
  RunOfLevels easy("5", "10", "[11,12,13,14,15]");
  ASSERT_TRUE(startRun("5:10"));
  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place;
    auto outcome = support::AutoPlayer::Outcome::died;
    for (int tries = 0; tries < 3 && outcome != support::AutoPlayer::Outcome::won; ++tries)
      outcome = player_->playLevel();
    ASSERT_EQ(outcome, support::AutoPlayer::Outcome::won) << "level " << place;
  }
  ASSERT_TRUE(stepUntil([] { return in(cg::kSceneName); }, 60 * 90))
      << "the game's ending leads to the credits; in " << engine::scenes::currentName() << " at place "
      << gameVars.runCount;
  auto c = cg::current();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->levelIndex(), 1);
  ASSERT_TRUE(gapUntil([&] { return c->levelIndex() > cg::kLevels; }, 100, 3000));
  EXPECT_NE(c->thanks, nullptr);
}

struct Size {
  int w, h;
};
class CreditsPictures : public CreditsRoad, public ::testing::WithParamInterface<Size> {};

TEST_P(CreditsPictures, MiddleOfEachFlight) {
  const Size s = GetParam();
  ASSERT_TRUE(launch({"--scene", cg::kSceneName},
                     {"--offscreen", "--width", std::to_string(s.w), "--height", std::to_string(s.h)}));
  if (!engine::display::hasGL()) GTEST_SKIP() << "no GL context could be made";
  ASSERT_TRUE(gapUntil([] { return in(cg::kSceneName); }, 100, 600));
  auto c = cg::current();
  ASSERT_NE(c, nullptr);
  for (int level = 1; level <= cg::kLevels; ++level) {
    ASSERT_EQ(c->levelIndex(), level);
    const double loaded = engine::clock::now();
    const double middle = std::max(2500.0, c->currentPlan().F / 2);
    gapUntil([&] { return engine::clock::now() - loaded >= middle; }, 100, 2000);
    shot("credits" + std::to_string(level), s.w, s.h);
    ASSERT_TRUE(gapUntil([&] { return c->levelIndex() > level; }, 100, 2000));
  }
  gapUntil([&] { return c->thanks && c->thanks->alpha() >= 1; }, 100, 100);
  shot("creditsThanks", s.w, s.h);
}

TEST_P(CreditsPictures, TheRoll) {
  const Size s = GetParam();
  ASSERT_TRUE(launch({"--scene", cr::kSceneName},
                     {"--offscreen", "--width", std::to_string(s.w), "--height", std::to_string(s.h)}));
  if (!engine::display::hasGL()) GTEST_SKIP() << "no GL context could be made";
  globals::gameSettings.musicOn = false;
  ASSERT_TRUE(gapUntil([] { return in(cr::kSceneName); }, 100, 600));
  auto r = cr::current();
  ASSERT_NE(r, nullptr);
  const double created = engine::clock::now();
  auto at = [&](double ms) { gapUntil([&] { return engine::clock::now() - created >= ms; }, 200, 5000); };
  at(12000);
  shot("creditsRollEarly", s.w, s.h);
  // The rows' middle reaches mid-screen.
  at(cr::kScrollDelayMs + (globals::H / 2 + cr::kRowStep * 18) / cr::kPxPerSecond * 1000);
  shot("creditsRollRows", s.w, s.h);
  at(r->times.finale + 3000);
  EXPECT_TRUE(r->finaleStarted);
  shot("creditsRollFinale", s.w, s.h);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CreditsPictures, ::testing::Values(Size{320, 480}, Size{854, 480}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
