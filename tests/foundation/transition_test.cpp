// Scene wipes: the timeline of a leaving and an entering wipe, the
// remembered direction, the touch blocker, and a wipe cut short by a change
// of scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/scenes.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/composerTransition.h"
#include "foundation/globals.h"
#include "foundation/spriteManager.h"
#include "support/harness.h"

namespace ct = composerTransition;
using engine::GroupPtr;
using engine::NodePtr;

namespace {

class Wipe : public ::testing::Test {
 protected:
  void SetUp() override {
    globals::Platform = {};
    globals::updateScreen();  // content 320 x 480: W 321, H 481, C (160, 240)
    spriteManager.init();
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);
    ct::reset();
  }
  void TearDown() override {
    globals::Platform = {};
    ct::reset();
  }

  static NodePtr find(const GroupPtr& g, const std::string& name) {
    for (auto& c : g->children())
      if (c->name == name) return c;
    return nullptr;
  }
  static NodePtr band(const GroupPtr& g, int i) { return find(g, "transitionBand" + std::to_string(i)); }
  // Runs every frame due at or before engine time t (the wipe starts at 0).
  void until(double t) {
    while (h.now() + h.app().frameMs() <= t + 1e-6) h.step(1);
  }

  support::Harness h;
  const float cx = 160, cy = 240, W = 321, H = 481;
};

TEST_F(Wipe, LeavingCoversTheScreenAt300AndKeepsCoveringWithoutAutoClear) {
  int left = 0;
  auto g = ct::leaveScene({.direction = ct::kFromRight, .onLeave = [&] { ++left; }});
  ASSERT_TRUE(g);
  float farX = cx + 1.75f * W;
  EXPECT_FLOAT_EQ(band(g, 1)->x(), farX);
  EXPECT_FLOAT_EQ(band(g, 1)->alpha(), 0.25f);
  EXPECT_FLOAT_EQ(band(g, 2)->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(band(g, 3)->alpha(), 1.0f);

  // Band i starts at i * 50 ms and takes 150: band 1 is home at 200 while
  // the opaque band 3 is still on its way; it arrives at 300.
  until(210);
  EXPECT_FLOAT_EQ(band(g, 1)->x(), cx);
  EXPECT_GT(band(g, 3)->x(), cx + 1);
  EXPECT_EQ(left, 0);
  until(290);
  EXPECT_EQ(left, 0);
  until(310);
  EXPECT_FLOAT_EQ(band(g, 3)->x(), cx);
  EXPECT_FLOAT_EQ(band(g, 3)->y(), cy);
  EXPECT_EQ(left, 1);

  until(990);
  EXPECT_TRUE(find(g, ct::kBlockerName));
  until(1010);
  EXPECT_FALSE(find(g, ct::kBlockerName));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(band(g, i)) << i;  // still covering
  EXPECT_TRUE(find(g, ct::kTumbitsName));
  EXPECT_EQ(left, 1);
}

TEST_F(Wipe, AutoClearRemovesBandsAndSilhouettesAt1000) {
  auto g = ct::leaveScene({.direction = ct::kFromTop, .autoClear = true});
  until(990);
  EXPECT_EQ(g->numChildren(), 5);  // blocker, three bands, silhouettes
  until(1010);
  EXPECT_EQ(g->numChildren(), 0);
  // A group the wipe made for itself leaves the stage once it is empty.
  EXPECT_TRUE(g->isRemoved());
}

TEST_F(Wipe, EnteringUncoversWithTheOpaqueBandFirstAndClearsAt1000) {
  auto view = engine::Group::create();
  int left = 0;
  ct::enterScene({.group = view, .direction = ct::kFromRight, .onLeave = [&] { ++left; }});
  float farX = cx + 1.75f * W;
  EXPECT_FLOAT_EQ(band(view, 1)->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(band(view, 3)->alpha(), 0.25f);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(band(view, i)->x(), cx);
  EXPECT_FALSE(find(view, ct::kTumbitsName));

  // Band i leaves at 100 + i * 100 and takes 300.
  until(190);
  EXPECT_FLOAT_EQ(band(view, 1)->x(), cx);
  until(310);
  EXPECT_EQ(left, 1);  // onLeave at 300 for an entering wipe too
  EXPECT_GT(band(view, 1)->x(), cx);
  EXPECT_FLOAT_EQ(band(view, 3)->x(), cx);
  until(510);
  EXPECT_FLOAT_EQ(band(view, 1)->x(), farX);
  EXPECT_LT(band(view, 3)->x(), farX);
  until(710);
  EXPECT_FLOAT_EQ(band(view, 3)->x(), farX);
  until(1010);
  EXPECT_EQ(view->numChildren(), 0);
  EXPECT_FALSE(view->isRemoved());  // the caller's group stays
}

struct DirectionCase {
  ct::Direction d;
  bool android;
  float farX, farY;  // as offsets from the centre, in W and H
  float turn;
  float fromX, fromY, toX, toY;  // silhouette path, offsets in W and H
};

class WipeDirection : public Wipe, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(WipeDirection, FarPointAndSilhouettePath) {
  const DirectionCase& c = GetParam();
  globals::Platform.android = c.android;
  float h = c.android ? H * 1.2f : H;
  auto g = ct::leaveScene({.direction = c.d});
  EXPECT_NEAR(band(g, 2)->x(), cx + c.farX * W, 1e-3);
  EXPECT_NEAR(band(g, 2)->y(), cy + c.farY * h, 1e-3);
  auto tumbits = find(g, ct::kTumbitsName);
  ASSERT_TRUE(tumbits);
  EXPECT_FLOAT_EQ(tumbits->rotation(), c.turn);
  EXPECT_NEAR(tumbits->x(), cx + c.fromX * W, 1e-3);
  EXPECT_NEAR(tumbits->y(), cy + c.fromY * h, 1e-3);
  until(90);  // the silhouettes wait 100 ms
  EXPECT_NEAR(tumbits->x(), cx + c.fromX * W, 1e-3);
  until(410);
  EXPECT_NEAR(tumbits->x(), cx + c.toX * W, 1e-3);
  EXPECT_NEAR(tumbits->y(), cy + c.toY * h, 1e-3);
  // Band height follows the (Android-stretched) content height.
  auto shape = std::dynamic_pointer_cast<engine::display::PolygonShape>(band(g, 1));
  ASSERT_TRUE(shape);
  EXPECT_NEAR(shape->height(), c.d.y == 0 ? h : 3 * h, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    AllFour, WipeDirection,
    ::testing::Values(DirectionCase{ct::kFromRight, false, 1.75f, 0, 0, 1.5f, 0, -1.5f, 0},
                      DirectionCase{ct::kFromLeft, false, -1.75f, 0, 180, -1.5f, 0, 1.5f, 0},
                      DirectionCase{ct::kFromTop, false, 0, -1.75f, -90, 0, -2.5f, 0, 2.5f},
                      DirectionCase{ct::kFromBottom, false, 0, 1.75f, 90, 0, 2.5f, 0, -2.5f},
                      DirectionCase{ct::kFromTop, true, 0, -1.75f, -90, 0, -2.5f, 0, 2.5f}));

TEST_F(Wipe, AWipeWithoutDirectionContinuesTheLastOneReversed) {
  EXPECT_FALSE(ct::lastDirection());
  ct::leaveScene({.autoClear = true});
  EXPECT_EQ(ct::lastDirection(), ct::kFromRight);  // the very first default
  ct::leaveScene({.autoClear = true});
  EXPECT_EQ(ct::lastDirection(), ct::kFromLeft);
  ct::leaveScene({.direction = ct::kFromTop, .autoClear = true});
  auto g = ct::enterScene({});
  EXPECT_EQ(ct::lastDirection(), ct::kFromBottom);
  // Reversed, the bands of the enter leave towards the top: the leave swept
  // down the screen and the enter carries on downwards.
  until(1000 - 20);
  EXPECT_NEAR(band(g, 1)->y(), cy + 1.75f * H, 1e-3);
}

TEST_F(Wipe, NoTumbitHidesTheSilhouettesButKeepsTheTimeline) {
  int left = 0;
  auto g = ct::leaveScene({.direction = ct::kFromRight, .noTumbit = true, .onLeave = [&] { ++left; }});
  auto tumbits = std::dynamic_pointer_cast<engine::Group>(find(g, ct::kTumbitsName));
  ASSERT_TRUE(tumbits);
  ASSERT_EQ(tumbits->numChildren(), 2);
  for (auto& s : tumbits->children()) EXPECT_FALSE(s->isVisible());
  until(410);
  EXPECT_NEAR(tumbits->x(), cx - 1.5f * W, 1e-3);
  EXPECT_EQ(left, 1);
}

TEST_F(Wipe, TheBlockerSwallowsTouchesUntil1000) {
  int touched = 0, tapped = 0;
  auto below = engine::display::newRect(nullptr, cx, cy, 100, 100);
  below->addTouchListener([&](engine::TouchEvent&) { return ++touched, true; });
  below->addTapListener([&](engine::TapEvent&) { return ++tapped, true; });
  ct::leaveScene({.direction = ct::kFromRight});
  h.tap(cx, cy);
  h.step(2);
  EXPECT_EQ(touched, 0);
  EXPECT_EQ(tapped, 0);
  // The bands still cover the screen, but they take no touches: the scene
  // below answers again.
  until(1010);
  h.tap(cx, cy);
  h.step(2);
  EXPECT_GT(touched, 0);
  EXPECT_EQ(tapped, 1);
}

TEST_F(Wipe, ASceneChangeMidWipeEndsItWithItsView) {
  int left = 0;
  engine::scenes::define("a", engine::scenes::Handlers{});
  engine::scenes::define("b", engine::scenes::Handlers{});
  engine::scenes::gotoScene("a");
  h.step(1);
  double start = h.now();
  std::weak_ptr<engine::Group> view = engine::scenes::viewOf("a");
  ct::leaveScene({.group = view.lock(), .direction = ct::kFromRight, .onLeave = [&] { ++left; }});

  h.runFor(120);  // bands under way
  engine::scenes::gotoScene("b");
  h.step(1);
  engine::scenes::removeScene("a");
  h.step(1);
  EXPECT_TRUE(view.expired());

  h.runFor(1100 - (h.now() - start));
  EXPECT_EQ(left, 0);  // the scene that asked for it is gone
  EXPECT_EQ(engine::tweens::runningCount(), 0);
  EXPECT_EQ(engine::timers::pendingCount(), 0);
}

TEST_F(Wipe, AGroupRemovedEarlyStopsTheWipeEvenWhileTheCallerHoldsIt) {
  int left = 0;
  auto holder = engine::display::newGroup(nullptr);
  auto g = ct::leaveScene({.group = holder, .direction = ct::kFromRight, .autoClear = true,
                           .onLeave = [&] { ++left; }});
  until(100);
  holder->removeSelf();
  until(1100);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(g->numChildren(), 5);  // nothing was touched after the removal
}

}  // namespace
