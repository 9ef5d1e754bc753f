// The gravity field: a hero at its rim is tied a frame later, pulled in,
// turned along its path and dies within 40 px of the centre; leaving unties
// it; the drift timer restarts at entry and exit; a turret's shot is pulled
// and never killed, and a shot destroyed while tied leaves nothing behind.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "hero/player.h"
#include "hero/playerBody.h"
#include "levelObjects/ammo.h"
#include "levelObjects/grav.h"
#include "levelObjects/projectiles.h"
#include "hazardsFixture.h"

namespace {

using grav::Field;

class GravTest : public hazardsTesting::HazardsTest {
 protected:
  std::shared_ptr<Field> start() {
    auto f = grav::create();
    place(f, 0, 0);
    levelObject::call(f->init, *f);
    return f;
  }
  static double distanceOf(const LevelObject& o) { return std::hypot(o.x(), o.y()); }
};

TEST_F(GravTest, TheFieldItselfIsHarmless) {
  auto f = start();
  EXPECT_FALSE(f->kills);
  EXPECT_TRUE(f->isGrav && f->isSensor());
  auto hero = makeHero(70, 0);  // not pulled: nothing happens to it
  harness.step(10);
  EXPECT_EQ(heroLog.deaths, 0);
  EXPECT_FALSE(hero->hasJoint);
}

TEST_F(GravTest, AHeroAtTheRimIsTiedPulledInTurnedAndDiesNearTheCentre) {
  auto f = start();
  auto hero = makePulledHero(72, 0);
  hero->setLinearVelocity(0, 60);
  int frames = 0;
  while (!hero->touchJoint && frames < 5) {
    harness.step();
    ++frames;
  }
  ASSERT_TRUE(hero->touchJoint);
  EXPECT_LE(frames, 2) << "one frame after the contact began";
  EXPECT_TRUE(hero->hasJoint);
  EXPECT_EQ(driftRestarts, 1);
  EXPECT_FLOAT_EQ(hero->touchJoint->frequency(), 0.7f);
  EXPECT_FLOAT_EQ(hero->touchJoint->dampingRatio(), 0);
  EXPECT_NEAR(hero->touchJoint->target().x, 0, 0.01);

  // Each frame the field turns the hero along the velocity it had coming
  // into the frame, and kills it in the first frame that finds it within
  // 40 px of the centre.
  bool wasWithin = false;
  int turned = 0;
  for (int i = 0; i < 300; ++i) {
    const Point v = hero->linearVelocity();
    harness.step();
    if (heroLog.deaths > 0) {
      EXPECT_TRUE(wasWithin) << "not before it is within 40 px";
      break;
    }
    EXPECT_FALSE(wasWithin) << "it dies in the first frame within 40 px";
    wasWithin = distanceOf(*hero) < grav::kKillRadius;
    if (std::hypot(v.x, v.y) > 1) {
      const double facing = helperFunctions::absAngle(std::atan2(v.y, v.x) * 180 / M_PI + 90);
      EXPECT_NEAR(helperFunctions::smallestAngleDiff(helperFunctions::absAngle(hero->rotation()), facing), 0, 1);
      ++turned;
    }
  }
  EXPECT_GT(turned, 5);
  EXPECT_GE(heroLog.deaths, 1);
  EXPECT_FALSE(heroLog.lastFry) << "a plain death";
}

TEST_F(GravTest, TheRealHeroIsPulledInAndDiesAPlainDeathNearTheCentre) {
  auto f = start();
  auto hero = player::create(1, true);
  place(hero, 400, 400);
  hero->init();
  // Its spawn: a hero dies only once the level has started (750 ms after
  // its init); meanwhile its drift timer is held off as a platform would.
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        hero->startDriftTimer();
        return gameVars.hasStarted;
      },
      120));
  EXPECT_TRUE(hero->influencedByGrav && hero->influencedByGravRotation);
  hero->setPosition(72, 0);
  hero->setLinearVelocity(0, 60);
  double closest = 1e9;
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        closest = std::min(closest, distanceOf(*hero));
        return hero->isDead;
      },
      60));
  EXPECT_LT(closest, grav::kKillRadius);
  EXPECT_FALSE(hero->playerBody->isDriftDeath) << "the field's death, not the drift's";
  hero->destroy();
}

TEST_F(GravTest, LeavingUntiesAndTheDriftTimerRestartsAtEntryAndExit) {
  auto f = start();
  auto hero = makePulledHero(70, 0);
  harness.step(3);
  ASSERT_TRUE(hero->hasJoint);
  auto joint = hero->touchJoint;
  hero->setPosition(400, 0);
  harness.step(3);
  EXPECT_FALSE(hero->hasJoint);
  EXPECT_FALSE(hero->touchJoint);
  EXPECT_FALSE(joint->isValid());
  EXPECT_EQ(driftRestarts, 2);
  EXPECT_EQ(engine::physics::jointCount(), 0);
}

TEST_F(GravTest, AShotIsPulledAndNeverKilled) {
  auto f = start();
  auto shot = place(ammo::create(), 70, 0);
  shot->setLinearVelocity(0, 200);
  harness.step(3);
  ASSERT_TRUE(shot->hasJoint);
  double nearest = 1e9;
  for (int i = 0; i < 120; ++i) {
    harness.step();
    nearest = std::min(nearest, distanceOf(*shot));
  }
  EXPECT_LT(nearest, 60) << "pulled in";
  EXPECT_FALSE(shot->isRemoved());
  EXPECT_TRUE(shot->hasBody());
}

TEST_F(GravTest, AShotDestroyedWhileTiedLeavesNothingBehind) {
  auto f = start();
  auto shot = place(ammo::create(), 60, 0);
  harness.step(3);
  ASSERT_TRUE(shot->touchJoint);
  std::weak_ptr<engine::physics::TouchJoint> joint = shot->touchJoint;
  const int bodies = engine::physics::bodyCount();
  LevelObjectWeak weak = shot;
  levelObject::call(shot->destroy, *shot);
  shot.reset();
  harness.step(3);
  EXPECT_EQ(engine::physics::jointCount(), 0);
  EXPECT_EQ(engine::physics::bodyCount(), bodies - 1);
  if (auto j = joint.lock()) {
    EXPECT_FALSE(j->isValid());
  }
  harness.step(30);  // the field's step finds its entry gone
  levelObject::call(f->destroy, *f);
}

}  // namespace
