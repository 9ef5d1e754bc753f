/*
 * Drives the application loop on a virtual clock and checks what each frame reports and in which
 * order its work runs. Most tests register a callback with frame::add or enterFrame::add, advance
 * time through the harness and compare what the callback recorded. step() advances whole frames at
 * the configured rate, while stepMs() makes one frame of a chosen length, which is how stalls and
 * short frames are produced. Listeners capture locals by reference, so those locals have to
 * outlive the stepping.
 */
#include "engine/app/app.h"

#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/node.h"
#include "engine/core/screen.h"
#include "support/harness.h"

namespace {

using namespace engine;
using support::EngineTest;
using support::Harness;

// expectedMs is the clock's total after all the frames, not the length of one.
struct RateCase {
  int fps;
  int frames;
  double expectedMs;
};

class VirtualClock : public ::testing::TestWithParam<RateCase> {};

// The total is compared exactly, because adding a rounded 33.33 ms three thousand times could miss
// 100000 by a small error. dt is 1 at 30 fps as well as at 60, so it counts frames of the
// configured rate and not sixtieths of a second.
TEST_P(VirtualClock, StepsWholeFramesWithoutDrift) {
  const RateCase& c = GetParam();
  Harness h({.fps = c.fps});
  std::vector<double> deltas;
  frame::add(frame::Phase::enterFrame, [&](const frame::FrameInfo& f) {
    deltas.push_back(f.deltaMs);
    EXPECT_EQ(f.fps, c.fps);
    EXPECT_DOUBLE_EQ(f.dt, 1);
  });
  h.step(c.frames);
  EXPECT_EQ(clock::now(), c.expectedMs);
  ASSERT_EQ(deltas.size(), static_cast<size_t>(c.frames));
  EXPECT_NEAR(deltas.front(), 1000.0 / c.fps, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, VirtualClock,
                         ::testing::Values(RateCase{60, 1, 1000.0 / 60}, RateCase{60, 6, 100}, RateCase{60, 60, 1000},
                                           RateCase{30, 1, 1000.0 / 30}, RateCase{30, 3, 100},
                                           RateCase{30, 3000, 100000}));

TEST(App, UnsupportedRateFallsBackToSixtyAndSaysSo) {
  Harness h({.fps = 45});
  EXPECT_EQ(h.app().fps(), 60);
  EXPECT_TRUE(h.logContains("45 fps is not supported"));
}

// Both dt and deltaMs are capped: 5000 ms would be 300 frames at 60 fps, but is reported as 3
// frames, or 50 ms. There is no lower limit of one frame, so 8 ms gives 8 * 60 / 1000 = 0.48.
TEST_F(EngineTest, DtIsCappedAfterAStallAndBackToOneAfter) {
  std::vector<frame::FrameInfo> frames;
  frame::add(frame::Phase::physics, [&](const frame::FrameInfo& f) { frames.push_back(f); });
  harness.step(1);
  harness.stepMs(5000);  // a long level build
  harness.step(1);
  harness.stepMs(8);  // a short frame counts for less than one
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_DOUBLE_EQ(frames[1].dt, 3);
  EXPECT_DOUBLE_EQ(frames[1].deltaMs, 50);
  EXPECT_NEAR(frames[1].nowMs, 5000 + 1000.0 / 60, 1e-9) << "the clock itself is not capped";
  EXPECT_DOUBLE_EQ(frames[2].dt, 1);
  EXPECT_DOUBLE_EQ(frames[3].dt, 0.48);
  EXPECT_EQ(frames[3].frameNumber, 4);
}

// 1000 ms is 60 frames, cut to the 2 set here in place of the default 3.
TEST(App, DtCapIsAnOption) {
  Harness h({.maxDtFrames = 2});
  double dt = 0;
  frame::add(frame::Phase::enterFrame, [&](const frame::FrameInfo& f) { dt = f.dt; });
  h.stepMs(1000);
  EXPECT_DOUBLE_EQ(dt, 2);
}

TEST_F(EngineTest, PhasesRunInTheirFixedOrder) {
  using P = frame::Phase;
  std::vector<P> seen;
  // Registered backwards, so only the App's order can put them right.
  for (P p : {P::render, P::audio, P::physics, P::enterFrame, P::tweens, P::timers, P::network, P::input})
    frame::add(p, [&seen, p](const frame::FrameInfo&) { seen.push_back(p); });
  harness.step(1);
  // The App's own hooks (input, timers, tweens) run too but record nothing.
  EXPECT_EQ(seen, (std::vector<P>{P::input, P::network, P::timers, P::tweens, P::enterFrame, P::physics, P::audio,
                                  P::render}));
}

TEST_F(EngineTest, EnterFrameListenersMayAddAndRemoveDuringDispatch) {
  std::vector<std::string> calls;
  // The listener removes itself by an id that is known only once add() has returned, so both ids
  // are declared first and captured by reference.
  enterFrame::Id self = 0, victim = 0;
  self = enterFrame::add([&](const frame::FrameInfo& f) {
    calls.push_back("self" + std::to_string(f.frameNumber));
    enterFrame::remove(self);
    enterFrame::remove(victim);
    enterFrame::add([&](const frame::FrameInfo& g) { calls.push_back("late" + std::to_string(g.frameNumber)); });
  });
  victim = enterFrame::add([&](const frame::FrameInfo&) { calls.push_back("victim"); });
  harness.step(2);
  // The victim is removed before its turn in frame 1 and so doesn't run at all. The listener added
  // during that dispatch waits for frame 2.
  EXPECT_EQ(calls, (std::vector<std::string>{"self1", "late2"}));
}

TEST_F(EngineTest, EnterFrameListenersRunInTheOrderTheyWereAdded) {
  // Recording and playback rely on it: a hero's recorder and playback driver
  // are added before the hero's own frame step.
  std::string calls;
  // Held until the end of the test, since the listener tied to it would stop with it and 'b' would
  // drop out of the order.
  auto owner = std::make_shared<Group>();
  enterFrame::add([&](const frame::FrameInfo&) { calls += 'a'; });
  enterFrame::add(owner, [&](const frame::FrameInfo&) { calls += 'b'; });
  auto c = enterFrame::add([&](const frame::FrameInfo&) { calls += 'c'; });
  enterFrame::add([&](const frame::FrameInfo&) { calls += 'd'; });
  harness.step(1);
  enterFrame::remove(c);
  enterFrame::add([&](const frame::FrameInfo&) { calls += 'c'; });
  harness.step(1);
  EXPECT_EQ(calls, "abcdabdc") << "one added again comes last";
}

TEST_F(EngineTest, EnterFrameListenerTiedToANodeStopsWhenTheNodeGoes) {
  int calls = 0;
  auto node = std::make_shared<Group>();
  enterFrame::add(node, [&](const frame::FrameInfo&) { ++calls; });
  harness.step(3);
  // This drops the last strong reference. If the registration owned the node, the count would go
  // on to 6.
  node.reset();
  harness.step(3);
  EXPECT_EQ(calls, 3);
  // A null owner gets the id 0.
  EXPECT_EQ(enterFrame::add(nullptr, [](const frame::FrameInfo&) {}), 0);
}

TEST_F(EngineTest, RunStopsOnQuitOrAfterMaxFrames) {
  EXPECT_EQ(harness.app().run(7), 7);
  frame::add(frame::Phase::enterFrame, [&](const frame::FrameInfo& f) {
    if (f.frameNumber == 10) harness.app().quit();
  });
  // run() returns the frames of this call, not the total: frames 8, 9 and 10, with the one that
  // called quit() counted.
  EXPECT_EQ(harness.app().run(), 3);
  EXPECT_EQ(harness.frameNumber(), 10);
}

// The nested step is dropped, not queued: the count stays at 1 after the outer step has ended.
// Letting it run would re-enter this same listener from within itself.
TEST_F(EngineTest, SteppingFromInsideAFrameIsRefused) {
  int frames = 0;
  frame::add(frame::Phase::enterFrame, [&](const frame::FrameInfo&) {
    ++frames;
    harness.app().step(5);
  });
  harness.step(1);
  EXPECT_EQ(frames, 1);
  EXPECT_TRUE(harness.logContains("inside a frame"));
}

TEST(App, NoneBackEndLaysOutForItsSizeOnTheVirtualClock) {
  Harness h({.width = 1080, .height = 1920});
  EXPECT_EQ(h.app().backend(), Backend::none);
  EXPECT_FALSE(h.hasDisplay());
  EXPECT_TRUE(clock::isVirtual());
  EXPECT_EQ(screen::current().pixelWidth, 1080);
  EXPECT_EQ(screen::current().contentWidth, 320);
  // The content width is 320, so the scale is 1080 / 320 = 3.375 and the height 1920 / 3.375 =
  // 568.9, rounded to 569.
  EXPECT_EQ(screen::current().contentHeight, 569);
  EXPECT_EQ(App::current(), &h.app());
}

}  // namespace
