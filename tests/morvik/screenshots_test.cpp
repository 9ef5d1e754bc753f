// The road into Morvik on the offscreen back-end: the menu, "PLAY GAME" and
// a level in play, as PNGs at 320 by 480 and 854 by 480:
//   <build>/screenshots/morvik_<size>_menu.png, morvik_<size>_level.png
#include <filesystem>

#include "fixture.h"

namespace morviktest {
namespace {

// One test runs once for each screen size, going from the menu by a tap into a level and saving a
// picture at both stops. Only the scene, the level and its text are checked; the pictures are
// written but not compared with anything.
struct Screen {
  const char* name;
  int pixelWidth, pixelHeight;
};
// GoogleTest finds this by its name and prints the size's label in place of raw bytes.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

std::string screenshotDir() { return std::string(TUMBIT_RESOURCE_DIR) + "/../screenshots"; }

class Road : public MorvikTest, public ::testing::WithParamInterface<Screen> {
 public:
  // GetParam is static and set before the fixture is built, so it can already be used for the
  // options passed to the base.
  Road()
      : MorvikTest({.backend = engine::Backend::offscreen,
                    .width = GetParam().pixelWidth,
                    .height = GetParam().pixelHeight,
                    .seed = 7}) {}

 protected:
  void shoot(const std::string& what) {
    std::filesystem::create_directories(screenshotDir());
    const std::string path = screenshotDir() + "/morvik_" + GetParam().name + "_" + what + ".png";
    ASSERT_TRUE(h.screenshot(path)) << path;
  }
};

TEST_P(Road, MenuThenPlayGameThenALevel) {
  if (!h.hasDisplay()) GTEST_SKIP() << "no GL driver for the offscreen back-end";
  // One quiet layout is enough, as only one level is built.
  seedQuietLayouts(1);
  engine::scenes::gotoScene(morvik::kMenuScene);
  h.step(2);
  shoot("menu");
  h.tap(float(globals::C.x), morvik::kPlayButtonY);
  h.runFor(300);
  EXPECT_EQ(engine::scenes::currentName(), morvik::kGameplayScene);
  ASSERT_TRUE(morvik::currentLevel());
  EXPECT_TRUE(showing("Level 1"));
  shoot("level");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Road, ::testing::Values(Screen{"320x480", 320, 480}, Screen{"854x480", 854, 480}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morviktest
