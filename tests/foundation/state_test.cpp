// gameVars defaults, the layer tree, the screen globals, eased values and pools.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/input/input.h"
#include "foundation/ease.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/pool.h"
#include "foundation/wobbler.h"
#include "support/harness.h"

namespace {
// The engine's screen has to be set first, because updateScreen derives the globals from it.
void useScreen(int pw, int ph) {
  engine::screen::set(engine::screen::compute(pw, ph));
  globals::updateScreen();
}
}  // namespace

TEST(GameVars, InitSetsTheDefaults) {
  // The fields start with values other than the defaults, so the checks below fail if init leaves
  // one untouched.
  gameVars.playerStartDelay = 1;
  gameVars.gotGameboy = 3;
  gameVars.colorScheme = "blue01";  // chosen before init, and not init's to forget
  globals::gameSettings.levelEdit = false;
  gameVars.init();
  EXPECT_EQ(gameVars.playerStartDelay, 750);
  EXPECT_EQ(gameVars.nextLevelDelay, 5000);
  EXPECT_EQ(gameVars.gameBoyTimeBonus, 2000);
  EXPECT_EQ(gameVars.availableWorlds, 5);
  EXPECT_EQ(gameVars.startCredits, 21);
  EXPECT_EQ(gameVars.gamemode, "play");
  EXPECT_TRUE(gameVars.players.empty());
  EXPECT_FALSE(gameVars.gotGameboy.has_value());  // false before any run
  EXPECT_EQ(gameVars.colorScheme, "blue01");
  // init picks the game mode from this flag when it is called, so the flag has to be set
  // beforehand. It is global and is put back at the end for later tests.
  globals::gameSettings.levelEdit = true;
  gameVars.init();
  EXPECT_EQ(gameVars.gamemode, "editor");
  globals::gameSettings.levelEdit = false;
}

// pw and ph are the window in pixels; the other fields are the expected screen size and centre in
// content units.
struct ScreenCase {
  int pw, ph;
  double W, H, cx, cy;
};

class ScreenGlobals : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenGlobals, FollowTheContentArea) {
  auto c = GetParam();
  useScreen(c.pw, c.ph);
  EXPECT_DOUBLE_EQ(globals::W, c.W);
  EXPECT_DOUBLE_EQ(globals::H, c.H);
  EXPECT_DOUBLE_EQ(globals::C.x, c.cx);
  EXPECT_DOUBLE_EQ(globals::C.y, c.cy);
  // Without notch insets the safe area is the visible area.
  EXPECT_DOUBLE_EQ(globals::SA.W, c.W - 1);
  EXPECT_EQ(globals::SA.TL, globals::TL);
  EXPECT_DOUBLE_EQ(globals::B, globals::BL.y);
}

// The content is half the pixel size here, W and H add one, and the centre ignores that extra one:
// 1136 pixels give 568, so H is 569 and the centre 284.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenGlobals,
                         ::testing::Values(ScreenCase{640, 960, 321, 481, 160, 240},
                                           ScreenCase{640, 1136, 321, 569, 160, 284},
                                           ScreenCase{720, 960, 361, 481, 180, 240}));

TEST(Globals, DtFollowsTheFrameAndIsCappedAfterAStall) {
  support::Harness h({.fps = 30});
  globals::reset();
  globals::init();
  h.step(1);
  // dt counts frames and not milliseconds, so one regular frame gives 1 at 30 frames per second as
  // well.
  EXPECT_DOUBLE_EQ(globals::dt, 1);
  // 5000 ms would be 150 frames at this rate. The cap of 3 keeps whatever moves by dt from
  // leaping, and the following frame is back at 1 with no backlog.
  h.stepMs(5000);  // a long level build
  EXPECT_LE(globals::dt, 3);
  EXPECT_GT(globals::dt, 1);
  h.step(1);
  EXPECT_DOUBLE_EQ(globals::dt, 1);
  globals::reset();
}

TEST(Groups, LayerOffsetsAndOrder) {
  useScreen(640, 960);
  engine::resetStage();
  auto& L = groups::init();
  engine::stage()->insert(1, L.globalGroup);  // a scene's view sits below the top layers

  // A child at its parent's origin shows where the layer itself lies: the background starts at the
  // screen centre, 160, 240.
  auto probe = engine::Group::create();
  L.background->insert(probe);
  engine::Vec2 at = probe->localToContent(0, 0);
  EXPECT_NEAR(at.x, 160, 1e-4);
  EXPECT_NEAR(at.y, 240, 1e-4);

  auto shadow = engine::Group::create();
  L.backgroundShadows->insert(shadow);
  engine::Vec2 s = shadow->localToContent(0, 0);
  // The shadow layer lies 16 below the background layer: 240 + 16 = 256.
  EXPECT_NEAR(s.y, 256, 1e-4);
  EXPECT_FLOAT_EQ(L.backgroundShadows->alpha(), 0.1f);

  auto stage = engine::stage();
  // A later child of the stage is drawn on top, so these indices fix the order from the game up to
  // guiTop.
  EXPECT_LT(stage->indexOf(L.globalGroup.get()), stage->indexOf(L.gui.get()));
  EXPECT_LT(stage->indexOf(L.gui.get()), stage->indexOf(L.transitions.get()));
  EXPECT_LT(stage->indexOf(L.transitions.get()), stage->indexOf(L.guiTop.get()));

  // A weak pointer, so that the test does not itself keep the layer alive and spoil the expiry
  // check below.
  std::weak_ptr<engine::Group> background = L.background;
  groups::destroy();
  EXPECT_EQ(stage->numChildren(), 0);
  EXPECT_FALSE(groups::get().background);
  EXPECT_FALSE(groups::get().parallax1);
  EXPECT_TRUE(background.expired());  // nothing keeps the old level alive
  engine::resetStage();
}

TEST(Ease, StepsTowardsTheTarget) {
  // The easing step depends on this global rate, so it is set here and not taken from whichever
  // test ran before.
  globals::fps = 60;
  auto v = ease::create(0);
  EXPECT_EQ(v.eased, 0);
  EXPECT_EQ(ease::create().eased, 1);
  v.actual = 10;
  EXPECT_DOUBLE_EQ(v.getEased(1), 10);

  auto half = ease::create(0);
  half.actual = 10;
  // Each call covers its share of the distance left: 0 to 5, then 5 to 7.5. With the flag the
  // share is 0.5 * 0.5, so 2.5 * 0.25 = 0.625 is added and gives 8.125.
  EXPECT_DOUBLE_EQ(half.getEased(0.5), 5);
  EXPECT_DOUBLE_EQ(half.getEased(0.5, 0.5, false), 7.5);  // multiplier ignored without the flag
  EXPECT_DOUBLE_EQ(half.getEased(0.5, 0.5, true), 8.125);

  globals::fps = 30;
  auto slow = ease::create(0);
  slow.actual = 10;
  // At 30 frames per second the share doubles to make up for the fewer calls: 0.5 becomes 1 and
  // the value arrives at once.
  EXPECT_DOUBLE_EQ(slow.getEased(0.5), 10);
  globals::fps = 60;
}

TEST(Ease, AnglesTurnTheShortWay) {
  auto a = ease::create(350, true);
  a.actual = 10;
  // From 350 to 10 the short way is +20, and half of that gives 360.
  EXPECT_DOUBLE_EQ(a.getEased(0.5), 360);  // up through 360, never normalised
  struct Case {
    double target, expectedDiff;
  };
  // Exactly half a turn, 10 to 190, stays +180 and does not flip to -180. With a share of 1 the
  // whole difference is covered in one call.
  for (auto c : {Case{190, 180}, Case{170, 160}}) {
    auto b = ease::create(10, true);
    b.actual = c.target;
    EXPECT_DOUBLE_EQ(b.getEased(1) - 10, c.expectedDiff) << c.target;
  }
}

TEST(Pool, SizesFollowTheGraphicsLevel) {
  // Level 3 keeps the full amount, level 2 takes 0.6 of it and level 1 takes 0.2, both rounded up:
  // 4 gives 2.4, so 3, and 0.8, so 1. Rounding up keeps a pool of one from becoming empty.
  struct Case {
    int amount, l3, l2, l1;
  };
  for (auto c : {Case{1, 1, 1, 1}, Case{4, 4, 3, 1}, Case{5, 5, 3, 1}, Case{6, 6, 4, 2}, Case{10, 10, 6, 2},
                 Case{15, 15, 9, 3}, Case{20, 20, 12, 4}, Case{25, 25, 15, 5}, Case{30, 30, 18, 6}, Case{40, 40, 24, 8}}) {
    EXPECT_EQ(pool::sizeFor(c.amount, 3), c.l3) << c.amount;
    EXPECT_EQ(pool::sizeFor(c.amount, 2), c.l2) << c.amount;
    EXPECT_EQ(pool::sizeFor(c.amount, 1), c.l1) << c.amount;
  }
}

TEST(Pool, LendsTheEarliestFreeObject) {
  // The full level is needed for two objects; at level 1 the pool would hold just one.
  globals::gameSettings.graphicLevel = 3;
  auto layer = engine::Group::create();
  auto p = pool::createPool({.amountToPool = 2, .create = [&] {
                               auto n = engine::Group::create();
                               layer->insert(n);
                               return n;
                             }});
  ASSERT_EQ(p->objects.size(), 2u);
  EXPECT_FALSE(p->objects[0]->node()->isVisible());  // handed back at once

  auto a = p->get();
  auto b = p->get();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->node()->isVisible());
  // A pool with everything lent out answers with nothing and does not grow, so callers have to
  // check the result.
  EXPECT_FALSE(p->get());
  a->node()->setAlpha(0.3f);
  // init hands the object back and undoes the borrower's changes, here the alpha. The next get
  // returns this same object, since the other one is still lent.
  a->init();
  EXPECT_EQ(a->node()->alpha(), 1);
  EXPECT_EQ(p->get(), a);

  p->destroy();
  EXPECT_FALSE(p->get());
  EXPECT_EQ(layer->numChildren(), 0);
  a->init();  // handing back after the pool went is harmless
}

TEST(Globals, BackKeysRunTheCurrentBackAction) {
  engine::input::reset();
  globals::reset();
  globals::init();
  int calls = 0;
  // The action replaces the very function that holds it. That destroys its captures unless the
  // caller runs a copy, so the key handling must not call the global in place.
  globals::backButtonFunction = [&] {
    ++calls;
    globals::backButtonFunction = nullptr;  // a screen may replace its own action
  };
  engine::input::deliverKey("b", engine::KeyPhase::down);
  EXPECT_EQ(calls, 1);
  globals::backButtonFunction = [&] { calls += 10; };
  engine::input::deliverKey("escape", engine::KeyPhase::down);
  // The release must not run the action again: the total is 1 + 10 = 11, and a second run would
  // make it 21.
  engine::input::deliverKey("escape", engine::KeyPhase::up);
  EXPECT_EQ(calls, 11);
  globals::backButtonFunction = nullptr;
  engine::input::deliverKey("b", engine::KeyPhase::down);  // nothing set: nothing happens
  EXPECT_EQ(calls, 11);
  engine::input::reset();
  globals::reset();
}

TEST(Globals, ControllerFlagsFollowTheDevices) {
  engine::input::reset();
  globals::updatePlatform();
  EXPECT_FALSE(globals::Platform.hasController);
  engine::input::InputDevice pad;
  pad.displayName = "Wireless Controller";  // the name says nothing; the type does
  pad.controllerType = engine::input::ControllerType::ps4;
  engine::input::deliverDevice(engine::input::DevicePhase::added, pad);
  // This test does not call globals::init, so it refreshes the flags itself after the device has
  // arrived.
  globals::updateControllers();
  EXPECT_TRUE(globals::Platform.hasController);
  EXPECT_TRUE(globals::Platform.sonyController);
  engine::input::reset();
}

TEST(Wobbler, SwingsWhileItExistsAndStopsWhenDestroyed) {
  support::Harness h;
  auto w = wobbler::create();
  ASSERT_EQ(gameVars.wobbler, w);
  EXPECT_FALSE(w->isVisible());
  h.runFor(50);
  // The swing reaches 6 after 50 ms and -6 after another 50.
  EXPECT_NEAR(w->x(), 6, 0.01);
  h.runFor(50);
  EXPECT_NEAR(w->x(), -6, 0.01);
  wobbler::destroy();
  EXPECT_FALSE(gameVars.wobbler);
  // The test still holds the node after destroy, so it can check that the movement itself has
  // ended and not merely that gameVars let go of it.
  float x = w->x();
  h.runFor(200);
  EXPECT_EQ(w->x(), x);
}
