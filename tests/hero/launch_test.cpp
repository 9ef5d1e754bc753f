// The launch: speeds along a chain, taps, object multipliers, the super
// launch window, and what the held object hears when the hold ends.
#include <optional>

#include "heroFixture.h"

namespace {

struct SpeedCase {
  const char* name;
  bool inSuperWindow;
  bool tap;
  std::optional<double> objectMultiplier;
  bool objectMoves;  // the platform drifts right at 30 px/s
  bool noJumpEffect;
  double speed;  // expected px/s along the launch
};

const SpeedCase kSpeeds[] = {
    {"FirstAfterReset", false, false, {}, false, false, 500},
    {"Tap", false, true, {}, false, false, 980},
    {"ObjectMultiplier1_1", false, false, 1.1, false, false, 550},
    {"ObjectMultiplier1_5", false, false, 1.5, false, false, 750},
    {"InSuperLaunchWindow", true, false, {}, false, false, 700},
    {"CarriesTheObjectsVelocity", false, false, {}, true, false, 500},
    {"PlatformWithoutJumpEffect", false, false, {}, true, true, 500},
};

class LaunchSpeed : public HeroLevel, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(LaunchSpeed, FollowsTheSpeedRule) {
  const SpeedCase& c = GetParam();
  auto a = platform(0, 0, 120, 20, 0, engine::physics::BodyType::kinematicBody);
  if (c.objectMultiplier) a->jumpMultiplier = c.objectMultiplier;
  a->noJumpEffect = c.noJumpEffect;
  auto hero = spawn(0, -25);
  if (c.inSuperWindow) {
    ASSERT_TRUE(harness.stepUntil([] { return gameVars.hasStarted; }));
  } else {
    harness.runFor(1100);
  }
  ASSERT_EQ(hero->grabbedObject.lock(), a);
  if (c.objectMoves) a->setLinearVelocity(30, 0);
  harness.step();

  EXPECT_TRUE(hero->jump(request(-90, c.tap)));
  harness.step();
  Point v = hero->getLinearVelocity();
  double carried = c.objectMoves && !c.noJumpEffect ? 30 : 0;
  EXPECT_NEAR(v.x, carried, 0.5);
  EXPECT_NEAR(v.y, -c.speed, 0.5);
  EXPECT_EQ(hero->superJump, c.tap);
}

INSTANTIATE_TEST_SUITE_P(Hero, LaunchSpeed, ::testing::ValuesIn(kSpeeds),
                         [](const auto& info) { return std::string(info.param.name); });

// Platforms stacked upwards: each launch lands on the next one's underside
// well within 750 ms, so the launches form one chain.
TEST_F(HeroLevel, ChainRaisesTheSpeedAndAPauseResetsIt) {
  std::vector<LevelObjectPtr> stack;
  for (int i = 0; i < 5; ++i) stack.push_back(platform(0, -100.0 * i, 200));
  auto hero = spawnOn(stack[0]);
  const double expected[] = {500, 625, 700, 700};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(hero->jump(request(-90)));
    harness.step();
    EXPECT_NEAR(speedOf(*hero), expected[i], 0.5);
    ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == stack[i + 1]; }, 30));
    EXPECT_EQ(hero->landedSide, "bottom");
  }
  // More than 750 ms after the landing the chain starts over.
  harness.runFor(800);
  EXPECT_DOUBLE_EQ(gameVars.jumpMultiplier, 0.75);
  EXPECT_EQ(hero->jumpNumber, 1);
  ASSERT_TRUE(hero->jump(request(90)));
  harness.step();
  EXPECT_NEAR(speedOf(*hero), 500, 0.5);
}

TEST_F(HeroLevel, RequestsAreRefusedBeforeTheStartWhilePendingAndWhileBlocked) {
  auto a = platform(0, 0);
  auto hero = spawn(0, -25);
  harness.step(3);
  ASSERT_EQ(hero->grabbedObject.lock(), a);
  EXPECT_FALSE(hero->jump(request(-90)));  // the spawn has not completed
  EXPECT_EQ(hero->grabbedObject.lock(), a);

  harness.runFor(1100);
  hero->blockJump = true;
  EXPECT_FALSE(hero->jump(request(-90)));
  EXPECT_EQ(hero->grabbedObject.lock(), a);
  hero->blockJump = false;

  a->lockedInside = true;
  EXPECT_FALSE(hero->jump(request(-90)));
  EXPECT_EQ(hero->grabbedObject.lock(), a);
  a->lockedInside = false;

  EXPECT_TRUE(hero->jump(request(-90)));
  EXPECT_FALSE(hero->jump(request(90)));  // the first launch is still pending
  harness.step();
  EXPECT_LT(hero->getLinearVelocity().y, -400);
}

// The platform's countdown kills whoever it believes holds it 500 ms after
// the landing, unless told that the hero has left.
struct Counting {
  int onLeave = 0, stops = 0, bounces = 0, jumpsSeen = 0;
  engine::timers::TimerId countdown = 0;
};

void countDownKills(const LevelObjectPtr& o, const std::shared_ptr<Counting>& n) {
  o->startCountDown = [n](LevelObject& self, LevelObject&) {
    LevelObjectWeak weak = self.self();
    n->countdown = engine::timers::performWithDelay(500, [weak] {
      auto p = weak.lock();
      if (!p) return;
      if (auto holder = p->grabbedObject.lock()) levelObject::call(holder->die, *holder, false, false);
    });
  };
  o->stopCountDown = [n](LevelObject&, LevelObject&) {
    ++n->stops;
    engine::timers::cancel(n->countdown);
  };
  o->functionOnLeave = [n](LevelObject&, LevelObject&) { ++n->onLeave; };
  o->onBounce = [n](LevelObject&, LevelObject&, bool leaving) { n->bounces += leaving ? 1 : 0; };
  o->onPlayerJump = [n](LevelObject&, bool) { ++n->jumpsSeen; };
}

TEST_F(HeroLevel, AnInvalidLaunchLetsGoAndTellsTheHeldObject) {
  auto a = platform(0, 0);
  auto b = platform(0, -100);
  auto onA = std::make_shared<Counting>(), onB = std::make_shared<Counting>();
  countDownKills(a, onA);
  countDownKills(b, onB);
  auto hero = spawnOn(a);

  // A valid launch tells the object it leaves exactly once.
  ASSERT_TRUE(hero->jump(request(-90)));
  EXPECT_EQ(onA->onLeave, 1);
  EXPECT_EQ(onA->stops, 1);
  EXPECT_EQ(onA->bounces, 1);
  EXPECT_EQ(onA->jumpsSeen, 1);
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == b; }, 30));

  // An invalid one launches nothing but still ends the hold, and B hears it.
  ASSERT_TRUE(hero->jump(request(-90, false, true)));
  EXPECT_EQ(hero->grabbedObject.lock(), nullptr);
  EXPECT_EQ(b->grabbedObject.lock(), nullptr);
  EXPECT_EQ(onB->onLeave, 1);
  EXPECT_EQ(onB->stops, 1);
  EXPECT_EQ(onB->bounces, 1);
  EXPECT_EQ(onA->jumpsSeen, 2);

  // B's countdown would have struck at 500 ms; the hero drifts to its death
  // at 750 ms instead.
  ASSERT_TRUE(harness.stepUntil([&] { return hero->isDead; }, 90));
  ASSERT_TRUE(deathData::data);
  EXPECT_TRUE(deathData::data->driftDeath);
}

}  // namespace
