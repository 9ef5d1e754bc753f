// The moving bands: their count, drawing only at full graphics, standing
// still while paused, and wrapping round at the view's sides.
#include "playCore/movingBackground.h"

#include "engine/core/random.h"
#include "hudFixture.h"

namespace {
using hudtest::HudTest;

class MovingBackgroundTest : public HudTest {
 protected:
  // Each layer draws into the parallax2 group. The default size of 1 gives the base speed and step
  // height, and offset shifts all rows down by the same amount.
  movingBackground::BandLayerPtr make(double sze = 1, double offset = 0) {
    return movingBackground::create({.group = groups::get().parallax2, .sze = sze, .alpha = 0.3, .offset = offset});
  }
};

TEST_F(MovingBackgroundTest, BandsCoverFiveThousandUnitsAroundTheirOffset) {
  // A height of 321 does not divide 5000, so the rounding up shows: 5000 / 321 is 15.6, hence 16
  // bands. It is also the distance between rows, so the first row's base is -2500 + 50 + 321 =
  // -2129, with up to 50 of scatter either way.
  globals::H = 321;
  auto L = make(1, 50);
  EXPECT_EQ(L->bands.size(), 16u);  // ceil(5000 / 321)
  for (size_t i = 0; i < L->bands.size(); ++i) {
    const auto& b = L->bands[i];
    double base = -2500 + 50 + double(i + 1) * 321;
    EXPECT_GE(b.y, base - 50);
    EXPECT_LE(b.y, base + 50);
    EXPECT_NEAR(b.x2 - b.x, L->stepLength, 1e-9);
    EXPECT_GE(b.speed, 2);
    EXPECT_LE(b.speed, 7);
  }
  auto big = make(4);
  // Size scales the ranges: the slowest band of size 1 moves at 2, so at size 4 the slowest moves
  // at 8.
  EXPECT_GE(big->bands[0].speed, 8);
  EXPECT_GE(big->stepHeight, 40);
}

TEST_F(MovingBackgroundTest, BelowFullGraphicsNoBandIsEverDrawn) {
  for (int level : {1, 2}) {
    globals::gameSettings.graphicLevel = level;
    auto L = make();
    // A listener of 0 means that no frame callback was registered, so a lower graphics level costs
    // nothing per frame.
    EXPECT_EQ(L->listener, 0);
    harness.step(5);
    EXPECT_EQ(L->drawnCount(), 0);
  }
  EXPECT_EQ(groups::get().parallax2->numChildren(), 0);
}

TEST_F(MovingBackgroundTest, BandsInTheViewMoveAndDrawWhilePlayingAndStandStillWhilePaused) {
  auto L = make();
  harness.step();
  int drawn = L->drawnCount();
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, int(L->bands.size()));  // bands far off the view are skipped
  EXPECT_EQ(groups::get().parallax2->numChildren(), drawn);
  // This copies the whole vector, so the positions stay as they were while the layer moves its own
  // bands.
  auto before = L->bands;
  gameVars.isPlaying = false;
  harness.step(10);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_DOUBLE_EQ(L->bands[i].x, before[i].x);
  EXPECT_EQ(L->drawnCount(), drawn);  // still shown
  gameVars.isPlaying = true;
  harness.step();
  int moved = 0;
  for (size_t i = 0; i < before.size(); ++i) moved += L->bands[i].x != before[i].x;
  // Just as many bands have moved as are drawn: a band outside the view is skipped for movement as
  // well as for drawing.
  EXPECT_EQ(moved, drawn);
  L->destroy();
  harness.step(3);
  EXPECT_EQ(groups::get().parallax2->numChildren(), drawn);  // the last frame's bands stay
}

TEST_F(MovingBackgroundTest, StepsWrapRoundAtTheViewsSides) {
  auto L = make();
  auto layer = groups::get().parallax2;
  // The wrap limits are the view's sides widened by 100 units, converted to the layer's own
  // coordinates, because the bands are stored in those.
  engine::Vec2 BL = layer->contentToLocal(-100, float(globals::H));
  engine::Vec2 TR = layer->contentToLocal(float(globals::W + 100), 0);
  auto& b = L->bands[7];
  // The band is put at mid height so that it counts as in view; a skipped band would not move and
  // could not wrap.
  b.y = (BL.y + TR.y) / 2;
  const double len = b.x2 - b.x;
  b.xDir = 1;
  // The start is placed one unit short of the right limit, so a single step carries it across. The
  // length is kept, so x and x2 must jump together.
  b.x = TR.x - 1;
  b.x2 = b.x + len;
  harness.step();
  EXPECT_DOUBLE_EQ(b.x2, BL.x);  // re-entered at the left, end first
  EXPECT_DOUBLE_EQ(b.x, BL.x - len);

  b.xDir = -1;
  // The mirror case: moving left, it is the band's end that has to cross the left limit before the
  // band re-enters at the right.
  b.x2 = BL.x + 1;
  b.x = b.x2 - len;
  harness.step();
  EXPECT_DOUBLE_EQ(b.x, TR.x);  // re-entered at the right, start first
  EXPECT_DOUBLE_EQ(b.x2, TR.x + len);
}

TEST(BandOutline, IsALineWithASlantedStepAndAThicknessOfFiveTimesTheSize) {
  // With a step slant of 10, the step begins at 0 - 10 and ends at 200 + 10. The outline runs 400
  // past each given side, from -700 to 900.
  movingBackground::Band b{.y = 100, .x = 0, .x2 = 200, .xDir = 1, .yDir = -1, .speed = 2};
  auto pts = movingBackground::bandOutline(b, -300, 500, 20, 10, 2);
  // Points 0 to 5 trace the first edge from left to right, and points 6 to 11 come back along the
  // second edge, which closes the shape. With size 2 the edges lie 5 * 2 = 10 apart, so y 100
  // becomes 110.
  ASSERT_EQ(pts.size(), 12u);
  EXPECT_FLOAT_EQ(pts[0].x, -300 - 400);
  EXPECT_FLOAT_EQ(pts[1].x, -10);
  EXPECT_FLOAT_EQ(pts[2].y, 80);  // the step rises (yDir -1)
  EXPECT_FLOAT_EQ(pts[3].x, 210);
  EXPECT_FLOAT_EQ(pts[5].x, 500 + 400);
  EXPECT_FLOAT_EQ(pts[6].y, 110);  // the second edge, 10 below
  EXPECT_FLOAT_EQ(pts[8].x, 200);
  EXPECT_FLOAT_EQ(pts[10].x, 0);
  EXPECT_FLOAT_EQ(pts[11].x, -700);
}

}  // namespace
