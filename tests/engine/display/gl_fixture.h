// Shared set-up of the display tests: an offscreen window of 320 by 480
// pixels (content scale 1, so content units are pixels), a fresh stage and
// the virtual clock. GL tests skip only when no context can be had at all.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/display/display.h"

namespace displaytest {

using Rgba = std::array<uint8_t, 4>;

inline bool near(const Rgba& a, const Rgba& b, int tol = 3) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(int(a[i]) - int(b[i])) > tol) return false;
  return true;
}

inline std::string str(const Rgba& c) {
  return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
         std::to_string(c[3]) + ")";
}

inline ::testing::AssertionResult rgbaNear(const Rgba& got, const Rgba& want) {
  if (near(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << str(got) << " want " << str(want);
}

#define EXPECT_RGBA(actual, ...) EXPECT_TRUE(::displaytest::rgbaNear((actual), ::displaytest::Rgba{__VA_ARGS__}))

// Headless tests: no window, base screen, virtual clock.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::setEcho(false);
    engine::log::clear();
    engine::resetStage();
    engine::screen::set(engine::screen::compute(320, 480));
    engine::clock::setVirtual(true);
    engine::clock::reset();
  }
  void TearDown() override { engine::resetStage(); }
};

class GlTest : public Headless {
 protected:
  static void SetUpTestSuite() {
    if (!engine::display::isWindowOpen()) {
      engine::display::WindowOptions o;
      o.offscreen = true;
      o.width = 320;
      o.height = 480;
      engine::display::openWindow(o);
    }
  }
  static void TearDownTestSuite() { engine::display::closeWindow(); }
  void SetUp() override {
    Headless::SetUp();
    if (!engine::display::hasGL()) GTEST_SKIP() << "no GL context could be made (offscreen Mesa missing?)";
    engine::display::handleResize();
    engine::display::setBackgroundColor({0, 0, 0, 1});
    engine::display::setDefaultTextureFilter(engine::display::TextureFilter::linear,
                                             engine::display::TextureFilter::linear);
  }
  // Draws the stage and reads the frame back.
  engine::display::Pixels frame() {
    engine::display::renderFrame();
    return engine::display::readPixels();
  }
};

// A texture made in code: a w x h grid of cells, each cell one colour.
inline engine::display::TexturePtr checker(int cells, int cellPx, Rgba a, Rgba b,
                                           engine::display::TextureFilter f) {
  int n = cells * cellPx;
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const Rgba& c = ((x / cellPx + y / cellPx) % 2) ? b : a;
      for (int k = 0; k < 4; ++k) px[(static_cast<size_t>(y) * n + x) * 4 + k] = c[k];
    }
  return engine::display::Texture::fromPixels(n, n, px.data(), f, f, "checker");
}

}  // namespace displaytest
