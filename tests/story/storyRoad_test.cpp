// The road of a normal start, offscreen: the real program on an empty
// documents folder loads, shows the splash, plays the whole story and reaches
// the title, never resting on an undrawn screen and never falling back to
// another scene. On the way it writes pictures of the splash and the story:
//
//   <build>/screenshots/story_<W>x<H>_splash.png        the logo at 1.2 s
//   <build>/screenshots/story_<W>x<H>_<t>s.png          the story t s in
//                                                       (1 living room, 12 and 24 captions
//                                                        and boss, 39 spikes, 47 escape,
//                                                        53 crying players)
//
// (TUMBIT_SCREENSHOT_DIR overrides the folder.) Without a GL driver the
// program cannot open its offscreen display and the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/display/pixels.h"
#include "engine/core/clock.h"
#include "engine/display/window.h"
#include "story/introSequenceObject.h"
#include "support/programFixture.h"

namespace {

std::string screenshotDir() {
  if (const char* d = std::getenv("TUMBIT_SCREENSHOT_DIR")) return d;
  return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots";
}

struct Size {
  int w, h;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class StoryRoad : public support::ProgramTest, public ::testing::WithParamInterface<Size> {
 protected:
  StoryRoad() : ProgramTest("storyroad") {}

  // The picture on screen now; false when nothing was drawn.
  bool shoot(const std::string& tag, bool& drawnSomething) {
    engine::display::renderFrame();
    auto pixels = engine::display::readPixels();
    if (pixels.empty()) return false;
    // An undrawn screen is one colour from corner to corner.
    const auto first = pixels.at(0, 0);
    drawnSomething = false;
    for (int y = 0; y < pixels.height && !drawnSomething; y += 7)
      for (int x = 0; x < pixels.width; x += 7)
        if (pixels.at(x, y) != first) {
          drawnSomething = true;
          break;
        }
    std::filesystem::create_directories(screenshotDir());
    const auto& s = GetParam();
    return engine::display::savePng(pixels, screenshotDir() + "/story_" + std::to_string(s.w) + "x" +
                                                std::to_string(s.h) + "_" + tag + ".png");
  }
};

TEST_P(StoryRoad, LoadingSplashStoryTitle) {
  const auto& s = GetParam();
  if (!launch({}, {"--offscreen", "--width", std::to_string(s.w), "--height", std::to_string(s.h)})) return;
  if (!program_->app().hasDisplay()) GTEST_SKIP() << "no offscreen display";

  std::vector<std::string> order;
  auto note = [&] {
    const auto name = engine::scenes::currentName();
    if (order.empty() || order.back() != name) order.push_back(name);
  };
  ASSERT_TRUE(stepUntil([&] { note(); return engine::scenes::currentName() == "splash"; }, 600));
  const double splashAt = engine::clock::now();
  while (engine::clock::now() - splashAt < 1200) step();
  bool drawn = false;
  EXPECT_TRUE(shoot("splash", drawn));
  EXPECT_TRUE(drawn) << "the splash is drawn";

  ASSERT_TRUE(stepUntil([&] { note(); return engine::scenes::currentName() == "introSequence"; }, 400));
  step(2);
  std::shared_ptr<introSequenceObject::IntroSequenceObject> story;
  for (const auto& o : gameVars.levelObjects)
    if (auto p = std::dynamic_pointer_cast<introSequenceObject::IntroSequenceObject>(o)) story = p;
  ASSERT_TRUE(story);
  for (int t : {1, 12, 24, 39, 47, 53}) {
    while (engine::clock::now() - story->initTime < t * 1000.0) {
      note();
      step();
    }
    EXPECT_TRUE(shoot(std::to_string(t) + "s", drawn));
    EXPECT_TRUE(drawn) << "the story at " << t << " s is drawn";
  }
  ASSERT_TRUE(stepUntil([&] { note(); return engine::scenes::currentName() == "menu"; }, 60 * 6));
  step(5);
  EXPECT_TRUE(shoot("title", drawn));
  EXPECT_TRUE(drawn) << "the title is drawn";
  // The loading scenes pass within the launch's first frame: the first scene
  // seen on screen is the splash.
  const std::vector<std::string> road = {"splash", "introSequence", "menu"};
  std::vector<std::string> seen;
  for (const auto& n : order)
    if (!n.empty()) seen.push_back(n);
  EXPECT_EQ(seen, road);
  EXPECT_FALSE(engine::log::contains("no scene")) << "no fallback on the way";
}

INSTANTIATE_TEST_SUITE_P(Screens, StoryRoad, ::testing::Values(Size{320, 480}, Size{854, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
