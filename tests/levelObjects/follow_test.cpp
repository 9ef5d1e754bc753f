// The follower: when it wakes and when it never does, the fuse, a touch
// that kills and blows up in one contact, two followers meeting, coasting
// after the hero's death, the hum's volume, the editor and the win.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/gameVars.h"
#include "levelObjects/follow.h"
#include "hazardsFixture.h"

namespace {

using follow::Follower;

class FollowTest : public hazardsTesting::HazardsTest {
 protected:
  // Calls init by hand, as no level is built here to do it; the follower needs it before it can
  // wake and chase.
  std::shared_ptr<Follower> start(double x, double y) {
    auto f = build<Follower>("follow", x, y);
    levelObject::call(f->init, *f);
    return f;
  }
  static double speedOf(const LevelObject& o) { return std::hypot(o.linearVelocity().x, o.linearVelocity().y); }
};

TEST_F(FollowTest, ItSleepsBeyondTwoHundredFiftyPixelsAndBeforeTheLevelStarts) {
  auto hero = makeHero(0, 0);
  // The two distances lie on either side of the 250 pixel limit, so the same start must wake one
  // follower and leave the other asleep.
  auto far = start(260, 0);
  auto near = start(0, 200);
  EXPECT_TRUE(far->isSensor());
  EXPECT_LT(far->face->alpha(), 0.02f);
  harness.runFor(1000);
  EXPECT_FALSE(near->awake) << "not before the level has started";
  gameVars.hasStarted = true;
  harness.step();
  EXPECT_TRUE(near->awake) << "it wakes on the next frame";
  EXPECT_FLOAT_EQ(near->face->alpha(), 1);
  EXPECT_FALSE(near->ring->isVisible());
  harness.runFor(1000);
  EXPECT_FALSE(far->awake);
  EXPECT_EQ(speedOf(*far), 0);
}

TEST_F(FollowTest, AwakeItChasesAndBlowsUpFourSecondsLater) {
  auto hero = makeHero(0, 0);
  gameVars.hasStarted = true;
  auto f = start(0, 240);
  harness.step();
  ASSERT_TRUE(f->awake);
  // The fuse is timed from waking and not from init, so the clock is read right after the frame
  // that woke it. The tolerance of 20 ms is a little over one frame.
  const double woke = harness.now();
  harness.runFor(500);
  EXPECT_GT(speedOf(*f), 10);
  EXPECT_LT(f->linearVelocity().y, 0) << "towards the hero";
  hero->setPosition(5000, 0);  // out of reach: the fuse decides
  // About 3.5 seconds of the fuse remain, and 300 frames allow five.
  ASSERT_TRUE(harness.stepUntil([&] { return f->exploded; }, 300));
  EXPECT_NEAR(harness.now() - woke, 4000, 20);
}

TEST_F(FollowTest, ATouchKillsTheHeroAndBlowsItUpInTheSameContact) {
  auto f = start(0, 0);
  auto hero = makeHero(0, 0);
  ASSERT_TRUE(harness.stepUntil([&] { return heroLog.deaths > 0; }, 3));
  EXPECT_EQ(heroLog.deaths, 1);
  EXPECT_TRUE(f->exploded) << "in the same contact";
  EXPECT_FALSE(f->blocksLazer);
  const double began = harness.now();
  // At 60 frames per second these are five frames (83 ms) and seven frames (117 ms), one on each
  // side of the 100 ms limit. The sixth frame falls on the limit itself and is avoided.
  harness.stepUntil([&] { return harness.now() - began >= 83; }, 10);
  EXPECT_TRUE(f->kills) << "still deadly for 100 ms";
  harness.stepUntil([&] { return harness.now() - began >= 117; }, 10);
  EXPECT_FALSE(f->kills);
  harness.runFor(400);
  EXPECT_LT(f->alpha(), 0.02f);
  EXPECT_NEAR(f->xScale(), follow::kBlastScale, 0.01);
}

TEST_F(FollowTest, TwoFollowersThatMeetBlowUpOnceEach) {
  auto a = start(0, 0);
  auto b = start(10, 0);
  int calls = 0;
  for (auto& f : {a, b}) {
    // The original hook is copied into the lambda by value. Calling f->explodeOnTouch from inside
    // would call the lambda itself again without end.
    auto own = f->explodeOnTouch;
    f->explodeOnTouch = [own, &calls](LevelObject& self) {
      ++calls;
      own(self);
    };
  }
  harness.step(2);
  EXPECT_TRUE(a->exploded && b->exploded);
  // Two followers hit twice make four calls, so the hook has to ignore a repeat; a second blast
  // would start the shrink over.
  EXPECT_EQ(calls, 4) << "the dispatcher calls both twice";
  harness.runFor(120);
  // One blast each: the 50 ms shrink ran once, and the growth goes on.
  EXPECT_GT(a->xScale(), 1);
  EXPECT_GT(b->xScale(), 1);
}

TEST_F(FollowTest, AfterTheHeroDiesItCoastsToAStop) {
  auto hero = makeHero(0, 0);
  gameVars.hasStarted = true;
  auto f = start(0, 200);
  harness.runFor(300);
  ASSERT_TRUE(f->awake);
  hero->isDead = true;
  // The hero jumps to the far side of the follower, so one that still steered would have to turn
  // round, and the exact heading check would catch it.
  hero->setPosition(0, 3000);
  harness.step();
  // Sampled after one frame with the hero dead, so all 100 frames that follow are coasting. Losing
  // 1% a frame leaves about 37% of the speed.
  const double before = f->speed.eased;
  const double heading = *f->angle;
  harness.step(100);
  EXPECT_NEAR(f->speed.eased / before, std::pow(0.99, 100), 0.01);
  EXPECT_EQ(*f->angle, heading) << "it keeps its heading";
}

TEST_F(FollowTest, TheHumIsLoudNearTheHeroAndNextToSilentFromFourHundredPixels) {
  EXPECT_DOUBLE_EQ(follow::humVolume(0), 1);
  EXPECT_DOUBLE_EQ(follow::humVolume(200), 0.5);
  // The first distance lies just inside the limit. A straight fall from 1 to 0 over 400 pixels
  // gives 0.000125 there, well under the bound.
  for (double d : {399.95, 400.0, 900.0}) EXPECT_LT(follow::humVolume(d), 0.001) << d;
}

TEST_F(FollowTest, InTheEditorItNeverMoves) {
  gameVars.gamemode = "editor";
  auto hero = makeHero(0, 0);
  // The level has started and the hero is well within reach, so the editor mode is the one thing
  // left to keep it asleep.
  gameVars.hasStarted = true;
  auto f = start(0, 100);
  harness.runFor(1000);
  EXPECT_FALSE(f->awake);
  EXPECT_EQ(speedOf(*f), 0);
}

TEST_F(FollowTest, TheWinFadesItButTheChaseAndTheFuseGoOn) {
  auto hero = makeHero(0, 0);
  gameVars.hasStarted = true;
  auto f = start(0, 240);
  harness.step();
  levelObject::call(f->overload, *f);
  hero->setPosition(5000, 0);
  harness.runFor(1000);
  EXPECT_GT(speedOf(*f), 10);
  EXPECT_LT(f->alpha(), 0.5f);
  // One second of the four has passed since it woke, so about three remain; 200 frames give a
  // little more than that.
  ASSERT_TRUE(harness.stepUntil([&] { return f->exploded; }, 200));
}

}  // namespace
