// The screens after play in the real program: started offscreen on the five
// tutorial levels as one run (--run tutorial), the small player program of
// tests/support dies once on purpose, the game over shows and a tap retries
// the run from its first level, then it plays the run to its end, the
// end-of-run overlay shows its summary and leads back to the stage screen.
// Pictures of both overlays are written at a phone's and a desktop's size:
//
//   <build>/screenshots/gameover_320x480.png   gameover_854x480.png
//   <build>/screenshots/endRun_320x480.png     endRun_854x480.png
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.)
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/app/scenes.h"
#include "engine/display/pixels.h"
#include "engine/display/window.h"
#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "foundation/globals.h"
#include "results/endRun.h"
#include "results/gameover.h"
#include "support/programFixture.h"

namespace {

using support::AutoPlayer;

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

struct Size {
  int width, height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class ResultsProgram : public support::ProgramTest, public ::testing::WithParamInterface<Size> {
 protected:
  ResultsProgram() : ProgramTest("results") {}

  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }

  // The picture of the screen as it stands.
  static void shoot(const std::string& name) {
    std::filesystem::create_directories(screenshotDir());
    const std::string path = screenshotDir() + "/" + name + "_" + std::to_string(GetParam().width) + "x" +
                             std::to_string(GetParam().height) + ".png";
    engine::display::renderFrame();
    auto pixels = engine::display::readPixels();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(engine::display::savePng(pixels, path)) << path;
  }

  // A launch inside the aiming cone along which nothing can be held: the
  // hero drifts away and dies. False when every direction meets something.
  bool launchIntoNothing() {
    auto level = support::readLevel();
    if (!level.hero) return false;
    for (int a = 0; a < 360; a += 5) {
      if (!AutoPlayer::inCone(level, a)) continue;
      const double rad = a * M_PI / 180;
      const double x = level.hero->x() + std::cos(rad) * 3000, y = level.hero->y() + std::sin(rad) * 3000;
      bool free = true;
      for (const auto& hit : engine::physics::rayCastAll(level.hero->x(), level.hero->y(), x, y, level.hero->body.get())) {
        auto o = levelObject::owning(hit.object);
        if (o && o != level.hero && o != level.held && o->canBeGrabbed) free = false;
      }
      if (!free) continue;
      player_->launch(a);
      return true;
    }
    return false;
  }
};

TEST_P(ResultsProgram, ADeathRetriesTheRunAndItsEndLeadsBackToTheStageScreen) {
  const std::string size = std::to_string(GetParam().width), height = std::to_string(GetParam().height);
  ASSERT_TRUE(startRun("tutorial", {"--offscreen", "--width", size, "--height", height}));

  // One death on purpose: the live game over, then a tap retries.
  ASSERT_TRUE(levelBuilt(1));
  ASSERT_TRUE(player_->waitUntilHolding());
  ASSERT_TRUE(launchIntoNothing()) << "a direction with nothing to hold";
  ASSERT_TRUE(stepUntil([] { return gameover::current() != nullptr; }, 60 * 15)) << "the game over shows";
  step(90);
  shoot("gameover");
  auto over = gameover::current();
  EXPECT_FALSE(over->staged);
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([&] { return over->isDestroyed(); }, 60));
  ASSERT_TRUE(levelBuilt(1)) << "the run starts again";

  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place;
    AutoPlayer::Outcome outcome = AutoPlayer::Outcome::died;
    for (int tries = 0; tries < 3 && outcome != AutoPlayer::Outcome::won; ++tries) outcome = player_->playLevel();
    ASSERT_EQ(outcome, AutoPlayer::Outcome::won) << "level " << place;
  }
  ASSERT_TRUE(stepUntil([] { return endRun::current() != nullptr; }, 60 * 10)) << "the end-of-run overlay";
  auto end = endRun::current();
  ASSERT_TRUE(stepUntil([&] { return end->canContinue; }, 60 * 5));
  step(60);  // the badge's bursts are over
  shoot("endRun");
  EXPECT_TRUE(end->badge->isVisible());
  EXPECT_EQ(gameVars.runScores.size(), 5u);

  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return in("worldView"); }, 60 * 2));
  EXPECT_TRUE(end->isDestroyed());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResultsProgram, ::testing::Values(Size{320, 480}, Size{854, 480}));

}  // namespace
