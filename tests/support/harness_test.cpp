// The harness must hand every test a fresh engine, whatever the previous
// test left running.
#include "support/harness.h"

#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace {

using namespace engine;

TEST(Harness, NothingSurvivesIntoTheNextHarness) {
  int destroyed = 0;
  int firstRandom = 0;
  {
    support::Harness h;
    firstRandom = random::intRange(1, 1000000);
    scenes::define("left", scenes::Handlers{.destroy = [&](scenes::SceneEvent&) { ++destroyed; }});
    scenes::gotoScene("left");
    auto box = make<Group>(stage());
    timers::performWithDelay(1000, [] {});
    tweens::to(box, {{Prop::x, 100}}, {.time = 1000});
    enterFrame::add([](const frame::FrameInfo&) {});
    log::print("left over");
    h.step(10);
  }
  EXPECT_EQ(destroyed, 1) << "the scene's destroy handler runs when the harness goes";

  support::Harness h;
  EXPECT_EQ(clock::now(), 0);
  EXPECT_EQ(h.frameNumber(), 0);
  EXPECT_EQ(timers::pendingCount(), 0);
  EXPECT_EQ(tweens::runningCount(), 0);
  EXPECT_FALSE(scenes::isDefined("left"));
  EXPECT_EQ(scenes::currentName(), "");
  EXPECT_EQ(stage()->numChildren(), 0);
  EXPECT_TRUE(h.logLines().empty());
  EXPECT_EQ(random::intRange(1, 1000000), firstRandom) << "same seed, same sequence";
}

TEST(Harness, RunForCoversWholeFrames) {
  support::Harness h({.fps = 30});
  h.runFor(100);
  EXPECT_EQ(h.frameNumber(), 3);
  EXPECT_DOUBLE_EQ(h.now(), 100);
  h.runFor(1);
  EXPECT_EQ(h.frameNumber(), 4);
}

TEST(Harness, StepUntilStopsWhenTheConditionHolds) {
  support::Harness h;
  bool fired = false;
  timers::performWithDelay(100, [&] { fired = true; });
  EXPECT_TRUE(h.stepUntil([&] { return fired; }));
  EXPECT_EQ(h.frameNumber(), 6);
  EXPECT_FALSE(h.stepUntil([] { return false; }, 5));
  EXPECT_EQ(h.frameNumber(), 11);
}

TEST(Harness, ScreenshotWithoutADisplayIsRefusedAndLogged) {
  support::Harness h;
  EXPECT_FALSE(h.screenshot(::testing::TempDir() + "none.png"));
  EXPECT_TRUE(h.logContains("no display back-end"));
}

}  // namespace
