// The aim assist and the ray units on a real physics world: the snap inside
// and outside the cone, the lead through a moving body's forecast, grab
// probes, laser rays with their delayed effects, and the debugging lines.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "foundation/mathlib.h"
#include "levelObjects/rayTrace.h"
#include "playCore/smartAim.h"
#include "playInputFixture.h"

namespace {

namespace ph = engine::physics;

class AimTest : public playinput::PlayInputTest {
 protected:
  void SetUp() override {
    PlayInputTest::SetUp();
    ph::start();
    level = engine::Group::create();
    engine::stage()->insert(level);
    h = LevelObject::create();
    h->name = "hero";
    h->isPlayer = true;
    h->setPosition(160, 400);
    level->insert(h);
    assist = smartAim::create();
  }
  void TearDown() override {
    smartAim::isDebugging = false;
    assist.reset();
    ph::stop();
    PlayInputTest::TearDown();
  }

  // A static box of the given size centred at (x, y).
  LevelObjectPtr box(float x, float y, float w, float hgt, const char* name = "box") {
    auto o = LevelObject::create();
    o->name = name;
    o->setPosition(x, y);
    level->insert(o);
    ph::addBody(o, ph::BodyType::staticBody, {ph::FixtureDef::box(w, hgt)});
    return o;
  }
  // A grabbable box `distance` px up from the hero and `degrees` off the
  // straight-up launch, clockwise positive.
  LevelObjectPtr platformAt(double degrees, double distance = 200) {
    double off = std::tan(degrees * M_PI / 180) * distance;
    auto p = box(float(160 + off), float(400 - distance), 4, 4, "platform");
    p->canBeGrabbed = true;
    return p;
  }
  // The launch angle the assist gives for a launch straight up (270).
  double launch() { return assist->look(*h, 270) + 90; }

  engine::GroupPtr level;
  LevelObjectPtr h;
  smartAim::SmartAimPtr assist;
};

TEST_F(AimTest, SnapsOnlyWithinItsCone) {
  struct Case {
    std::vector<double> platforms;  // degrees off the aim
    double launch;
  };
  const Case cases[] = {
      {{}, 270},            // nothing to land on: unchanged
      {{0}, 270},           // straight at one: unchanged
      {{-3}, 267},          // the -3 probe alone hits
      {{3, -3}, 273},       // equal turns: + wins
      {{6, -6}, 276},
      {{-9, 12}, 261},      // the smaller turn wins
      {{12}, 282},          // the edge of the cone
      {{16}, 270},          // outside it: unchanged
      {{-16, 20}, 270},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platforms.size() << " platforms, first at "
                                    << (c.platforms.empty() ? 0 : c.platforms[0]));
    std::vector<LevelObjectPtr> made;
    for (double d : c.platforms) made.push_back(platformAt(d));
    EXPECT_NEAR(launch(), c.launch, 1e-6);
    for (auto& m : made) {
      ph::removeBody(m);
      m->removeSelf();
    }
  }
}

TEST_F(AimTest, AMovingBodyFoundToTheSideIsLedThroughItsForecast) {
  auto p = platformAt(-6);
  p->nextPos = Point{200, 100};
  double expected = helperFunctions::absAngle(math::angleOf(Point{160, 400}, Point{200, 100}));
  EXPECT_NEAR(launch(), expected, 1e-6);
}

TEST_F(AimTest, AStraightHitIsNeverLed) {
  auto p = platformAt(0);
  p->nextPos = Point{300, 100};
  EXPECT_NEAR(launch(), 270, 1e-6);
}

TEST_F(AimTest, OnlyGrabbableBodiesAndEndPointsStopAGrabProbe) {
  box(160, 300, 40, 4, "wall");  // neither: the probe goes through
  auto p = box(160, 250, 40, 4, "platform");
  p->canBeGrabbed = true;
  auto e = rayTrace::getEndPoint({160, 400}, 180, false, true);
  EXPECT_TRUE(e.hit);
  EXPECT_EQ(e.object.lock(), p);
  EXPECT_NEAR(e.y, 252, 0.5);

  p->canBeGrabbed = false;
  p->isEndPoint = true;
  e = rayTrace::getEndPoint({160, 400}, 180, false, true);
  EXPECT_EQ(e.object.lock(), p);

  p->isEndPoint = false;
  e = rayTrace::getEndPoint({160, 400}, 180, false, true);
  EXPECT_FALSE(e.hit);
  EXPECT_NEAR(e.y, 400 - globals::W, 1e-3) << "one screen width";
}

TEST_F(AimTest, APlainRayStopsAtTheFirstBlockerFourWidthsAway) {
  auto e = rayTrace::getEndPoint({160, 400}, 180, false, false);
  EXPECT_FALSE(e.hit);
  EXPECT_NEAR(e.y, 400 - 4 * globals::W, 1e-3);
  auto wall = box(160, 100, 40, 10, "wall");
  wall->blocksLazer = true;
  e = rayTrace::getEndPoint({160, 400}, 180, false, false);
  EXPECT_TRUE(e.hit);
  EXPECT_NEAR(e.y, 105, 0.5);
}

class LaserTest : public AimTest {
 protected:
  void SetUp() override {
    AimTest::SetUp();
    h->setPosition(160, 200);
    ph::addBody(h, ph::BodyType::dynamicBody, {ph::FixtureDef::circle(8)});
    h->die = [this](LevelObject&, bool drift, bool fry) { deaths.push_back({drift, fry}); };
    wall = box(160, 100, 60, 10, "wall");
    wall->blocksLazer = true;
  }
  // From below, straight up: meets the hero at 200, then the wall at 100.
  rayTrace::EndPoint fire() { return rayTrace::getEndPoint({160, 400}, 180, true, false); }

  std::vector<std::pair<bool, bool>> deaths;
  LevelObjectPtr wall;
};

TEST_F(LaserTest, AHeroInFrontOfTheWallDiesAFrameLaterAndTheBeamGoesOnToTheWall) {
  auto e = fire();
  EXPECT_TRUE(e.hit);
  EXPECT_NEAR(e.y, 105, 0.5);
  EXPECT_TRUE(deaths.empty());
  harness.step(1);
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0], std::make_pair(false, true)) << "a laser death";
}

TEST_F(LaserTest, AHeroBehindTheWallIsSafe) {
  h->setPosition(160, 50);
  harness.step(1);
  fire();
  harness.step(2);
  EXPECT_TRUE(deaths.empty());
}

TEST_F(LaserTest, ADrifterThatBlocksIsBlownUpAndEndsTheBeam) {
  int explosions = 0;
  auto drifter = box(160, 300, 30, 10, "drifter");
  drifter->explodeOnLaser = drifter->blocksLazer = true;
  drifter->explode = [&](LevelObject&) { ++explosions; };
  auto e = fire();
  EXPECT_NEAR(e.y, 305, 0.5);
  harness.step(1);
  EXPECT_EQ(explosions, 1);
  EXPECT_TRUE(deaths.empty()) << "the hero beyond it is safe";
}

TEST_F(LaserTest, NothingHappensOutsidePlayOrOnceTheObjectIsGone) {
  gameVars.gamemode = "editor";
  fire();
  harness.step(2);
  EXPECT_TRUE(deaths.empty());

  gameVars.isTestingLevel = true;  // test play of the edited level counts
  fire();
  harness.step(1);
  EXPECT_EQ(deaths.size(), 1u);

  gameVars.gamemode = "play";
  fire();
  h->die = nullptr;  // the hero lost its hook: nothing to call
  harness.step(1);
  EXPECT_EQ(deaths.size(), 1u);

  std::weak_ptr<LevelObject> weak = h;
  h->die = [this](LevelObject&, bool d, bool f) { deaths.push_back({d, f}); };
  fire();
  ph::removeBody(h);
  h->removeSelf();
  h.reset();
  harness.step(1);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(AimTest, NearestGrabpointStopsAtTheFirstHeroLikeBody) {
  auto other = box(160, 100, 20, 20, "otherHero");
  auto e = nearestGrabpoint::getGrabPoint({160, 400}, 180);
  EXPECT_FALSE(e.hit);
  EXPECT_NEAR(e.y, 400 - 2 * globals::W, 1e-3);
  other->canGrab = true;
  e = nearestGrabpoint::getGrabPoint({160, 400}, 180);
  EXPECT_TRUE(e.hit);
  EXPECT_NEAR(e.y, 110, 0.5);
  EXPECT_TRUE(e.object.expired());
}

TEST_F(AimTest, DebuggingDrawsEveryProbeUntilTheNextFrame) {
  smartAim::isDebugging = true;
  platformAt(-3);
  int before = groups::get().background->numChildren();
  EXPECT_NEAR(launch(), 267, 1e-6);
  EXPECT_EQ(groups::get().background->numChildren(), before + 9) << "the straight probe and 4 each side";
  harness.step(1);
  EXPECT_EQ(groups::get().background->numChildren(), before);
}

}  // namespace
