// Waypoint motion: leg timing, the back-and-forth order, turning, pauses,
// offsets, the forecast and stopping.
#include <cmath>

#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/spriteManager.h"
#include "playCore/generateLevel.h"
#include "playCore/objectWaypoints.h"
#include "playCoreTesting.h"

namespace {

using playCoreTesting::record;

class WaypointTest : public playCoreTesting::PlayCoreTest {
 protected:
  // An object at the first point of the route, moving along the rest.
  LevelObjectPtr mover(std::vector<Waypoint> route, double speed = 1, double rotation = 0) {
    auto o = LevelObject::create();
    // The start position is read before route is moved into the object below; after that move the
    // parameter's contents can no longer be relied on.
    o->setPosition(float(route[0].x), float(route[0].y));
    o->setRotation(float(rotation));
    o->wayPointSpeed = speed;
    o->waypoints = std::move(route);
    // The motion holds its object only weakly, so the fixture keeps a strong reference for as long
    // as the test runs.
    objects.push_back(o);
    return o;
  }
  // Steps frame by frame and notes every arrival at a point of the route.
  std::vector<int> arrivals(const LevelObject& o, const std::vector<Waypoint>& route, double ms) {
    // Arrival is tested by exact equality, which works because a leg ends precisely on its point.
    // Remembering the last point keeps an object that rests there for several frames from being
    // noted twice. Points are numbered from 1.
    std::vector<int> seen;
    int last = 0;
    const double end = harness.now() + ms;
    while (harness.now() < end) {
      harness.step(1);
      for (int i = 0; i < int(route.size()); ++i)
        if (o.x() == float(route[i].x) && o.y() == float(route[i].y) && last != i + 1) {
          seen.push_back(i + 1);
          last = i + 1;
        }
    }
    return seen;
  }
  std::vector<LevelObjectPtr> objects;
};

TEST_F(WaypointTest, ALegLastsFifteenMsPerPixelOverTheSpeed) {
  // The time is 15 ms per pixel divided by the speed: 100 * 15 / 2 = 750. A speed of 0 is treated
  // as 1, which avoids a division by zero.
  EXPECT_EQ(objectWaypoints::legTime(100, 2), 750);
  EXPECT_EQ(objectWaypoints::legTime(100, 1), 1500);
  EXPECT_EQ(objectWaypoints::legTime(100, 0), 1500);  // no speed counts as 1

  auto o = mover({{0, 0, {}}, {100, 0, {}}}, 2);
  objectWaypoints::addToObject(o);
  EXPECT_TRUE(o->hasWaypoints);
  // 0 stands for no running leg, here and wherever the tests check that a motion has ended.
  EXPECT_NE(o->waypointAnimation, 0);
  double arrived = -1;
  while (harness.now() < 1000 && arrived < 0) {
    harness.step(1);
    if (harness.now() < 740) {
      EXPECT_LT(o->x(), 100);
    }
    if (std::fabs(harness.now() - 375) < 8) {
      EXPECT_NEAR(o->x(), 50, 3);  // sine in-out: half way at half time
    }
    if (o->x() == 100) arrived = harness.now();
  }
  // The object can reach the point only on a frame, so arrival may come up to one frame, just
  // under 17 ms, after the leg's time has run out.
  EXPECT_GE(arrived, 750);
  EXPECT_LT(arrived, 750 + 17);
}

TEST_F(WaypointTest, TheRouteIsTravelledBackAndForth) {
  std::vector<Waypoint> route{{0, 0, {}}, {100, 0, {}}, {100, 100, {}}};
  auto o = mover(route, 4);  // 375 ms a leg
  objectWaypoints::addToObject(o);
  // Six legs take 6 * 375 = 2250 ms and the seventh would end at 2625, so 2350 ms take in exactly
  // six arrivals. The route turns round at either end and does not jump from the last point to the
  // first.
  EXPECT_EQ(arrivals(*o, route, 375 * 6 + 100), (std::vector<int>{2, 3, 2, 1, 2, 3}));
}

TEST_F(WaypointTest, OnlyTheFirstCallSetsUpTheMotion) {
  auto o = mover({{0, 0, {}}, {100, 0, {}}}, 4);
  objectWaypoints::addToObject(o);
  // Both handles are noted so that the second call can be shown to have changed nothing. A second
  // proxy or a new leg would make two motions pull at the same object.
  auto proxy = o->waypointObject;
  auto leg = o->waypointAnimation;
  harness.step(5);
  objectWaypoints::addToObject(o);
  EXPECT_EQ(o->waypointObject, proxy);
  EXPECT_EQ(o->waypointAnimation, leg);
}

TEST_F(WaypointTest, AZeroLengthLegEndsTheMotionForGood) {
  // Points 2 and 3 are the same, so the second leg has no length. The motion stops there with its
  // handle at 0, and the object does not travel back.
  std::vector<Waypoint> route{{0, 0, {}}, {100, 0, {}}, {100, 0, {}}};
  auto o = mover(route, 4);
  objectWaypoints::addToObject(o);
  harness.runFor(500);
  EXPECT_EQ(o->x(), 100);
  EXPECT_EQ(o->waypointAnimation, 0);
  harness.runFor(2000);
  EXPECT_EQ(o->x(), 100);

  // With a single point there is no leg to travel, and setting up the motion must leave the object
  // where it stands.
  auto still = mover({{5, 6, {}}});  // only the start point
  objectWaypoints::addToObject(still);
  harness.runFor(500);
  EXPECT_EQ(still->x(), 5);
  EXPECT_EQ(still->y(), 6);
}

TEST_F(WaypointTest, RotationsTurnTheShorterWayOrNotAtAll) {
  struct Case {
    double start;
    std::optional<double> target;
    bool noRotation;
    float end;
  };
  // From 10 to 350 the shorter way is 20 degrees back, which ends at -10; from 350 to 10 it is 20
  // forward, which ends at 370. The angle is not brought back into 0 to 360. The last two cases do
  // not turn: one has no target, the other forbids turning.
  const Case cases[] = {{10, 350, false, -10}, {350, 10, false, 370}, {20, std::nullopt, false, 20}, {10, 90, true, 10}};
  for (const auto& c : cases) {
    auto o = mover({{0, 0, {}}, {60, 0, c.target}}, 4, c.start);
    o->noWayPointRotation = c.noRotation;
    objectWaypoints::addToObject(o);
    // The leg takes 60 * 15 / 4 = 225 ms, so at 250 ms the way back has just begun. The first
    // point has no rotation target, so the angle stays as the first leg left it.
    harness.runFor(250);
    EXPECT_FLOAT_EQ(o->rotation(), c.end) << c.start;
    // Stops this case's motion before the next one starts, as the fixture would otherwise keep the
    // object alive and moving.
    o->removeVisualWaypoints(*o);
  }
}

TEST_F(WaypointTest, AMinecartWaitsForItsFirstLegToBeResumed) {
  std::vector<Waypoint> route{{0, 0, {}}, {60, 0, {}}};
  auto o = mover(route, 4);
  o->startWaypointOnLand = true;
  objectWaypoints::addToObject(o);
  // The flag is used up when the motion is set up: it pauses the first leg alone, and the object
  // waits at its start until someone resumes that leg.
  EXPECT_FALSE(o->startWaypointOnLand);
  harness.runFor(1000);
  EXPECT_EQ(o->x(), 0);
  // From here the legs end at about 225, 450, 675 and 900 ms, which makes four arrivals within the
  // 1000 ms watched.
  engine::tweens::resume(o->waypointAnimation);
  // Later legs start unpaused (225 ms each).
  EXPECT_EQ(arrivals(*o, route, 1000), (std::vector<int>{2, 1, 2, 1}));
}

TEST_F(WaypointTest, ALandingNudgeOffsetsTheObjectButNotThePath) {
  auto o = mover({{0, 0, {}}, {0, 300, {}}}, 1);
  auto nudge = engine::Group::create();
  nudge->setPosition(3, -4);
  o->bounceObject = nudge;
  auto turn = engine::Group::create();
  turn->setRotation(30);
  o->fakeRotation = turn;
  objectWaypoints::addToObject(o);
  harness.step(10);
  auto proxy = o->waypointObject;
  // The invisible proxy travels the path, and each frame the object is placed at the proxy plus
  // the nudge, with the extra turn added to the proxy's rotation. The path itself therefore knows
  // nothing of either offset.
  EXPECT_FLOAT_EQ(o->x(), proxy->x() + 3);
  EXPECT_FLOAT_EQ(o->y(), proxy->y() - 4);
  EXPECT_FLOAT_EQ(o->rotation(), proxy->rotation() + 30);
  // One frame after the nudge returns to zero the object is back on the path, because the offset
  // is added afresh each frame and does not build up.
  nudge->setPosition(0, 0);
  harness.step(1);
  EXPECT_FLOAT_EQ(o->y(), proxy->y());
}

TEST_F(WaypointTest, TheForecastLeadsAMovingObjectByTheHerosFlightTime) {
  auto hero = LevelObject::create();
  hero->setPosition(0, 200);
  // The hero must be known before addToObject is called; an object set up earlier gets no
  // forecast, as the next test shows.
  gameVars.player = hero;
  gameVars.jumpMultiplier = 1;
  auto o = mover({{0, 0, {}}, {300, 0, {}}}, 1);
  auto still = mover({{40, 0, {}}});
  objectWaypoints::addToObject(o);
  objectWaypoints::addToObject(still);
  harness.step(1);
  EXPECT_FALSE(o->nextPos);  // first frame: no previous position
  harness.step(5);
  EXPECT_FALSE(o->nextPos);  // the hero has not launched yet

  // A jump number above 0 marks the hero as launched, and forecasts start from then on.
  hero->jumpNumber = 1;
  harness.step(30);
  // The two positions are one frame apart, which gives the object's speed in the same way as the
  // forecast gets it.
  const Point before{o->x(), o->y()};
  harness.step(1);
  const Point now{o->x(), o->y()};
  ASSERT_TRUE(o->nextPos);
  const double speed = (now.x - before.x) / 16.6666;                    // px per ms
  // The flight time is the distance to the hero at 500 px per second. With the object at 150, 0
  // the distance from 0, 200 is 250 px, so the forecast looks 500 ms ahead.
  const double flight = std::hypot(now.x - 0, now.y - 200) / 500 * 1000;  // ms at 50 x 10 x 1 px/s
  EXPECT_NEAR(o->nextPos->x, now.x + speed * flight, 0.01);
  EXPECT_NEAR(o->nextPos->y, now.y, 0.01);
  ASSERT_TRUE(still->nextPos);
  // An object at rest has no speed, so its forecast is its own position, not an empty value.
  EXPECT_EQ(*still->nextPos, (Point{40, 0}));
}

TEST_F(WaypointTest, AnObjectMadeBeforeTheHeroNeverGetsAForecast) {
  auto o = mover({{0, 0, {}}, {300, 0, {}}}, 1);
  objectWaypoints::addToObject(o);
  auto hero = LevelObject::create();
  hero->jumpNumber = 1;
  // The hero arrives only after the object was set up, and although launched it is not picked up
  // later.
  gameVars.player = hero;
  harness.step(10);
  EXPECT_FALSE(o->nextPos);
}

TEST_F(WaypointTest, StoppingRemovesProxyAndPathAndEndsTheMotion) {
  auto& layers = groups::init();
  auto o = mover({{0, 0, {}}, {100, 0, {}}}, 2);
  objectWaypoints::addToObject(o);
  auto proxy = o->waypointObject;
  ASSERT_TRUE(proxy);
  // The proxy and the path are drawn into different layers, so stopping has to clean up both.
  EXPECT_EQ(proxy->parent(), layers.background);
  EXPECT_FALSE(proxy->isVisible());
  // The path line, and two markers at each point once the sheets are loaded.
  EXPECT_EQ(layers.backgroundDetails->numChildren(), spriteManager.objectSprites ? 5 : 1);
  harness.step(10);
  const float x = o->x();

  // The hook is stored on the object and is given that same object. It must remove the proxy and
  // path, end the running leg and leave the object where it is.
  levelObject::call(o->removeVisualWaypoints, *o);
  EXPECT_EQ(proxy->parent(), nullptr);
  EXPECT_EQ(layers.backgroundDetails->numChildren(), 0);
  EXPECT_EQ(o->waypointAnimation, 0);
  EXPECT_EQ(o->waypointObject, nullptr);
  harness.runFor(1000);
  EXPECT_EQ(o->x(), x);
}

TEST_F(WaypointTest, AnObjectThatGoesAwayStopsItsMotionQuietly) {
  auto o = mover({{0, 0, {}}, {100, 0, {}}}, 4);
  objectWaypoints::addToObject(o);
  harness.step(3);
  std::weak_ptr<LevelObject> gone = o;
  // Two strong references exist, one in the fixture's list and one in o, and both must go before
  // the object can expire.
  objects.clear();
  o.reset();
  harness.runFor(1000);
  EXPECT_TRUE(gone.expired()) << "the motion holds its object weakly";
  // A frame callback that still reached for the object would show up in the log, so the log is
  // checked as well as the pointer.
  EXPECT_FALSE(harness.logContains("failed")) << "and its later frames find it gone";
}

TEST_F(WaypointTest, AFrameOfNoLengthGivesNoForecast) {
  auto hero = LevelObject::create();
  hero->jumpNumber = 1;
  gameVars.player = hero;
  gameVars.jumpMultiplier = 1;
  auto forecaster = calculateJumpPos::create();
  auto o = LevelObject::create();
  globals::dt = 0;
  EXPECT_FALSE(forecaster->doIt(*o));
  o->setPosition(10, 0);
  globals::dt = 1;
  // dt is already 1 at this second call, yet there is no forecast. It comes at the third, the
  // first one with a frame of full length behind it.
  EXPECT_FALSE(forecaster->doIt(*o)) << "no speed from a frame of no length";
  o->setPosition(20, 0);
  auto next = forecaster->doIt(*o);
  ASSERT_TRUE(next);
  // A distance divided by a frame length of 0 would give infinity, which would then spread into
  // the forecast position.
  EXPECT_TRUE(std::isfinite(next->x) && std::isfinite(next->y));
}

// Through the builder: the route starts at the record position, and an
// in-place reset carries the motion on rather than restarting it.
TEST_F(WaypointTest, TheBuilderStartsTheMotionOnce) {
  stubKind("shortPlatform");
  ObjectRecord r = record("shortPlatform", 10, 20, 0);
  // The record lists only the further point. The builder puts the record's own position and
  // rotation in front, which gives the two-point route checked below.
  r.waypoints = std::vector<Waypoint>{{110, 20, std::nullopt}};
  r.wayPointSpeed = 4;
  setLevel(1, {r});
  gameVars.unlimitedReties = true;
  auto b = generateLevel::generate(1);
  auto& o = *b->objectAtRecord(1);
  ASSERT_TRUE(o.waypoints);
  EXPECT_EQ(*o.waypoints, (std::vector<Waypoint>{{10, 20, 0}, {110, 20, std::nullopt}}));
  EXPECT_TRUE(o.hasWaypoints);
  auto proxy = o.waypointObject;
  harness.runFor(200);
  gameLogic.restart();
  double arrived = -1;
  while (arrived < 0 && harness.now() < 1000) {
    harness.step(1);
    if (o.x() == 110) arrived = harness.now();
  }
  // The same proxy after the restart means that the motion was carried on, not set up a second
  // time.
  EXPECT_EQ(o.waypointObject, proxy);
  // The leg is 100 px at speed 4, so 1500 / 4 = 375 ms. Had the restart at 200 ms begun it again,
  // the object would arrive no earlier than 575 ms.
  EXPECT_LT(arrived, 375 + 17);  // 375 ms after the build, whatever the reset did
  b->destroy();
}

}  // namespace
