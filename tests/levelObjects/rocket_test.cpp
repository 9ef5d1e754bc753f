// The rocket with the real hero and real platforms: held still until a
// landing arms it, its thrust along its own length, what sets it off (the
// fuse, anything that triggers explosions, armed or not), who dies in the
// blast, the wrecks it makes, its repeated explosions and the win.
#include <gtest/gtest.h>

#include <cmath>

#include "levelObjects/platform.h"
#include "levelObjects/rocket.h"
#include "playServices/effects.h"
#include "ridesFixture.h"

namespace {

using kindsTesting::RidesTest;
using rocket::Rocket;

class Rockets : public RidesTest {
 protected:
  void SetUp() override {
    RidesTest::SetUp();
    gameVars.fx = effects::create();  // the blast runs on past its shrink only with these
  }
  void TearDown() override {
    if (gameVars.fx) gameVars.fx->destroy();
    gameVars.fx.reset();
    RidesTest::TearDown();
  }
  // The hero lands on a rocket that points right, below it.
  std::shared_ptr<Rocket> landed(double x = 0, double y = -200) { return rideNew<Rocket>("rocket", x, y); }
  void leave() { ASSERT_TRUE(hero->jump({.angle = 90})); }  // straight down, away from it
};

TEST_F(Rockets, UnarmedItIsHeldStillWhateverItsRecordVelocity) {
  auto r = build<Rocket>("rocket", 0, 0);
  EXPECT_TRUE(r->canBeGrabbed && r->blocksLazer && r->noJumpEffect && r->triggersExplosion);
  EXPECT_FALSE(r->isCrasher || r->isSensor());
  r->setLinearVelocity(200, 50);
  harness.step(2);
  EXPECT_NEAR(speedOf(*r), 0, 0.01);
  harness.runFor(1500);
  EXPECT_EQ(r->explosions, 0) << "nothing sets off a rocket alone";
}

TEST_F(Rockets, ALandingArmsItAndItThrustsAlongItsRotation) {
  auto r = landed();
  EXPECT_TRUE(r->armed && r->isCrasher);
  EXPECT_EQ(r->layers[2]->fillColor(), objectLook::scheme("playerLayer05"));
  EXPECT_TRUE(playing("rocket01") || playing("rocket02") || playing("rocket03"));
  leave();
  harness.step(59);
  // 1500 x (1 - 0.985^59); at the 60th frame (1000 ms, 894 px/s) the fuse blows.
  EXPECT_NEAR(r->linearVelocity().x, 1500 * (1 - std::pow(0.985, 59)), 3);
  EXPECT_NEAR(r->linearVelocity().y, 0, 0.5) << "its nose is its local +x";
  EXPECT_TRUE(r->flame->isVisible());
  EXPECT_EQ(r->explosions, 0);
  harness.step(2);
  EXPECT_EQ(r->explosions, 1);
  EXPECT_FALSE(hero->isDead) << "the hero had left";
}

TEST_F(Rockets, ThePauseHoldsTheFuse) {
  auto r = landed();
  leave();
  harness.runFor(500);
  levelObject::call(r->pause, *r);
  const Point v = r->linearVelocity();
  harness.runFor(1000);
  EXPECT_EQ(r->explosions, 0) << "a paused game sets nothing off";
  EXPECT_NEAR(r->linearVelocity().x, v.x, 0.01) << "and its thrust waits";
  levelObject::call(r->resume, *r);
  harness.runFor(450);
  EXPECT_EQ(r->explosions, 0);
  harness.runFor(100);
  EXPECT_EQ(r->explosions, 1) << "1000 ms of play after the landing";
}

TEST_F(Rockets, AHeroStillHoldingItDiesWhenTheShrinkEnds) {
  auto r = landed();
  harness.runFor(1000);
  ASSERT_EQ(r->explosions, 1);
  EXPECT_FALSE(r->canBeGrabbed || r->blocksLazer || r->triggersExplosion || r->isCrasher);
  EXPECT_TRUE(r->isSensor());
  EXPECT_FALSE(hero->isDead) << "not before the 50 ms shrink";
  harness.runFor(60);
  EXPECT_TRUE(hero->isDead);
}

TEST_F(Rockets, AnUnarmedRocketTouchingAPlatformGoesOffTenMillisecondsLater) {
  auto p = build("longPlatform", 0, 18);
  auto r = build<Rocket>("rocket", 0, 0);
  harness.step();
  EXPECT_EQ(r->explosions, 0);
  harness.step(2);
  EXPECT_EQ(r->explosions, 1);
  EXPECT_TRUE(p->canBeGrabbed) << "unarmed, it wrecks nothing";
}

TEST_F(Rockets, FlyingIntoAPlatformWrecksItAndTheFuseSetsItOffAgain) {
  auto p = build("longPlatform", 200, -200, 90);  // across its path
  auto r = landed(0, -200);
  leave();
  ASSERT_TRUE(harness.stepUntil([&] { return r->explosions == 1; }, 55));
  EXPECT_FALSE(p->canBeGrabbed) << "wrecked on the way";
  EXPECT_FALSE(r->isCrasher);
  const float grown = r->layers[0]->xScale();
  harness.runFor(1000);
  EXPECT_EQ(r->explosions, 2) << "no once-only guard: the fuse runs it again";
  EXPECT_NE(r->layers[0]->xScale(), grown);
}

TEST_F(Rockets, TwoArmedRocketsWreckEachOther) {
  auto lander = LevelObject::create();
  auto a = build<Rocket>("rocket", 0, -300);
  auto b = build<Rocket>("rocket", 150, -300, 180);  // nose to nose
  levelObject::call(a->functionOnLand, *a, *lander);
  levelObject::call(b->functionOnLand, *b, *lander);
  ASSERT_TRUE(harness.stepUntil([&] { return a->explosions > 0 && b->explosions > 0; }, 55));
  harness.runFor(700);
  EXPECT_FALSE(a->isVisible()) << "each crashed the other";
  EXPECT_FALSE(b->isVisible());
}

TEST_F(Rockets, AtTheWinEveryRocketFlickersOut) {
  auto goal = build("endPoint1", 600, -600);
  hero = spawnHero(0, 200);
  auto a = build<Rocket>("rocket", 0, -200);
  auto b = build<Rocket>("rocket", 300, -200);
  levelObject::call(goal->closePortal, *goal, *hero);
  harness.runFor(700);
  EXPECT_FALSE(a->isVisible());
  EXPECT_FALSE(b->isVisible());
}

}  // namespace
