// The homing launcher and its missiles: the rate of fire in plain sight,
// what blocks its sight, the head that follows the hero, steering, the
// explosion on a platform and on the hero, the editor and the win.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "levelObjects/gameboy.h"
#include "levelObjects/homing.h"
#include "levelObjects/missile.h"
#include "levelObjects/platform.h"
#include "playServices/effects.h"
#include "hazardsFixture.h"

namespace {

using homing::Homing;
using missile::Missile;

// Runs the launcher against a stub hero that stays where it is put, and observes missiles as they
// join the launcher's `projectiles` list. Tests of the launcher place the hero, call `start` and
// then step; `launchTimes` does the stepping itself and returns when new missiles appeared. Tests
// of an impact make a missile by hand, give it its speed and keep only a weak pointer, so they can
// tell when it is gone.
class HomingTest : public hazardsTesting::HazardsTest {
 protected:
  // The launcher is always turned by 90, and its `fireAngle` is measured from that rotation, so
  // expected head angles are the bearing on screen less 90.
  std::shared_ptr<Homing> start(double x = 0, double y = 0) {
    auto h = build<Homing>("homing", x, y, 90);
    levelObject::call(h->init, *h);
    return h;
  }
  std::vector<double> launchTimes(const std::shared_ptr<Homing>& o, double ms, double from) {
    return newProjectiles(o->projectiles, ms, from);
  }
};

TEST_F(HomingTest, TheHeroInSightDrawsAMissileAtOnceThenOnePerSecond) {
  auto hero = makeHero(0, -400);
  const double t0 = harness.now();
  auto h = start();
  // Launches fall near 50, 1050, 2050 and 3050 ms, so 3500 ms holds four and ends well before a
  // fifth. `t0` is taken before `init`, and no frame passes in between.
  const auto times = launchTimes(h, 3500, t0);
  ASSERT_EQ(times.size(), 4u);
  EXPECT_GE(times[0], 50) << "none in the first 50 ms";
  EXPECT_LE(times[0], 70);
  for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(times[i] - times[i - 1], 1000, 20) << i;
  // The head looks at the hero (straight up: bearing 270 less rotation 90).
  EXPECT_NEAR(helperFunctions::absAngle(h->fireAngle), 180, 0.01);
  // In the launcher's own axes, 10 px at angle 180 is x = -10. Turned by the launcher's 90
  // degrees, that offset points up, towards the hero.
  EXPECT_NEAR(h->head->x(), -10, 0.01);
}

TEST_F(HomingTest, APlatformOnTheLineKeepsItQuietAPickupBeforeItDoesNot) {
  struct Case {
    bool pickupFirst;
    size_t launches;
  } cases[] = {{false, 0}, {true, 2}};
  for (const auto& c : cases) {
    // `seen` owns the missiles it has counted; clearing it lets go of those from the previous
    // case.
    seen.clear();
    auto hero = makeHero(0, -400);
    auto wall = place(platform::create("Long"), 0, -200);
    LevelObjectPtr pickup;
    if (c.pickupFirst) pickup = place(gameboy::create("Short"), 0, -100);
    auto h = start();
    // With the pickup nearer than the wall, shots come near 50 and 1050 ms, hence two in 1500 ms.
    // Only the number matters here, not the times.
    EXPECT_EQ(launchTimes(h, 1500, harness.now()).size(), c.launches) << c.pickupFirst;
    // The first case's wall would block the second case's view, so everything is taken out between
    // cases. `pickup` is null when the case has none, hence the test on `o`.
    for (auto& o : std::vector<LevelObjectPtr>{h, wall, pickup, hero})
      if (o) {
        levelObject::call(o->destroy, *o);
        o->removeSelf();
        engine::physics::removeBody(o);
      }
    harness.step();
  }
}

TEST_F(HomingTest, AMissileSteersAtTheHeroAndFliesFourHundredPixelsASecond) {
  auto hero = makeHero(300, 0);
  auto h = start(0, 0);
  ASSERT_TRUE(harness.stepUntil([&] { return !h->projectiles.empty(); }, 10));
  auto m = std::static_pointer_cast<Missile>(h->projectiles[0].lock());
  EXPECT_TRUE(m->isMissile && m->isHoming && m->kills);
  EXPECT_TRUE(m->isSensor());
  // Launched 55 px out towards the hero (rotation 90), steered in its launch
  // frame: that frame's physics step already moved it at 400 px/s.
  EXPECT_NEAR(m->x(), 55 + 400.0 / 60, 0.5);
  EXPECT_NEAR(m->angle, 0, 0.5);
  harness.step();
  EXPECT_NEAR(m->linearVelocity().x, 400, 1);
  // Some 13 frames at 400 / 60 = 6.7 px bring the missile to about x = 160, still short of the
  // hero at 300, so it turns solid in free flight.
  harness.runFor(220);
  EXPECT_FALSE(m->isSensor()) << "solid after 200 ms";

  // The hero moves off: the heading turns a tenth of the way each frame.
  hero->setPosition(float(m->x()), -300);
  harness.step(2);
  const double before = m->angle;
  harness.step();
  // The bearing is worked out after the step, from where the missile now is. Differences go
  // through `smallestAngleDiff` because headings wrap: 350 and 10 are 20 degrees apart, not 340.
  const double target = helperFunctions::absAngle(std::atan2(hero->y() - m->y(), hero->x() - m->x()) * 180 / M_PI);
  EXPECT_LT(std::abs(helperFunctions::smallestAngleDiff(target, m->angle)),
            std::abs(helperFunctions::smallestAngleDiff(target, before)));
  // Steering turns the velocity but must keep its length.
  EXPECT_NEAR(std::hypot(m->linearVelocity().x, m->linearVelocity().y), 400, 1);
}

TEST_F(HomingTest, AMissileIntoAPlatformExplodesOnceWithAFlashAndIsGone) {
  globals::gameSettings.screenFlashes = true;
  gameVars.fx = effects::create();
  gameVars.fx->screenFlastColor();
  auto p = place(platform::create("Long"), 200, 0);
  p->setRotation(90);
  auto m = place(missile::create(), 150, 0);
  m->isMissile = true;
  m->setLinearVelocity(400, 0);
  LevelObjectWeak weak = m;
  const int bodies = engine::physics::bodyCount();
  // Drops the test's own reference; otherwise `weak` could never expire. The body count above was
  // taken with the missile alive, so one fewer is expected at the end.
  m.reset();
  ASSERT_TRUE(harness.stepUntil([&] { return weak.expired() || weak.lock()->isRemoved(); }, 30));
  ASSERT_TRUE(gameVars.fx->flash);
  EXPECT_TRUE(gameVars.fx->flash->isVisible());
  bool shook = false;
  for (int i = 0; i < 10; ++i) {
    harness.step();
    // One frame of the shake may land on the rest position, so the camera being off centre in one
    // of ten frames is enough.
    shook |= groups::get().camera->x() != float(globals::C.x) || groups::get().camera->y() != float(globals::C.y);
  }
  EXPECT_TRUE(shook);
  EXPECT_EQ(engine::physics::bodyCount(), bodies - 1);
  if (auto left = weak.lock()) {
    EXPECT_TRUE(static_cast<Missile&>(*left).exploded);
    levelObject::call(left->missileExplode, *left);  // a second call changes nothing
  }
  harness.step(5);
  gameVars.fx->destroy();
}

TEST_F(HomingTest, AMissileIntoTheHeroKillsItAndExplodes) {
  auto hero = makeHero(100, 0);
  auto m = place(missile::create(), 40, 0);
  m->isMissile = true;
  m->setLinearVelocity(400, 0);
  LevelObjectWeak weak = m;
  m.reset();
  // The gap of 60 px takes about nine frames at 6.7 px each. The missile's removal is checked with
  // no further step, so it must come in the same frame as the death.
  ASSERT_TRUE(harness.stepUntil([&] { return heroLog.deaths > 0; }, 30));
  EXPECT_TRUE(weak.expired() || weak.lock()->isRemoved());
}

TEST_F(HomingTest, InTheEditorTheHeadFlashesAndNothingIsLaunched) {
  gameVars.gamemode = "editor";
  auto hero = makeHero(0, -300);
  auto h = start();
  // Remembers the frame shown at rest: 100 ms in, the flash must have replaced it, and by 600 ms
  // it must be back.
  const int shown = h->headFront->frame();
  harness.runFor(100);
  EXPECT_NE(h->headFront->frame(), shown) << "fire still flashes the head";
  harness.runFor(500);
  EXPECT_EQ(h->headFront->frame(), shown);
  EXPECT_TRUE(launchTimes(h, 1500, harness.now()).empty());
}

TEST_F(HomingTest, AfterTheWinNothingIsLaunchedAndTeardownTakesTheMissiles) {
  auto hero = makeHero(0, -400);
  auto h = start();
  harness.runFor(200);
  // Read from the list and not through `launchTimes`, which would keep the missile alive in `seen`
  // and stop `first` from expiring at the end.
  ASSERT_EQ(h->projectiles.size(), 1u);
  LevelObjectWeak first = h->projectiles[0];
  levelObject::call(h->overload, *h);
  // In plain sight of the hero, 1500 ms would bring at least one more launch if `overload` had not
  // ended the firing.
  harness.runFor(1500);
  EXPECT_EQ(h->projectiles.size(), 1u);
  levelObject::call(h->destroy, *h);
  h->removeSelf();
  h.reset();
  harness.step(2);
  EXPECT_TRUE(first.expired());
}

}  // namespace
