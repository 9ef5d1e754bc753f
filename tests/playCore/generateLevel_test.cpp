// The level builder with stub kinds: what it builds, where it puts things,
// how it links, restarts and tears down.
#include <cmath>

#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/input/keys.h"
#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "foundation/globals.h"
#include "playCore/dataParsing.h"
#include "playCore/gamepad.h"
#include "playCore/generateLevel.h"
#include "playCoreTesting.h"

namespace {

using playCoreTesting::record;

// The kinds stubbed here are the ones several tests share. Each test adds or redefines further
// kinds through stubKind before it calls setLevel and generate, because a kind's build function
// has to be in place when the level is built.
class BuilderTest : public playCoreTesting::PlayCoreTest {
 protected:
  void SetUp() override {
    PlayCoreTest::SetUp();
    stubKind("shortPlatform");
    stubKind("longPlatform");
    stubKind("xlongPlatform");
    stubKind("endPoint1", [](LevelObject& o) {
      o.isEndPoint = true;
      o.setRotation(7);  // the rotation it is built with
    });
    stubKind("player1", [](LevelObject& o) { o.isPlayer = true; });
  }
};

TEST_F(BuilderTest, LayersHoldObjectsByTheirFlags) {
  stubKind("spikey01", [](LevelObject& o) { o.topLayer = true; });
  stubKind("spikey02", [](LevelObject& o) { o.bottomLayer = true; });
  stubKind("spikey03", [](LevelObject& o) { o.topLayer = o.bottomLayer = true; });
  // Record numbers follow the order of this list and start at 1, so spikey01 is record 1 and
  // shortPlatform is record 4. objectAtRecord counts the same way.
  setLevel(1, {record("spikey01"), record("spikey02"), record("spikey03"), record("shortPlatform")});
  auto b = generateLevel::generate(1);

  const auto& kids = b->group()->children();
  // The size is asserted, not just expected, because the lines below index kids up to 3 and would
  // read past the end of a shorter list.
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids[0], b->bottomLayer());
  EXPECT_EQ(kids[1], b->middleLayer());
  EXPECT_EQ(kids[2], b->topLayer());
  EXPECT_EQ(kids[3], b->cameraOverride());
  EXPECT_FALSE(b->cameraOverride()->isVisible());
  EXPECT_FALSE(b->cameraOverride()->isActive);
  EXPECT_EQ(gameVars.cameraOverride.lock(), b->cameraOverride());

  // Inside this lambda the int parameter hides the record() helper of the same name.
  auto layerOf = [&](int record) { return b->objectAtRecord(record)->parent(); };
  EXPECT_EQ(layerOf(1), b->topLayer());
  EXPECT_EQ(layerOf(2), b->bottomLayer());
  EXPECT_EQ(layerOf(3), b->topLayer());  // both flags: top wins
  EXPECT_EQ(layerOf(4), b->middleLayer());
  for (const auto& o : b->objects()) EXPECT_EQ(o->group.lock(), b->group());
  EXPECT_EQ(gameVars.generatedLevel, 1);
}

TEST_F(BuilderTest, ALevelOverTheSizeBoundsBuildsNothingAndSaysWhy) {
  // Each object on a spot of its own, 201 px from the next.
  auto spread = [](size_t n) {
    ObjectList level;
    // Fills rows of 20: i = 45 gives column 45 % 20 = 5 and row 45 / 20 = 2, so the record stands
    // at (1005, 402). The row relies on integer division before the cast to double.
    for (size_t i = 0; i < n; ++i) level.push_back(record("shortPlatform", 201.0 * double(i % 20), 201.0 * double(i / 20)));
    return level;
  };
  ObjectRecord mover = record("shortPlatform");
  // One waypoint over the bound. The level that uses this record has only two records, so the
  // object count cannot be what refuses it.
  mover.waypoints = std::vector<Waypoint>(dataParsing::kMaxWaypointsPerObject + 1);
  ObjectList piled = spread(10);
  // The pile itself is exactly kMaxObjectsAtOneSpot records. The third record of the spread stands
  // at (402, 0), just 30 px from the pile, and supplies the one too many.
  piled.insert(piled.end(), dataParsing::kMaxObjectsAtOneSpot, record("longPlatform", 402, 30));
  ObjectList bigShapes = spread(3);
  // This pile lies 5000 px below the spread, so no neighbour adds to it and its count is exactly
  // the constant. The level is still expected to be refused.
  bigShapes.insert(bigShapes.end(), dataParsing::kMaxObjectsAtOneSpot, record("bigShape02", 0, 5000));
  for (const ObjectList& level : {spread(dataParsing::kMaxObjectsPerLevel + 1), ObjectList{record("player1"), mover},
                                  piled, bigShapes}) {
    setLevel(1, level);
    // Each pass builds level 1 again and logs the same message. Without clearing, the second pass
    // would count 2 instead of 1.
    harness.clearLog();
    auto b = generateLevel::generate(1);
    EXPECT_TRUE(gameVars.levelObjects.empty());
    EXPECT_EQ(harness.logCount("level 1 is too large"), 1);
    b->destroy();
  }
  // Exactly at the object bound and with every record on its own spot, so neither of the other two
  // bounds comes into play.
  setLevel(1, spread(dataParsing::kMaxObjectsPerLevel));
  auto b = generateLevel::generate(1);
  EXPECT_EQ(gameVars.levelObjects.size(), dataParsing::kMaxObjectsPerLevel) << "the bound itself is fine";
  b->destroy();
}

// Records that build nothing leave no place in levelObjects, but links name
// record positions and still reach the object they were authored for.
TEST_F(BuilderTest, SkippedRecordsNeitherTakeAPlaceNorShiftLinks) {
  ObjectRecord first = record("shortPlatform");
  first.linkedTo = std::vector<int>{3, 2, 9};
  // Five records give three objects. Places 0, 1 and 2 in levelObjects then carry the record
  // numbers 1, 3 and 5 as their index, which is why place and index must not be mixed up.
  setLevel(1, {first, record("bumper"), record("longPlatform"), record("sign"), record("xlongPlatform")});
  objectData::data["sign"].build = nullptr;  // a kind with no build

  auto b = generateLevel::generate(1);
  ASSERT_EQ(gameVars.levelObjects.size(), 3u);
  EXPECT_EQ(gameVars.levelObjects[1]->kind, "longPlatform");
  EXPECT_EQ(gameVars.levelObjects[1]->index, 3);
  EXPECT_EQ(gameVars.levelObjects[2]->index, 5);
  EXPECT_EQ(b->objectAtRecord(2), nullptr);

  auto& lander = *gameVars.levelObjects[0];
  levelObject::call(lander.onLandLinked, lander, lander);
  // Record 3 (list position 2) is triggered; record 2 built nothing and 9 does not exist.
  EXPECT_EQ(calls["longPlatform"].count("trigger"), 1);
  // The third object built is xlongPlatform, so a link to 3 that was read as a place among the
  // built objects would trigger it. The zero here tells the two readings apart.
  EXPECT_EQ(calls["xlongPlatform"].count("trigger"), 0);
}

TEST_F(BuilderTest, PlacingFollowsTheRecordUnlessForced) {
  stubKind("spikey01", [](LevelObject& o) { o.forcePos = Point{5, 6}; });
  stubKind("spikey02", [](LevelObject& o) {
    o.forcePos = Point{5, 6};
    o.forcedStartPoint = Point{-7, -8};
  });
  // The three numbers are x, y and rotation. They all differ, as do the speed and velocity values
  // below, so a mix-up between fields shows up in the checks.
  ObjectRecord moving = record("shortPlatform", 10, 20, 30);
  moving.wayPointSpeed = 3;
  moving.velocity = {4, 5};
  moving.angularVelocity = 6;
  // Both forced kinds are recorded at (100, 100), a position neither may end up at.
  setLevel(1, {moving, record("spikey01", 100, 100), record("spikey02", 100, 100)});
  auto b = generateLevel::generate(1);

  auto& p = *b->objectAtRecord(1);
  EXPECT_EQ(p.x(), 10);
  EXPECT_EQ(p.y(), 20);
  EXPECT_EQ(p.rotation(), 30);
  EXPECT_EQ(p.index, 1);
  EXPECT_EQ(p.wayPointSpeed, 3);
  EXPECT_EQ(p.linear, (Point{4, 5}));
  EXPECT_EQ(p.angular, 6);
  EXPECT_EQ(b->objectAtRecord(2)->x(), 5);
  EXPECT_EQ(b->objectAtRecord(2)->y(), 6);
  EXPECT_EQ(b->objectAtRecord(3)->x(), -7);  // forcedStartPoint wins over forcePos
  EXPECT_EQ(b->objectAtRecord(3)->y(), -8);
  EXPECT_EQ(b->objectAtRecord(3)->wayPointSpeed, 1);  // none in the record
}

TEST_F(BuilderTest, AHeroFacesAlongItsStartVelocity) {
  struct Case {
    Point velocity;
    float rotation;
  };
  // Rotation 0 points up and y grows downwards, so {0, -50} is a hero moving up. That case is
  // expected as 360, not 0. A hero without velocity faces right, at 90.
  const Case cases[] = {{{0, 0}, 90}, {{0, -50}, 360}, {{50, 0}, 90}, {{0, 50}, 180}};
  for (const auto& c : cases) {
    // The record's own rotation of 33 matches none of the expected results, so it would be noticed
    // if it were used for a hero.
    ObjectRecord hero = record("player1", 1, 2, 33);
    hero.velocity = c.velocity;
    setLevel(1, {hero, record("shortPlatform")});
    auto b = generateLevel::generate(1);
    auto& h = *b->objectAtRecord(1);
    EXPECT_FLOAT_EQ(h.rotation(), c.rotation) << c.velocity.x << "," << c.velocity.y;
    // Must hold before the dereference below, and for the standing hero too: a velocity of {0, 0}
    // is still stored as a start velocity.
    ASSERT_TRUE(h.startVelocity);
    EXPECT_EQ(*h.startVelocity, c.velocity);
    EXPECT_EQ(h.linear, c.velocity);
    // Brought to the front of its layer at the reset's placing.
    harness.step(2);
    // The platform is the later record and shares the middle layer, so it would be the last child
    // if the hero were not moved. The last child is drawn on top.
    EXPECT_EQ(h.parent()->children().back().get(), &h);
    b->destroy();
  }
}

TEST_F(BuilderTest, AnEndPointKeepsItsBuiltRotationInPlay) {
  setLevel(1, {record("endPoint1", 0, 0, 45), record("endPoint1", 50, 0, 10)});
  auto play = generateLevel::generate(1);
  EXPECT_EQ(play->objectAtRecord(1)->rotation(), 7);
  // In play the record's rotation is not lost: it goes to facing, while the object itself stays at
  // the 7 set by the stub's build.
  EXPECT_EQ(play->objectAtRecord(1)->facing, 45);
  EXPECT_EQ(gameVars.endPoint.lock(), play->objectAtRecord(2));  // the last one placed
  play->destroy();

  // The second argument builds the level for the editor, where the record's rotation is applied to
  // the end point itself.
  auto editor = generateLevel::generate(1, true);
  EXPECT_EQ(editor->objectAtRecord(1)->rotation(), 45);
}

TEST_F(BuilderTest, MirroringTurnsRotationsAndPositions) {
  struct Case {
    Point flip;
    float rotation;
    Point pos;
  };
  // Worked from a rotation of 30: flipping x negates it to -30, flipping y gives 180 - 30 = 150,
  // and flipping both negates that to -150. The comparison is on the plain number, so 210 would
  // fail although it is the same direction.
  const Case cases[] = {{{-1, 1}, -30, {-10, 20}}, {{1, -1}, 150, {10, -20}}, {{-1, -1}, -150, {-10, -20}}};
  for (const auto& c : cases) {
    gameVars.runCount = 2;
    // flippage is keyed by run, so the key has to equal the runCount set above for the flip to
    // apply.
    gameVars.flippage = {{2, c.flip}};
    setLevel(1, {record("shortPlatform", 10, 20, 30)});
    auto b = generateLevel::generate(1);
    auto& o = *b->objectAtRecord(1);
    EXPECT_FLOAT_EQ(o.rotation(), c.rotation) << c.flip.x << "," << c.flip.y;
    EXPECT_EQ(o.x(), c.pos.x);
    EXPECT_EQ(o.y(), c.pos.y);
    b->destroy();
  }
  // Level tests are never mirrored.
  gameVars.isTestingLevel = true;
  // runCount and flippage still hold the last case, {-1, -1}, so a rotation of 30 can only come
  // from the level-test flag switching mirroring off.
  auto b = generateLevel::generate(1);
  EXPECT_EQ(b->objectAtRecord(1)->rotation(), 30);
}

TEST_F(BuilderTest, TheFirstResetInitsAfterTenMsAndPlacesAgainTenMsLater) {
  setLevel(1, {record("shortPlatform", 10, 20), record("longPlatform")});
  auto b = generateLevel::generate(1);
  auto& p = *b->objectAtRecord(1);
  int placed = 0;
  // Copied before the hook is replaced, since the wrapper has to call the original. The wrapper is
  // installed after generate, so the placing done while building is not counted.
  auto place = p.resetPosition;
  p.resetPosition = [&placed, place](LevelObject& o) {
    ++placed;
    place(o);
  };
  p.setPosition(99, 99);  // moved by play before the reset steps run

  EXPECT_EQ(calls["shortPlatform"].count("init"), 0);
  harness.step(1);  // 16.7 ms: the 10 ms step
  EXPECT_EQ(calls["shortPlatform"].count("init"), 1);
  EXPECT_EQ(calls["longPlatform"].count("init"), 1);
  // The second delay starts when init has run, not when the level is built, so it cannot expire in
  // the same frame. Init and placing take one frame each.
  EXPECT_EQ(placed, 0);
  harness.step(1);  // 10 ms after init
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(p.x(), 10);
  // Ten more frames show that neither step repeats.
  harness.step(10);
  EXPECT_EQ(calls["shortPlatform"].count("init"), 1);
  EXPECT_EQ(placed, 1);
}

TEST_F(BuilderTest, RestartWithoutRetriesHandsOverToRetryRun) {
  setLevel(1, {record("shortPlatform")});
  int retryRun = 0, death = 0;
  gameLogic.retryRun = [&] { ++retryRun; };
  gameLogic.death = [&] { ++death; };
  auto b = generateLevel::generate(1);
  harness.step(3);
  // restart is a hook the level installs. Calling it while empty would throw, so the test stops
  // here if it is missing.
  ASSERT_TRUE(gameLogic.restart);
  EXPECT_TRUE(gameVars.canRestart);

  gameLogic.restart();
  EXPECT_EQ(retryRun, 1);
  EXPECT_EQ(gameVars.retries, -1);
  // death belongs to the in-place restart. When the run is handed over to retryRun it is not
  // called.
  EXPECT_EQ(death, 0);
  EXPECT_FALSE(gameVars.canRestart);
  gameLogic.restart();  // a second restart of the same level does nothing
  EXPECT_EQ(retryRun, 1);
  // The first restart cleared canRestart, so the second returns without taking another retry: the
  // count stays at -1 and does not drop to -2.
  EXPECT_EQ(gameVars.retries, -1);
  harness.step(3);
  EXPECT_EQ(calls["shortPlatform"].count("init"), 1);  // only the build's own reset
}

// Records the order of the calls and drops the value given to setClock, so tests can compare the
// whole sequence a restart sends to the clock.
class TestClock : public Stopwatch {
 public:
  std::vector<std::string> calls;
  void init() override { calls.push_back("init"); }
  void start() override { calls.push_back("start"); }
  void pause() override { calls.push_back("pause"); }
  void setClock(double) override { calls.push_back("setClock"); }
};

TEST_F(BuilderTest, AnInPlaceRestartResetsEveryObjectOnTheSchedule) {
  setLevel(1, {record("shortPlatform", 10, 20)});
  // With unlimited retries the restart stays in the level and leaves the count at 0, where the
  // test above ends at -1 and leaves the level.
  gameVars.unlimitedReties = true;
  gameVars.isTestingLevel = true;
  auto clock = std::make_shared<TestClock>();
  gameLogic.stopwatch = clock;
  int death = 0, retried = 0;
  gameLogic.death = [&] { ++death; };
  auto b = generateLevel::generate(1);
  b->onRetry = [&] { ++retried; };
  harness.step(3);
  // Forgets the init from the build's own reset, so the count of 1 below belongs to the restart
  // alone.
  calls.clear();
  gameVars.playersHome = 1;
  gameVars.activePlayer = 2;
  gameVars.dead = true;
  // Moved away from the record's x of 10, so the frame in which the object is placed again can be
  // seen.
  b->objectAtRecord(1)->setPosition(0, 0);

  gameLogic.restart();
  EXPECT_EQ(death, 1);  // at once
  EXPECT_EQ(retried, 1);
  EXPECT_EQ(clock->calls, (std::vector<std::string>{"init", "start"}));
  EXPECT_EQ(gameVars.retries, 0);
  EXPECT_EQ(gameVars.playersHome, 0);
  EXPECT_EQ(gameVars.activePlayer, 1);
  EXPECT_FALSE(gameVars.dead);
  EXPECT_EQ(b->objectAtRecord(1)->x(), 0);
  // The hooks, the clock and the counters change inside restart itself, but the objects follow the
  // two-step schedule of the first reset: init in this frame, placing in the next.
  harness.step(1);
  EXPECT_EQ(calls["shortPlatform"].count("init"), 1);
  EXPECT_EQ(b->objectAtRecord(1)->x(), 0);
  harness.step(1);
  EXPECT_EQ(b->objectAtRecord(1)->x(), 10);
}

TEST_F(BuilderTest, AWonLevelCannotRestartButAForcedResetCancelsTheLevelEnd) {
  setLevel(1, {record("shortPlatform")});
  int retryRun = 0;
  gameLogic.retryRun = [&] { ++retryRun; };
  auto b = generateLevel::generate(1);
  gameVars.canRestart = false;  // what the level end does when the level is won
  bool advanced = false;
  gameLogic.levelEndTimer = engine::timers::performWithDelay(700, [&] { advanced = true; });

  gameLogic.restart();
  EXPECT_EQ(retryRun, 0);
  // A refused restart must leave the pending level end alone, otherwise a won level would never
  // advance.
  EXPECT_TRUE(engine::timers::exists(gameLogic.levelEndTimer));

  // The forced reset goes ahead although canRestart is false. It cancels the timer and also zeroes
  // the stored handle.
  b->reset(true);
  EXPECT_EQ(gameLogic.levelEndTimer, 0);
  // 800 ms is past the timer's 700, so it would have fired by now had only the handle been
  // cleared.
  harness.runFor(800);
  EXPECT_FALSE(advanced);
}

TEST_F(BuilderTest, TeardownRunsTheObjectsHooksAndEmptiesTheLevel) {
  setLevel(1, {record("shortPlatform"), record("longPlatform")});
  auto layers = groups::init();
  auto b = generateLevel::generate(1);
  b->setGroup(layers.background);
  auto oldDetails = layers.backgroundDetails;
  // Held here so the object outlives the level and its parent can still be checked after the
  // teardown.
  auto platform = b->objectAtRecord(1);

  b->destroy();
  // Waypoints are switched off before the object is destroyed. There is no init in the list
  // because no frame has run since the build.
  EXPECT_EQ(calls["shortPlatform"].events, (std::vector<std::string>{"waypointsOff", "destroy"}));
  EXPECT_TRUE(gameVars.levelObjects.empty());
  EXPECT_EQ(gameVars.cameraOverride.lock(), nullptr);
  EXPECT_EQ(platform->parent(), nullptr);
  EXPECT_NE(groups::get().backgroundDetails, oldDetails);
  EXPECT_EQ(groups::get().backgroundDetails->parent(), groups::get().backgroundDetailsOuter);

  // Nothing of the level acts any more: the pending reset steps, the
  // restart hook and a second teardown.
  harness.step(3);
  EXPECT_EQ(calls["shortPlatform"].count("init"), 0);
  // Lifts the retry limit, so that running out of retries is not what keeps the restart below from
  // acting.
  gameVars.unlimitedReties = true;
  gameLogic.restart();
  b->reset(true);
  b->destroy();
  EXPECT_EQ(calls["shortPlatform"].count("destroy"), 1);
}

TEST_F(BuilderTest, TheLevelRemembersWhetherItsPickupWasTaken) {
  stubKind("gameboy");
  setLevel(1, {record("gameboy")});
  setLevel(2, {record("shortPlatform")});
  gameVars.gotGameboy = 0;
  auto b = generateLevel::generate(1);
  EXPECT_EQ(gameVars.levelHasGameboy, 0);
  b->destroy();
  generateLevel::generate(2);
  EXPECT_FALSE(gameVars.levelHasGameboy);
}

// The index and the position come with the reset. An object built without it stays at 0 although
// its record says 10, but it is already in its layer.
TEST_F(BuilderTest, WithoutResetObjectsAreBuiltAndLayeredOnly) {
  setLevel(1, {record("shortPlatform", 10, 20, 30)});
  auto b = generateLevel::generate(1, false, true, true);
  auto& o = *b->objectAtRecord(1);
  EXPECT_EQ(o.x(), 0);
  EXPECT_EQ(o.index, 0);
  EXPECT_EQ(o.parent(), b->middleLayer());
  harness.step(3);
  EXPECT_EQ(calls["shortPlatform"].count("init"), 0);
}

TEST_F(BuilderTest, ALevelThatDoesNotExistBuildsEmpty) {
  setLevel(1, {record("shortPlatform")});
  auto b = generateLevel::generate(7);
  EXPECT_TRUE(b->objects().empty());
  EXPECT_TRUE(harness.logContains("there is no level 7"));
  gameVars.testingLevel = 1;
  // Without a level number, generate takes the one in gameVars.testingLevel.
  auto t = generateLevel::generate();
  EXPECT_EQ(t->level(), 1);
  EXPECT_EQ(t->objects().size(), 1u);
}

TEST_F(BuilderTest, RestartInputsRestartOutsideLevelTests) {
  setLevel(1, {record("shortPlatform")});
  int retryRun = 0;
  gameLogic.retryRun = [&] { ++retryRun; };
  globals::Platform.simulator = true;
  auto b = generateLevel::generate(1);
  auto pad = harness.connectController();
  auto layer = gamepad::create();
  // In a level test both the button and the key are ignored. The same two inputs are repeated
  // below with the flag off.
  gameVars.isTestingLevel = true;
  harness.pressButton("button11", pad);
  harness.pressKey("s");
  EXPECT_EQ(retryRun, 0);
  gameVars.isTestingLevel = false;
  harness.pressButton("button11", pad);
  EXPECT_EQ(retryRun, 1);
  // The restart by button cleared canRestart, so it has to be set again before the key can have an
  // effect.
  gameVars.canRestart = true;
  harness.pressKey("s");
  EXPECT_EQ(retryRun, 2);
  b->destroy();
  // Allowed again on purpose: the only thing left to stop this press is that the level has been
  // destroyed.
  gameVars.canRestart = true;
  harness.pressButton("button11", pad);
  EXPECT_EQ(retryRun, 2);
  layer->destroy();
  // A global that outlives the test, so it is put back by hand. The checks above are all EXPECTs,
  // which do not leave the function, so this line is reached even when one fails.
  globals::Platform.simulator = false;
}

TEST_F(BuilderTest, TheEditorMakesSensorsThatStandStillAndCanBePicked) {
  engine::physics::start();
  stubKind("shortPlatform", [](LevelObject& o) {
    engine::display::newRect(o.self(), 0, 0, 60, 20);
    // A plain dynamic body, not a sensor. The editor build is what turns it into one and stops it,
    // as checked below.
    engine::physics::addBody(o.self(), engine::physics::BodyType::dynamicBody);
  });
  ObjectRecord moving = record("shortPlatform", 100, 100);
  moving.velocity = {30, 0};
  moving.waypoints = std::vector<Waypoint>{{200, 100, std::nullopt}, {200, 200, 90}};
  setLevel(1, {record("shortPlatform", 40, 40), moving});
  auto b = generateLevel::generate(1, true);
  b->setGroup(engine::stage());
  auto& o = *b->objectAtRecord(2);
  EXPECT_TRUE(o.isSensor());
  EXPECT_EQ(o.linearVelocity(), (Point{0, 0}));
  // The record's velocity is kept in linear while the body's own velocity is zero, so the editor
  // still has the value without the object moving.
  EXPECT_EQ(o.linear, (Point{30, 0}));
  ASSERT_TRUE(o.waypoints);
  EXPECT_EQ(o.waypoints->size(), 2u);  // the record's points only
  EXPECT_FALSE(o.hasWaypoints);
  // Half a second at the recorded velocity of 30 would carry the object far beyond the 0.01
  // tolerance.
  harness.runFor(500);
  EXPECT_NEAR(o.x(), 100, 0.01);

  int selected = 0;
  gameVars.afterSelect = [&] { ++selected; };
  harness.touch(engine::TouchPhase::began, 100, 100);
  harness.touch(engine::TouchPhase::ended, 100, 100);
  EXPECT_EQ(selected, 0);  // picking is off
  gameVars.levelEditorSelectObject = true;
  // The object is 60 by 20 around (100, 100), so it covers x 70 to 130 and y 90 to 110, and a
  // touch at (105, 102) is well inside.
  harness.touch(engine::TouchPhase::began, 105, 102);
  harness.touch(engine::TouchPhase::ended, 105, 102);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(gameVars.activeObject, 2);
  EXPECT_EQ(gameVars.activeWaypoint, 0);
  b->destroy();
}

}  // namespace
