// The camera markers, the clock timer and the torch: what they write into
// the camera's requests, when the clock is ever seen, and how the torch's
// overlay darkens the screen around the cone.
#include <gtest/gtest.h>

#include <cmath>

#include "levelObjects/cameraWeight.h"
#include "levelObjects/clockTimer.h"
#include "levelObjects/kinds.h"
#include "levelObjects/torch.h"
#include "playCore/camera.h"
#include "playCore/controller.h"
#include "playCore/generateLevel.h"
#include "playCore/levelData.h"
#include "playCore/objectData.h"
#include "kindsFixture.h"

namespace {

using kindsTesting::KindsTest;

// Builds markers straight from the table of kinds, fires their hooks by hand and compares what
// they leave in gameVars. The weights write when their landing event is triggered, the fixed
// cameras and the torch when their init runs. Since those requests are shared state, the order of
// the calls decides which object wins. BuiltMarkers goes through the level builder instead, to
// cover links and start points, and Torch adds the geometry needed to test the two dark shades.
class Markers : public KindsTest {
 protected:
  LevelObjectPtr make(const std::string& kind, double x = 0, double y = 0) {
    return place(levelObjects::builds().at(kind)(nullptr), x, y);
  }
  void TearDown() override {
    // The stick's angle is a global that the base fixture does not reset, so a value left here
    // would steer the torch of the next test.
    controller::angle.reset();
    KindsTest::TearDown();
  }
};

TEST_F(Markers, AWeightWritesTheSpotItHasWhenTriggered) {
  const struct {
    const char* kind;
    double scale;
  } cases[] = {{"cameraWeight", 1}, {"cameraWeight50", 0.5}, {"cameraWeight25", 0.25}, {"cameraWeight12", 0.125}};
  for (const auto& c : cases) {
    // Cleared each round, so that a request left by the kind before can't pass for this one's.
    gameVars.cameraWeight.reset();
    gameVars.cameraWeightScale.reset();
    auto w = make(c.kind, 100, 50);
    EXPECT_TRUE(w->isLinker && w->noWarp) << c.kind;
    EXPECT_FALSE(w->isVisible()) << "seen only in the editor";
    ASSERT_TRUE(w->hasBody());
    EXPECT_TRUE(w->isSensor());
    // Building and placing the weight writes no request that is checked here; the landing event
    // does, with the position at that moment.
    levelObject::call(w->triggerLandingEvent, *w);
    ASSERT_TRUE(gameVars.cameraWeight) << c.kind;
    EXPECT_EQ(gameVars.cameraWeight->x, 100);
    EXPECT_EQ(gameVars.cameraWeight->y, 50);
    EXPECT_EQ(gameVars.cameraWeightScale, c.scale) << c.kind;
    // A moving weight: the request keeps the landing's spot.
    w->setPosition(300, -20);
    EXPECT_EQ(gameVars.cameraWeight->x, 100);
    levelObject::call(w->triggerLandingEvent, *w);
    EXPECT_EQ(gameVars.cameraWeight->x, 300) << "landing again sets it again";
    EXPECT_EQ(gameVars.cameraWeight->y, -20);
  }
  // Set before the marker is built, as its visibility is read straight after building, with no
  // frame in between.
  gameVars.gamemode = "editor";
  auto shown = make("cameraWeight");
  EXPECT_TRUE(shown->isVisible());
}

TEST_F(Markers, TheLaterFixedCameraWinsAndTheirNamesAreNotTheirZooms) {
  const struct {
    const char* kind;
    double scale;
  } cases[] = {{"fixedCamera100", 0.5}, {"fixedCamera50", 0.45}, {"fixedCamera25", 0.4}};
  for (const auto& c : cases) {
    auto f = make(c.kind, 10, 20);
    levelObject::call(f->init, *f);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->noWarp);
    // The scales run 0.5, 0.45, 0.4 for the names 100, 50, 25, so a scale can't be worked out from
    // the number in the name.
    EXPECT_EQ(gameVars.fixedCameraScale, c.scale) << c.kind;
  }
  auto first = make("fixedCamera25", -50, 0), second = make("fixedCamera100", 70, 30);
  // Both write the same two requests. The second init replaces the spot (-50, 0) and the scale 0.4
  // together, leaving no mix of the two cameras.
  for (auto& f : {first, second}) levelObject::call(f->init, *f);
  ASSERT_TRUE(gameVars.fixedCamera);
  EXPECT_EQ(gameVars.fixedCamera->x, 70);
  EXPECT_EQ(gameVars.fixedCamera->y, 30);
  EXPECT_EQ(gameVars.fixedCameraScale, 0.5);
}

TEST_F(Markers, TheTrackerIsHiddenAndStartsOffToTheLeft) {
  auto t = make("cameraTracker", 400, 400);
  EXPECT_TRUE(t->isCameraTracker);
  EXPECT_FALSE(t->isVisible());
  // The start point is a value of its own, unaffected by the (400, 400) the tracker was placed at.
  ASSERT_TRUE(t->forcedStartPoint);
  EXPECT_EQ(t->forcedStartPoint->x, -100);
  EXPECT_EQ(t->forcedStartPoint->y, 0);
}

TEST_F(Markers, TheClockIsSeenOnlyInAHardcoreRunAndOnlyOnce) {
  for (const char* mode : {"play", "editor"}) {
    gameVars.gamemode = mode;
    for (const char* kind : {"clockTimerDown", "clockTimerUp"}) {
      auto c = make(kind);
      EXPECT_TRUE(c->bottomLayer);
      // Outside a hardcore run the hook is absent altogether, so a jump has nothing to call and
      // the clock stays hidden.
      EXPECT_FALSE(c->onPlayerJump) << kind << " in " << mode;
      EXPECT_FALSE(c->isVisible());
    }
  }
  gameVars.gamemode = "play";
  // Must be set before the clock is built, because the jump hook is expected on it right after
  // building.
  gameVars.hardcoreMode = true;
  auto c = make("clockTimerDown");
  ASSERT_TRUE(c->onPlayerJump);
  EXPECT_FALSE(c->isVisible());
  c->onPlayerJump(*c, false);
  harness.runFor(30);
  EXPECT_FALSE(c->isVisible()) << "it waits 50 ms";
  // -1 stands for not seen yet; were the clock never to show, the lower bounds below would fail.
  double firstSeen = -1, lastSeen = -1;
  // Taken after the 30 ms already run, so the bounds below count from here and not from the jump.
  const double start = harness.now();
  while (harness.now() - start < 1500) {
    harness.step();
    if (c->isVisible()) {
      if (firstSeen < 0) firstSeen = harness.now() - start;
      lastSeen = harness.now() - start;
    }
  }
  EXPECT_GE(firstSeen, 50);
  EXPECT_LE(firstSeen, 150);
  // lastSeen is overwritten on every visible frame, so it ends as the time of the last one. The
  // loop runs on to 1500 ms, well past the upper bound of 1150, to catch a clock that stays.
  EXPECT_GT(lastSeen, 900);
  EXPECT_LE(lastSeen, 1150);
  EXPECT_FALSE(c->isVisible()) << "hidden for good";
  // The second jump must leave the clock faded out at alpha 0.01 instead of starting another
  // showing.
  c->onPlayerJump(*c, false);
  EXPECT_FLOAT_EQ(c->alpha(), 0.01f);
}

// Through the level builder: its placing and its landing links.
class BuiltMarkers : public kindsTesting::BuiltLevel<Markers> {
 protected:
  // Hides the base fixture's level(), so the tests here get the extra frames without asking;
  // positions read before them would not be the final ones.
  void level(ObjectList objects) {
    BuiltLevel::level(std::move(objects));
    harness.step(3);  // the first init and placing
  }
};

TEST_F(BuiltMarkers, ALandingOnALinkingObjectAimsTheCameraAtTheWeight) {
  // Links count from 1: the platform's link 2 is the second record, the weight, found below as
  // levelObjects[1].
  level({at("shortPlatform", 0, 0, std::vector<int>{2}), at("cameraWeight25", 200, -40), at("cameraTracker", 300, 300),
         at("cameraTracker", 50, 50)});
  // An assert, not an expect, because the lines below index up to 3.
  ASSERT_EQ(gameVars.levelObjects.size(), 4u);
  auto platform = gameVars.levelObjects[0];
  auto weight = gameVars.levelObjects[1];
  for (int i : {2, 3}) {
    EXPECT_EQ(gameVars.levelObjects[size_t(i)]->x(), -100) << "the tracker starts at (-100, 0)";
    EXPECT_EQ(gameVars.levelObjects[size_t(i)]->y(), 0);
  }
  auto hero = makeHero();
  // Building the level must not aim the camera by itself; otherwise the check after the landing
  // would prove nothing.
  EXPECT_FALSE(gameVars.cameraWeight);
  weight->setPosition(230, -10);  // it has moved since the build
  // The hook on the platform is what reaches the linked weight, so this covers the builder's
  // wiring as well as the weight.
  levelObject::call(platform->onLandLinked, *platform, *hero);
  ASSERT_TRUE(gameVars.cameraWeight);
  EXPECT_EQ(gameVars.cameraWeight->x, 230);
  EXPECT_EQ(gameVars.cameraWeight->y, -10);
  EXPECT_EQ(gameVars.cameraWeightScale, 0.25);

  auto cam = camera::create();
  cam->init();
  harness.step(2);
  EXPECT_EQ(cam->followed(), gameVars.levelObjects[2]) << "of two trackers, the first";
  cam->destroy();
}

// ---- the torch ------------------------------------------------------------------------------------

class Torch : public Markers {
 protected:
  // The cast is unchecked and holds because the kind built here is the torch.
  torch::TorchPtr makeTorch() { return std::static_pointer_cast<torch::Torch>(make("torch")); }
  static bool inside(const engine::display::PolygonShapePtr& shade, double x, double y) {
    // Into the shade's frame: about its apex, turned back by its angle.
    const double a = -shade->rotation() * M_PI / 180, dx = x - shade->x(), dy = y - shade->y();
    // With the shade turned by 90, a point 10 below the apex has dx = 0, dy = 10 and a = -90
    // degrees, which gives (10, 0): on the shade's own axis, which points along +x.
    return shade->hitTestLocal(float(dx * std::cos(a) - dy * std::sin(a)), float(dx * std::sin(a) + dy * std::cos(a)));
  }
  // Degrees between the cone's axis and the line from the apex to the point, from 0 to 180. For an
  // axis of -135 and a point at 170 the difference is 305, which wraps to -55 and gives 55.
  static double offAxis(double angle, double x, double y, Point apex) {
    double d = std::atan2(y - apex.y, x - apex.x) * 180 / M_PI - angle;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return std::abs(d);
  }
};

TEST_F(Torch, TheScreenIsDarkUntilTheConeIsLitAndADeathFlashesWhite) {
  auto hero = makeHero();
  auto t = makeTorch();
  levelObject::call(t->init, *t);
  EXPECT_EQ(gameVars.torch.lock(), t);
  EXPECT_FALSE(t->marker->isVisible());
  EXPECT_TRUE(t->cover->isVisible());
  EXPECT_FALSE(t->wide->isVisible() || t->narrow->isVisible() || t->glow[0]->isVisible());
  // A death before the cone is lit.
  levelObject::call(t->turnOff, *t);
  EXPECT_TRUE(t->cover->isVisible());
  EXPECT_EQ(t->cover->fillColor().r, 1);
  EXPECT_FLOAT_EQ(t->cover->fillColor().a, 0.8f);
  // 20 ms falls inside the flash and the next 40 ms bring it to 60, past its end, so neither check
  // sits on the edge.
  harness.runFor(20);
  EXPECT_EQ(t->cover->fillColor().r, 1) << "white for about 40 ms";
  harness.runFor(40);
  // The cover must go back to opaque black and stay shown, since the cone has still not been lit.
  EXPECT_EQ(t->cover->fillColor().r, 0);
  EXPECT_EQ(t->cover->fillColor().a, 1);
  EXPECT_TRUE(t->cover->isVisible());

  levelObject::call(t->turnOn, *t);
  EXPECT_FALSE(t->cover->isVisible());
  EXPECT_TRUE(t->wide->isVisible() && t->narrow->isVisible());
  levelObject::call(t->destroy, *t);
  // t still owns the torch here, so the weak pointer is empty because destroy cleared it, not
  // because the object died.
  EXPECT_TRUE(gameVars.torch.expired());
}

TEST_F(Torch, TheNarrowWedgeLeadsTheWideOneAndTheConeReturnsToTheFacing) {
  auto hero = makeHero();
  // A hero rotation of 90 matches a cone angle of 0, which is why the cone is expected back at 0
  // at the end.
  hero->setRotation(90);  // facing right
  auto t = makeTorch();
  levelObject::call(t->init, *t);
  controller::angle = 0;
  levelObject::call(t->turnOn, *t);
  harness.step();
  EXPECT_NEAR(t->wide->rotation(), 0, 0.01);
  // The apex is the hero's spot on the screen.
  const auto c = hero->localToContent(0, 0);
  // Hero and overlay have different parents, so the spot goes through content coordinates to be
  // compared with the wedges.
  const auto l = t->overlay->contentToLocal(c.x, c.y);
  EXPECT_NEAR(t->wide->x(), l.x, 0.01);
  EXPECT_NEAR(t->narrow->y(), l.y, 0.01);

  controller::angle = 90;
  int leads = 0;
  for (int i = 0; i < 20; ++i) {
    harness.step();
    // The margin of one degree keeps tiny differences from counting as a lead once both have
    // nearly arrived.
    if (t->narrow->rotation() > t->wide->rotation() + 1) ++leads;
  }
  EXPECT_GE(leads, 5) << "the narrow wedge follows more closely";
  EXPECT_NEAR(t->narrow->rotation(), 90, 1);
  // With no stick angle the cone turns to the hero's facing; 60 frames give the slower wide wedge
  // time to settle.
  controller::angle.reset();
  harness.step(60);
  EXPECT_NEAR(t->wide->rotation(), 0, 1) << "back to the hero's facing";
  EXPECT_NEAR(t->narrow->rotation(), 0, 1);
}

TEST_F(Torch, OnlyTheTorchWhoseInitRanLastAnswers) {
  makeHero();
  auto a = makeTorch(), b = makeTorch();
  // b goes first although a was built first, so neither the build order nor the first init can
  // explain the result.
  levelObject::call(b->init, *b);
  levelObject::call(a->init, *a);
  EXPECT_EQ(gameVars.torch.lock(), a);
}

TEST_F(Torch, EveryPointOutsideTheWideWedgeIsDarkAndNoneInsideTheNarrowOne) {
  makeHero();
  const struct {
    double w, h;
  } screens[] = {{320, 480}, {320, 568}, {854, 480}};
  for (const auto& s : screens) {
    // The screen is changed before the torch is built, so each size gets a torch made for it.
    globals::W = s.w + 1;
    globals::H = s.h + 1;
    globals::C = {s.w / 2, s.h / 2};
    auto t = makeTorch();
    const double hw = s.w / 2, hh = s.h / 2;  // the overlay's frame is centred on the screen
    // The centre, the four corners, where the dark must reach right across the screen, and a spot
    // 60 below the top edge.
    const Point apexes[] = {{0, 0}, {-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}, {0, -hh + 60}};
    for (const Point& apex : apexes)
      for (double angle : {0.0, 37.0, 90.0, 180.0, -135.0}) {
        for (auto& shade : {t->wide, t->narrow}) {
          // The wedges are set by hand and no frame is stepped before they are probed, so nothing
          // turns them away from the case under test.
          shade->setPosition(float(apex.x), float(apex.y));
          shade->setRotation(float(angle));
        }
        int missed = 0, lit = 0;
        // Samples a grid over the whole screen; at 320x480 the points lie 20 apart both ways.
        for (double x = -hw; x <= hw; x += s.w / 16)
          for (double y = -hh; y <= hh; y += s.h / 24) {
            const double off = offAxis(angle, x, y, apex);
            // At the apex itself the direction to the point has no meaning, so the angle can't be
            // judged.
            if (std::hypot(x - apex.x, y - apex.y) < 1) continue;
            // Outside the wide angle the wide shade alone must cover the point, while inside the
            // narrow angle neither shade may. The band between is left unchecked, and one degree
            // of slack on each side absorbs rounding at the edges.
            if (off > torch::kWideHalfAngle + 1 && !inside(t->wide, x, y)) ++missed;
            if (off < torch::kNarrowHalfAngle - 1 && (inside(t->wide, x, y) || inside(t->narrow, x, y))) ++lit;
          }
        EXPECT_EQ(missed, 0) << s.w << "x" << s.h << " apex " << apex.x << "," << apex.y << " angle " << angle;
        EXPECT_EQ(lit, 0) << s.w << "x" << s.h << " apex " << apex.x << "," << apex.y << " angle " << angle;
      }
    levelObject::call(t->destroy, *t);
  }
}

}  // namespace
