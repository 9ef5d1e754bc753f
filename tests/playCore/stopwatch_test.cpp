// The run clock: frames counted while playing, pickups, stored units, texts.
#include "playCore/stopwatch.h"

#include <gtest/gtest.h>

#include "playInputFixture.h"

namespace {

using playinput::PlayInputTest;

// At this fixture's default rate a stepped frame adds one clock unit, and 60 units read as 1000
// ms.
class StopwatchTest : public PlayInputTest {};

// The frame rate goes in through the base constructor; at 30 fps a frame is worth 2 units, so a
// unit stays a sixtieth of a second.
class Stopwatch30Test : public PlayInputTest {
 protected:
  Stopwatch30Test() : PlayInputTest(playinput::atFps(30)) {}
};

TEST_F(StopwatchTest, CountsOneUnitPerFrameFromTheFrameAfterStart) {
  auto w = stopwatch::create();
  harness.step(5);
  EXPECT_EQ(w->getClock(), 0) << "a clock counts only once started";
  w->start();
  harness.step(60);
  EXPECT_NEAR(w->getClock(), 60, 1e-6);
  EXPECT_NEAR(w->getTime(), 1000, 1e-9);
  EXPECT_EQ(w->getFormattedTime(), "00:01:00");
  // A pause holds the count and a resume goes on from it: the ten frames in between are lost, so
  // one more frame gives 61, not 71.
  w->pause();
  harness.step(10);
  EXPECT_NEAR(w->getClock(), 60, 1e-6);
  w->resume();
  harness.step(1);
  EXPECT_NEAR(w->getClock(), 61, 1e-6);
}

TEST_F(StopwatchTest, StartedInsideAFrameGainsNothingForThatFrame) {
  auto w = stopwatch::create();
  // The gameplay scene starts the clock from a timer, inside a frame.
  engine::timers::performWithDelay(1, [w] { w->start(); });
  // The 1 ms timer falls due within this step, so the frame that runs start() is not counted; the
  // three after it are.
  harness.step(1);
  EXPECT_EQ(w->getClock(), 0);
  harness.step(3);
  EXPECT_NEAR(w->getClock(), 3, 1e-6);
}

TEST_F(StopwatchTest, AddsNothingWhileNotPlaying) {
  auto w = stopwatch::create();
  w->start();
  harness.step(10);
  // The clock is still started here. Clearing the flag is enough to hold it, and it goes on
  // without resume() once the flag is back.
  gameVars.isPlaying = false;  // the pause screen
  harness.step(30);
  EXPECT_NEAR(w->getClock(), 10, 1e-6);
  gameVars.isPlaying = true;
  harness.step(2);
  EXPECT_NEAR(w->getClock(), 12, 1e-6);
}

TEST_F(StopwatchTest, AddsTheMeasuredFrameLength) {
  // After a stall the global dt is above 1; the clock follows it uncapped
  // by anything of its own.
  auto w = stopwatch::create();
  w->start();
  harness.step(1);
  double before = w->getClock();
  globals::dt = 2.5;
  // The count is driven by hand, so that the dt set above is the one it reads. The number is one
  // past the harness's last frame, a frame not yet counted.
  w->count({.frameNumber = harness.frameNumber() + 1});
  EXPECT_NEAR(w->getClock() - before, 2.5, 1e-9);
}

TEST_F(StopwatchTest, DestroyStopsForGood) {
  auto w = stopwatch::create();
  w->start();
  harness.step(4);
  w->destroy();
  // A start after destroy() has no effect, yet the count reached so far, 4, can still be read.
  w->start();
  harness.step(4);
  EXPECT_NEAR(w->getClock(), 4, 1e-6);
}

TEST_F(StopwatchTest, DroppedClockStopsItsFrameHook) {
  std::weak_ptr<stopwatch::Stopwatch> weak;
  {
    auto w = stopwatch::create();
    w->start();
    // The clock is still running when its last owner goes at the end of this block. A frame hook
    // that held a shared pointer would keep it alive, and the weak pointer would not expire.
    weak = w;
  }
  harness.step(3);  // must not touch the freed clock (the sanitizer build checks)
  EXPECT_TRUE(weak.expired());
}

TEST_F(Stopwatch30Test, ASecondIsSixtyUnitsAtThirtyFramesPerSecond) {
  auto w = stopwatch::create();
  w->start();
  harness.step(1);
  EXPECT_NEAR(w->getClock(), 2, 1e-6) << "a frame adds 2 units at 30 fps";
  // 1 + 29 frames of 2 units make the 60 units of one second.
  harness.step(29);
  EXPECT_NEAR(w->getClock(), 60, 1e-6);
  EXPECT_NEAR(w->getTime(), 1000, 1e-9);
}

TEST_F(StopwatchTest, PickupsTakeTwoSecondsEachNeverBelowZero) {
  struct Case {
    double units;
    // An unset count and a count of 0 both take nothing off.
    std::optional<int> pickups;
    double ms;
  };
  const Case cases[] = {
      {600, std::nullopt, 10000},  // before the first run: no pickup count
      {600, 0, 10000},
      {600, 1, 8000},
      {600, 3, 4000},
      {300, 3, 0},  // 5 s with 3 pickups: 5000 - 6000, raised to 0
  };
  for (const auto& c : cases) {
    gameVars.gotGameboy = c.pickups;
    auto w = stopwatch::create();
    w->setClock(c.units);
    EXPECT_NEAR(w->getTime(), c.ms, 1e-6) << c.units << " units, " << c.pickups.value_or(-1) << " pickups";
  }
}

TEST_F(StopwatchTest, BonusIsReadOnceAtCreation) {
  gameVars.gotGameboy = 1;
  auto w = stopwatch::create();
  // Changed after creation, so it must not count: 10000 - 2000 gives 8000, where a late read would
  // give 5000.
  gameVars.gameBoyTimeBonus = 5000;
  w->setClock(600);
  EXPECT_NEAR(w->getTime(), 8000, 1e-6);
}

TEST_F(StopwatchTest, RunTimeIsCentisecondsHalvesUp) {
  struct Case {
    double ms;
    long centis;
  };
  // 995 ms is 99.5 hundredths and goes up to 100; 994.9 ms is 99.49 and goes down to 99.
  for (const Case& c : {Case{995, 100}, Case{994.9, 99}, Case{0, 0}, Case{1000, 100}, Case{83456.7, 8346}}) {
    auto w = stopwatch::create();
    w->setClock(c.ms / stopwatch::kMsPerUnit);
    EXPECT_EQ(w->getRunTime(), c.centis) << c.ms << " ms";
  }
}

TEST_F(StopwatchTest, Texts) {
  struct Case {
    double ms;
    const char* text;
  };
  // The text cuts the hundredths off instead of rounding: 59999 ms stays at 00:59:99. Minutes have
  // no upper limit of two digits.
  for (const Case& c : {Case{0, "00:00:00"}, Case{83456.7, "01:23:45"}, Case{59999, "00:59:99"},
                        Case{6000000, "100:00:00"}, Case{61010, "01:01:01"}}) {
    EXPECT_EQ(stopwatch::formatMs(c.ms), c.text) << c.ms;
  }
  // This overload takes hundredths. 83456.7 ms rounds to a run time of 8346, so it reads one
  // hundredth more here than formatMs gives for the same time.
  EXPECT_EQ(stopwatch::getFormattedTime(8346), "01:23:46");
}

TEST_F(StopwatchTest, CountdownReadsTimeLeft) {
  // startAt is in milliseconds. getTime() still gives the time elapsed, while the other three
  // readings give what is left: 10000 - 1000 = 9000.
  auto w = stopwatch::create({.startAt = 10000});
  w->setClock(60);
  EXPECT_NEAR(w->getTime(), 1000, 1e-9);
  EXPECT_NEAR(w->getMiliseconds(), 9000, 1e-9);
  EXPECT_EQ(w->getFormattedTime(), "00:09:00");
  EXPECT_EQ(w->getRunTime(), 900);
}

TEST_F(StopwatchTest, TimeDataCountsSecondsInFull) {
  auto w = stopwatch::create();
  w->setClock(83456.7 / stopwatch::kMsPerUnit);
  auto d = w->getTimeData();
  // Minutes and seconds each hold the whole time in their own unit, with fractions; the
  // centiseconds hold just the part past the last full second.
  EXPECT_NEAR(d.minutes, 83456.7 / 60000, 1e-9);
  EXPECT_NEAR(d.seconds, 83.4567, 1e-9);
  EXPECT_NEAR(d.centiseconds, 45.67, 1e-6);
}

TEST_F(StopwatchTest, ServesAsTheRunClockOfGameLogic) {
  auto w = stopwatch::create();
  gameLogic.stopwatch = w;
  gameLogic.stopwatch->start();
  harness.step(6);
  gameLogic.stopwatch->pause();
  EXPECT_NEAR(w->getClock(), 6, 1e-6);
  gameLogic.stopwatch->init();
  EXPECT_EQ(w->getClock(), 0);
  // gameLogic is global, so it is reset here to keep this clock from staying on into the next
  // test.
  gameLogic = GameLogic{};
}

}  // namespace
