// Grab reach, landing faces and angles, holding a moving object, and the
// landing hooks that wait for the level to start.
#include "heroFixture.h"

namespace {

struct ReachCase {
  const char* name;
  bool afterFirstLanding;
  bool tap;
  bool ahead;       // straight ahead of the hero, else to its right
  double distance;  // from the hero's centre to the target's near face
  bool grabs;
};

// Ahead, the one ray 6 degrees off the facing reaches 1.3 (2.6 after a tap)
// times the normal reach; the normal reach is 18 px, 36 before the first
// landing since init.
const ReachCase kReach[] = {
    {"SpawnSideInReach", false, false, false, 34, true},
    {"SpawnSideOutOfReach", false, false, false, 38, false},
    {"SpawnAheadInReach", false, false, true, 45, true},
    {"SpawnAheadOutOfReach", false, false, true, 48, false},
    {"FlightSideInReach", true, false, false, 16, true},
    {"FlightSideOutOfReach", true, false, false, 20, false},
    {"FlightAheadInReach", true, false, true, 22, true},
    {"FlightAheadOutOfReach", true, false, true, 25, false},
    {"TapAheadInReach", true, true, true, 44, true},
    {"TapAheadOutOfReach", true, true, true, 48, false},
};

class GrabReach : public HeroLevel, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(GrabReach, FindsTargetsOnlyWithinReach) {
  const ReachCase& c = GetParam();
  player::PlayerPtr hero;
  if (c.afterFirstLanding) {
    auto a = platform(0, 0);
    hero = spawnOn(a);
    ASSERT_TRUE(hero->jump(request(-90, c.tap)));
    harness.step(3);  // flying, regrab allowed, the platform left behind
    ASSERT_TRUE(hero->canGrab);
  } else {
    hero = spawn(0, 0);
  }
  ASSERT_DOUBLE_EQ(hero->rotation(), 0);  // facing up
  LevelObjectPtr target = c.ahead ? platform(hero->x(), hero->y() - c.distance - 5, 40, 10)
                                  : platform(hero->x() + c.distance + 5, hero->y(), 10, 40);
  harness.step(c.afterFirstLanding ? 1 : 3);
  EXPECT_EQ(hero->grabbedObject.lock() == target, c.grabs);
}

INSTANTIATE_TEST_SUITE_P(Hero, GrabReach, ::testing::ValuesIn(kReach),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroLevel, TheNearestTargetWinsAndTheLastOneIsNeverTakenAgain) {
  auto far = platform(30, 0, 10, 40);
  auto near = platform(-25, 0, 10, 40);
  auto hero = spawn(0, 0);
  harness.step(3);
  EXPECT_EQ(hero->grabbedObject.lock(), near);
  (void)far;

  // Let go and look again: the object just left is not landed on twice.
  hero->setGrab(false);
  hero->setGrab(true);
  harness.step(3);
  EXPECT_EQ(hero->grabbedObject.lock(), nullptr);
  EXPECT_EQ(hero->lastGrabbedObject.lock(), near);
}

struct FaceCase {
  const char* name;
  bool startBelow;  // the hero starts under the first platform and launches down
  double targetRotation;
  const char* side;
  double heroRotation;
};

const FaceCase kFaces[] = {
    {"UndersideOfATiltedPlatform", false, 30, "bottom", 210},
    {"TopOfATiltedPlatform", true, -20, "top", 340},
    {"TopOfAFlatPlatform", true, 0, "top", 0},
};

class LandingFace : public HeroLevel, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(LandingFace, SnapsOntoTheFaceItReachedWithTheLandingAngle) {
  const FaceCase& c = GetParam();
  auto a = platform(0, 0);
  auto b = platform(0, c.startBelow ? 150 : -150, 120, 20, c.targetRotation);
  auto hero = spawnOn(a, c.startBelow);
  EXPECT_EQ(hero->landedSide, c.startBelow ? "bottom" : "top");
  ASSERT_TRUE(hero->jump(request(c.startBelow ? 90 : -90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == b; }, 40));

  EXPECT_EQ(hero->landedSide, c.side);
  EXPECT_EQ(b->landedSide, c.side);
  EXPECT_EQ(b->grabbedObject.lock(), hero);
  EXPECT_NEAR(helperFunctions::absAngle(hero->rotation()), c.heroRotation, 0.01);
  // On the face: half the platform's height plus the hero's half size off
  // its centre, within its ends less 10 px.
  Point local = localTo(*b, *hero);
  EXPECT_NEAR(local.y, std::string(c.side) == "top" ? -18 : 18, 0.5);
  EXPECT_LE(std::abs(local.x), 50);
}

INSTANTIATE_TEST_SUITE_P(Hero, LandingFace, ::testing::ValuesIn(kFaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroLevel, LandingNearAnEndKeepsTenPixelsInside) {
  auto a = platform(0, 0, 60, 20);
  // Off the right end, within the fan's reach of the corner.
  auto hero = spawn(38, -25);
  harness.step(3);
  ASSERT_EQ(hero->grabbedObject.lock(), a);
  Point local = localTo(*a, *hero);
  EXPECT_NEAR(local.x, 20, 0.5);
  EXPECT_NEAR(local.y, -18, 0.5);
}

TEST_F(HeroLevel, HoldsAMovingTurningObjectAndLaunchesAgain) {
  auto a = platform(0, 0, 120, 20, 0, engine::physics::BodyType::kinematicBody);
  auto hero = spawnOn(a);
  Point landedAt = localTo(*a, *hero);
  a->setLinearVelocity(40, 0);
  a->setAngularVelocity(45);
  harness.runFor(1000);
  ASSERT_EQ(hero->grabbedObject.lock(), a);
  EXPECT_FALSE(hero->isDead);
  Point now = localTo(*a, *hero);
  EXPECT_NEAR(now.x, landedAt.x, 1.5);
  EXPECT_NEAR(now.y, landedAt.y, 1.5);
  // The hero turns with the object before the frame's physics step, so it
  // lags the object by one frame's turn (0.75 degrees at 45 degrees/s).
  EXPECT_NEAR(hero->rotation(), a->rotation(), 0.8);
  EXPECT_GT(a->rotation(), 40);

  double facing = hero->rotation() - 90;
  ASSERT_TRUE(hero->jump(request(facing)));
  harness.step();
  Point v = hero->getLinearVelocity();
  Point expected = helperFunctions::addVectors(helperFunctions::getPower(facing, 500), a->linearVelocity());
  EXPECT_NEAR(v.x, expected.x, 1);
  EXPECT_NEAR(v.y, expected.y, 1);
  EXPECT_EQ(a->grabbedObject.lock(), nullptr);
}

struct HookCount {
  int onLand = 0, countdowns = 0, bounces = 0;
};

void countHooks(const LevelObjectPtr& o, const std::shared_ptr<HookCount>& n) {
  o->functionOnLand = [n](LevelObject&, LevelObject&) { ++n->onLand; };
  o->startCountDown = [n](LevelObject&, LevelObject&) { ++n->countdowns; };
  o->onBounce = [n](LevelObject&, LevelObject&, bool leaving) { n->bounces += leaving ? 0 : 1; };
}

TEST_F(HeroLevel, LandingHooksBeforeTheStartWaitAndGoOnlyToTheObjectStillHeld) {
  auto a = platform(0, 0);
  auto b = platform(300, 0);
  auto onA = std::make_shared<HookCount>(), onB = std::make_shared<HookCount>();
  countHooks(a, onA);
  countHooks(b, onB);
  auto hero = spawn(0, -25);
  harness.step(3);
  ASSERT_EQ(hero->grabbedObject.lock(), a);
  EXPECT_EQ(onA->onLand, 0);

  // Carried off A before the level starts (as a warp or a bursting bubble
  // would) and onto B.
  harness.runFor(100);
  hero->setGrab(false);
  hero->grab(*b, {300, -10});
  ASSERT_EQ(hero->grabbedObject.lock(), b);

  harness.runFor(750);
  EXPECT_EQ(onA->onLand, 0);
  EXPECT_EQ(onA->countdowns, 0);
  harness.runFor(150);
  EXPECT_EQ(onB->onLand, 1);
  EXPECT_EQ(onB->countdowns, 1);
  EXPECT_EQ(onB->bounces, 0);  // never for a landing before the start

  // Once started, a landing calls all three at once.
  auto c = platform(300, -100);
  countHooks(c, onA = std::make_shared<HookCount>());
  ASSERT_TRUE(hero->jump(request(-90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == c; }, 30));
  EXPECT_EQ(onA->onLand, 1);
  EXPECT_EQ(onA->countdowns, 1);
  EXPECT_EQ(onA->bounces, 1);
}

TEST_F(HeroLevel, AHeroBuiltInTheEditorNeverLooksForAGrab) {
  gameVars.gamemode = "editor";
  auto a = platform(0, 0);
  auto hero = spawn(0, -25);
  harness.runFor(1100);
  EXPECT_EQ(hero->grabbedObject.lock(), nullptr);
  EXPECT_FALSE(hero->isDead);
}

}  // namespace
