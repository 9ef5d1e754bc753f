/*
 * Runs timers under a harness that advances the clock frame by frame, so due times can be stated
 * as frame numbers. Callbacks note the frame or raise a counter, the test steps a known number of
 * frames and compares. The cases cover when a timer fires, in which order, and what happens when
 * callbacks cancel, add or lose timers while others are being run. Pausing, owners, tags and bad
 * input follow the same pattern.
 */
#include "engine/time/timers.h"

#include <ostream>
#include <vector>

#include "engine/core/node.h"
#include "support/harness.h"

namespace {

using namespace engine;
using support::EngineTest;

// At 60 fps frame k runs at k * 16.67 ms.
struct DueCase {
  double delay;
  long frame;
};

class TimerDue : public EngineTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(TimerDue, FiresOnTheFirstFrameAtOrAfterItsDueTime) {
  // Frames are numbered from 1, so 0 stands for not fired yet.
  long firedOn = 0;
  timers::performWithDelay(GetParam().delay, [&] { firedOn = harness.frameNumber(); });
  harness.step(10);
  EXPECT_EQ(firedOn, GetParam().frame);
}

// 17 ms just misses frame 1 at 16.67 and waits for frame 2. 50 and 100 fall exactly on frames 3
// and 6 and must not slip by rounding, while 101 has to wait for frame 7. A delay of 0 fires in
// frame 1, not inside the call.
INSTANTIATE_TEST_SUITE_P(Delays, TimerDue,
                         ::testing::Values(DueCase{0, 1}, DueCase{1, 1}, DueCase{1000.0 / 60, 1}, DueCase{17, 2},
                                           DueCase{50, 3}, DueCase{100, 6}, DueCase{101, 7}));

TEST_F(EngineTest, TimerRepeatsAtMostOncePerFrameAndStopsAfterItsIterations) {
  std::vector<long> frames;
  std::vector<int> counts;
  // Some sixteen periods of 1 ms fit into one frame, yet each frame gives one call. The count
  // starts at 1.
  timers::TimerId id = timers::performWithDelay(
      1,
      [&](const timers::TimerEvent& e) {
        frames.push_back(harness.frameNumber());
        counts.push_back(e.count);
      },
      {.iterations = 3});
  harness.step(6);
  EXPECT_EQ(frames, (std::vector<long>{1, 2, 3}));
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(timers::exists(id));
}

TEST_F(EngineTest, RepeatingTimerKeepsItsAveragePeriod) {
  // 20 ms at 16.67 ms frames: due at 20, 40, 60, 80, 100 -> frames 2..6.
  std::vector<long> frames;
  // Each due time is the previous due time plus the period. Counting from the frame that fired
  // would give 33.33 + 20 = 53.33, and the timer would run on frames 2, 4 and 6 instead.
  timers::performWithDelay(20, [&] { frames.push_back(harness.frameNumber()); }, {.iterations = 5});
  harness.step(10);
  EXPECT_EQ(frames, (std::vector<long>{2, 3, 4, 5, 6}));
}

TEST_F(EngineTest, ZeroAndMinusOneIterationsRepeatUntilCancelled) {
  for (int iterations : {0, -1}) {
    int n = 0;
    timers::TimerId id = timers::performWithDelay(1, [&] { ++n; }, {.iterations = iterations});
    harness.step(50);
    EXPECT_EQ(n, 50) << iterations;
    EXPECT_TRUE(timers::cancel(id));
    harness.step(5);
    EXPECT_EQ(n, 50) << iterations;
  }
}

TEST_F(EngineTest, TimerCancelledInItsOwnCallbackNeverFiresAgain) {
  int n = 0;
  // Declared first because the callback captures it by reference and reads it when it fires, after
  // the assignment.
  timers::TimerId id = 0;
  id = timers::performWithDelay(
      1,
      [&] {
        ++n;
        EXPECT_TRUE(timers::cancel(id));
        EXPECT_FALSE(timers::cancel(id)) << "a second cancel finds nothing";
      },
      {.iterations = 0});
  harness.step(5);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(timers::pendingCount(), 0);
}

TEST_F(EngineTest, CallbackCanCancelAnotherTimerDueInTheSameFrame) {
  bool secondFired = false;
  timers::TimerId second = 0;
  timers::performWithDelay(5, [&] { timers::cancel(second); });
  // Both are due at 5 ms and this one was created later, so the cancelling callback runs first. It
  // must still work on a timer already due in this frame.
  second = timers::performWithDelay(5, [&] { secondFired = true; });
  harness.step(3);
  EXPECT_FALSE(secondFired);
}

TEST_F(EngineTest, TimerAddedDuringDispatchWaitsForTheNextFrame) {
  std::vector<long> inner;
  timers::performWithDelay(1, [&] {
    // With a delay of 0 this timer is due at once, but it runs in frame 2. Otherwise callbacks
    // that keep adding such timers could hold one frame for ever.
    timers::performWithDelay(0, [&] { inner.push_back(harness.frameNumber()); });
  });
  harness.step(3);
  EXPECT_EQ(inner, (std::vector<long>{2}));
}

TEST_F(EngineTest, TimersDueTogetherFireInDueOrderThenCreationOrder) {
  std::vector<char> order;
  timers::performWithDelay(10, [&] { order.push_back('b'); });
  timers::performWithDelay(5, [&] { order.push_back('a'); });
  timers::performWithDelay(10, [&] { order.push_back('c'); });
  // All three fall due within the first frame. 'a' leads with its 5 ms although it was created
  // second; 'b' and 'c' tie and keep their creation order.
  harness.step(1);
  EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c'}));
}

TEST_F(EngineTest, PauseKeepsTheTimeLeftAndResumeShiftsTheDueTime) {
  long firedOn = 0;
  timers::TimerId id = timers::performWithDelay(100, [&] { firedOn = harness.frameNumber(); });
  harness.step(3);  // 50 ms: 50 left
  EXPECT_TRUE(timers::pause(id));
  EXPECT_FALSE(timers::pause(id));
  // This goes well past the original due time of 100 ms, so a pause that did not hold would show.
  harness.step(10);
  EXPECT_EQ(firedOn, 0);
  EXPECT_TRUE(timers::isPaused(id));
  EXPECT_DOUBLE_EQ(timers::timeLeft(id), 50);
  EXPECT_TRUE(timers::resume(id));  // at 216.67 ms: due at 266.67 = frame 16
  harness.step(10);
  EXPECT_EQ(firedOn, 16);
}

TEST_F(EngineTest, StallFiresARepeatingTimerOnceWithoutABurst) {
  int n = 0;
  timers::performWithDelay(100, [&] { ++n; }, {.iterations = 0});
  // Ten periods pass in a single frame and give one call. The next is due at 1100 ms: five more
  // frames reach 1083.33 and the sixth reaches 1100.
  harness.stepMs(1000);
  EXPECT_EQ(n, 1);
  harness.step(5);  // 83 ms after the stall: not yet due again
  EXPECT_EQ(n, 1);
  harness.step(1);
  EXPECT_EQ(n, 2);
}

TEST_F(EngineTest, TimerOwnedByANodeIsDroppedOnceTheNodeIsGone) {
  bool fired = false;
  auto node = std::make_shared<Group>();
  timers::performWithDelay(node, 50, [&fired] { fired = true; });
  harness.step(1);
  // The timer must not keep its owner alive, so this frees the node before the 50 ms are over. The
  // timer is then removed, not just skipped.
  node.reset();
  harness.step(5);
  EXPECT_FALSE(fired);
  EXPECT_EQ(timers::pendingCount(), 0);
}

TEST_F(EngineTest, OwnerThatDiesInsideAnEarlierCallbackSkipsItsTimer) {
  bool fired = false;
  auto node = std::make_shared<Group>();
  timers::performWithDelay(5, [&] { node.reset(); });
  // Due in the same frame as the callback that frees the node, so the owner has to be checked
  // right before the call and not once at the start of the frame.
  timers::performWithDelay(node, 5, [&fired] { fired = true; });
  harness.step(1);
  EXPECT_FALSE(fired);
}

TEST_F(EngineTest, CancelAllOfAndTagsReachOnlyTheirOwnTimers) {
  auto a = std::make_shared<Group>();
  auto b = std::make_shared<Group>();
  int fired = 0;
  timers::performWithDelay(a, 10, [&] { fired += 1; });
  timers::performWithDelay(a, 20, [&] { fired += 1; });
  timers::performWithDelay(b, 10, [&] { fired += 10; });
  timers::performWithDelay(10, [&] { fired += 100; }, {.tag = "hud"});
  timers::performWithDelay(10, [&] { fired += 1000; }, {.tag = "level"});
  EXPECT_EQ(timers::cancelAllOf(a), 2);
  EXPECT_EQ(timers::cancelTag("level"), 1);
  harness.step(3);
  // Each timer adds its own power of ten: 110 is the one of b plus the "hud" one, with nothing
  // from a or "level".
  EXPECT_EQ(fired, 110);
}

TEST_F(EngineTest, PauseTagAndResumeTag) {
  int fired = 0;
  timers::performWithDelay(30, [&] { ++fired; }, {.tag = "level"});
  EXPECT_EQ(timers::pauseTag("level"), 1);
  harness.step(10);
  EXPECT_EQ(fired, 0);
  // Resumed at 166.67 ms with 30 ms left, so it is due at 196.67 and fires two frames later, at
  // 200.
  EXPECT_EQ(timers::resumeTag("level"), 1);
  harness.step(2);
  EXPECT_EQ(fired, 1);
}

TEST_F(EngineTest, BadTimerInputIsRefusedOrRepaired) {
  // An id of 0 means that no timer was made.
  EXPECT_EQ(timers::performWithDelay(10, timers::TimerFn{}), 0);
  EXPECT_EQ(timers::performWithDelay(nullptr, 10, [] {}), 0);
  bool fired = false;
  timers::performWithDelay(-5, [&] { fired = true; });
  harness.step(1);
  EXPECT_TRUE(fired) << "a negative delay is treated as 0";
  EXPECT_TRUE(harness.logContains("bad delay"));
  // Stale and made-up ids are harmless.
  EXPECT_FALSE(timers::cancel(0));
  EXPECT_FALSE(timers::pause(12345));
  EXPECT_FALSE(timers::resume(12345));
  EXPECT_EQ(timers::count(12345), 0);
}

}  // namespace

namespace {

// Timers due at one instant run in creation order, whenever they were
// started: a repeating timer's due time is a sum of periods, which at these
// clock readings rounds above the one delay of the same length.
struct TieCase {
  int startFrame;
  int repeats;  // of 100 ms
  // GoogleTest finds this by argument lookup and uses it to print the parameter when a case fails.
  friend void PrintTo(const TieCase& c, std::ostream* os) { *os << "frame " << c.startFrame << ", " << c.repeats << " x 100 ms"; }
};

class TimerTie : public EngineTest, public ::testing::WithParamInterface<TieCase> {};

TEST_P(TimerTie, TimersDueTogetherRunInCreationOrder) {
  const TieCase c = GetParam();
  harness.step(c.startFrame);
  std::vector<char> order;
  timers::performWithDelay(100, [&] { order.push_back('a'); }, {.iterations = c.repeats});
  // Created second with the same total delay, so it must run after the last 'a' even where the
  // summed periods round slightly above it.
  timers::performWithDelay(100.0 * c.repeats, [&] { order.push_back('b'); });
  // The frames needed for the whole delay plus two spare ones: for 2 repeats that is 12 + 2.
  harness.step(int(100.0 * c.repeats * 60 / 1000) + 2);
  ASSERT_EQ(order.size(), size_t(c.repeats + 1));
  EXPECT_EQ(order.back(), 'b');
}

INSTANTIATE_TEST_SUITE_P(Readings, TimerTie,
                         ::testing::Values(TieCase{1, 2}, TieCase{2, 3}, TieCase{4, 5}, TieCase{8, 13}));

}  // namespace
