// The hero in a level of real kinds: built by the catalogue, long platforms
// and the end point of the level objects, contacts through the collision
// dispatcher.
#include "heroFixture.h"
#include "levelObjects/platformBounce.h"
#include "playCore/collision.h"
#include "playCore/objectData.h"

namespace {

class RealLevel : public HeroLevel {
 protected:
  collision::DispatcherPtr dispatcher;

  void SetUp() override {
    HeroLevel::SetUp();
    // The real dispatcher replaces the fixture's end-point rule.
    engine::physics::removeListener(router);
    router = 0;
    objectData::init();
    dispatcher = collision::create();
    dispatcher->start();
  }
  void TearDown() override {
    dispatcher->destroy();
    HeroLevel::TearDown();
  }

  LevelObjectPtr build(const char* kind, double x, double y) {
    static const ObjectRecord record{};
    const auto* entry = objectData::find(kind);
    EXPECT_TRUE(entry && entry->build) << kind;
    auto o = entry->build(&record);
    o->kind = kind;
    o->setPosition(float(x), float(y));
    level->insert(o);
    o->index = nextIndex++;
    gameVars.levelObjects.push_back(o);
    if (o->isEndPoint) gameVars.endPoint = o;
    return o;
  }
};

TEST_F(RealLevel, LaunchesFromPlatformToPlatformIntoTheEndPoint) {
  auto a = build("longPlatform", 0, 0);
  auto b = build("longPlatform", 0, -150);
  auto goal = build("endPoint1", 0, -420);
  auto hero = player::from(build("player1", 0, -25));
  ASSERT_TRUE(hero);
  int home = 0;
  gameLogic.endPointsComplete = [&](int n) { home += n; };
  for (auto& o : gameVars.levelObjects) levelObject::call(o->init, *o);
  hero->setPosition(0, -25);

  harness.runFor(1100);
  ASSERT_EQ(hero->grabbedObject.lock(), a);
  EXPECT_EQ(a->grabbedObject.lock(), hero);
  ASSERT_TRUE(hero->jump(request(-90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == b; }, 40));
  EXPECT_EQ(hero->landedSide, "bottom");

  ASSERT_TRUE(hero->jump(request(-90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->completed; }, 60));
  EXPECT_EQ(home, 1);
  EXPECT_FALSE(hero->isDead);
  // The win wrecks the platforms; a wreck kills its holder, and there is none.
  harness.runFor(2000);
  EXPECT_FALSE(hero->isDead);
  EXPECT_FALSE(b->canBeGrabbed);
  (void)goal;
}

TEST_F(RealLevel, StayingOnAPlatformUntilItBlowsUpKills) {
  auto a = build("shortPlatform", 0, 0);
  auto hero = player::from(build("player1", 0, -25));
  for (auto& o : gameVars.levelObjects) levelObject::call(o->init, *o);
  hero->setPosition(0, -25);
  harness.runFor(1100);
  ASSERT_EQ(hero->grabbedObject.lock(), a);
  // The short platform counts 4000 ms from the delayed landing hooks at 750 ms.
  harness.runFor(3500);
  EXPECT_FALSE(hero->isDead);
  harness.runFor(1000);
  EXPECT_TRUE(hero->isDead);
}

TEST_F(RealLevel, ALandingNudgesThePlatformByTheSpeedTheHeroArrivedAt) {
  auto a = build("longPlatform", 0, 0);
  auto b = build("longPlatform", 0, -150);
  auto hero = player::from(build("player1", 0, -25));
  ASSERT_TRUE(hero);
  for (auto& o : gameVars.levelObjects) levelObject::call(o->init, *o);
  hero->setPosition(0, -25);
  harness.runFor(1100);
  ASSERT_EQ(hero->grabbedObject.lock(), a);
  gameVars.hasStarted = true;

  ASSERT_TRUE(hero->jump(request(-90)));
  double arrival = 0, farthest = 0;
  for (int i = 0; i < 40 && hero->grabbedObject.lock() != b; ++i) {
    arrival = speedOf(*hero);
    harness.step();
  }
  ASSERT_EQ(hero->grabbedObject.lock(), b);
  EXPECT_GT(arrival, 400);
  EXPECT_LE(arrival, platformBounce::kFastSpeed);
  // The hero sits on b's bottom face: b is pushed up, away from it, and back.
  for (int i = 0; i < 20; ++i) {
    farthest = std::max(farthest, double(-150 - b->y()));
    harness.step();
  }
  EXPECT_NEAR(farthest, platformBounce::nudgeDistance(10, arrival, false), 0.3);
  EXPECT_NEAR(farthest, 5, 0.3);
  EXPECT_NEAR(b->y(), -150, 0.01) << "and brought back";
  // Matched to the platform after the hooks: the pin has nothing to take out.
  EXPECT_LT(speedOf(*hero), 1);
}

// The level's teardown (every object destroyed, the layers let go) frees the
// hero, what it stands on and the layers: nothing the hero keeps, its
// effects' layers included, leads back to the tree it lives in. Checked
// here as well as by the leak checker, which only sanitizer builds run.
TEST_F(RealLevel, TheTeardownFreesTheHeroItsLevelAndTheLayers) {
  std::weak_ptr<player::Player> hero;
  LevelObjectWeak platform;
  std::weak_ptr<engine::Group> layer;
  {
    auto a = build("longPlatform", 0, 0);
    build("longPlatform", 0, -150);
    auto h = player::from(build("player1", 0, -25));
    ASSERT_TRUE(h);
    for (auto& o : gameVars.levelObjects) levelObject::call(o->init, *o);
    h->setPosition(0, -25);
    harness.runFor(1100);
    ASSERT_EQ(h->grabbedObject.lock(), a);
    ASSERT_TRUE(h->jump(request(-90)));  // trail lines, dust and sparks in the layers
    harness.runFor(100);
    hero = h;
    platform = a;
    layer = groups::get().background;
  }
  for (auto& o : gameVars.levelObjects) levelObject::call(o->destroy, *o);
  gameVars.levelObjects.clear();
  level.reset();  // still in the background layer, as a scene leaves it
  groups::destroy();
  EXPECT_TRUE(hero.expired());
  EXPECT_TRUE(platform.expired());
  EXPECT_TRUE(layer.expired());
}

}  // namespace
