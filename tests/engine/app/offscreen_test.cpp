// The offscreen back-end: the real renderer on Mesa with no display, on the
// virtual clock. This is the path CI screenshots take.
#include <filesystem>

#include "engine/app/app.h"
#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/core/screen.h"
#include "engine/display/pixels.h"
#include "engine/display/shapes.h"
#include "engine/time/tweens.h"
#include "support/harness.h"

namespace {

using namespace engine;

TEST(Offscreen, DrawsScenesAndLayersAboveThemIntoAScreenshot) {
  support::Harness h({.backend = Backend::offscreen, .width = 320, .height = 480});
  ASSERT_TRUE(h.hasDisplay()) << "the offscreen back-end needs Mesa's EGL";
  EXPECT_TRUE(clock::isVirtual());
  EXPECT_EQ(screen::current().pixelWidth, 320);

  scenes::define("red", scenes::Handlers{.create = [](scenes::SceneEvent& e) {
    auto r = display::newRect(e.view, 160, 240, 320, 480);
    r->setFillColor(1, 0, 0);
  }});
  scenes::gotoScene("red");
  // A layer made after the scenes covers the right half in blue.
  auto layer = display::newRect(nullptr, 240, 240, 160, 480);
  layer->setFillColor(0, 0, 1);
  // Moved on the virtual clock: after 6 frames (100 ms) exactly at its end.
  layer->setAlpha(0);
  tweens::to(layer, {{Prop::alpha, 1}}, {.time = 100});
  h.step(6);

  std::string path = ::testing::TempDir() + "offscreen_test.png";
  ASSERT_TRUE(h.screenshot(path));
  display::Pixels p = display::loadPixels(path);
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 480);
  auto left = p.at(40, 240), right = p.at(280, 240);
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[2], 0);
  EXPECT_EQ(right[0], 0);
  EXPECT_EQ(right[2], 255);
  std::filesystem::remove(path);
}

TEST(Offscreen, ReopensAfterAnotherHarness) {
  for (int i = 0; i < 2; ++i) {
    support::Harness h({.backend = Backend::offscreen, .width = 64, .height = 96});
    ASSERT_TRUE(h.hasDisplay()) << "round " << i;
    h.step(2);
  }
}

}  // namespace
