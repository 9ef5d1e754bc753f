// The kinds in play with the consumers of the contract: the collision
// dispatcher's contacts with real spikes, pickups and end points (the hooks
// it calls are tested for, and a delayed end-point hit finds its object
// gone), and the builder's links and record positions with real kinds and a
// record that builds nothing.
#include <gtest/gtest.h>

#include "levelObjects/endPoint.h"
#include "levelObjects/gameboy.h"
#include "levelObjects/kinds.h"
#include "levelObjects/platform.h"
#include "levelObjects/spikes.h"
#include "playCore/collision.h"
#include "playCore/generateLevel.h"
#include "playCore/levelData.h"
#include "playCore/objectData.h"
#include "levelObjects/rayTrace.h"
#include "kindsFixture.h"

namespace {

using kindsTesting::KindsTest;

class InPlay : public kindsTesting::InPlayTest {};

TEST_F(InPlay, SpikesKillAHeroThatTouchesThem) {
  auto s = place(spikes::create(2), 0, 0);
  auto hero = makeHero(0, 0);
  harness.step(2);
  EXPECT_EQ(heroLog.deaths, 1);
  EXPECT_FALSE(heroLog.lastFry);
}

TEST_F(InPlay, AHeroWithoutTheHooksTheDispatcherWouldCallIsLeftAlone) {
  // The contact rules that used to call die, hitPortal, hitBigIsland,
  // inField and outOfField without looking now look first.
  auto s = place(spikes::create(1), 0, 0);
  auto e = place(endPoint::create(1), 0, 0);
  auto hero = makeHero(0, 0);
  hero->die = nullptr;
  hero->hitPortal = nullptr;
  hero->influencedByGrav = true;
  s->isGrav = true;  // a field without its inField and outOfField
  s->isBigIsland = true;
  hero->killOnBigIsland = true;  // and an island rule without hitBigIsland
  harness.step(3);
  hero->setPosition(400, 400);  // and the contacts end
  harness.step(3);
  EXPECT_EQ(heroLog.deaths, 0);
  EXPECT_EQ(heroLog.portals, 0);
}

TEST_F(InPlay, SpikesAndPlatformsStopLasersAndAWreckedPlatformLetsThemThrough) {
  // A laser ray along +x (angle -90: rays run along angle + 90).
  auto s = place(spikes::create(2), 100, 0);
  s->setScale(1, 1);
  auto p = place(platform::create("Long"), 200, 0);
  p->setRotation(90);  // across the ray
  harness.step();
  auto hero = makeHero(300, 0);  // behind both
  auto end = rayTrace::getEndPoint({0, 0}, -90, true, false);
  EXPECT_TRUE(end.hit);
  EXPECT_NEAR(end.x, 100 - 16, 0.5) << "at the spikes' box";
  levelObject::call(s->destroy, *s);
  s->removeSelf();
  engine::physics::removeBody(s);
  harness.step();
  end = rayTrace::getEndPoint({0, 0}, -90, true, false);
  EXPECT_TRUE(end.hit);
  EXPECT_NEAR(end.x, 190, 0.5) << "at the platform's face";
  levelObject::call(p->onCrash, *p);
  harness.step();
  end = rayTrace::getEndPoint({0, 0}, -90, true, false);
  EXPECT_FALSE(end.hit) << "nothing blocks it now";
  harness.step(2);
  EXPECT_EQ(heroLog.deaths, 1) << "and the hero behind is fried";
  EXPECT_TRUE(heroLog.lastFry);
}

TEST_F(InPlay, ThePickupIsCollectedByTheHerosTouch) {
  gameVars.gotGameboy = 0;
  auto g = place(gameboy::create(), 0, 0);
  auto hero = makeHero(0, 0);
  harness.step(2);
  EXPECT_TRUE(g->got);
  EXPECT_EQ(gameVars.gotGameboy, 1);
}

TEST_F(InPlay, TheEndPointIsReachedOneFrameAfterTheTouch) {
  auto e = place(endPoint::create(1), 0, 0);
  auto hero = makeHero(0, 0);
  ASSERT_TRUE(harness.stepUntil([&] { return dispatcher->portalTimer() != 0; }, 5));
  EXPECT_EQ(heroLog.portals, 0) << "deferred past the contact report";
  harness.step();
  EXPECT_EQ(heroLog.portals, 1);
}

TEST_F(InPlay, ADelayedEndPointHitFindsItsEndPointGoneAndDoesNothing) {
  auto e = place(endPoint::create(1), 0, 0);
  auto hero = makeHero(0, 0);
  ASSERT_TRUE(harness.stepUntil([&] { return dispatcher->portalTimer() != 0; }, 5));
  levelObject::call(e->destroy, *e);
  e->removeSelf();
  e.reset();
  harness.step(3);
  EXPECT_EQ(heroLog.portals, 0);
}

// ---- with the builder -----------------------------------------------------------------

class Built : public kindsTesting::BuiltLevel<KindsTest> {};

TEST_F(Built, ARecordThatBuildsNothingShiftsNeitherLinksNorRecordPositions) {
  // Record 2 has no build; record 4 links to record 3.
  level({at("spikey01", 0, 0), at("bumper", 50, 0), at("longPlatform", 100, 0), at("shortPlatform", 200, 0, {{3}}),
         at("endPoint1", 300, 0)});
  ASSERT_EQ(gameVars.levelObjects.size(), 4u);
  int triggered = 0;
  auto linked = builder->objectAtRecord(3);
  ASSERT_TRUE(linked);
  linked->triggerLandingEvent = [&](LevelObject&) { ++triggered; };
  gameVars.levelObjects[2]->triggerLandingEvent = [&](LevelObject&) { triggered += 100; };  // record 4

  auto lander = builder->objectAtRecord(4);
  levelObject::call(lander->onLandLinked, *lander, *lander);
  EXPECT_EQ(triggered, 1);
  // What a death record names (the held object's index) is the record position.
  EXPECT_EQ(linked->index, 3);
  EXPECT_EQ(gameVars.levelObjects[1], linked);
  EXPECT_EQ(builder->objectAtRecord(linked->index), linked);
  EXPECT_EQ(builder->objectAtRecord(2), nullptr);
}

TEST_F(Built, KindsLandInTheirLayersAndTheEndPointIsTheLevels) {
  level({at("console05", 0, 0), at("spikey02", 100, 0), at("endPoint1", 300, 0), at("gameboy", 200, 0)});
  EXPECT_EQ(builder->objectAtRecord(1)->parent(), builder->bottomLayer());
  EXPECT_EQ(builder->objectAtRecord(2)->parent(), builder->middleLayer());
  EXPECT_EQ(builder->objectAtRecord(3)->parent(), builder->bottomLayer());
  EXPECT_EQ(gameVars.endPoint.lock(), builder->objectAtRecord(3));
  EXPECT_EQ(gameVars.levelHasGameboy, gameVars.gotGameboy);
  // The first reset starts the spikes' jiggle and the pickup's hop.
  harness.runFor(40);
  auto s = std::static_pointer_cast<spikes::Spikes>(builder->objectAtRecord(2));
  EXPECT_NE(s->jiggleListener, 0);
  auto g = std::static_pointer_cast<gameboy::Gameboy>(builder->objectAtRecord(4));
  EXPECT_TRUE(g->hopping);
}

TEST_F(Built, TeardownLeavesNoObjectAlive) {
  level({at("xlongPlatform", 0, 0), at("console11", 0, 100), at("shortPusher", 0, 200), at("longMinecart", 0, 300),
         at("spikey03", 0, 400), at("tube", 0, 500), at("gameboy", 0, 600), at("endPoint1", 0, 700)});
  harness.runFor(200);
  std::vector<LevelObjectWeak> weak(gameVars.levelObjects.begin(), gameVars.levelObjects.end());
  builder->destroy();
  builder.reset();
  harness.step(3);
  for (auto& w : weak) EXPECT_TRUE(w.expired()) << "kept alive after teardown";
}

}  // namespace
