// The level editor's rules apart from the screen: the snapping of the touch
// law, the link cursor and the records a save writes.
#include <gtest/gtest.h>

#include <cmath>

#include "devTools/levelEditorModel.h"
#include "levelObjects/levelObject.h"

namespace {

using namespace levelEditor;

TEST(EditorTouchLaw, ReleasesSnapAndRoundHalvesUpward) {
  struct Case {
    const char* what;
    double got, want;
  };
  // A drag counts by sensitivity / (0.1 + zoom). Places and spins snap to steps of 20: 31 is 1.55
  // steps and gives 40, -30 is -1.5 steps and gives -20. A rotation is first brought into 0 to 360
  // and then snapped to 45, so -10 is taken as 350 and ends at 360, while 360 itself is taken as
  // 0. A double tap goes to the next multiple of 45 above: -50 is taken as 310 and gives 315.
  const Case cases[] = {
      {"rotation drag of 100 at 0.3 / (0.1 + 0.5)", drag({100, 0}, {0, 0}, 0.3, 0.5).x, 50},
      {"release at 31", snapPosition({31, -29}).x, 40},
      {"release at -29", snapPosition({31, -29}).y, -20},
      {"release at -30 (half, upward)", snapPosition({-30, 10}).x, -20},
      {"spin -10", snapSpin(-10), 0},
      {"spin 31", snapSpin(31), 40},
      {"spin 10", snapSpin(10), 20},
      {"spin -30", snapSpin(-30), -20},
      {"rotation 50", snapRotation(50), 45},
      {"rotation 350 ends at 360", snapRotation(350), 360},
      {"rotation 360 comes back as 0", snapRotation(360), 0},
      {"rotation -10", snapRotation(-10), 360},
      {"double tap at 350", nextDoubleTapRotation(350), 360},
      {"double tap at 0", nextDoubleTapRotation(0), 45},
      {"double tap at 360", nextDoubleTapRotation(360), 45},
      {"double tap at -50", nextDoubleTapRotation(-50), 315},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.what;
}

TEST(EditorTouchLaw, VelocitiesTakeOneOf32DirectionsAndLengthsInStepsOf25) {
  struct Case {
    Point v;
    double length, angle;
  };
  // Directions are 11.25 degrees apart. (30, 5) is 30.4 long at 9.5 degrees, which gives 25 at
  // 11.25; (0, -40) is 1.6 length steps and gives 50.
  const Case cases[] = {
      {{30, 5}, 25, 11.25},
      {{0, -40}, 50, 270},
      {{-12, 0}, 0, 0},  // shorter than half a step: no velocity at all
      {{-100, 1}, 100, 180},
  };
  for (const auto& c : cases) {
    const Point q = quantiseVelocity(c.v);
    EXPECT_NEAR(std::hypot(q.x, q.y), c.length, 1e-9) << c.v.x << "," << c.v.y;
    // A zero velocity has no direction, so its angle is not compared.
    if (c.length > 0) {
      double a = std::atan2(q.y, q.x) * 180 / M_PI;
      // atan2 gives -180 to 180; adding 360 to the negative ones makes the upward direction 270,
      // and turns a -180 into the same 180.
      if (a < 0) a += 360;
      EXPECT_NEAR(a, c.angle, 1e-9) << c.v.x << "," << c.v.y;
    }
  }
}

// Makes one object for each flag, in the same order. Links and the cursor count from 1, so the
// flag at index 1 belongs to object 2.
std::vector<LevelObjectPtr> objects(const std::vector<bool>& linkers) {
  std::vector<LevelObjectPtr> out;
  for (bool l : linkers) {
    auto o = LevelObject::create();
    o->isLinker = l;
    out.push_back(o);
  }
  return out;
}

TEST(EditorLinks, TheCursorStepsThroughTheLinkersInOrderAndWraps) {
  auto list = objects({false, true, false, true, false});
  int cursor = 0;
  std::vector<int> seen;
  // The cursor starts at 0, before the first object, and each result is the start of the next
  // search. After 4 the search runs over the end of the list and finds 2 again.
  for (int press = 0; press < 4; ++press) seen.push_back(cursor = nextLinker(list, cursor));
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 2, 4}));

  // A flagged linker is still a linker.
  list[1]->markForDelete = true;
  EXPECT_EQ(nextLinker(list, 0), 2);

  // 99 steps at most: a linker at 110 is out of reach from the start.
  std::vector<bool> far(120, false);
  // Index 109 is object 110. From 0 the search gets no further than 99 and hands the cursor back
  // unchanged; from 20 the linker is 90 steps away.
  far[109] = true;
  auto big = objects(far);
  EXPECT_EQ(nextLinker(big, 0), 0);
  EXPECT_EQ(nextLinker(big, 20), 110);
  // An empty list also returns the cursor as it was.
  EXPECT_EQ(nextLinker({}, 0), 0);
}

// Sets only the kind, place and rotation; links, velocity, route and flags are added by the test
// where it needs them.
LevelObjectPtr placed(const char* kind, float x, float y, float rotation) {
  auto o = LevelObject::create();
  o->kind = kind;
  o->setPosition(x, y);
  o->setRotation(rotation);
  return o;
}

TEST(EditorSave, RecordsLeaveFlaggedObjectsOutAndRenumberTheLinks) {
  auto a = placed("longPlatform", 10, 20, 22.5f);
  auto b = placed("cameraWeight", 30, 40, 0);
  auto c = placed("cameraWeight", 50, 60, 90);
  auto d = placed("shortPlatform", 70, 80, 0);
  a->linkedTo = std::vector<int>{3, 2};  // 3 becomes 2, 2 goes
  c->linkedTo = std::vector<int>{1};     // stays 1
  d->linkedTo = std::vector<int>{2};     // its only link goes: none
  // Object 2 drops out, so c moves from number 3 to 2 and d from 4 to 3. Links have to follow the
  // objects to their new numbers, and links to object 2 itself disappear.
  b->markForDelete = true;
  a->linear = {25, 0};
  a->angular = -20;
  a->waypoints = std::vector<Waypoint>{{100, 0, std::nullopt}, {100, 100, 45.0}};
  a->wayPointSpeed = 3;

  const ObjectList recs = records({a, b, c, d}, false);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].kind, "longPlatform");
  EXPECT_EQ(recs[0].linkedTo, (std::vector<int>{2}));
  EXPECT_EQ(recs[1].kind, "cameraWeight");
  EXPECT_EQ(recs[1].linkedTo, (std::vector<int>{1}));
  // A link list that loses its last entry becomes no list at all, not an empty one.
  EXPECT_FALSE(recs[2].linkedTo.has_value());
  EXPECT_EQ(recs[0].rotation, 22.5) << "the records keep the editor's values";
  EXPECT_EQ(recs[0].pos, (Point{10, 20}));
  EXPECT_EQ(recs[0].velocity, (Point{25, 0}));
  EXPECT_EQ(recs[0].angularVelocity, -20);
  EXPECT_EQ(recs[0].waypoints, a->waypoints);
  EXPECT_EQ(recs[0].wayPointSpeed, 3);
  EXPECT_FALSE(recs[1].waypoints.has_value());
  EXPECT_FALSE(recs[1].wayPointSpeed.has_value()) << "no speed of its own";

  // The speed is written where the caller says the object has one, 1 included.
  const ObjectList given = records({c}, false, [](const LevelObject&) { return true; });
  EXPECT_EQ(given[0].wayPointSpeed, 1);
  // With erase set the objects are not looked at: the result is an empty level.
  EXPECT_TRUE(records({a, c}, true).empty()) << "erase";
}

}  // namespace
