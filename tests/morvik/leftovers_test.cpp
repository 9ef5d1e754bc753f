// The folder's leftovers: the general and math functions it shares with
// the main game, its own two tile conversions, the configuration by aspect,
// the splash's skip, the sound unit without a free channel and the debug
// start's console lines.
#include "morvik/morvik_leftovers.h"
#include "engine/audio/audio.h"
#include "engine/display/sprite.h"
#include "fixture.h"

namespace morviktest {
namespace {

using namespace morvik;

// Small checks of separate units, each calling a function or entering a scene and then reading the
// result, the log or the view. They share the Morvik fixture but not a flow. The splash's skip
// target and the reserved audio channels are global state, so the tests that change them put them
// back at the end.
TEST_F(MorvikTest, TheFolderFunctions) {
  namespace hf = morvik::helperFunctions;
  namespace ml = morvik::mathlib;
  EXPECT_EQ(hf::setMinAndMax(5, {.max = 3, .min = 0}), 3);
  EXPECT_EQ(hf::setMinAndMax(5), 5);
  EXPECT_EQ(hf::absAngle(0), 0);
  EXPECT_EQ(hf::absAngle(360), 0);
  EXPECT_EQ(hf::absAngle(-90), 270);
  // The difference is first minus second, wrapped to the short way round: 350 - 10 = 340, and 340
  // - 360 = -20.
  EXPECT_EQ(hf::smallestAngleDiff(350, 10), -20);
  EXPECT_EQ(ml::smallestAngleDiff(350, 10), -20);
  EXPECT_EQ(hf::addCharacterSpaces(""), " ");
  EXPECT_EQ(hf::comma_value(-1234567), "-1,234,567");
  for (int seed = 1; seed <= 20; ++seed) {
    engine::random::seed(seed);
    auto n = hf::getRandomNumbersWithMinDistance(10, 50, 20);
    ASSERT_EQ(n.size(), 10u);
    for (int v : n) EXPECT_LE(std::abs(v), 20);
  }
  // Segments that only share an end point count as crossing; parallel ones 5 apart do not.
  EXPECT_TRUE(ml::doLinesIntersect({0, 0}, {10, 0}, {10, 0}, {10, 10}));
  EXPECT_FALSE(ml::doLinesIntersect({0, 0}, {10, 0}, {0, 5}, {10, 5}));
  EXPECT_EQ(hf::convertToActualPixels(2, -3), (Point{20, -30}));
  // A tile is 10 px and the result rounds to the nearest: 2.5 becomes 3 and -1.4 becomes -1.
  EXPECT_EQ(hf::convertToTilePositions(25, -14), (Point{3, -1}));
  struct Aspect {
    double aspect;
    int w, h;
  };
  // From 1.5 up the width stays 320 and the height follows, 320 x 16/9 = 568.9, rounded to 569. At
  // 4/3 the height stays 480 and the width grows to 360.
  for (auto a : {Aspect{16.0 / 9, 320, 569}, Aspect{4.0 / 3, 360, 480}, Aspect{1.5, 320, 480}}) {
    auto c = leftovers::config::contentFor(a.aspect);
    EXPECT_EQ(c.width, a.w) << a.aspect;
    EXPECT_EQ(c.height, a.h) << a.aspect;
    EXPECT_EQ(leftovers::config::fr(c), 1);
  }
}

TEST_F(MorvikTest, TheSplashSkipsToItsSceneAndTheDebugStartPrintsItsBanner) {
  leftovers::debugging::run();
  // One dashed rule above the banner and one below.
  EXPECT_EQ(h.logCount(std::string(36, '-')), 2);
  EXPECT_TRUE(h.logContains("MORVIK v0.1 (prototype)"));
  EXPECT_EQ(leftovers::globalsUnit::values.skipIntro, "menu");
  engine::scenes::gotoScene(leftovers::kSplashScene);
  h.step(3);
  EXPECT_EQ(engine::scenes::currentName(), "menu");
  // Left set, this would make the splash skip in the next test too.
  leftovers::globalsUnit::values.skipIntro.reset();
}

TEST_F(MorvikTest, WithoutASkipTheSplashPlaysAndLeavesAt4000ms) {
  engine::scenes::gotoScene(leftovers::kSplashScene);
  h.step(1);
  std::shared_ptr<engine::display::Sprite> anim;
  for (auto& c : engine::scenes::viewOf(leftovers::kSplashScene)->children())
    if (auto s = std::dynamic_pointer_cast<engine::display::Sprite>(c)) anim = s;
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->frame(), 8);
  EXPECT_FALSE(anim->isPlaying());
  h.runFor(1020);
  EXPECT_TRUE(anim->isPlaying());
  // About 3940 ms in all, just short of the change; the next 100 ms carry the clock past 4000.
  h.runFor(2900);
  EXPECT_EQ(engine::scenes::currentName(), leftovers::kSplashScene);
  h.runFor(100);
  EXPECT_EQ(engine::scenes::currentName(), "menu");
}

TEST_F(MorvikTest, TheSoundUnitSaysWhenNoChannelIsFree) {
  leftovers::sounds::loadSounds();
  // With every channel reserved, none is left to be picked automatically, so play returns 0.
  engine::audio::reserveChannels(engine::audio::channelCount());
  EXPECT_EQ(leftovers::sounds::play("woof"), 0);
  EXPECT_TRUE(h.logContains("### No channels available to play audio"));
  engine::audio::reserveChannels(0);
}

TEST_F(MorvikTest, AStarFieldOf200) {
  auto field = leftovers::stars::create();
  EXPECT_EQ(field->group()->numChildren(), 200);
  for (auto& s : field->group()->children()) {
    EXPECT_LE(std::abs(s->x()), globals::W);
    // The margin allows for float rounding at the ends of the range.
    EXPECT_GE(s->alpha(), 0.2f - 1e-6f);
    EXPECT_LE(s->alpha(), 0.8f + 1e-6f);
  }
}

}  // namespace
}  // namespace morviktest
