// The spiked killers: what every kind declares, the eye's reach and
// tracking, the win's overload, the crash blink, the death freeze, and the
// tube.
#include <gtest/gtest.h>

#include <cmath>

#include "levelObjects/kinds.h"
#include "levelObjects/spikes.h"
#include "levelObjects/tube.h"
#include "kindsFixture.h"

namespace {

using kindsTesting::KindsTest;
using spikes::Spikes;
using spikes::SpikesPtr;

// Each test makes a spiked object from the catalogue by its kind name, puts it in the fixture's
// world and calls its stored handlers (init, overload, pause and so on) through levelObject::call,
// as they are not ordinary methods. It then moves the virtual clock on, in steps or milliseconds,
// and reads the result from the eye (face), the jiggling part (inner) or the object's flags. The
// hero matters only to the eye, which turns towards it. The cast in build is unchecked, so the
// kind must name an object that really is a Spikes.
SpikesPtr build(const std::string& kind) {
  return std::static_pointer_cast<Spikes>(levelObjects::builds().at(kind)(nullptr));
}

class Spiked : public KindsTest {};

// The reach is how far the eye ends up from the object's centre, the same sideways and upwards.
// Only the tube's row expects a sensor body.
struct SpikeCase {
  const char* kind;
  double reach;
  bool sensor;
};
class SpikeKinds : public Spiked, public ::testing::WithParamInterface<SpikeCase> {};

TEST_P(SpikeKinds, KillOnTouchBlockLasersAndLookWithinTheirReach) {
  const SpikeCase& c = GetParam();
  auto hero = makeHero(300, 0);
  auto s = place(build(c.kind), 0, 0);
  EXPECT_TRUE(s->isSpikes && s->kills && s->spikes && s->blocksLazer && s->triggersExplosion);
  ASSERT_TRUE(s->hasBody());
  EXPECT_EQ(s->isSensor(), c.sensor);
  EXPECT_TRUE(s->init && s->overload && s->onCrash && s->destroy && s->pauseAnimations && s->resumeAnimations);
  EXPECT_FALSE(s->resume) << "the base has no resume";
  const float scale = s->xScale();
  // The build may come out at any of three scales, so each is accepted; 1 is exact as a float, the
  // other two need a tolerance.
  EXPECT_TRUE(std::abs(scale - 0.9f) < 1e-6 || scale == 1.0f || std::abs(scale - 1.1f) < 1e-6);

  // The hero to the right: the eye settles at its full reach that way.
  hero->cache = {300, 0, 0};
  harness.step(120);
  EXPECT_NEAR(s->face->x(), c.reach, 0.05);
  EXPECT_NEAR(s->face->y(), 0, 0.05);
  // Only the cached position changes while the hero object was placed at (300, 0), so an eye that
  // turns upwards must be following the cache. Y grows downwards, hence the minus.
  hero->cache = {0, -300, 0};  // straight up
  harness.step(120);
  EXPECT_NEAR(s->face->x(), 0, 0.05);
  EXPECT_NEAR(s->face->y(), -c.reach, 0.05);
}

// The kind becomes the end of the test's name, so a new row needs a unique kind made of letters,
// digits or underscores, or gtest rejects it.
INSTANTIATE_TEST_SUITE_P(Catalogue, SpikeKinds,
                         ::testing::Values(SpikeCase{"spikey01", 3, false}, SpikeCase{"spikey02", 8, false},
                                           SpikeCase{"spikey03", 6, false}, SpikeCase{"tube", 8, true}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(Spiked, BoxesLieEightPixelsInsideTheDrawing) {
  // Measured by rays from outside along the x axis.
  struct C {
    const char* kind;
    double half;
  } cases[] = {{"spikey01", 12}, {"spikey02", 16}, {"spikey03", 8}, {"tube", 10}};
  for (const auto& c : cases) {
    auto s = place(build(c.kind), 0, 0);
    // Undoes the scale picked at build, so that the measured half width is that of the unscaled
    // box.
    s->setScale(1, 1);
    harness.step();
    auto hit = engine::physics::rayCastClosest(-100, 0, 0, 0);
    ASSERT_TRUE(hit) << c.kind;
    EXPECT_NEAR(hit->x, -c.half, 0.05) << c.kind;
    // Each object must be gone before the next ray: with spikey02 still there, its side at -16
    // would be hit first and spikey03's at -8 never reached.
    levelObject::call(s->destroy, *s);
    s->removeSelf();
    engine::physics::removeBody(s);
  }
}

TEST_F(Spiked, WithoutAnActiveHeroTheEyeKeepsItsPlace) {
  auto s = place(build("spikey02"));
  levelObject::call(s->lookAtAngle, *s, 90.0);
  harness.step(60);
  EXPECT_EQ(s->face->x(), 0);
  EXPECT_EQ(s->face->y(), 0);
  // The hero's bearing from the origin is 45 degrees, which would put y at about 8 * 0.71 = 5.7.
  // Reaching the full 8 shows that the fixed 90 degrees, straight down, was used.
  auto hero = makeHero(500, 500);
  harness.step(120);
  EXPECT_NEAR(s->face->y(), 8, 0.05) << "a fixed angle wins over the hero's bearing";
}

TEST_F(Spiked, OverloadSwitchesItOffForGoodButLeavesTheBodyAndItsFlags) {
  auto s = place(build("spikey01"));
  levelObject::call(s->init, *s);
  // The tween is far longer than the test, so it can vanish only by being cancelled. Its id is
  // copied to leg because overload sets the field back to 0.
  s->waypointAnimation = engine::tweens::to(s, {{engine::Prop::x, 500}}, {.time = 100000});
  const long leg = s->waypointAnimation;
  levelObject::call(s->overload, *s);
  EXPECT_FALSE(s->isAlive);
  EXPECT_TRUE(s->face->dead);
  EXPECT_FALSE(s->face->isVisible());
  EXPECT_EQ(s->jiggleAmount, 0);
  EXPECT_EQ(s->waypointAnimation, 0);
  EXPECT_FALSE(engine::tweens::exists(leg));
  EXPECT_EQ(s->layerSprites[0]->fillColor(), colors::toColor(colorSchemes::get("lightDust")));
  EXPECT_FALSE(s->layerSprites[0]->isPlaying());
  harness.runFor(450);
  EXPECT_FLOAT_EQ(s->alpha(), 1) << "the fade waits 500 ms";
  // Now 1050 ms after the overload: past the 500 ms wait and the fade that follows it.
  harness.runFor(600);
  EXPECT_LT(s->alpha(), 0.02f);
  EXPECT_FALSE(s->isVisible()) << "21 toggles end hidden";
  EXPECT_TRUE(s->kills);
  EXPECT_TRUE(s->hasBody());
}

TEST_F(Spiked, ACrashBlinksItOutButItStillKills) {
  auto s = place(build("spikey03"));
  levelObject::call(s->onCrash, *s);
  // Being hidden does not make it harmless: the blink ends invisible, while the kill flag and the
  // body remain.
  harness.runFor(700);
  EXPECT_FALSE(s->isVisible());
  EXPECT_TRUE(s->kills);
  EXPECT_TRUE(s->hasBody());
}

TEST_F(Spiked, TheDeathFreezeStopsTheJiggleAndTheThawRestartsItAtOnePixel) {
  auto s = place(build("spikey02"));
  levelObject::call(s->init, *s);
  levelObject::call(s->init, *s);  // a second init does not double the listener
  harness.step(5);
  levelObject::call(s->pauseAnimations, *s);
  levelObject::call(s->pause, *s);
  EXPECT_FALSE(s->makeParticles);
  EXPECT_TRUE(s->paused);
  // The pose is taken after the freeze and compared exactly, since a frozen object must not move
  // at all in the next 20 steps.
  const float x = s->inner->x(), y = s->inner->y(), r = s->inner->rotation();
  harness.step(20);
  EXPECT_EQ(s->inner->x(), x);
  EXPECT_EQ(s->inner->y(), y);
  EXPECT_EQ(s->inner->rotation(), r);

  // Cleared first, so that the amount of 1 found afterwards must have been set by resumeAnimations
  // and not left over from before.
  s->setJiggle(0);
  levelObject::call(s->resumeAnimations, *s);
  EXPECT_EQ(s->jiggleAmount, 1);
  EXPECT_TRUE(s->makeParticles);
  // Gathered over 30 steps because a single random-looking offset could match the frozen pose; the
  // limits on offset and rotation must hold at every step.
  bool moved = false;
  for (int i = 0; i < 30; ++i) {
    harness.step();
    EXPECT_LE(std::abs(s->inner->x()), 1);
    EXPECT_LE(std::abs(s->inner->y()), 1);
    EXPECT_LE(std::abs(s->inner->rotation()), 2);
    moved |= s->inner->x() != x || s->inner->y() != y;
  }
  EXPECT_TRUE(moved);
}

TEST_F(Spiked, APausedEyeStopsBlinkingForGood) {
  auto s = place(build("spikey01"));
  levelObject::call(s->pause, *s);
  // Longer than two of the longest gaps between blinks (4 s each), so a blink timer still running
  // would have fired.
  harness.runFor(9000);
  EXPECT_TRUE(s->face->isVisible());
  EXPECT_EQ(s->face->blinkTimer, 0);
}

TEST_F(Spiked, TheEyeBlinksEveryTwoToFourSeconds) {
  auto s = place(build("spikey01"));
  int shut = 0;
  bool wasShut = false;
  for (int i = 0; i < 60 * 12; ++i) {
    harness.step();
    const bool now = !s->face->isVisible();
    // Counts only the change from open to shut, so a blink lasting several steps counts once.
    // Twelve seconds hold about 3 blinks at 4 s gaps and 6 at 2 s gaps, which gives the limits
    // below.
    shut += now && !wasShut;
    wasShut = now;
  }
  EXPECT_GE(shut, 3);
  EXPECT_LE(shut, 6);
}

TEST_F(Spiked, OpenEyesFlickersAndEndsOpen) {
  auto s = place(build("spikey02"));
  levelObject::call(s->openEyes, *s);
  // Checked before any step: the handler itself makes the eye nearly transparent, and the flicker
  // then brings it back.
  EXPECT_LT(s->face->alpha(), 0.02f);
  harness.runFor(2200);
  EXPECT_FLOAT_EQ(s->face->alpha(), 1);
}

TEST_F(Spiked, TheTubeIsOnAfterInitAndDrawnInFront) {
  auto t = place(tube::create());
  // Placed after the tube, so insertion order alone would leave this one last, and the last child
  // is drawn on top. The tube ends up last only by being moved to the front.
  auto other = place(build("spikey01"));
  EXPECT_FALSE(t->isOn);
  levelObject::call(t->init, *t);
  EXPECT_TRUE(t->isOn);
  harness.step(2);
  EXPECT_EQ(groups::get().background->children().back(), t);
}

TEST_F(Spiked, DestroyRemovesTheEyeAndEveryListener) {
  auto s = place(build("spikey01"));
  levelObject::call(s->init, *s);
  levelObject::call(s->destroy, *s);
  s->removeSelf();
  // A weak pointer, so the test's own reference can be dropped below; any owner left behind, such
  // as a listener holding the object, would keep it from expiring.
  const LevelObjectWeak weak = s;
  s.reset();
  harness.step(5);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
