/*
 * Checks how window sizes in pixels turn into a content layout and a picture rectangle. compute
 * picks the content size for a launch window, fit keeps that layout while the window changes, and
 * computeLandscape gives a wide layout even to a tall window. picturePixels turns the resulting
 * metrics into whole pixels, which is where the rounding shows. The tables hold expected sizes
 * worked out by hand, including an empty 0x0 window.
 */
#include <gtest/gtest.h>

#include "engine/core/screen.h"

struct AspectCase {
  // Window size in pixels, then the content size expected for it.
  int pw, ph, cw, ch;
  friend void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.pw << "x" << c.ph; }
};

class ContentSize : public ::testing::TestWithParam<AspectCase> {};

TEST_P(ContentSize, FollowsTheScreensAspect) {
  auto c = GetParam();
  auto m = engine::screen::compute(c.pw, c.ph);
  EXPECT_EQ(m.contentWidth, c.cw);
  EXPECT_EQ(m.contentHeight, c.ch);
  // A window of no size still gets a default layout, which cannot fit inside zero pixels, so the
  // checks below do not apply to it.
  if (c.pw == 0) return;
  // The content always fits inside the pixels.
  EXPECT_LE(m.contentWidth * m.scale, c.pw + 0.01f);
  EXPECT_LE(m.contentHeight * m.scale, c.ph + 0.01f);
}

// The content never goes below 320 by 480 in portrait, and the longer direction grows. 640x1136
// keeps the width and gets 320 * 1.775 = 568 high; 768x1024 is squatter than 1.5, so it keeps the
// height and gets 480 * 0.75 = 360 wide. 1920x1080 works out at 853.33 and is expected as 854.
INSTANTIATE_TEST_SUITE_P(Aspects, ContentSize,
                         ::testing::Values(AspectCase{640, 960, 320, 480},    // exactly 1.5
                                           AspectCase{1080, 2160, 320, 640},  // 2:1
                                           AspectCase{640, 1136, 320, 568},   // 1.775
                                           AspectCase{768, 1024, 360, 480},   // 4:3
                                           AspectCase{1920, 1080, 854, 480},  // landscape desktop
                                           AspectCase{0, 0, 320, 480}));      // degenerate

TEST(ContentSize, AThinScreenIsLaidOutAtTheAspectLimitAndLetterBoxed) {
  // The sides are in a ratio of about 164 to 1; without the limit the content would be over 52000
  // units high.
  auto tall = engine::screen::compute(100, 16384);
  EXPECT_EQ(tall.contentWidth, 320);
  EXPECT_EQ(tall.contentHeight, 320 * engine::screen::kMaxAspect);
  auto wide = engine::screen::compute(16384, 100);
  EXPECT_EQ(wide.contentHeight, 480);
  EXPECT_EQ(wide.contentWidth, 480 * engine::screen::kMaxAspect);
  EXPECT_TRUE(engine::screen::acceptableSize(640, 960));
  // A ratio of exactly 4 is still accepted, and 399x1600 is just over it. The last two have
  // harmless ratios, so it is their side lengths that get them refused: 99 is too short and 16385
  // too long.
  EXPECT_TRUE(engine::screen::acceptableSize(400, 1600));
  EXPECT_FALSE(engine::screen::acceptableSize(399, 1600));
  EXPECT_FALSE(engine::screen::acceptableSize(99, 200));
  EXPECT_FALSE(engine::screen::acceptableSize(16385, 16000));
}

struct FitCase {
  int pw, ph;
  float scale;
  engine::screen::PixelRect picture;
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.pw << "x" << c.ph; }
};

class Refit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Refit, KeepsTheLayoutAndCentresThePictureWithBars) {
  const auto launched = engine::screen::compute(640, 960);
  const auto c = GetParam();
  const auto m = engine::screen::fit(launched, c.pw, c.ph);
  EXPECT_EQ(m.contentWidth, 320);
  EXPECT_EQ(m.contentHeight, 480);
  EXPECT_FLOAT_EQ(m.pictureX, launched.pictureX);
  EXPECT_FLOAT_EQ(m.pictureWidth, launched.pictureWidth);
  EXPECT_FLOAT_EQ(m.scale, c.scale);
  const auto p = engine::screen::picturePixels(m);
  EXPECT_EQ(p.x, c.picture.x);
  EXPECT_EQ(p.y, c.picture.y);
  EXPECT_EQ(p.w, c.picture.w);
  EXPECT_EQ(p.h, c.picture.h);
  // Back to the launch size: the launch metrics again.
  const auto back = engine::screen::fit(m, 640, 960);
  EXPECT_FLOAT_EQ(back.originX, launched.originX);
  EXPECT_FLOAT_EQ(back.actualContentWidth, launched.actualContentWidth);
}

// The scale is the smaller of width / 320 and height / 480. For 1200x600 that is 1.25, so the
// picture is 400 wide with (1200 - 400) / 2 = 400 on each side. For 1280x1024 the edges fall at
// 298.67 and 981.33; rounded to 299 and 981, they leave a width of 682, not 683.
INSTANTIATE_TEST_SUITE_P(Windows, Refit,
                         ::testing::Values(FitCase{1200, 600, 1.25f, {400, 0, 400, 600}},
                                           FitCase{600, 1200, 1.875f, {0, 150, 600, 900}},
                                           FitCase{1280, 1024, 2.1333334f, {299, 0, 682, 1024}},
                                           FitCase{640, 960, 2, {0, 0, 640, 960}},
                                           FitCase{0, 0, 2, {0, 0, 640, 960}}));  // minimised: kept

// A landscape-only layout: a window taller than wide is laid out as the same
// sides turned on their side, and that picture letter-boxed into it with
// bars above and below; a wide one is laid out by the plain rule.
TEST(LandscapeLayout, AWindowTallerThanWideShowsTheLandscapePictureWithBars) {
  struct Case {
    int pw, ph, cw, ch;
    engine::screen::PixelRect picture;
  };
  // 640x960 is laid out as 960x640, giving 720x480. Shown 640 wide, the scale is 0.889 and the
  // height 426.67; the edges at 266.67 and 693.33 round to 267 and 693, hence 426. The square and
  // the two wide windows fill completely, without bars.
  for (Case c : {Case{640, 960, 720, 480, {0, 267, 640, 426}}, Case{1080, 1920, 854, 480, {0, 656, 1080, 608}},
                 Case{800, 800, 480, 480, {0, 0, 800, 800}}, Case{1280, 720, 854, 480, {0, 0, 1280, 720}},
                 Case{1600, 1200, 640, 480, {0, 0, 1600, 1200}}}) {
    const auto m = engine::screen::computeLandscape(c.pw, c.ph);
    EXPECT_EQ(m.contentWidth, c.cw) << c.pw << "x" << c.ph;
    EXPECT_EQ(m.contentHeight, c.ch) << c.pw << "x" << c.ph;
    EXPECT_GE(m.contentWidth, 480);
    const auto p = engine::screen::picturePixels(m);
    EXPECT_EQ(p.x, c.picture.x) << c.pw << "x" << c.ph;
    EXPECT_EQ(p.y, c.picture.y) << c.pw << "x" << c.ph;
    EXPECT_EQ(p.w, c.picture.w) << c.pw << "x" << c.ph;
    EXPECT_EQ(p.h, c.picture.h) << c.pw << "x" << c.ph;
    // The picture is what the game lays out in: the whole content area, and
    // no more than a pixel's slack beyond it.
    EXPECT_NEAR(m.pictureWidth, m.contentWidth, 1.0f);
    EXPECT_NEAR(m.pictureHeight, m.contentHeight, 1.0f);
  }
}
