// The drifter with the real hero riding it: its speed and steering, the one
// ride a release ends, what blows it up (lasers, other drifters, the hero's
// death) and what never does (its own rider, rockets in a replay), and the
// engine sound that follows its speed.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "foundation/mathlib.h"
#include "levelObjects/drifter.h"
#include "levelObjects/rocket.h"
#include "levelObjects/rayTrace.h"
#include "ridesFixture.h"

namespace {

using drifter::Drifter;
using kindsTesting::RidesTest;

class Drifters : public RidesTest {
 protected:
  // A hero on a drifter parked above it, away from everything else.
  std::shared_ptr<Drifter> ridden(double x = 0, double y = -200) { return rideNew<Drifter>("drifter", x, y); }
};

TEST_F(Drifters, DeclaresARideAtItsCentre) {
  auto d = build<Drifter>("drifter", 0, 0);
  EXPECT_TRUE(d->isDrifter && d->canBeGrabbed && d->playerInvisible && d->aimThrough && d->noJumpEffect);
  EXPECT_TRUE(d->noJumpDust && d->noLandingDust && d->blocksLazer && d->explodeOnLaser && d->triggersExplosion);
  EXPECT_EQ(d->forceLandingPoint, (Point{0, 0}));
  EXPECT_EQ(d->landingAngle, 0);
  EXPECT_EQ(d->forceAnimationOnLand, "bubbleFloat");
  EXPECT_TRUE(d->isSensor());
  EXPECT_FALSE(d->pilot->children().empty());
  EXPECT_FALSE(d->layers[3]->isVisible()) << "no pilot until the hero boards";
}

TEST_F(Drifters, TheRiderVanishesInsideAndTheCraftSpeedsUpTowardsItsTopSpeed) {
  auto d = ridden();
  EXPECT_FALSE(hero->isVisible());
  EXPECT_TRUE(hero->onDrifter);
  EXPECT_TRUE(d->layers[3]->isVisible());
  EXPECT_NEAR(hero->x(), d->x(), 0.01);
  EXPECT_NEAR(hero->y(), d->y(), 0.01);
  ASSERT_TRUE(playing("engine"));
  harness.step(60);
  // 850 x (1 - 0.96^60) after one second with no aim, straight along its heading (up).
  EXPECT_NEAR(speedOf(*d), 776.6, 3);
  EXPECT_NEAR(d->linearVelocity().x, 0, 0.5);
  EXPECT_LT(d->linearVelocity().y, 0);
  EXPECT_FALSE(d->exploded) << "its own rider never sets it off";
  EXPECT_FALSE(hero->isDead);
}

TEST_F(Drifters, AHeldAimTurnsTheHeadingByElevenPercentOfWhatIsLeftEachFrame) {
  auto d = ridden();
  controller::angle = 0;  // aiming right: heading 90
  double before = d->rotation();
  for (int i = 0; i < 5; ++i) {
    harness.step();
    EXPECT_NEAR(90 - d->rotation(), 0.89 * (90 - before), 0.05) << "frame " << i;
    before = d->rotation();
  }
  EXPECT_GT(std::abs(d->turnDifference), 1);
  // The path follows more slowly: the craft still flies mostly upward.
  EXPECT_LT(d->linearVelocity().y, -std::abs(d->linearVelocity().x));
}

TEST_F(Drifters, TheEnginePitchFollowsSpeedAndTurning) {
  EXPECT_DOUBLE_EQ(drifter::enginePitch(425, 0), 3);
  EXPECT_DOUBLE_EQ(drifter::enginePitch(850, 0), 5);
  EXPECT_NEAR(drifter::enginePitch(425, -100), 1.7, 1e-9);
  auto d = ridden();
  harness.step(20);
  ASSERT_TRUE(d->engineSource);
  EXPECT_NEAR(engine::audio::pitch(d->engineSource), drifter::enginePitch(d->speed.eased, 0), 1e-4);
}

TEST_F(Drifters, AReleaseLaunchesAlongTheAimAndWrecksTheCraftBehind) {
  auto d = ridden();
  harness.step(10);
  controller::angle = 0;
  ASSERT_TRUE(hero->jump({.angle = 0}));
  controller::angle.reset();
  harness.step(3);
  EXPECT_NEAR(math::angleOf(hero->getLinearVelocity()), 0, 0.5) << "along the aim, not the craft's heading";
  EXPECT_TRUE(hero->isVisible());
  EXPECT_FALSE(hero->onDrifter);
  EXPECT_TRUE(d->wrecked);
  EXPECT_FALSE(d->canBeGrabbed || d->triggersExplosion || d->blocksLazer);
  EXPECT_FALSE(playing("engine"));
  EXPECT_NEAR(speedOf(*d), 0, 0.01);
  // A wrecked craft still answers a killer or a laser once.
  levelObject::call(d->explode, *d);
  levelObject::call(d->explode, *d);
  EXPECT_TRUE(d->exploded);
  harness.step();
  EXPECT_FALSE(hero->isDead) << "it carries no one now";
  harness.runFor(700);  // blow-up, flicker, impact flash
  EXPECT_FALSE(d->layers[3]->isVisible());
}

TEST_F(Drifters, ALaserBlowsUpTheRiddenCraftAndThenPassesThroughIt) {
  auto d = ridden(0, -200);
  harness.step();
  // A ray along +x at the craft's height (rays run along angle + 90).
  auto end = rayTrace::getEndPoint({-200, d->y()}, -90, true, false);
  EXPECT_TRUE(end.hit);
  EXPECT_LT(end.x, d->x());
  harness.step(2);
  EXPECT_TRUE(d->exploded);
  EXPECT_TRUE(hero->isDead);
  end = rayTrace::getEndPoint({-200, d->y()}, -90, true, false);
  EXPECT_FALSE(end.hit) << "the wreck no longer blocks";
}

TEST_F(Drifters, TwoDriftersThatTouchBothBlowUp) {
  auto a = build<Drifter>("drifter", 0, 0);
  auto b = build<Drifter>("drifter", 30, 0);
  harness.step(3);
  EXPECT_TRUE(a->exploded);
  EXPECT_TRUE(b->exploded);
}

TEST_F(Drifters, TheHerosOwnContactSetsOffACraftItHasNotLandedIn) {
  auto d = build<Drifter>("drifter", 300, 0);
  hero = spawnHero(0, 200);
  hero->setPosition(300, 10);
  harness.step(3);
  EXPECT_TRUE(d->exploded);
}

TEST_F(Drifters, TheHerosDeathWrecksTheParkedCraftToo) {
  auto rode = ridden(0, -200);
  auto parked = build<Drifter>("drifter", 200, -200);
  hero->die(false, false);
  harness.step();
  EXPECT_TRUE(rode->wrecked);
  EXPECT_TRUE(parked->wrecked);
  EXPECT_FALSE(parked->canBeGrabbed);
  harness.runFor(700);
  EXPECT_TRUE(parked->halted);
}

struct ReplayCase {
  bool playback;
  int rocketExplosions;
};
class DrifterReplays : public Drifters, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(DrifterReplays, ARocketTouchingTheCraftGoesOffOnlyOutsideAReplay) {
  gameVars.usePlayback = GetParam().playback;
  auto d = build<Drifter>("drifter", 0, 0);
  auto r = build<rocket::Rocket>("rocket", 40, 0);
  harness.step(4);
  EXPECT_EQ(r->explosions, GetParam().rocketExplosions);
  EXPECT_TRUE(d->exploded) << "the rocket is grabbable, so the craft goes either way";
}

INSTANTIATE_TEST_SUITE_P(Modes, DrifterReplays, ::testing::Values(ReplayCase{false, 1}, ReplayCase{true, 0}),
                         [](const auto& info) { return info.param.playback ? "Playback" : "Play"; });

}  // namespace
