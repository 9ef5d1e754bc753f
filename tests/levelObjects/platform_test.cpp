// Platforms of every size and kind: what each variant declares to the
// consumers, the countdown's timings and its shake, what kills the holder
// and what does not, the console break-off and the pusher's trail.
#include <gtest/gtest.h>

#include <string>

#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/spriteManager.h"
#include "levelObjects/console.h"
#include "levelObjects/kinds.h"
#include "levelObjects/platform.h"
#include "kindsFixture.h"

namespace {

using kindsTesting::KindsTest;
using platform::Platform;
using platform::PlatformPtr;

// Checks platforms by building them from the table of kinds and playing the hero's part: land()
// starts the countdown and names the holder, leave() clears the holder and stops it. Time then
// runs in the harness, and the tests read the platform's flags, hooks, bar and look along with the
// hero's death count. Most waits are chosen against two moments, the shake at seven tenths of the
// countdown and the explosion at its end. What a kind does not support shows as an empty hook,
// which the parameterised table checks kind by kind.
PlatformPtr build(const std::string& kind) {
  auto b = levelObjects::builds();
  auto o = b.at(kind)(nullptr);
  return std::static_pointer_cast<Platform>(o);
}

// Turns the sprite's current frame into its name in the object sheet, so tests can compare names,
// not indices that shift with the sheet.
std::string frameOf(const engine::display::SpritePtr& s) {
  return std::string(spriteManager.objectSprites->frameName(s->sheetFrame()));
}

class Platforms : public KindsTest {};

// ---- what each kind declares ------------------------------------------------------

struct KindCase {
  const char* kind;
  double width;
  // The last four say whether a hook is set at all; what the hooks do is left to the later tests.
  bool sensor, countsDown, bounces, landHook, leaveHook;
  // The expected jump angle override; nullopt means the platform must leave it unset, which
  // differs from 0.
  std::optional<double> cone;
  bool waitsForLanding;
};

class PlatformKinds : public Platforms, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PlatformKinds, DeclareTheirFlagsAndHooks) {
  const KindCase& c = GetParam();
  auto p = place(build(c.kind));
  EXPECT_TRUE(p->canBeGrabbed);
  EXPECT_TRUE(p->blocksLazer);
  EXPECT_TRUE(p->noJumpEffect);
  EXPECT_TRUE(p->triggersExplosion);
  ASSERT_TRUE(p->shape);
  EXPECT_EQ(p->shape->width, c.width);
  EXPECT_EQ(p->shape->height, 20);
  ASSERT_TRUE(p->hasBody());
  // Pushers and minecarts are sensors from the start, while the other kinds become one when they
  // explode.
  EXPECT_EQ(p->isSensor(), c.sensor);
  // Both countdown hooks must come and go together, or a countdown could start that leaving can't
  // stop.
  EXPECT_EQ(bool(p->startCountDown), c.countsDown);
  EXPECT_EQ(bool(p->stopCountDown), c.countsDown);
  EXPECT_EQ(bool(p->onBounce), c.bounces);
  EXPECT_EQ(bool(p->functionOnLand), c.landHook);
  EXPECT_EQ(bool(p->functionOnLeave), c.leaveHook);
  EXPECT_EQ(p->jumpAngleOveride, c.cone);
  EXPECT_EQ(p->startWaypointOnLand, c.waitsForLanding);
  EXPECT_TRUE(p->onCrash && p->setWhite && p->pause && p->resume && p->destroy);
  EXPECT_FALSE(p->init) << "a restart in place leaves a platform as it is";
}

// Minecarts combine both groups: they count down like a platform and have the land and leave hooks
// and the cone of a pusher. Each case is named after its kind, which works because the kinds hold
// only letters and digits, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, PlatformKinds,
    ::testing::Values(KindCase{"shortPlatform", 60, false, true, true, false, false, std::nullopt, false},
                      KindCase{"longPlatform", 120, false, true, true, false, false, std::nullopt, false},
                      KindCase{"xlongPlatform", 180, false, true, true, false, false, std::nullopt, false},
                      KindCase{"console03", 60, false, true, true, true, false, std::nullopt, false},
                      KindCase{"console09", 120, false, true, true, true, false, std::nullopt, false},
                      KindCase{"shortPusher", 60, true, false, false, true, true, 110.0, false},
                      KindCase{"longPusher", 120, true, false, false, true, true, 110.0, false},
                      KindCase{"shortMinecart", 60, true, true, true, true, true, 110.0, true},
                      KindCase{"longMinecart", 120, true, true, true, true, true, 110.0, true}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST_F(Platforms, LayerThreeTakesAVariantFrameExceptOnTheLongestSize) {
  for (const char* kind : {"shortPlatform", "longPlatform", "shortMinecart", "console07"}) {
    auto p = build(kind);
    const std::string third = frameOf(p->layers[2]);
    EXPECT_NE(third.find("Layer03v"), std::string::npos) << kind << " shows " << third;
    // The variant is the name's last character, so this holds for single digits, 1 to 6.
    const int v = third.back() - '0';
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 6);
  }
  // The longest platform and the pusher have one fixed name for the layer, with no variant at its
  // end.
  EXPECT_EQ(frameOf(build("xlongPlatform")->layers[2]), "platformXLongLayer03");
  EXPECT_EQ(frameOf(build("shortPusher")->layers[2]), "platformPusherShortLayer03");
}

TEST_F(Platforms, ConsoleKindsCarryTheirLayoutOnlyAtFullGraphics) {
  auto p = build("console09");
  EXPECT_EQ(p->consoles.size(), 4u);
  EXPECT_TRUE(p->hasConsole);
  EXPECT_TRUE(p->bottomLayer);
  // Each console stands on the top edge, at its layout's offsets.
  EXPECT_FLOAT_EQ(p->consoles[0]->x(), -32);
  // y is the console's centre, so adding half its height gives its foot. The platform is 20 high
  // around 0, which puts its top edge at -10; the third console's layout stands it one higher, at
  // -11.
  EXPECT_FLOAT_EQ(p->consoles[0]->y() + float(p->consoles[0]->h / 2), -10);
  EXPECT_FLOAT_EQ(p->consoles[2]->x(), 22);
  EXPECT_FLOAT_EQ(p->consoles[2]->y() + float(p->consoles[2]->h / 2), -11);

  // Lowered before building, since the consoles are created or left out at that point.
  globals::gameSettings.graphicLevel = 2;
  auto plain = build("console09");
  EXPECT_TRUE(plain->consoles.empty());
  EXPECT_FALSE(plain->hasConsole);
  EXPECT_FALSE(plain->bottomLayer);
  // Without its consoles the kind is still a full platform of the same width.
  EXPECT_EQ(plain->shape->width, 120);
}

// ---- the countdown ---------------------------------------------------------------------

struct Timing {
  const char* kind;
  // Milliseconds from the landing to the explosion.
  double countDown;
};

class Countdowns : public Platforms, public ::testing::WithParamInterface<Timing> {};

TEST_P(Countdowns, ShakeFromSevenTenthsThenExplodeAndKillTheHolder) {
  const Timing& t = GetParam();
  auto hero = makeHero();
  auto p = place(build(t.kind));
  land(p, hero);
  const double start = harness.now();
  const double shakeAt = msUntil([&] { return p->jiggling.has_value(); });
  // For the short platform that is 0.7 * 4000 = 2800 ms. The slack of 17 ms is about one frame at
  // 60 per second.
  EXPECT_NEAR(shakeAt, 0.7 * t.countDown, 17);
  EXPECT_EQ(heroLog.deaths, 0);
  EXPECT_TRUE(p->canBeGrabbed);
  msUntil([&] { return !p->canBeGrabbed; });
  // Measured from the landing, because msUntil would give the time since the shake began.
  EXPECT_NEAR(harness.now() - start, t.countDown, 17);
  EXPECT_EQ(heroLog.deaths, 1);
  EXPECT_FALSE(p->blocksLazer);
  EXPECT_TRUE(p->isSensor());
  // With both hooks gone, a later landing or leave has no countdown to start or stop on the wreck.
  EXPECT_FALSE(p->startCountDown) << "a platform goes off once";
  EXPECT_FALSE(p->stopCountDown);
  // The wreck blinks out and ends hidden.
  harness.runFor(700);
  EXPECT_FALSE(p->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Countdowns,
                         ::testing::Values(Timing{"shortPlatform", 4000}, Timing{"longPlatform", 5000},
                                           Timing{"xlongPlatform", 7000}, Timing{"shortMinecart", 4000},
                                           Timing{"longMinecart", 5000}, Timing{"console02", 4000}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(Platforms, TheShakeMovesOnlyTheLookAndEndsWithTheBarHiddenOnTheLongest) {
  auto hero = makeHero();
  auto p = place(build("xlongPlatform"), 50, 60);
  land(p, hero);
  // The longest platform shakes from 0.7 * 7000 = 4900 ms, so 5000 is just inside the shake.
  harness.runFor(5000);
  ASSERT_TRUE(p->jiggling);
  // The body must stay put while the look moves, or the shake would shift what the hero holds on
  // to.
  EXPECT_EQ(p->x(), 50);
  EXPECT_EQ(p->y(), 60);
  // The look is thrown off centre by a distance of 1 to 3, in whatever direction; the bounds leave
  // room for float rounding.
  const double r = std::hypot(p->look->x(), p->look->y());
  EXPECT_GE(r, 0.99);
  EXPECT_LE(r, 3.01);
  // 101 ticks of one frame each are over before the 7000 ms are.
  harness.runFor(1750);
  // 101 ticks at about 16.7 ms take some 1683 ms, so the shake ends near 6583. The test is now at
  // 6750, after that and still before the explosion at 7000.
  EXPECT_EQ(p->shakeTimer, 0);
  EXPECT_FALSE(p->bar->isVisible());
  EXPECT_TRUE(p->canBeGrabbed);
}

TEST_F(Platforms, LeavingInTimeStopsItAndTheNextLandingStartsAFullCountdown) {
  auto hero = makeHero();
  auto p = place(build("shortPlatform"));
  land(p, hero);
  // Between the shake at 2800 and the explosion at 4000, so that leaving has both to undo.
  harness.runFor(3900);
  ASSERT_TRUE(p->jiggling);
  leave(p, hero);
  EXPECT_FALSE(p->jiggling);
  EXPECT_EQ(p->beginShake, 0);
  harness.runFor(100);
  const float shrunk = p->bar->xScale();
  // The bar is not yet back at full width 100 ms after leaving; it is hidden later, once the 3000
  // ms below are over.
  EXPECT_LT(shrunk, 0.99f);
  harness.runFor(3000);
  // 7000 ms have passed since the landing, well beyond the 4000 at which the platform would have
  // gone off.
  EXPECT_TRUE(p->canBeGrabbed);
  EXPECT_FALSE(p->bar->isVisible());
  EXPECT_EQ(heroLog.deaths, 0);

  land(p, hero);
  const double start = harness.now();
  msUntil([&] { return !p->canBeGrabbed; }, 400);
  // A full 4000 ms again, not the 100 that were left when the hero let go.
  EXPECT_NEAR(harness.now() - start, 4000, 17);
  EXPECT_EQ(heroLog.deaths, 1);
}

TEST_F(Platforms, NothingCountsWhilePlatformsDontExplodeOrWhilePaused) {
  auto hero = makeHero();
  globals::gameSettings.platformsDontExplode = true;
  auto p = place(build("shortPlatform"));
  land(p, hero);
  harness.runFor(5000);
  EXPECT_TRUE(p->canBeGrabbed);
  EXPECT_FALSE(p->bar->isVisible());

  // Switched back so that the second platform is held by its pause alone.
  globals::gameSettings.platformsDontExplode = false;
  auto q = place(build("shortPlatform"));
  // Paused before the landing: a countdown asked for during a pause must not run either.
  levelObject::call(q->pause, *q);
  land(q, hero);
  harness.runFor(5000);
  EXPECT_TRUE(q->canBeGrabbed);
  EXPECT_EQ(heroLog.deaths, 0);
}

TEST_F(Platforms, PauseHoldsTheShakeTimersAndResumeGoesOn) {
  auto hero = makeHero();
  auto p = place(build("shortPlatform"));
  land(p, hero);
  harness.runFor(2000);
  levelObject::call(p->pause, *p);
  // 2000 ms before the pause and 2000 during it pass the 2800 at which the shake would have begun.
  harness.runFor(2000);
  EXPECT_FALSE(p->jiggling) << "the shake waits while paused";
  levelObject::call(p->resume, *p);
  // 800 ms of the wait are left, about 48 frames, so the limit of 60 passes only if the timer went
  // on from where it stopped.
  msUntil([&] { return p->jiggling.has_value(); }, 60);
}

TEST_F(Platforms, AWinWrecksWithoutKillingTheHeroThatLetGo) {
  auto hero = makeHero();
  auto p = place(build("longPlatform"));
  land(p, hero);
  // leave() clears the platform's holder, so the wreck that follows finds nobody to kill.
  leave(p, hero);  // the win lets go first
  levelObject::call(p->onCrash, *p);
  EXPECT_FALSE(p->canBeGrabbed);
  EXPECT_EQ(heroLog.deaths, 0);
  // A wrecked platform is white.
  EXPECT_EQ(p->layers[0]->fillColor(), colors::toColor(colorSchemes::get("warp")));
  EXPECT_FALSE(p->lights->isVisible());
}

TEST_F(Platforms, PushersNeverCountDownAndLightUpWhileHeld) {
  auto hero = makeHero();
  auto p = place(build("longPusher"));
  land(p, hero);
  EXPECT_EQ(p->layers[1]->fillColor(), colors::toColor(colorSchemes::get("platformLayer05")));
  // Longer than the longest countdown in use, 7000 ms.
  harness.runFor(8000);
  EXPECT_TRUE(p->canBeGrabbed);
  EXPECT_EQ(heroLog.deaths, 0);
  EXPECT_EQ(p->lights, nullptr);
  leave(p, hero);
  EXPECT_EQ(p->layers[1]->fillColor(), colors::toColor(colorSchemes::get("platformLayer03")));
}

TEST_F(Platforms, AShovedPusherLeavesAFadingTrail) {
  auto p = place(build("shortPusher"));
  auto& layer = *groups::get().background;
  // The pusher itself is already counted, so any growth comes from the trail.
  const int before = layer.numChildren();
  harness.step(2);
  EXPECT_EQ(layer.numChildren(), before) << "a pusher at rest draws nothing";
  p->setLinearVelocity(600, 0);  // 10 px a frame
  harness.step(3);
  EXPECT_GT(layer.numChildren(), before);
  auto line = std::dynamic_pointer_cast<engine::display::LineShape>(layer.child(1));
  ASSERT_TRUE(line) << "trail lines go to the back";
  EXPECT_GT(line->alpha(), 0.5f);
  // Stopped so that no new lines are added; the count can then fall back once the old ones have
  // faded.
  p->setLinearVelocity(0, 0);
  p->body->setLinearDamping(0);
  // The lines must leave the layer when they have faded, or a moving pusher would keep filling it.
  harness.runFor(400);
  EXPECT_EQ(layer.numChildren(), before);
}

TEST_F(Platforms, MinecartDropsItsClampsAndBecomesJumpThroughWhenLeft) {
  auto hero = makeHero();
  auto p = place(build("shortMinecart"), 100, 0);
  ASSERT_EQ(p->clamps.size(), 2u);
  EXPECT_EQ(p->clamps[0]->parent(), p->look);
  land(p, hero);
  EXPECT_EQ(p->clamps[0]->parent(), groups::get().background);
  // Moved from the look to the level's layer, the clamps need layer coordinates: the platform's
  // 100 plus or minus 0.6 of its half width of 30, so 82 and 118.
  EXPECT_FLOAT_EQ(p->clamps[0]->x(), float(100 - 0.6 * 30));
  EXPECT_FLOAT_EQ(p->clamps[1]->x(), float(100 + 0.6 * 30));
  EXPECT_FALSE(p->jumpThrough);
  leave(p, hero);
  // Landing alone leaves this off, as checked above; it is the leaving that switches it.
  EXPECT_TRUE(p->jumpThrough);
  harness.runFor(600);
  EXPECT_FALSE(p->clamps[0]->isVisible());
  EXPECT_NEAR(p->clamps[0]->y(), 150, 0.01);
}

TEST_F(Platforms, ConsolesBreakOffAtTheFirstLandingOnly) {
  auto hero = makeHero();
  auto p = place(build("console05"), 10, 20);
  ASSERT_EQ(p->consoles.size(), 3u);
  land(p, hero);
  EXPECT_TRUE(p->brokenOff);
  for (const auto& c : p->consoles) {
    EXPECT_EQ(c->parent(), groups::get().background);
    EXPECT_TRUE(c->brokenOff);
  }
  // Now in the layer's frame, the console stands at the platform's 10 plus its own offset of -26,
  // which is -16.
  EXPECT_FLOAT_EQ(p->consoles[0]->x(), 10 - 26);
  leave(p, hero);
  harness.runFor(1000);
  for (const auto& c : p->consoles) {
    EXPECT_FALSE(c->isVisible());
    EXPECT_LT(c->alpha(), 0.02f);
  }
  // A second landing changes nothing more.
  const float y = p->consoles[0]->y();
  land(p, hero);
  harness.runFor(500);
  // Exactly equal: a break-off started again would have moved the console within these 500 ms.
  EXPECT_EQ(p->consoles[0]->y(), y);
}

TEST_F(Platforms, DestroyCancelsEveryTimerAndTween) {
  auto hero = makeHero();
  auto p = place(build("console10"));
  land(p, hero);
  harness.runFor(3000);
  levelObject::call(p->destroy, *p);
  p->removeSelf();
  // With removeSelf and the reset below, the layer and the test let go of the platform. A timer or
  // tween still holding it would keep the weak pointer alive.
  const LevelObjectWeak weak = p;
  p.reset();
  // 5500 ms since the landing, past the countdowns of both the short and the long size, so a
  // surviving timer would have killed the hero.
  harness.runFor(2500);
  EXPECT_EQ(heroLog.deaths, 0);
  EXPECT_TRUE(weak.expired());
}

TEST_F(Platforms, ABodylessLookHasNoFlagsNoBarAndNoCountdown) {
  auto p = platform::create("Long", true);
  EXPECT_FALSE(p->hasBody());
  EXPECT_FALSE(p->canBeGrabbed);
  EXPECT_FALSE(p->startCountDown);
  EXPECT_EQ(p->bar, nullptr);
  // Lights and layers belong to the look and stay; the bar and the flags go with the body.
  EXPECT_NE(p->lights, nullptr);
  EXPECT_EQ(p->layers.size(), 3u);
}

}  // namespace
