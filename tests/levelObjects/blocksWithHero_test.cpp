// The blocks with the real hero (tests/hero/heroFixture.h) and the real
// collision dispatcher: what a spinner lets the hero do while it turns, how
// a blast gate fires the hero on, and a warp transit from the hero's side.
#include <gtest/gtest.h>

#include <cmath>

#include "hero/heroFixture.h"
#include "levelObjects/blastBarrel.h"
#include "levelObjects/blastGate.h"
#include "levelObjects/spinner.h"
#include "levelObjects/warp.h"
#include "playCore/collision.h"

namespace {

// Flies the hero into spinners, blast gates, barrels and warps and checks its hold, velocity and
// visibility as frames are stepped. Each test puts its blocks in the level through add, spawns the
// hero on a platform, launches it with a jump request and steps the harness until a grab or a
// transit shows. The collision dispatcher has to be running before the first launch, as no test
// reports a contact to a block by hand.
class BlocksWithHero : public HeroLevel {
 protected:
  void SetUp() override {
    HeroLevel::SetUp();
    gameVars.hasStarted = true;
    dispatcher = collision::create();
    dispatcher->start();
  }
  void TearDown() override {
    // Reverse order of SetUp: the dispatcher goes while the base fixture is still up.
    dispatcher->destroy();
    HeroLevel::TearDown();
  }
  // Returns the concrete type, so a test can read a block's own fields, such as landedSide or
  // lockJumpAngle. The index is set before the object joins gameVars.levelObjects.
  template <class T>
  std::shared_ptr<T> add(const std::shared_ptr<T>& o, double x, double y, double rotation = 0) {
    level->insert(o);
    o->setPosition(float(x), float(y));
    o->setRotation(float(rotation));
    o->index = nextIndex++;
    gameVars.levelObjects.push_back(o);
    return o;
  }
  // In degrees with y growing down the screen: (1, 0) gives 0, (0, 1) gives 90 and straight up
  // gives -90.
  static double angleOf(Point v) { return std::atan2(v.y, v.x) * 180 / M_PI; }
  collision::DispatcherPtr dispatcher;
};

TEST_F(BlocksWithHero, WhileASpinnerTurnsOnlyATapLaunchesOutOfTheFaceTheHeroIsCarriedTo) {
  auto a = platform(0, 0);
  auto s = add(spinner::create("Long"), 0, 200);
  auto hero = spawnOn(a, true);  // under the platform, facing down
  ASSERT_TRUE(hero->jump(request(90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == s; }, 40));
  EXPECT_EQ(s->landedSide, "top");
  EXPECT_NEAR(localTo(*s, *hero).y, -18, 2) << "18 px from the centre";
  EXPECT_FALSE(hero->jump(request(90))) << "a drag release is refused while it turns";
  EXPECT_EQ(hero->grabbedObject.lock(), s);
  harness.step(2);
  // The second argument makes this a tap. The request points up at -90, yet the hero leaves at 90,
  // half a turn round, from the face it was carried to.
  ASSERT_TRUE(hero->jump(request(-90, true)));
  harness.step(2);
  EXPECT_NEAR(angleOf(hero->getLinearVelocity()), 90, 1) << "straight down the screen";
}

TEST_F(BlocksWithHero, ASpinnerOnWaypointsFlipsThroughItsFakeRotation) {
  auto a = platform(0, 0);
  auto s = add(spinner::create("Long"), 0, 200);
  s->hasWaypoints = true;  // as the waypoint mover marks it; its path holds the rotation
  auto hero = spawnOn(a, true);
  ASSERT_TRUE(hero->jump(request(90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == s; }, 40));
  // Time for the half turn to finish, so that the angles below are final.
  harness.runFor(150);
  auto fake = s->fakeRotation.lock();
  ASSERT_TRUE(fake);
  EXPECT_NEAR(fake->rotation(), 180, 0.01);
  EXPECT_NEAR(s->rotation(), 0, 0.01) << "its own rotation is the path's";
}

TEST_F(BlocksWithHero, ABlastGateSendsTheHeroOnAlongItsArrivalAtOneAndAHalfTimesTheSpeed) {
  auto a = platform(0, 0);
  const double r = 220;
  // The gate sits at about (190.5, 135), 220 px along a 30 degree line from (0, 25), so a launch
  // at 30 meets it.
  auto gate = add(blastGate::create(), r * std::cos(M_PI / 6), 25 + r * std::sin(M_PI / 6), 75);
  auto hero = spawnOn(a, true);
  ASSERT_TRUE(hero->jump(request(30)));
  // Waits on lastGrabbedObject because it still names the gate once the gate's own launch has
  // emptied grabbedObject.
  ASSERT_TRUE(harness.stepUntil([&] { return hero->lastGrabbedObject.lock() == gate; }, 40));
  harness.step(3);
  EXPECT_EQ(hero->grabbedObject.lock(), nullptr);
  EXPECT_NEAR(angleOf(hero->getLinearVelocity()), 30, 1) << "the gate's rotation plays no part";
  // 937.5 is 1.5 times an arrival speed of 625.
  EXPECT_NEAR(speedOf(*hero), 937.5, 1);
  EXPECT_TRUE(gameVars.extraCameraSpeed);
  EXPECT_FALSE(gate->canBeGrabbed);
  harness.runFor(120);
  EXPECT_TRUE(gate->canBeGrabbed);
}

TEST_F(BlocksWithHero, ABarrelTakesTheHeroInAndFiresItOutOfItsOpenEnd) {
  auto a = platform(0, 0);
  auto barrel = add(blastBarrel::create(false), 0, -200, -90);  // open end to the right
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  harness.step();
  // Taken in free flight before the barrel, as the measure for the 1.1 ratio below.
  const double plain = speedOf(*hero);
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == barrel; }, 40));
  EXPECT_TRUE(hero->inBlastBarrel);
  EXPECT_FALSE(barrel->canBeGrabbed);
  harness.step(2);
  // In the barrel's own axes. Turned by -90, its (0, 20) lies 20 px to the right of its centre on
  // screen, towards the open end.
  const Point at = localTo(*barrel, *hero);
  EXPECT_NEAR(at.x, 0, 1);
  EXPECT_NEAR(at.y, 20, 1) << "settled at the barrel's (0, 20)";
  harness.runFor(1100);  // past the super-launch window
  // The aim control locks the aim to the barrel's rotation + 90 (its own
  // tests); the launch along it is 1.1 times a plain one.
  ASSERT_TRUE(hero->jump(request(barrel->rotation() - *barrel->lockJumpAngle)));
  harness.step(2);
  EXPECT_FALSE(hero->inBlastBarrel);
  EXPECT_NEAR(angleOf(hero->getLinearVelocity()), 0, 1) << "out through the open end";
  EXPECT_NEAR(speedOf(*hero), 1.1 * plain, 1);
  EXPECT_FALSE(hero->isDead) << "left within the count";
  harness.runFor(120);
  EXPECT_TRUE(barrel->canBeGrabbed);
}

TEST_F(BlocksWithHero, AWarpedHeroCanGrabAgainOnceItHasLeftTheExit) {
  auto a = platform(0, 0);
  auto in = add(warp::create(), 0, -160);
  // Same height as the entrance and 600 px away, so x alone tells which warp the hero is at.
  auto out = add(warp::create(), 600, -160);
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->noWarp; }, 40));
  EXPECT_TRUE(hero->inWarp());
  harness.step(2);
  EXPECT_FALSE(hero->canGrab);
  EXPECT_FALSE(hero->isVisible());
  harness.runFor(420);
  EXPECT_NEAR(hero->x(), 600, 20) << "at the exit";
  EXPECT_LT(hero->getLinearVelocity().y, -400) << "still flying up";
  // noWarp outlasts the transit itself: it clears only some frames after the hero has come out,
  // and grabbing is allowed again by then.
  ASSERT_TRUE(harness.stepUntil([&] { return !hero->noWarp; }, 60));
  EXPECT_TRUE(hero->canGrab);
  EXPECT_FALSE(hero->inWarp());
  harness.runFor(100);
  EXPECT_TRUE(hero->isVisible());
  EXPECT_FALSE(hero->isDead);
}

}  // namespace
