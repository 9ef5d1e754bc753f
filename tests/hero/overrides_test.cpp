// What the objects the hero meets declare about landings and launches, and
// the hero's small operations (teleport, reset while a launch is pending).
#include <functional>

#include "heroFixture.h"

namespace {

// One landing rule under test: declare sets fields on B before the hero is spawned, and check
// reads the hero and B one frame after the landing or the death.
struct OverrideCase {
  const char* name;
  std::function<void(LevelObject& target)> declare;
  std::function<void(const player::Player& hero, const LevelObject& target)> check;
};

// The hero launches straight up from A and lands on the underside of B.
const OverrideCase kOverrides[] = {
    {"DeathSideKills", [](LevelObject& b) { b.deathSides = {"bottom"}; },
     [](const player::Player& h, const LevelObject&) { EXPECT_TRUE(h.isDead); }},
    {"OtherDeathSideDoesNot", [](LevelObject& b) { b.deathSides = {"top"}; },
     [](const player::Player& h, const LevelObject&) { EXPECT_FALSE(h.isDead); }},
    {"PlayerInvisibleHides", [](LevelObject& b) { b.playerInvisible = true; },
     [](const player::Player& h, const LevelObject&) { EXPECT_FALSE(h.isVisible()); }},
    {"LandingAngle", [](LevelObject& b) { b.landingAngle = 90; },
     [](const player::Player& h, const LevelObject&) { EXPECT_NEAR(h.rotation(), 90, 0.01); }},
    {"ForcedBottomLandingPoint", [](LevelObject& b) { b.forcedBottomLandingPoint = Point{30, 25}; },
     [](const player::Player& h, const LevelObject& b) {
       // The forced point is an offset from B's centre: with B at (0, -100), {30, 25} puts the
       // hero at (30, -75). The ordinary underside landing lies 18 below the centre, so 25 can
       // only come from the override.
       EXPECT_NEAR(h.x(), b.x() + 30, 0.5);
       EXPECT_NEAR(h.y(), b.y() + 25, 0.5);
     }},
    {"ForcedTopLandingPointIsNotForTheUnderside", [](LevelObject& b) { b.forcedTopLandingPoint = Point{30, -25}; },
     [](const player::Player& h, const LevelObject& b) { EXPECT_NEAR(h.y(), b.y() + 18, 0.5); }},
    {"ForcedAnimation", [](LevelObject& b) { b.forceAnimationOnLand = "bubbleFloat"; },
     [](const player::Player& h, const LevelObject&) { EXPECT_EQ(h.playerBody->forceAnimation, "bubbleFloat"); }},
};

class LandingOverride : public HeroLevel, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(LandingOverride, AppliesWhatTheObjectDeclares) {
  const OverrideCase& c = GetParam();
  auto a = platform(0, 0);
  auto b = platform(0, -100);
  c.declare(*b);
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  // A death counts as an end of the wait too, because a landing that kills need not leave the hero
  // holding B. The 30-frame limit turns a missed landing into a failure instead of an endless
  // loop.
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == b || hero->isDead; }, 30));
  harness.step();
  c.check(*hero, *b);
}

INSTANTIATE_TEST_SUITE_P(Hero, LandingOverride, ::testing::ValuesIn(kOverrides),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroLevel, AnAutoJumpObjectFiresTheHeroOnAtItsLockedAngle) {
  auto a = platform(0, 0);
  auto b = platform(0, -100);
  b->autoJump = true;
  b->lockJumpAngle = 0;  // the object's rotation 0 + 0 + 180: straight left
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  // The wait looks at lastGrabbedObject because an auto-jump hold can begin and end between two
  // looks at grabbedObject, while the last object stays recorded after the hero has left.
  ASSERT_TRUE(harness.stepUntil([&] { return hero->lastGrabbedObject.lock() == b; }, 30));
  harness.step(2);
  Point v = hero->getLinearVelocity();
  EXPECT_LT(v.x, -400);
  EXPECT_NEAR(v.y, 0, 1);
}

TEST_F(HeroLevel, ABlastGateSendsTheHeroOnAlongItsPreviousLaunch) {
  auto a = platform(0, 0);
  auto gate = platform(0, -100);
  gate->autoJump = true;
  gate->isBlastGate = true;
  gate->lockJumpAngle = 90;
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->lastGrabbedObject.lock() == gate; }, 30));
  // The hero is hidden while the gate has it and shows again once the onward launch has run,
  // within the next two frames. Negative y is upwards, the direction of the launch from A.
  EXPECT_FALSE(hero->isVisible());
  harness.step(2);
  EXPECT_TRUE(hero->isVisible());
  EXPECT_LT(hero->getLinearVelocity().y, -400);
}

TEST_F(HeroLevel, ATapFromAForcedAngleObjectUsesTheAngleOfItsSide) {
  auto a = platform(0, 0);
  a->forceTapAngle = 0;
  a->forceTapAngleTop = 10;  // 0 + 10 + 90: down and a little left of straight down
  auto hero = spawnOn(a);
  // The request asks for straight up, yet the hero leaves at 100 degrees: the object's angles
  // replace the requested one, and the tap keeps its own speed of 980. The hero stands on the top
  // face, so the top angle applies.
  ASSERT_TRUE(hero->jump(request(-90, true)));
  harness.step();
  Point v = hero->getLinearVelocity();
  EXPECT_NEAR(math::angleOf(v), 100, 0.1);
  EXPECT_NEAR(speedOf(*hero), 980, 0.5);
}

TEST_F(HeroLevel, TeleportsOncePerAttemptToTheNearestOtherTeleporter) {
  auto a = platform(0, 0);
  auto source = platform(500, 0, 20, 20);
  auto near = platform(800, 0, 20, 20);
  auto farther = platform(-900, 0, 20, 20);
  for (auto& t : {source, near, farther}) {
    t->teleporter = true;
    // The hero arrives at a teleporter's own position, well within grab reach; as a grabbable
    // object it could be landed on, and the hold would disturb the positions checked below.
    t->canBeGrabbed = false;
  }
  auto hero = spawnOn(a);
  // Teleporters meet the hero in flight.
  ASSERT_TRUE(hero->jump(request(-90)));
  harness.step(2);
  // From x = 500 the other teleporters are 300 and 1400 px away, so the hero goes to 800. The
  // straight-up launch has no sideways speed, so x stays exact after the step.
  hero->teleport(*source);
  harness.step();
  EXPECT_FLOAT_EQ(hero->x(), 800);
  // A second teleport would lead from 800 back to the source at 500, the nearest other one; x
  // staying at 800 shows that the attempt's single use is spent.
  hero->teleport(*near);
  harness.step();
  EXPECT_FLOAT_EQ(hero->x(), 800);
}

TEST_F(HeroLevel, AResetCancelsAPendingLaunch) {
  auto a = platform(0, 0);
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  EXPECT_TRUE(hero->launchPending());
  // An accepted jump only leaves a launch pending, and a later step gives the hero its speed. The
  // reset has to drop it before then, or the fresh attempt would start in flight; the three steps
  // below give a leftover launch time to show. The multiplier ends at 0.75, the start of a chain.
  hero->init();
  EXPECT_FALSE(hero->launchPending());
  harness.step(3);
  EXPECT_DOUBLE_EQ(speedOf(*hero), 0);
  EXPECT_DOUBLE_EQ(gameVars.jumpMultiplier, 0.75);
}

}  // namespace
