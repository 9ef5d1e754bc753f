// The laser: its flicker, the ray that kills on undrawn frames too, what
// shields a hero and what does not, what explodes, the ray's length and
// direction, sparks, and the warp's disable.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "levelObjects/gameboy.h"
#include "levelObjects/laser.h"
#include "levelObjects/platform.h"
#include "hazardsFixture.h"

namespace {

using laser::Laser;

class LaserTest : public hazardsTesting::HazardsTest {
 protected:
  // A laser at the origin shining straight down (rotation 0), its jiggle off
  // so the ray runs along x = 0.
  std::shared_ptr<Laser> start(double rotation = 0) {
    auto l = build<Laser>("spikeyLaser", 0, 0, rotation);
    levelObject::call(l->init, *l);
    l->setJiggle(0);
    l->inner->setPosition(0, 0);
    return l;
  }
  static int sparksInFlight(const Laser& l) {
    // The list also holds sparks that are idle, so its size would not do; each flag adds 0 or 1.
    int n = 0;
    for (auto& s : l.sparks->objects) n += s->inUse;
    return n;
  }
};

TEST_F(LaserTest, TheBeamShowsOnOneFrameThenOffTwoOnTwo) {
  auto l = start();
  std::string pattern;
  for (int frame = 1; frame <= 9; ++frame) {
    harness.step();
    pattern += l->beam ? '1' : '0';
  }
  // On at frame 1, off at 2 and 3, on at 4 and 5, and so on. Stopping at 9 leaves a drawn frame,
  // which the beam checks below need.
  EXPECT_EQ(pattern, "100110011");
  ASSERT_TRUE(l->beam);
  EXPECT_EQ(l->beam->parent(), groups::get().background);
  EXPECT_EQ(l->beam->parent()->children().front(), l->beam) << "drawn behind everything";

  levelObject::call(l->init, *l);  // a second init: still one step per frame
  const int counter = l->flickerCounter;
  harness.step();
  // The counter runs modulo 2, so a second frame listener would step it twice and bring it back to
  // its old value, which this would catch.
  EXPECT_EQ(l->flickerCounter, (counter + 1) % 2);
}

TEST_F(LaserTest, NothingInTheWayEndsFourScreenWidthsDownWithNoReversedSparks) {
  auto l = start();
  harness.step(10);
  EXPECT_FALSE(l->lastEnd.hit);
  EXPECT_NEAR(l->lastEnd.x, 0, 0.01);
  EXPECT_NEAR(l->lastEnd.y, 4 * globals::W, 0.01) << "four screen widths, straight down at rotation 0";
  EXPECT_EQ(sparksInFlight(*l), 1) << "one spark from the origin every 10 frames";

  auto p = place(platform::create("Long"), 0, 300);
  harness.step(10);
  EXPECT_TRUE(l->lastEnd.hit);
  // The platform is 20 high and centred on y = 300, so its top edge is at 290.
  EXPECT_NEAR(l->lastEnd.y, 290, 0.5);
  EXPECT_GE(sparksInFlight(*l), 2) << "and a reversed one from the hit point";
}

TEST_F(LaserTest, AHeroCrossingOnAnUndrawnFrameDiesTheLaserDeath) {
  auto hero = makeHero(200, 100);
  auto l = start();
  harness.step();  // frame 1: drawn
  ASSERT_TRUE(l->beam);
  // Moved in only after the drawn frame, so a death can't come from frame 1.
  hero->setPosition(0, 100);
  bool drawn = false;
  for (int i = 0; i < 2; ++i) {  // frames 2 and 3: not drawn
    harness.step();
    drawn |= bool(l->beam);
  }
  EXPECT_FALSE(drawn);
  harness.step();  // the ray's kill waits a frame
  EXPECT_GE(heroLog.deaths, 1);
  EXPECT_TRUE(heroLog.lastFry) << "the laser death";
}

TEST_F(LaserTest, APlatformShieldsTheHeroAPickupDoesNot) {
  struct Case {
    const char* what;
    bool shields;
  } cases[] = {{"platform", true}, {"pickup", false}};
  for (const auto& c : cases) {
    heroLog = {};
    auto hero = makeHero(0, 200);
    LevelObjectPtr between = c.shields ? LevelObjectPtr(platform::create("Long")) : LevelObjectPtr(gameboy::create("Short"));
    place(between, 0, 100);
    auto l = start();
    harness.step(5);
    EXPECT_EQ(heroLog.deaths > 0, !c.shields) << c.what;
    // Without this the first round's platform would stay at (0, 100) and shield the hero in the
    // pickup round too.
    for (auto& o : std::vector<LevelObjectPtr>{l, between, hero}) {
      levelObject::call(o->destroy, *o);
      o->removeSelf();
      engine::physics::removeBody(o);
    }
    harness.step();
  }
}

TEST_F(LaserTest, OnlyWhatLiesBeforeTheFirstBlockerExplodes) {
  int front = 0, behind = 0;
  auto bomb = [&](double y, int& count) {
    auto o = LevelObject::create();
    place(o, 0, y);
    engine::physics::addBody(o, engine::physics::BodyType::staticBody, {engine::physics::FixtureDef::box(20, 20)});
    o->explodeOnLaser = true;
    o->explode = [&count](LevelObject&) { ++count; };
    return o;
  };
  auto a = bomb(60, front);
  auto p = place(platform::create("Long"), 0, 120);
  auto b = bomb(200, behind);
  auto l = start();
  harness.step(3);
  EXPECT_GE(front, 1);
  EXPECT_EQ(behind, 0);
}

TEST_F(LaserTest, ADisabledOrOverloadedLaserDrawsNothingButStillKills) {
  auto hero = makeHero(0, 100);
  auto l = start();
  levelObject::call(l->disable, *l);
  harness.step(6);
  EXPECT_FALSE(l->beam);
  EXPECT_GE(heroLog.deaths, 1);
  levelObject::call(l->enable, *l);
  harness.step(3);
  EXPECT_TRUE(l->enabled);

  levelObject::call(l->overload, *l);
  // Clears the deaths of the disabled part, so those counted next come from the overloaded laser.
  heroLog = {};
  harness.step(6);
  EXPECT_FALSE(l->beam);
  EXPECT_GE(heroLog.deaths, 1);
  EXPECT_EQ(sparksInFlight(*l), 0);
}

TEST_F(LaserTest, TheGlowsShowAndMoveOnlyAtFullGraphics) {
  for (int level : {3, 2, 1}) {
    globals::gameSettings.graphicLevel = level;
    auto l = start();
    harness.step(3);
    for (auto& g : l->glows) EXPECT_EQ(g->isVisible(), level == 3) << level;
    EXPECT_EQ(l->glows[0]->y() != 0, level == 3) << "the start glow sits 20 px down the beam";
    if (level == 3) {
      EXPECT_NEAR(l->glows[0]->y(), 20, 1.5);
      EXPECT_NEAR(l->glows[1]->y(), 4 * globals::W, 1.5) << "the end glow at the ray's end";
    }
    levelObject::call(l->destroy, *l);
    l->removeSelf();
    engine::physics::removeBody(l);
  }
}

TEST_F(LaserTest, RunOneFrameTracesTheRayForTheDeathPicture) {
  auto l = build<Laser>("spikeyLaser", 0, 0, 90);  // not started: no listener
  harness.step();
  levelObject::call(l->runOneFrame, *l);
  EXPECT_TRUE(l->beam);
  // Rotation 0 ends at (0, d); turned by 90 degrees with y pointing down, that becomes (-d, 0).
  EXPECT_NEAR(l->lastEnd.x, -4 * globals::W, 2) << "rotation 90 shines towards -x";
  levelObject::call(l->destroy, *l);
  EXPECT_FALSE(l->beam);
}

}  // namespace
