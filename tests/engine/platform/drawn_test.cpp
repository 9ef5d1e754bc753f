// The stand-ins as the player sees them: drawn offscreen (SDL's offscreen
// driver on Mesa) and read back. A separate program from the headless suite,
// so that one never has SDL video up.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/display/display.h"
#include "engine/platform/activity.h"
#include "engine/platform/alert.h"
#include "engine/platform/video.h"
#include "fixture.h"

namespace platformtest {
namespace {

using Rgba = std::array<uint8_t, 4>;

::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tol) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(int(got[i]) - int(want[i])) > tol)
      return ::testing::AssertionFailure() << "got (" << int(got[0]) << "," << int(got[1]) << "," << int(got[2])
                                           << "," << int(got[3]) << ") want (" << int(want[0]) << ","
                                           << int(want[1]) << "," << int(want[2]) << "," << int(want[3]) << ")";
  return ::testing::AssertionSuccess();
}

class DrawnTest : public PlatformTest {
 protected:
  static void SetUpTestSuite() {
    display::WindowOptions o;
    o.offscreen = true;
    o.width = 320;
    o.height = 480;
    display::openWindow(o);
  }
  static void TearDownTestSuite() { display::closeWindow(); }
  void SetUp() override {
    PlatformTest::SetUp();
    if (!display::hasGL()) GTEST_SKIP() << "no GL context could be made (offscreen Mesa missing?)";
    display::handleResize();
    display::setBackgroundColor({0, 0, 0, 1});
    // A mid-grey backdrop, so dimming shows.
    auto bg = display::newRect(stage(), 160, 240, 320, 480);
    bg->setFillColor(0.5f, 0.5f, 0.5f);
  }
  display::Pixels frame() {
    display::renderFrame();
    return display::readPixels();
  }
};

TEST_F(DrawnTest, AnAlertDimsTheScreenAndDrawsItsBoxInFront) {
  auto before = frame();
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(near(before.at(5, 5), {128, 128, 128, 255}, 3));
  platform::showAlert("Network error", "Something went wrong. Please try again", {"OK"});
  // A layer added after the alert came up must not cover it.
  auto late = display::newRect(stage(), 160, 240, 320, 480);
  late->setFillColor(1, 0, 0);
  step();
  auto p = frame();
  // The corner: the red layer under the dimming (alpha 0.4 of black).
  EXPECT_TRUE(near(p.at(5, 5), {153, 0, 0, 255}, 4));
  // Inside the box's left margin, clear of any text: its light face.
  EXPECT_TRUE(near(p.at(30, 200), {245, 245, 247, 255}, 6));
  platform::cancelAlert(platform::currentAlertId());
  auto after = frame();
  EXPECT_TRUE(near(after.at(5, 5), {255, 0, 0, 255}, 3));
}

TEST_F(DrawnTest, TheActivityIndicatorShowsInTheMiddleAndGoes) {
  platform::setActivityIndicator(true);
  step();
  auto p = frame();
  // The dark plate behind the spinner: 0.6 black over grey.
  EXPECT_TRUE(near(p.at(160 + 30, 240 + 30), {51, 51, 51, 255}, 4));
  platform::setActivityIndicator(false);
  EXPECT_TRUE(near(frame().at(190, 270), {128, 128, 128, 255}, 3));
}

TEST_F(DrawnTest, ThePlayingClipsCurrentFrameIsWhatTheScreenShows) {
  fs::path clip = dir / "flat.mp4";
  // Frame n is flat: dark red, then green, then blue, 100 ms each.
  const Rgba colours[] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}};
  ASSERT_TRUE(platform::writeClip(clip, 32, 32, 3, 10, [&](int n, uint8_t* rgba) {
    for (int i = 0; i < 32 * 32; ++i)
      for (int k = 0; k < 4; ++k) rgba[i * 4 + k] = colours[n][k];
  }));
  auto v = platform::newVideo(stage(), 160, 240, 200, 150);
  EXPECT_EQ(v->backend(), platform::VideoBackend::decoder) << "SDL video is up: the decoder should be picked";
  ASSERT_TRUE(v->load(clip));
  // Black before it plays; the box is the video's, the rest the backdrop.
  EXPECT_TRUE(near(frame().at(160, 240), {0, 0, 0, 255}, 3));
  EXPECT_TRUE(near(frame().at(20, 240), {128, 128, 128, 255}, 3));
  v->play();
  step();  // 0 ms: frame 0
  EXPECT_TRUE(near(frame().at(160, 240), colours[0], 12));
  step(9);  // 150 ms: frame 1
  EXPECT_TRUE(near(frame().at(160, 240), colours[1], 12));
  step(6);  // 250 ms: frame 2
  EXPECT_TRUE(near(frame().at(160, 240), colours[2], 12));
}

}  // namespace
}  // namespace platformtest
