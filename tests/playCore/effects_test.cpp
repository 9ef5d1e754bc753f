// Screen flashes and shakes, pool sizes and the frame rate by graphics level,
// and the floater grid's wrapping.
#include "playServices/effects.h"
#include "playCore/floaters.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/playerData.h"
#include "foundation/pool.h"
#include "foundation/startup.h"
#include "hudFixture.h"

namespace {
using hudtest::HudTest;

// Steps screen effects, object pools and the floater grid frame by frame through the test harness
// and checks the state left after a given number of frames. The fixture gives its tests a fresh
// effects object, readied for flashing and also stored in gameVars.fx. Flash tests read the
// visibility and alpha of fx->flash, while shake tests note the camera layer's position first and
// compare later positions with it. The pool and floater tests need no effects object, so they use
// HudTest directly.
class EffectsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    fx = effects::create();
    fx->screenFlastColor();
    gameVars.fx = fx;
  }
  effects::ScreenEffectsPtr fx;
};

TEST_F(EffectsTest, FlashCoversTheScreenForFiftyMsAtARandomAlpha) {
  ASSERT_TRUE(fx->flash);
  EXPECT_EQ(fx->flash->parent(), groups::get().flashes);
  EXPECT_FLOAT_EQ(fx->flash->width(), float(globals::W));
  EXPECT_FLOAT_EQ(fx->flash->height(), float(globals::H));
  EXPECT_TRUE(hudtest::sameColor(fx->flash->fillColor(), colorSchemes::color("screenFlash")));
  EXPECT_FALSE(fx->flash->isVisible());
  // The alpha is random, so one flash proves little. Twenty rounds sample the range, and each
  // round ends with the flash hidden, ready for the next.
  for (int i = 0; i < 20; ++i) {
    fx->screenFlash();
    ASSERT_TRUE(fx->flash->isVisible());
    float a = fx->flash->alpha();
    // Alpha has to lie on a tenth: 0.4 gives 4 and passes, while 0.45 would give 4.5, half away
    // from the nearest whole number.
    EXPECT_NEAR(std::round(a * 10), a * 10, 1e-4);
    EXPECT_GE(a, 0.3f - 1e-6);
    EXPECT_LE(a, 0.7f + 1e-6);
    harness.step(2);  // 33 ms
    EXPECT_TRUE(fx->flash->isVisible());
    harness.step();  // 50 ms
    EXPECT_FALSE(fx->flash->isVisible());
  }
}

TEST_F(EffectsTest, WithFlashesOffNothingFlashesAndTheShakeStillShakes) {
  globals::gameSettings.screenFlashes = false;
  // Even a call with its own argument must respect the setting. The check is made at once and
  // again a frame later, to catch a delayed show.
  fx->screenFlash(200);
  EXPECT_FALSE(fx->flash->isVisible());
  harness.step();
  EXPECT_FALSE(fx->flash->isVisible());
  auto camera = groups::get().camera;
  const float x0 = camera->x(), y0 = camera->y();
  fx->shakeScreen();
  // Steps come 60 ms apart and are undone 30 ms later, so 65 ms falls while the layer is
  // displaced. A move on either axis is enough.
  harness.runFor(65);
  EXPECT_TRUE(camera->x() != x0 || camera->y() != y0);
}

TEST_F(EffectsTest, DestroyedEffectsFlashNothing) {
  fx->destroy();
  EXPECT_FALSE(fx->flash);
  fx->screenFlash();
  // Five frames give a late show or a leftover timer the chance to appear before the layer is
  // checked for being empty.
  harness.step(5);
  EXPECT_EQ(groups::get().flashes->numChildren(), 0);
}

struct ShakeCase {
  const char* name;
  int times;
  double strength;
  float maxStep;  // px a step may move the level
};

// GoogleTest finds this overload by its name and prints the case name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }

class Shake : public EffectsTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(Shake, StepsSixtyMsApartEachUndoneThirtyMsLater) {
  const auto& c = GetParam();
  auto camera = groups::get().camera;
  const float x0 = camera->x(), y0 = camera->y();
  fx->shakeScreen(c.times, c.strength);
  // Three steps give 60 * 3 / 16 = 11 in whole numbers, plus 8, so 19 frames or about 317 ms. That
  // outlasts the final undo, and the count covers the whole shake.
  int moved = 0;
  float largest = 0;
  // Frames of 16.7 ms: each step shows for two frames, then the layer is back.
  for (int f = 0; f < 60 * c.times / 16 + 8; ++f) {
    harness.step();
    float d = std::hypot(camera->x() - x0, camera->y() - y0);
    largest = std::max(largest, d);
    // The test is for strictly more than zero, so an undo that left even a tiny remainder would
    // raise the count above two frames a step.
    if (d > 0) ++moved;
  }
  EXPECT_EQ(moved, 2 * c.times);
  EXPECT_LE(largest, c.maxStep + 1e-3);
  EXPECT_FLOAT_EQ(camera->x(), x0);
  EXPECT_FLOAT_EQ(camera->y(), y0);
}

// The limit is 3.5 px per unit of strength on each axis, taken along the diagonal: strength 2
// gives 7 px an axis and about 9.9 px in all, strength 5 gives 17.5 px and about 24.7 px.
INSTANTIATE_TEST_SUITE_P(Strengths, Shake,
                         ::testing::Values(ShakeCase{"defaults", 3, 2, 7 * std::sqrt(2.0f)},
                                           ShakeCase{"endPoint", 3, 5, 17.5f * std::sqrt(2.0f)},
                                           ShakeCase{"long", 6, 2, 7 * std::sqrt(2.0f)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shakes start at about 0, 15 and 45 ms, so their steps and undos interleave. A shake that
// took an already displaced position for the resting one would leave the level shifted for good.
TEST_F(EffectsTest, OverlappingShakesLeaveTheLevelWhereItWas) {
  auto camera = groups::get().camera;
  const float x0 = camera->x(), y0 = camera->y();
  fx->shakeScreen();
  harness.runFor(15);
  fx->shakeScreen(3, 5);
  harness.runFor(30);
  fx->shakeScreen();
  harness.runFor(500);
  EXPECT_FLOAT_EQ(camera->x(), x0);
  EXPECT_FLOAT_EQ(camera->y(), y0);
}

TEST_F(EffectsTest, ShakeWithoutACameraLayerDoesNothing) {
  // Kept in a variable of its own so its position can still be read after the groups are
  // destroyed.
  const auto old = groups::get().camera;
  const float x0 = old->x(), y0 = old->y();
  groups::destroy();
  fx->shakeScreen(6, 5);
  harness.runFor(6 * effects::kShakeStepMs + 100);  // every step comes due with no camera
  EXPECT_FLOAT_EQ(old->x(), x0) << "the removed camera is left alone";
  EXPECT_FLOAT_EQ(old->y(), y0);
  groups::init();
  const auto camera = groups::get().camera;
  const float x1 = camera->x(), y1 = camera->y();
  for (int i = 0; i < 20; ++i) {
    harness.step();
    ASSERT_FLOAT_EQ(camera->x(), x1) << "no step carries over to the next camera";
    ASSERT_FLOAT_EQ(camera->y(), y1);
  }
}

// Graphics level 1 is the low setting of small devices: every pool keeps a
// fifth of its objects (rounded up) and, from the next launch, the game runs
// at 30 frames per second.
TEST_F(HudTest, GraphicsLevelSetsPoolSizesAndTheFrameRate) {
  struct Row {
    int level, amount, made;
  };
  // Level 3 keeps the full amount, level 2 three fifths (10 gives 6) and level 1 a fifth. One
  // object at level 1 would be 0.2, rounded up to 1, while an amount of 0 stays 0.
  for (Row r : {Row{3, 10, 10}, Row{2, 10, 6}, Row{1, 10, 2}, Row{2, 5, 3}, Row{1, 5, 1}, Row{1, 1, 1},
                Row{3, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "level " << r.level << ", amount " << r.amount);
    globals::gameSettings.graphicLevel = r.level;
    int calls = 0;
    auto p = pool::createPool({.amountToPool = r.amount, .create = [&] {
                                 ++calls;
                                 return engine::NodePtr(engine::Group::create());
                               }});
    EXPECT_EQ(int(p->objects.size()), r.made);
    // The create function runs once per object kept, so a smaller pool also saves the cost of
    // building the rest.
    EXPECT_EQ(calls, r.made);
  }

  EXPECT_EQ(startup::frameRateFromSettings(), 60);  // a first launch
  playerData.init();
  playerData.settings.set("graphicLevel", 1);
  playerData.settings.save();
  EXPECT_EQ(startup::frameRateFromSettings(), 30);
  playerData.init();
  EXPECT_EQ(globals::gameSettings.graphicLevel, 1);
}

TEST_F(HudTest, FloaterGridCatchesUpOneColumnPerFrame) {
  auto layer = engine::Group::create();
  groups::get().parallax1->insert(layer);
  auto grid = floaters::create();
  layer->insert(grid);
  const int columns = grid->edges.columns;
  // On a screen 640 wide this is ceil(2.5) + 1 = 4 columns; the extra one is what lets the grid
  // wrap without a gap.
  EXPECT_EQ(columns, int(std::ceil(2.5 * globals::W / 640)) + 1);
  EXPECT_EQ(grid->tiles[0][0]->specks.size(), 5u);
  harness.step(10);  // settle on the view
  // The column index is looked up again at each call, because edges.left changes whenever a column
  // wraps to the other side.
  auto leftX = [&] { return grid->tiles[size_t(grid->edges.left)][0]->localToContent(0, 0).x; };
  ASSERT_LE(leftX(), -10);

  // The view moves right by more than two tiles at once: the grid (moving
  // left on screen) catches up a column a frame.
  layer->setX(layer->x() - 1400);
  int moves = 0, before = grid->edges.left;
  for (int f = 0; f < 6; ++f) {
    harness.step();
    // Compared once a frame, so a count of two means the columns moved in separate frames and not
    // in one jump.
    if (grid->edges.left != before) ++moves;
    before = grid->edges.left;
  }
  EXPECT_GE(moves, 2);
  float rightEdge = grid->tiles[size_t(grid->edges.right)][0]->localToContent(0, 0).x;
  EXPECT_GE(rightEdge, globals::W + 10);
  grid->destroy();
  EXPECT_EQ(grid->numChildren(), 0);
}

}  // namespace
