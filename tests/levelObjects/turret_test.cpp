// The turret and its shots: the direction of fire, when it fires and when
// it does not, the super turret's bursts, a shot's life, the death freeze,
// the win and a reset in place.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/gameVars.h"
#include "levelObjects/ammo.h"
#include "levelObjects/turret.h"
#include "hazardsFixture.h"

namespace {

using turret::Turret;

// Turrets are built at a known place and rotation and started by calling init, which in play fires
// the first shot at once and sets the timer for the rest. The tests then run the virtual clock and
// watch the turret's projectiles list grow, comparing the arrival times with a start time t0. The
// list holds weak pointers, so a shot can be gone while its entry is still being looked at, and
// shot() then gives null. Handlers for the win, teardown and hits are called directly.
class TurretTest : public hazardsTesting::HazardsTest {
 protected:
  std::shared_ptr<Turret> start(const char* kind = "spikeyTurret", double rotation = 0) {
    auto t = build<Turret>(kind, 0, 0, rotation);
    levelObject::call(t->init, *t);
    return t;
  }
  // Times are counted from the given start, not from this call: called at 700 ms with t0, a shot
  // at 750 ms is reported as 750, not 50.
  std::vector<double> shotTimes(const std::shared_ptr<Turret>& o, double ms, double from) {
    return newProjectiles(o->projectiles, ms, from);
  }
  static LevelObjectPtr shot(const std::shared_ptr<Turret>& t, size_t i) { return t->projectiles.at(i).lock(); }
};

// The rotation is in degrees and the velocity is 400 along rotation + 90, with y downwards: 0
// gives 90, straight down (0, 400); 90 gives 180, to the left (-400, 0); -90 gives 0, to the right
// (400, 0).
struct Direction {
  double rotation, vx, vy;
};
class TurretDirections : public TurretTest, public ::testing::WithParamInterface<Direction> {};

TEST_P(TurretDirections, FiresAlongItsRotationPlusNinetyAtOnce) {
  const Direction& d = GetParam();
  auto t = start("spikeyTurret", d.rotation);
  ASSERT_EQ(t->projectiles.size(), 1u) << "the first shot leaves at init";
  auto s = std::static_pointer_cast<ammo::Ammo>(shot(t, 0));
  EXPECT_TRUE(s->kills && s->killOnBigIsland && s->influencedByGrav);
  EXPECT_TRUE(s->isSensor());
  EXPECT_EQ(s->parent(), groups::get().backgroundDetails) << "shots are no level objects";
  harness.step();
  EXPECT_NEAR(s->linearVelocity().x, d.vx, 0.5);
  EXPECT_NEAR(s->linearVelocity().y, d.vy, 0.5);
  EXPECT_NEAR(s->angularVelocity(), 2000, 1);
}

INSTANTIATE_TEST_SUITE_P(Rotations, TurretDirections,
                         ::testing::Values(Direction{0, 0, 400}, Direction{90, -400, 0}, Direction{-90, 400, 0}));

TEST_F(TurretTest, FiresEverySevenHundredFiftyMillisecondsAndTheSuperTurretInBursts) {
  const double t0 = harness.now();
  auto plain = start("spikeyTurret");
  auto super = build<Turret>("spikeySuperTurret", 100, 0);
  levelObject::call(super->init, *super);
  std::vector<double> plainTimes, superTimes;
  // Both start at 1 to skip the shot fired at init, which would otherwise be logged as a timed
  // one.
  size_t seenPlain = 1, seenSuper = 1;
  // About 1830 ms of steps: enough for the second burst to end at 1700, and short of the next shot
  // at 2250.
  for (int i = 0; i < 110; ++i) {
    harness.step();
    for (; seenPlain < plain->projectiles.size(); ++seenPlain) plainTimes.push_back(harness.now() - t0);
    for (; seenSuper < super->projectiles.size(); ++seenSuper) superTimes.push_back(harness.now() - t0);
  }
  ASSERT_EQ(plainTimes.size(), 2u);
  EXPECT_NEAR(plainTimes[0], 750, 17);
  EXPECT_NEAR(plainTimes[1], 1500, 17);
  ASSERT_EQ(superTimes.size(), 6u) << "a single shot at init, then bursts of three";
  // A burst starts at each 750 ms tick and adds shots 100 and 200 ms later. The tolerance of 17 ms
  // is one step, as a shot is noticed only once its step is over.
  const double expected[] = {750, 850, 950, 1500, 1600, 1700};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(superTimes[i], expected[i], 17) << i;
}

TEST_F(TurretTest, NeverFiresInTheEditorOrWhileScreenshotsAreTaken) {
  struct Case {
    const char* mode;
    bool screenShots;
  } cases[] = {{"editor", false}, {"play", true}, {"menu", false}};
  for (const auto& c : cases) {
    gameVars.gamemode = c.mode;
    gameVars.screenShots = c.screenShots;
    auto t = start("spikeySuperTurret");
    // Long enough for the ticks at 750 and 1500 ms, so a timer that had been started would show.
    // The turret still counts as on, so isOn alone does not tell whether it fires.
    harness.runFor(2000);
    EXPECT_TRUE(t->projectiles.empty()) << c.mode << " " << c.screenShots;
    EXPECT_TRUE(t->isOn);
    levelObject::call(t->destroy, *t);
    t->removeSelf();
  }
}

TEST_F(TurretTest, AShotShrinksAtTwoNineHundredAndIsGoneAtThreeThousand) {
  const double t0 = harness.now();
  auto t = start();
  // Held weakly, so that the test does not itself keep the shot alive past its time.
  LevelObjectWeak s = shot(t, 0);
  harness.stepUntil([&] { return harness.now() - t0 >= 2880; }, 400);
  ASSERT_TRUE(s.lock());
  EXPECT_GT(s.lock()->xScale(), 0.5f);
  // One step past 2900 ms, as the limit of 3017 below is one step past 3000: the change may come
  // only on the step after its due time.
  harness.stepUntil([&] { return harness.now() - t0 >= 2917; }, 10);
  ASSERT_TRUE(s.lock());
  EXPECT_FLOAT_EQ(s.lock()->xScale(), 0.01f);
  harness.stepUntil([&] { return harness.now() - t0 >= 3017; }, 10);
  // Either the memory is already released or the object is out of the display but still
  // referenced; both count as gone.
  EXPECT_TRUE(s.expired() || s.lock()->isRemoved());
  EXPECT_TRUE(s.expired() || !s.lock()->hasBody());
}

TEST_F(TurretTest, ShotsAreStillMadeDuringTheDeathFreezeButNotAfterTheWin) {
  const double t0 = harness.now();
  auto t = start();
  harness.stepUntil([&] { return harness.now() - t0 >= 700; }, 100);
  freeze({t});
  // The window from 700 to 950 ms contains just the tick at 750; the next is due at 1500.
  const auto during = shotTimes(t, 250, t0);
  thaw({t});
  ASSERT_EQ(during.size(), 1u) << "the timer is not paused with the objects";
  EXPECT_NEAR(during[0], 750, 17);

  levelObject::call(t->overload, *t);
  EXPECT_TRUE(shotTimes(t, 2000, t0).empty());
}

TEST_F(TurretTest, AResetInPlaceNeverDoublesTheRate) {
  auto t = start();
  harness.runFor(300);
  // Each init must replace the running timer. Counted from the last init, at 400 ms, leftover
  // timers from the first two would fire at 350 and 650 as well, spoiling the four even times
  // expected below.
  levelObject::call(t->init, *t);
  harness.runFor(100);
  levelObject::call(t->init, *t);
  const double t0 = harness.now();
  const auto times = shotTimes(t, 3100, t0);
  ASSERT_EQ(times.size(), 4u);
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 750.0 * (i + 1), 17) << i;
}

TEST_F(TurretTest, AShotKillsTheHeroAndABigShapeStopsIt) {
  auto hero = makeHero(0, 150);
  auto t = start();
  // The shot flies straight down at 400 pixels a second and covers the 150 to the hero in under
  // 400 ms, so it lands before the second shot at 750 could add another death.
  harness.runFor(500);
  EXPECT_EQ(heroLog.deaths, 1);
  EXPECT_FALSE(heroLog.lastFry);

  auto s = shot(t, 0);
  levelObject::call(s->hitBigIsland, *s);
  harness.step();
  EXPECT_NEAR(s->linearVelocity().y, 0, 0.01);
  EXPECT_TRUE(s->isVisible());
  // The shot stops at once but stays visible for a moment, so hiding is checked only after this
  // short wait.
  harness.runFor(70);
  EXPECT_FALSE(s->isVisible());
  EXPECT_TRUE(s->kills && s->hasBody()) << "it keeps its body until its time is up";
}

TEST_F(TurretTest, MuzzleDustOnlyWhileOnScreenTheShotAlways) {
  for (double x : {0.0, 5000.0}) {
    auto t = build<Turret>("spikeyTurret", x, 0);
    levelObject::call(t->init, *t);
    int dust = 0;
    // Counted straight after init, before any step, by the dust objects marked as in use.
    for (auto& d : t->dust->objects) dust += d->inUse;
    EXPECT_EQ(dust > 0, x == 0) << x;
    EXPECT_LE(dust, 10);
    EXPECT_EQ(t->projectiles.size(), 1u) << x;
    levelObject::call(t->destroy, *t);
    t->removeSelf();
  }
}

TEST_F(TurretTest, TeardownDestroysTheShotsInFlight) {
  auto t = start("spikeySuperTurret");
  // Stops inside a burst: the init shot and the one at 750 are out, those due at 850 and 950 still
  // pending. The later 500 ms runs past both.
  harness.runFor(800);
  // Copied before destroy, which empties the turret's own list, so that the fate of the shots can
  // still be followed.
  std::vector<LevelObjectWeak> shots(t->projectiles.begin(), t->projectiles.end());
  ASSERT_EQ(shots.size(), 2u);
  levelObject::call(t->destroy, *t);
  t->removeSelf();
  harness.runFor(500);
  for (auto& s : shots) EXPECT_TRUE(s.expired());
  EXPECT_TRUE(t->projectiles.empty()) << "the burst's pending shots went with it";
  EXPECT_TRUE(groups::get().backgroundDetails->children().empty());
}

}  // namespace
