// The run summary strip: when and how each box is revealed, and that a
// strip taken away mid-reveal goes quiet.
#include "engine/core/stage.h"
#include "frontEnd/uiParts.h"
#include "results/bigMap.h"
#include "resultsFixture.h"

namespace {

using resultstest::ResultsTest;
namespace scenes = engine::scenes;

class BigMapTest : public ResultsTest {
 protected:
  // The start time is taken once the strip is on the stage, with no frame run in between, so the
  // sounds' times can be compared with kDelay plus a box's own offset.
  bigMap::BigMapPtr strip(std::vector<int> data, bool instant = false) {
    auto s = bigMap::create({.data = std::move(data), .instant = instant}, kDelay);
    engine::stage()->insert(s);
    t0 = harness.now();
    return s;
  }
  static constexpr double kDelay = 2000;
  double t0 = 0;
};

// A result of 2 is a par box and 1 a completed one. The strip stays hidden through its delay, and
// 1710 ms after the delay even the last box, due at 1300, has been revealed.
TEST_F(BigMapTest, RevealsParAndCompleteBoxesOneAfterTheOtherWithTheirSounds) {
  auto s = strip({2, 1, 2, 2, 1});
  ASSERT_EQ(s->boxes.size(), 5u);
  EXPECT_FALSE(s->isVisible());
  harness.runFor(kDelay + 10);
  EXPECT_TRUE(s->isVisible());
  harness.runFor(1700);

  // What each box shows, and when its sound came.
  const std::vector<double> at = {600, 900, 1100, 1200, 1300};
  ASSERT_EQ(heard.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const auto& b = s->boxes[i];
    const bool par = b.result == 2;
    EXPECT_TRUE(b.revealed);
    EXPECT_EQ(b.parMarker->isVisible(), par) << "box " << i + 1;
    EXPECT_EQ(b.levelMarker->isVisible(), !par) << "box " << i + 1;
    EXPECT_TRUE(hudtest::sameColor(b.fill->fillColor(), uiParts::ui(par ? "mapParBg" : "transition")));
    EXPECT_FLOAT_EQ(b.burst->xScale(), par ? bigMap::kBurstScale : 1.0f);
    // The tolerance is about one frame at 60 fps, since a sound can start only on a frame. Box 3,
    // for example, is due at 2000 + 1100 = 3100 ms.
    EXPECT_NEAR(heard[i].at - t0, kDelay + at[i], 17) << "box " << i + 1;
    EXPECT_TRUE(heard[i].name.starts_with(par ? "squat0" : "hurt01")) << heard[i].name;
  }
  EXPECT_EQ(heardCount("hurt01"), 2);
  EXPECT_EQ(heardCount("squat0"), 3);
  EXPECT_EQ(hudtest::frameOf(s->boxes[4].frame), "summaryProgressBoxEnd");
  EXPECT_EQ(hudtest::frameOf(s->boxes[0].frame), "summaryProgressBox");
}

TEST_F(BigMapTest, AnEmptyListIsShownWithoutASoundAndAReShowIsNeverSeenNorHeard) {
  auto empty = strip({});
  harness.runFor(kDelay + 1500);
  EXPECT_TRUE(empty->boxes.empty());
  EXPECT_TRUE(empty->isVisible());

  // An instant strip sets its markers but stays hidden. The first strip is still on the stage, so
  // the empty `heard` at the end speaks for both.
  auto again = strip({2, 1}, true);
  harness.runFor(kDelay + 1500);
  EXPECT_FALSE(again->isVisible());
  EXPECT_TRUE(again->boxes[0].parMarker->isVisible()) << "set all the same, unseen";
  EXPECT_TRUE(again->boxes[1].levelMarker->isVisible());
  EXPECT_TRUE(heard.empty());
}

TEST_F(BigMapTest, RemovedMidRevealItPlaysNothingMoreAndALongListShowsItsFirstFive) {
  auto s = strip({2, 2, 1, 2, 1});
  // 950 ms after the delay lies between box 2 (900) and box 3 (1100), so two sounds have come and
  // three are still pending when the strip is removed.
  harness.runFor(kDelay + 950);
  EXPECT_EQ(heard.size(), 2u);
  s->removeSelf();
  harness.runFor(1000);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_FALSE(s->boxes[2].revealed);

  // Inside a group that goes, the same.
  auto holder = engine::display::newGroup(engine::stage());
  auto inner = bigMap::create({.data = {1, 1, 1}}, 0);
  holder->insert(inner);
  // Without a delay the first box sounds at 600 ms and the second would at 900, so 700 ms adds one
  // sound to the two already heard. Removing the parent must stop the rest just as removing the
  // strip does.
  harness.runFor(700);
  holder->removeSelf();
  harness.runFor(1000);
  EXPECT_EQ(heard.size(), 3u);

  auto longer = bigMap::create({.data = {2, 2, 2, 2, 2, 1, 1}}, 0);
  EXPECT_EQ(longer->boxes.size(), size_t(bigMap::kMaxBoxes));
}

}  // namespace
