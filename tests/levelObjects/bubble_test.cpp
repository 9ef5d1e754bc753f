// The bubble with the real hero: the rise and spin after a landing, a tap
// through the real aim control launching along the turning facing, spikes
// popping it with its rider, and splashes only where there is a direction.
#include <gtest/gtest.h>

#include "foundation/mathlib.h"
#include "levelObjects/bubble.h"
#include "levelObjects/spikes.h"
#include "ridesFixture.h"

namespace {

using bubble::Bubble;
using kindsTesting::RidesTest;

int inUse(const pool::PoolPtr& p) {
  int n = 0;
  for (const auto& o : p->objects) n += o->inUse;
  return n;
}

class Bubbles : public RidesTest {
 protected:
  std::shared_ptr<Bubble> ridden(double y = -200) { return rideNew<Bubble>("bubble", 0, y); }
};

TEST_F(Bubbles, DeclaresAJellyRideInTheTopLayer) {
  auto b = build<Bubble>("bubble", 0, 0);
  EXPECT_TRUE(b->topLayer && b->canBeGrabbed && b->playerLandingAngle && b->explodeOnSpikes);
  EXPECT_TRUE(b->noKickback && b->noJumpEffect && b->blocksLazer && b->triggersExplosion && b->aimThrough);
  EXPECT_EQ(b->angularMomentumOnLand, 100);
  EXPECT_EQ(b->shape->width, 50);
  EXPECT_TRUE(b->isSensor());
  EXPECT_EQ(b->look->width(), 200);
  EXPECT_FLOAT_EQ(b->look->alpha(), 0.5f);
  // The blob orbits 25 px out by 0.2 degrees a frame.
  const double a0 = b->blobAngle;
  harness.step(10);
  EXPECT_NEAR(std::abs(b->blobAngle - a0), 2, 1e-9);
  EXPECT_NEAR(std::hypot(b->blob->x(), b->blob->y()), 25, 1e-3);
}

TEST_F(Bubbles, ALandingSetsThePairRisingAndSpinning) {
  auto b = ridden();
  EXPECT_GT(inUse(b->innerPool), 0) << "the landing splash";
  harness.step();
  const double y0 = b->y(), h0 = hero->y();
  harness.step(6);
  EXPECT_NEAR((b->y() - y0) / 6, -5, 0.1);
  EXPECT_NEAR((hero->y() - h0) / 6, -5, 0.1);
  EXPECT_NEAR(std::abs(b->angularVelocity()), 100, 1);
}

TEST_F(Bubbles, ATapLaunchesAlongTheFacingThatTurnsWithTheBubble) {
  globals::init();  // the touch routing start-up installs
  auto b = ridden();
  auto aim = controller::create();
  aim->setActive(true);
  const double start = hero->rotation();
  harness.runFor(500);  // about 50 degrees of spin
  EXPECT_NEAR(std::abs(hero->rotation() - start), 50, 3) << "the hero turns with the bubble";
  const double facing = hero->rotation() - 90;
  harness.touch(engine::TouchPhase::began, 160, 240);
  harness.touch(engine::TouchPhase::ended, 160, 240);
  harness.step(3);
  ASSERT_FALSE(hero->grabbedObject.lock());
  const double flight = math::angleOf(hero->getLinearVelocity());
  EXPECT_NEAR(helperFunctions::smallestAngleDiff(helperFunctions::absAngle(flight), helperFunctions::absAngle(facing)),
              0, 8);
  aim->destroy();
}

TEST_F(Bubbles, SpikesPopItWithItsRiderAndLeaveItsBodyAndFlags) {
  auto s = build("spikey02", 0, -330);
  auto b = ridden(-200);
  ASSERT_TRUE(harness.stepUntil([&] { return hero->isDead; }, 60)) << "carried up into the spikes";
  EXPECT_FALSE(b->isVisible());
  EXPECT_NEAR(speedOf(*b), 0, 0.01);
  EXPECT_TRUE(b->hasBody());
  EXPECT_TRUE(b->canBeGrabbed && b->blocksLazer && b->triggersExplosion);
  (void)s;
}

TEST_F(Bubbles, LeavingSplashesOnlyAlongAnAim) {
  auto b = build<Bubble>("bubble", 0, 0);
  auto other = LevelObject::create();
  harness.runFor(1000);  // every landing splash piece home
  levelObject::call(b->functionOnLeave, *b, *other);
  EXPECT_EQ(inUse(b->innerPool), 0) << "no aim, as in playback: nothing";
  EXPECT_EQ(inUse(b->outerPool), 0);
  controller::angle = -90;
  levelObject::call(b->functionOnLeave, *b, *other);
  EXPECT_GE(inUse(b->innerPool), 3);
  EXPECT_GE(inUse(b->outerPool), 5);
  // The pieces that fly off head up, along the aim.
  for (const auto& o : b->outerPool->objects)
    if (o->inUse) {
      EXPECT_LT(o->node()->y(), b->y());
    }
}

}  // namespace
