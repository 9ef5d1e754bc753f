// Screen filters: the two definitions and their registration order, the
// scan-line overlay in both modes, the filter adder, and (offscreen GL) what
// the filters do to pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/screen.h"
#include "engine/display/display.h"
#include "engine/platform/filters.h"
#include "foundation/colorSchemes.h"
#include "foundation/crt.h"
#include "foundation/globals.h"
#include "foundation/splashCrt.h"
#include "support/harness.h"

namespace display = engine::display;

namespace {

// Checks the screen filters at three depths: the definitions that crt::registerFilters puts in the
// platform's registry, the objects the overlay builds, and the pixels an offscreen renderer
// produces. The harness is a member and so exists before SetUp, which then refreshes the screen
// globals, activates a scheme without storing it and empties the registry. The registry and
// shadersMode are global state, so TearDown clears the one and restores the other. Pixel tests
// have their own fixture, which needs offscreen GL and skips without it.
class Filters : public ::testing::Test {
 protected:
  void SetUp() override {
    globals::updateScreen();
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);
    engine::platform::clearFilters();
    saved_ = globals::shadersMode;
  }
  void TearDown() override {
    globals::shadersMode = saved_;
    engine::platform::clearFilters();
  }
  support::Harness h;
  int saved_ = -1;
};

TEST_F(Filters, SplashFilterIsRegisteredFirstAndBothReachTheRenderer) {
  ASSERT_TRUE(crt::registerFilters());
  // The whole list is compared, so both the order and the absence of further filters are fixed
  // here.
  EXPECT_EQ(engine::platform::registeredFilters(), (std::vector<std::string>{"filter.splashCRT", "filter.crt"}));
  EXPECT_TRUE(display::findEffect("filter.splashCRT"));
  EXPECT_TRUE(display::findEffect("filter.crt"));
  EXPECT_FALSE(h.logContains("refused"));
}

// The cases are built before a harness exists, when the content width is not known yet, hence the
// negative markers that the test resolves.
struct ParamCase {
  const char* filter;
  const char* param;
  int slot;
  float def, min, max;  // a negative value stands for the content width's centre / the width
};

class FilterParams : public Filters, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(FilterParams, DefaultsAndRanges) {
  const ParamCase& c = GetParam();
  crt::registerFilters();
  // The registry is searched by the short name, without the "filter." that the effect names carry.
  const auto* def = engine::platform::findFilter(c.filter);
  ASSERT_TRUE(def);
  EXPECT_TRUE(def->timeDependent);
  auto it = std::find_if(def->params.begin(), def->params.end(), [&](auto& p) { return p.name == c.param; });
  ASSERT_NE(it, def->params.end());
  float width = static_cast<float>(engine::screen::current().contentWidth);
  EXPECT_EQ(it->index, c.slot);
  // At a content width of 320, a "center" default of -1 resolves to 160 and its maximum of -1 to
  // 320.
  EXPECT_FLOAT_EQ(it->defaultValue, c.def < 0 ? width / 2 : c.def);
  EXPECT_FLOAT_EQ(it->minValue, c.min);
  EXPECT_FLOAT_EQ(it->maxValue, c.max < 0 ? width : c.max);
}

// Parameters are matched by exact name, and the two filters spell one of them differently: "bulge"
// for crt, "buldge" for splashCRT. Code that sets a parameter has to use the spelling of the
// filter in place.
INSTANTIATE_TEST_SUITE_P(Both, FilterParams,
                         ::testing::Values(ParamCase{"crt", "flicker", 0, 5, 1, 250},
                                           ParamCase{"crt", "bulge", 1, 0, 0, 1},
                                           ParamCase{"crt", "center", 2, -1, 0, -1},
                                           ParamCase{"splashCRT", "flicker", 0, 0, 0, 1},
                                           ParamCase{"splashCRT", "buldge", 1, 1.3f, 1.2f, 1.3f},
                                           ParamCase{"splashCRT", "center", 2, -1, 0, -1}));

TEST_F(Filters, OverlayIsEmptyWhileTheLookIsOff) {
  globals::shadersMode = -1;
  auto overlay = crtEffect::create();
  // With the look off, create still returns a group, so callers can hold it and call setColor
  // without a special case.
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->numChildren(), 0);
  overlay->setColor();
  EXPECT_EQ(overlay->numChildren(), 0);
}

TEST_F(Filters, OverlayDrawsALineEveryOtherPixelWhenOn) {
  globals::shadersMode = 0;
  // The numbers below rest on this height: one line per two units gives 480 / 2 = 240 lines.
  ASSERT_EQ(engine::screen::current().contentHeight, 480);
  auto overlay = crtEffect::create();
  ASSERT_EQ(overlay->numChildren(), 240);
  auto bg01 = colors::toColor(colorSchemes::get("bg01"), 0.1f);
  std::set<float> bottoms;
  for (int i = 1; i <= 240; ++i) {
    auto line = std::dynamic_pointer_cast<display::RectShape>(overlay->child(i));
    ASSERT_TRUE(line);
    engine::Rect b = line->contentBounds();
    EXPECT_FLOAT_EQ(b.yMax, (i - 1) * 2.0f) << i;
    EXPECT_FLOAT_EQ(b.height(), 1);
    EXPECT_FLOAT_EQ(b.width(), 320);
    EXPECT_FLOAT_EQ((b.xMin + b.xMax) / 2, static_cast<float>(globals::C.x));
    EXPECT_EQ(line->fillColor(), bg01);
    bottoms.insert(b.yMax);
  }
  EXPECT_EQ(*bottoms.rbegin(), 478);
  // Lines are created in bg01, but setColor repaints them in bgLayer02 at the same alpha of 0.1.
  // Child 7 is a sample.
  overlay->setColor();
  auto recoloured = std::dynamic_pointer_cast<display::RectShape>(overlay->child(7));
  EXPECT_EQ(recoloured->fillColor(), colors::toColor(colorSchemes::get("bgLayer02"), 0.1f));
}

TEST_F(Filters, TheAdderAppliesNothingAndOffersNoFlicker) {
  auto layer = display::newGroup(nullptr);
  auto handle = addShaders::create(nullptr, layer, "splashCRT");
  ASSERT_TRUE(handle);
  // The handle exists but this member is empty, so a caller has to test it before calling.
  EXPECT_FALSE(handle->changeFlicker);
  handle->destroy();
  EXPECT_EQ(layer->numChildren(), 0);
}

// ---- pixels ------------------------------------------------------------------

class FilterPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!h.hasDisplay()) GTEST_SKIP() << "no offscreen GL";
    // At scale 1 a content unit is one pixel, which lets the tests use the same coordinates for
    // drawing and for reading back.
    ASSERT_FLOAT_EQ(engine::screen::current().scale, 1);
    globals::updateScreen();
    engine::platform::clearFilters();
    ASSERT_TRUE(crt::registerFilters());
    h.runFor(1234);  // a time at which the stripe and the scan lines have moved
  }
  void TearDown() override { engine::platform::clearFilters(); }

  display::RectShapePtr greyRect() {
    // Centred at 160, 240, the rectangle covers x 60 to 260 and y 90 to 390. The sampling loops
    // below stay inside those bounds and must follow if the size changes.
    auto r = display::newRect(nullptr, 160, 240, 200, 300);
    r->setFillColor(0.5f, 0.5f, 0.5f);
    return r;
  }
  support::Harness h{{.backend = engine::Backend::offscreen, .width = 320, .height = 480}};
};

TEST_F(FilterPixels, TheTubeOnlyDimsByScanLinesAndBrightensByTheStripe) {
  auto r = greyRect();
  ASSERT_TRUE(r->setFillEffect("filter.crt"));
  display::renderFrame();
  display::Pixels p = display::readPixels();
  ASSERT_FALSE(p.empty());
  std::set<int> levels;
  // Inside the rectangle, clear of its (widened) edges.
  for (int y = 100; y < 380; ++y)
    for (int x = 70; x < 250; x += 7) {
      auto c = p.at(x, y);
      // Half grey is 127.5, and 127.5 * 18/19 is about 120.8, so 119 leaves a little under two
      // levels for rounding. Being fatal, it stops at the first bad pixel.
      ASSERT_GE(c[0], 119) << x << "," << y;  // 0.5 * 18/19, less rounding
      EXPECT_EQ(c[0], c[1]);
      EXPECT_EQ(c[3], 255);
      levels.insert(c[0]);
    }
  EXPECT_GE(levels.size(), 2u);  // scan lines show
  EXPECT_FALSE(h.logContains("does not compile"));
}

TEST_F(FilterPixels, SteadySplashFilterGivesThePixelsOfTheTubeFilter) {
  // With "center" at 0 every vertex lies right of the line, so the tube
  // filter's vertex step moves the whole rectangle right by flicker (1 at
  // the least) instead of widening it; its pixels must then be the splash
  // filter's, one column over.
  auto r = greyRect();
  ASSERT_TRUE(r->setFillEffect("filter.crt"));
  r->setEffectParam("flicker", 1);
  r->setEffectParam("center", 0);
  display::renderFrame();
  // Read back before the effect is switched, because the same rectangle is drawn again with the
  // other filter.
  display::Pixels tube = display::readPixels();
  ASSERT_TRUE(r->setFillEffect("filter.splashCRT"));
  r->setEffectParam("flicker", 0);
  r->setEffectParam("buldge", 1.3f);
  display::renderFrame();
  display::Pixels splash = display::readPixels();
  ASSERT_FALSE(tube.empty());
  ASSERT_FALSE(splash.empty());
  int differing = 0;
  for (int y = 92; y < 388; ++y)
    for (int x = 62; x < 258; ++x) {
      // The x + 1 undoes the one-column shift. The loop ends at 257, so the tube sample at 258 is
      // still inside the rectangle.
      auto a = tube.at(x + 1, y), b = splash.at(x, y);
      // A difference of one level in a channel is allowed as rounding; alpha is compared too.
      for (int k = 0; k < 4; ++k)
        if (std::abs(int(a[k]) - int(b[k])) > 1) ++differing;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_FALSE(h.logContains("does not compile"));
}

}  // namespace
