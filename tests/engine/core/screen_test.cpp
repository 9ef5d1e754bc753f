#include <gtest/gtest.h>

#include "engine/core/screen.h"

struct AspectCase {
  int pw, ph, cw, ch;
  friend void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.pw << "x" << c.ph; }
};

class ContentSize : public ::testing::TestWithParam<AspectCase> {};

TEST_P(ContentSize, FollowsTheScreensAspect) {
  auto c = GetParam();
  auto m = engine::screen::compute(c.pw, c.ph);
  EXPECT_EQ(m.contentWidth, c.cw);
  EXPECT_EQ(m.contentHeight, c.ch);
  if (c.pw == 0) return;
  // The content always fits inside the pixels.
  EXPECT_LE(m.contentWidth * m.scale, c.pw + 0.01f);
  EXPECT_LE(m.contentHeight * m.scale, c.ph + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Aspects, ContentSize,
                         ::testing::Values(AspectCase{640, 960, 320, 480},    // exactly 1.5
                                           AspectCase{1080, 2160, 320, 640},  // 2:1
                                           AspectCase{640, 1136, 320, 568},   // 1.775
                                           AspectCase{768, 1024, 360, 480},   // 4:3
                                           AspectCase{1920, 1080, 854, 480},  // landscape desktop
                                           AspectCase{0, 0, 320, 480}));      // degenerate
