// The developer options of the clips and the credits, end to end: the real
// program offscreen (at a phone's 320 by 480 and a desktop's 854 by 480)
// from the title to the stage screen, then
//   --instruction-videos  PLAY on stage 1 run 1 shows the aim clip, playing,
//                         and a hold skips it into the run;
//   --freemium            the stage screen shows the credits bar, a start
//                         takes a credit and a start at 0 leaves 0.
// Pictures of both screens go to <build>/screenshots (TUMBIT_SCREENSHOT_DIR
// overrides): instructionVideos_<size>.png and stageCredits_<size>.png.
// Without a GL driver the cases are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/display/pixels.h"
#include "engine/display/text.h"
#include "engine/display/window.h"
#include "engine/input/touch.h"
#include "engine/platform/alert.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"
#include "frontEnd/playCredits.h"
#include "frontEnd/video.h"
#include "frontEnd/worldMenu.h"
#include "support/programFixture.h"

namespace {

struct Shot {
  const char* size;
  int width, height;
};
void PrintTo(const Shot& s, std::ostream* os) { *os << s.size; }

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

class ClipsRoad : public support::ProgramTest, public ::testing::WithParamInterface<Shot> {
 protected:
  ClipsRoad() : ProgramTest("clipsroad") {}
  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
  static void press(const engine::NodePtr& n) {
    menuButtons::padTouch(n, engine::TouchPhase::began);
    menuButtons::padTouch(n, engine::TouchPhase::ended);
  }
  // The program on its stage screen, the tutorial already done; false
  // (skipped) without a display.
  bool toStageScreen(const std::string& option) {
    if (!launch({option}, {"--offscreen", "--width", std::to_string(GetParam().width), "--height",
                           std::to_string(GetParam().height)}))
      return false;
    if (!program_->app().hasDisplay()) return false;
    playerData.settings.set("completedTutorial", true);
    if (!stepUntil([] { return in("introSequence"); }, 60 * 20)) return false;
    // Holding the mouse button skips the story.
    engine::input::injectTouch(engine::TouchPhase::began, float(globals::C.x), float(globals::C.y));
    if (!stepUntil([] { return in("menu"); }, 60)) return false;
    engine::input::injectTouch(engine::TouchPhase::ended, float(globals::C.x), float(globals::C.y));
    step(65);  // the title's first wipe takes no touches for a second
    engine::input::injectTap(float(globals::C.x), float(globals::C.y));
    if (!stepUntil([] { return in("worldView"); }, 120)) return false;
    step(60);
    return worldMenu::current() != nullptr;
  }
  void picture(const std::string& name) {
    std::filesystem::create_directories(screenshotDir());
    engine::display::renderFrame();
    auto p = engine::display::readPixels();
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(engine::display::savePng(p, screenshotDir() + "/" + name + "_" + GetParam().size + ".png"));
  }
};

TEST_P(ClipsRoad, TheAimClipPlaysBeforeStageOneRunOneAndAHoldStartsTheRun) {
  if (!toStageScreen("--instruction-videos")) {
    if (program_ && !program_->app().hasDisplay()) GTEST_SKIP() << "no offscreen display";
    FAIL() << "the stage screen was not reached";
  }
  auto screen = worldMenu::current();
  ASSERT_FALSE(gameVars.tutorialMode);
  ASSERT_EQ(screen->selectedRun(), 1);
  press(screen->strip->playButton);
  ASSERT_TRUE(stepUntil([] { return in("instructionVideos"); }, 120));
  auto clip = video::current();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->path, "videos/instructions02.mp4");
  step(45);
  EXPECT_TRUE(clip->clip->isPlaying());
  EXPECT_GT(clip->clip->framesShown(), 10);
  EXPECT_FALSE(in("gameplay"));
  picture("instructionVideos");

  engine::input::injectTouch(engine::TouchPhase::began, float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return in("gameplay"); }, 40));
  engine::input::injectTouch(engine::TouchPhase::ended, float(globals::C.x), float(globals::C.y));
  EXPECT_EQ(gameVars.levelOrder, gameVars.worldRunData[1][1].data);
  ASSERT_TRUE(levelBuilt(1));
}

TEST_P(ClipsRoad, TheFreemiumEditionShowsItsBarAndAStartTakesACredit) {
  if (!toStageScreen("--freemium")) {
    if (program_ && !program_->app().hasDisplay()) GTEST_SKIP() << "no offscreen display";
    FAIL() << "the stage screen was not reached";
  }
  auto bar = std::dynamic_pointer_cast<playCredits::CreditsBar>(gameVars.playCreditsUI.lock());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "21 CREDITS");
  picture("stageCredits");

  press(worldMenu::current()->strip->playButton);
  ASSERT_TRUE(stepUntil([] { return in("gameplay"); }, 120));
  EXPECT_EQ(gameVars.playCredits, 20);
  EXPECT_EQ(playerData.scores.number("credits", 0), 20);
  EXPECT_NEAR(playerData.scores.number("creditsTime", 0), double(engine::clock::epochSeconds()), 2);
  // The level counts the credit down in its corner.
  ASSERT_TRUE(levelBuilt(1));
  auto label = std::dynamic_pointer_cast<engine::display::Text>(gameVars.gameplayCreditsUI.lock());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(stepUntil([&] { return label->text() == "20 CREDITS"; }, 60 * 5)) << label->text();

  // A start with none left (as the tutorial panel may make) leaves 0 and
  // starts the wait again.
  engine::platform::setAlertResponder([](const engine::platform::AlertRequest&) { return 2; });
  gameVars.playCredits = 0;
  playerData.scores.set("credits", 0);
  playerData.scores.set("creditsTime", double(engine::clock::epochSeconds() - 300));
  engine::scenes::gotoScene("worldView");
  ASSERT_TRUE(stepUntil([] { return worldMenu::current() != nullptr && in("worldView"); }, 60));
  step(5);
  worldMenu::current()->beginRun(2);
  step(2);
  EXPECT_EQ(gameVars.playCredits, 0);
  EXPECT_NEAR(playerData.scores.number("creditsTime", 0), double(engine::clock::epochSeconds()), 2);
  engine::platform::setAlertResponder({});
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClipsRoad,
                         ::testing::Values(Shot{"320x480", 320, 480}, Shot{"854x480", 854, 480}),
                         [](const auto& info) { return std::string(info.param.size); });

}  // namespace
