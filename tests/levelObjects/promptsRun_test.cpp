// End to end: the torch, camera and clock test levels (341 to 343) and
// the tutorial's five levels, started through the developer option and
// played by the player program of tests/support, with no complaint in the
// log; and, on the offscreen back-end, pictures of the dark torch level and
// of a tutorial level with its prompts, written to the build folder:
//
//   <build>/screenshots/torch_320x480.png     torch_854x480.png
//   <build>/screenshots/tutorial_320x480.png  tutorial_854x480.png
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/pixels.h"
#include "engine/input/touch.h"
#include "foundation/globals.h"
#include "engine/storage/files.h"
#include "foundation/gameVars.h"
#include "game/devRun.h"
#include "game/options.h"
#include "game/program.h"
#include "levelObjects/torch.h"
#include "playServices/gameLogic.h"
#include "support/autoPlayer.h"
#include "support/foundationUnits.h"
#include "support/harness.h"
#include "support/programFixture.h"

namespace {

using support::AutoPlayer;

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

// Lines of the log that report something wrong.
std::string complaints() {
  std::string s;
  for (const auto& l : engine::log::lines())
    for (const char* word : {"rror", "unknown", "missing", "cannot", "no such", "failed"})
      if (l.find(word) != std::string::npos) {
        s += "\n  " + l;
        break;
      }
  return s;
}

class PromptLevels : public support::ProgramTest {
 protected:
  PromptLevels() : ProgramTest("prompts") {}
  // "2:6" plays the torch, camera and clock test levels (341 to 343) as a
  // run of their own in that run's colours; any other run as the option says.
  bool start(const std::string& run, std::vector<std::string> backend = {"--headless"}) {
    if (run == "2:6") return startLevels(run, {341, 342, 343}, std::move(backend));
    return startRun(run, std::move(backend));
  }
  void playRun(const std::vector<int>& levels) {
    for (int place = 1; place <= int(levels.size()); ++place) {
      ASSERT_TRUE(levelBuilt(place)) << "level " << place;
      ASSERT_EQ(gameVars.generatedLevel, levels[size_t(place - 1)]);
      const auto outcome = player_->playLevel();
      EXPECT_EQ(outcome, AutoPlayer::Outcome::won) << "level " << levels[size_t(place - 1)];
      if (outcome != AutoPlayer::Outcome::won) return;
    }
  }
};

TEST_F(PromptLevels, TheTorchCameraAndClockTestLevelsPlayThrough) {
  ASSERT_TRUE(start("2:6"));
  playRun({341, 342, 343});
  EXPECT_EQ(complaints(), "");
}

TEST_F(PromptLevels, TheTutorialStartsFromTheOptionAndPlaysThrough) {
  EXPECT_EQ(devRun::parse("tutorial"), (devRun::Request{1, 1, true}));
  ASSERT_TRUE(start("tutorial"));
  playRun(devRun::tutorialLevels());
  EXPECT_EQ(complaints(), "");
}

struct Screen {
  int width, height;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class PromptPictures : public PromptLevels, public ::testing::WithParamInterface<Screen> {};

TEST_P(PromptPictures, TheDarkTorchLevelAndATutorialLevelAreDrawn) {
  const Screen s = GetParam();
  const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
  std::filesystem::create_directories(screenshotDir());
  for (const char* run : {"2:6", "tutorial"}) {
    if (!start(run, {"--offscreen", "--width", std::to_string(s.width), "--height", std::to_string(s.height)}))
      GTEST_SKIP() << "no GL driver for the offscreen back-end";
    ASSERT_TRUE(levelBuilt(1));
    step(90);  // past the spawn: the torch is lit
    if (std::string(run) == "2:6") {
      auto t = std::dynamic_pointer_cast<torch::Torch>(gameVars.torch.lock());
      ASSERT_TRUE(t);
      EXPECT_TRUE(t->on);
      // The player pulls to the right and holds: the cone swings to the
      // aim and the camera's aim lead takes the hero off centre.
      engine::input::injectTouch(engine::TouchPhase::began, float(globals::C.x), float(globals::C.y));
      step(2);
      for (int i = 1; i <= 6; ++i) {
        engine::input::injectTouch(engine::TouchPhase::moved, float(globals::C.x + 12 * i), float(globals::C.y));
        step(2);
      }
      step(40);
      EXPECT_NEAR(t->narrow->rotation(), 0, 10) << "the cone points right";
    }
    step(2);
    const std::string path =
        screenshotDir() + "/" + (std::string(run) == "2:6" ? "torch_" : "tutorial_") + size + ".png";
    auto pixels = engine::display::readPixels();
    ASSERT_GT(pixels.width, 0);
    ASSERT_TRUE(engine::display::savePng(pixels, path)) << path;
    player_.reset();
    program_.reset();
    forget();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PromptPictures, ::testing::Values(Screen{320, 480}, Screen{854, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
