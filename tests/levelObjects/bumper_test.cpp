// The bumper and the real hero flying into it: the speed it throws the hero
// back at over the hero's jump multiplier, the snap and the lights, a second
// touch in the bounce's 10 ms, and a hit that has no reflected angle.
#include <gtest/gtest.h>

#include "foundation/mathlib.h"
#include "levelObjects/bumper.h"
#include "ridesFixture.h"

namespace {

using bumper::Bumper;
using kindsTesting::RidesTest;

class Bumpers : public RidesTest {
 protected:
  // A plate across the hero's way up, and the hero flying at it.
  std::shared_ptr<Bumper> plate() {
    auto b = place(bumper::create(), 0, -150);
    gameVars.levelObjects.push_back(b);
    return b;
  }
};

struct MultiplierCase {
  int raises;  // from the hero's reset value of 0.75, 0.25 each, at most 1.4
  double speed;
};
class BumperSpeeds : public Bumpers, public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(BumperSpeeds, TheHeroIsThrownBackAtSixHundredTimesItsRaisedMultiplier) {
  auto b = plate();
  hero = spawnHero(0, 0);
  hero->setGrab(false);  // let go, and fly up at the plate
  for (int i = 0; i < GetParam().raises; ++i) hero->increaseJumpMultiplier();
  hero->setLinearVelocity(0, -300);
  ASSERT_TRUE(harness.stepUntil([&] { return hero->getLinearVelocity().y > 0; }, 60)) << "bounced";
  EXPECT_NEAR(speedOf(*hero), GetParam().speed, 1);
  EXPECT_NEAR(math::angleOf(hero->getLinearVelocity()), 90, 0.5) << "the mirror image of straight up";
  EXPECT_NEAR(hero->rotation(), 180, 0.5) << "facing its new path";
  EXPECT_TRUE(b->canBounce);
}

// 0.75 -> 1.0, 1.0 -> 1.25, 1.25 and 1.4 -> the cap of 1.4.
INSTANTIATE_TEST_SUITE_P(Multipliers, BumperSpeeds,
                         ::testing::Values(MultiplierCase{0, 600}, MultiplierCase{1, 750}, MultiplierCase{2, 840},
                                           MultiplierCase{3, 840}),
                         [](const auto& info) { return "Raised" + std::to_string(info.param.raises); });

TEST_F(Bumpers, ItHasAThinPlateBodyAndSnapsItsHalvesApartWithItsLightsOn) {
  auto b = plate();
  EXPECT_TRUE(b->isBumper && b->blocksLazer && b->triggersExplosion);
  EXPECT_FALSE(b->isSensor());
  EXPECT_NEAR(b->length, 96, 0.01) << "1.6 times the 60 px frame";
  b->expand();
  harness.runFor(25);
  EXPECT_NEAR(b->halves[0]->y(), -10, 1);
  EXPECT_NEAR(b->halves[1]->y(), 10, 1);
  EXPECT_EQ(b->lights[0]->fillColor(), objectLook::scheme("platformLayer04"));
  harness.runFor(100);
  EXPECT_NEAR(b->halves[0]->y(), 0, 0.01);
  harness.runFor(450);
  EXPECT_EQ(b->lights[1]->fillColor(), objectLook::scheme("platformLayer05"));
}

TEST_F(Bumpers, ASecondTouchWithinTheTenMillisecondsIsIgnored) {
  auto b = plate();
  hero = spawnHero(0, 0);
  hero->relectedAngle = 90;
  const double before = hero->getJumpMultiplier();
  levelObject::call(b->functionOnHit, *b, *hero, nullptr);
  levelObject::call(b->functionOnHit, *b, *hero, nullptr);
  EXPECT_FALSE(b->canBounce);
  harness.step(2);
  EXPECT_DOUBLE_EQ(hero->getJumpMultiplier(), before + 0.25) << "one bounce";
  EXPECT_TRUE(b->canBounce);
}

TEST_F(Bumpers, AHitWithoutAReflectedAngleLeavesThePlateArmed) {
  auto b = plate();
  hero = spawnHero(0, 0);
  hero->relectedAngle.reset();
  const double before = hero->getJumpMultiplier();
  levelObject::call(b->functionOnHit, *b, *hero, nullptr);
  EXPECT_TRUE(b->canBounce);
  harness.step(2);
  EXPECT_DOUBLE_EQ(hero->getJumpMultiplier(), before);
  EXPECT_NEAR(speedOf(*hero), 0, 0.01);
}

}  // namespace
