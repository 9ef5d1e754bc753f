// Morvik's state and hooks: eased values, the completion count, the level
// text's lifetime, and the two colour lookups the builders lean on.
#include "fixture.h"

namespace morviktest {
namespace {

using namespace morvik;

TEST_F(MorvikTest, EasedValuesStartAtOneUnlessGivenAStart) {
  auto a = ease::create();
  EXPECT_EQ(a.actual, 1);
  EXPECT_EQ(a.eased, 1);
  auto b = ease::create(0);
  EXPECT_EQ(b.actual, 0);
  EXPECT_EQ(b.eased, 0);
  b.actual = 100;
  EXPECT_DOUBLE_EQ(b.getEased(0.05, 1), 5);
  EXPECT_DOUBLE_EQ(b.getEased(0.05, 2), 5 + 95 * 0.1);  // a 30 fps frame covers twice the way
}

TEST_F(MorvikTest, CompletionWaitsForEverySquare) {
  groups::init();
  int nextLevels = 0;
  gameLogic.nextLevel = [&] { ++nextLevels; };
  morvik::gameVars.players.resize(2);
  gameLogic.endPointsComplete(1);
  EXPECT_EQ(nextLevels, 0);
  EXPECT_FALSE(showing("LEVEL COMPLETE"));
  gameLogic.endPointsComplete(1);
  EXPECT_EQ(nextLevels, 1);
  EXPECT_TRUE(showing("LEVEL COMPLETE"));
  // Without a nextLevel hook the text still shows and nothing is called.
  gameLogic.nextLevel = nullptr;
  morvik::gameVars.playersHome = 1;
  gameLogic.endPointsComplete(1);
  EXPECT_EQ(nextLevels, 1);
}

TEST_F(MorvikTest, TheLevelTextGoesAfter1500msAndNotTwiceWhenItsLayerWent) {
  groups::init();
  auto text = gui::showLevelNumber("Level 3");
  h.runFor(1400);
  EXPECT_TRUE(showing("Level 3"));
  h.runFor(150);
  EXPECT_FALSE(showing("Level 3"));

  std::weak_ptr<engine::Node> second = gui::showLevelNumber("Level 4");
  text.reset();
  groups::destroy();
  h.runFor(1600);  // the removal finds nothing to remove
  EXPECT_TRUE(second.expired());
  EXPECT_EQ(gui::showLevelNumber("Level 5"), nullptr);
}

TEST_F(MorvikTest, ColoursByName) {
  EXPECT_EQ(morvik::colors::get("blue"), (morvik::colors::Rgb{0.157f, 0.702f, 0.859f}));
  EXPECT_EQ(morvik::colors::get("death"), (morvik::colors::Rgb{1, 0, 0}));
  EXPECT_FALSE(morvik::colors::get("pink"));
}

}  // namespace
}  // namespace morviktest
