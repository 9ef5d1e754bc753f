// Light shafts: how many a layer holds, the kinds a foreground layer uses,
// drawing only at full graphics and only over the view.
#include "playCore/lightShafts.h"

#include "engine/core/random.h"
#include "hudFixture.h"

namespace {
using hudtest::HudTest;

TEST_F(HudTest, ShaftLayerSpreadsItsShaftsAroundItsOrigin) {
  globals::W = 570;
  auto L = lightShafts::create({.group = groups::get().parallax1});
  ASSERT_EQ(L->shafts.size(), 3u);  // ceil(6 x 570 / 1200)
  for (size_t i = 1; i < L->shafts.size(); ++i) {
    double gap = L->shafts[i].p - L->shafts[i - 1].p;
    EXPECT_GE(gap, 800);
    EXPECT_LE(gap, 1600);
  }
  EXPECT_DOUBLE_EQ(L->shafts.front().p, -L->shafts.back().p);
  EXPECT_TRUE(hudtest::sameColor(L->color, colorSchemes::color("lightShafts")));
}

TEST_F(HudTest, ForegroundLayersNeverUseTheTwoThinKinds) {
  bool sawThin = false;
  for (int seed = 1; seed <= 40; ++seed) {
    engine::random::seed(uint64_t(seed));
    auto front = lightShafts::create({.foreground = true});
    for (auto& s : front->shafts) EXPECT_GT(s.width, 7);
    auto far = lightShafts::create({});
    for (auto& s : far->shafts) sawThin = sawThin || s.width <= 7;
  }
  EXPECT_TRUE(sawThin);  // the far layer does use them
}

TEST_F(HudTest, ShaftsDrawOnlyAtFullGraphicsAndOnlyOverTheView) {
  globals::gameSettings.graphicLevel = 2;
  auto low = lightShafts::create({.group = groups::get().foreground});
  harness.step(3);
  EXPECT_EQ(low->drawnCount(), 0);
  EXPECT_EQ(groups::get().foreground->numChildren(), 0);

  globals::gameSettings.graphicLevel = 3;
  auto layer = groups::get().parallax1;
  layer->setPosition(float(globals::C.x), float(globals::C.y));
  auto L = lightShafts::create({.group = layer});
  // One shaft through the middle of the view and one far off it.
  L->shafts = {{0, 80, 0.02f}, {5000, 300, 0.04f}};
  gameVars.isPlaying = false;  // shafts are drawn while paused too
  harness.step();
  EXPECT_EQ(L->drawnCount(), 1);
  auto r = L->shapes[0];
  EXPECT_FLOAT_EQ(r->rotation(), -45);
  EXPECT_FLOAT_EQ(r->width(), 80);
  EXPECT_FLOAT_EQ(r->height(), float(3 * globals::W));
  EXPECT_FLOAT_EQ(r->alpha(), 0.02f);
  // Centred where its line through (0, 0) falls to the view's centre height.
  EXPECT_FLOAT_EQ(r->x(), 0);
  EXPECT_FLOAT_EQ(r->y(), 0);

  layer->translate(-300, 0);  // the camera moves right: the shaft moves with its layer
  gameVars.fixedCamera = Point{0, 0};
  harness.step();
  EXPECT_FLOAT_EQ(r->x(), 0);  // fixed in its layer, so it shows parallax
  EXPECT_TRUE(r->isVisible());
  EXPECT_FLOAT_EQ(r->height(), float(4 * globals::W));
  L->destroy();
  layer->translate(-5000, 0);
  harness.step();
  EXPECT_TRUE(r->isVisible());  // a destroyed layer draws no more
}

}  // namespace
