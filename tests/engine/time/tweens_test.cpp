/*
 * Runs tweens under the frame harness and reads node properties, or the values passed to a setter,
 * after a known number of frames. At 60 fps three frames are 50 ms, which is why most durations
 * are multiples of 50. The cases follow a tween from its start values through easing and pausing
 * to its end, and check that completion is reported once, or not at all when the tween is
 * cancelled or its node is gone. Several change tweens or nodes from inside callbacks, while the
 * tweens of that frame are being run.
 */
#include "engine/time/tweens.h"

#include <cmath>

#include "engine/core/node.h"
#include "support/harness.h"

namespace {

using namespace engine;
using support::EngineTest;
using easing::Ease;

class TweenEnds : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(TweenEnds, LandsExactlyOnTheTargetAndCompletesOnce) {
  Ease ease = static_cast<Ease>(GetParam());
  auto node = std::make_shared<Group>();
  node->setPosition(-7.25f, 3);
  int completed = 0;
  tweens::to(node, {{Prop::x, 123.456f}, {Prop::alpha, 0.3f}, {Prop::custom2, -9.75f}},
             {.time = 250, .easing = ease, .onComplete = [&] { ++completed; }});
  // 200 ms is short of the 250 ms duration, and the 60 ms below carry it past the end.
  harness.runFor(200);
  EXPECT_EQ(completed, 0) << easing::name(ease);
  harness.runFor(60);
  // Compared exactly: the last step has to write the target itself, since start plus difference
  // can be off by a rounding error in float.
  EXPECT_EQ(node->x(), 123.456f) << easing::name(ease);
  EXPECT_EQ(node->alpha(), 0.3f);
  EXPECT_EQ(node->getProp(Prop::custom2), -9.75f);
  EXPECT_EQ(node->y(), 3) << "properties not tweened stay";
  // More frames after the end, so a second completion would be counted.
  harness.step(10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens::runningCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllCurves, TweenEnds, ::testing::Range(0, static_cast<int>(Ease::count)));

TEST_F(EngineTest, LinearTweenIsHalfWayAtHalfTime) {
  auto node = std::make_shared<Group>();
  tweens::to(node, {{Prop::x, 100}, {Prop::rotation, -90}}, {.time = 100});
  harness.step(3);  // 50 ms
  EXPECT_FLOAT_EQ(node->x(), 50);
  EXPECT_FLOAT_EQ(node->rotation(), -45);
}

TEST_F(EngineTest, ToReadsItsStartValuesWhenTheDelayIsOver) {
  auto node = std::make_shared<Group>();
  tweens::to(node, {{Prop::x, 100}}, {.time = 100, .delay = 50});
  harness.step(2);
  EXPECT_EQ(node->x(), 0) << "untouched during the delay";
  // Moved during the delay. Had the tween taken its start when it was created, half way would be
  // 50 and not 80.
  node->setX(60);
  harness.step(1);  // 50 ms: the tween starts from 60
  EXPECT_EQ(node->x(), 60);
  harness.step(3);  // 100 ms: half way from 60 to 100
  EXPECT_FLOAT_EQ(node->x(), 80);
}

TEST_F(EngineTest, FromJumpsToTheGivenValuesAtOnceAndReturns) {
  auto node = std::make_shared<Group>();
  node->setPosition(10, 20);
  bool done = false;
  tweens::from(node, {{Prop::x, -100}, {Prop::alpha, 0}}, {.time = 100, .delay = 200, .onComplete = [&] { done = true; }});
  // The jump happens inside the call, although the tween itself waits another 200 ms.
  EXPECT_EQ(node->x(), -100);
  EXPECT_EQ(node->alpha(), 0);
  harness.runFor(300);
  EXPECT_TRUE(done);
  EXPECT_EQ(node->x(), 10);
  // Alpha was never set, so it returns to the 1 a new node has.
  EXPECT_EQ(node->alpha(), 1);
}

TEST_F(EngineTest, DeltaTargetsAreOffsetsFromTheStart) {
  auto node = std::make_shared<Group>();
  node->setX(40);
  tweens::to(node, {{Prop::x, 25}}, {.time = 50, .delta = true});
  float got = 0;
  // With delta the second number is an offset as well: 10 + 5 ends at 15.
  tweens::value(10, 5, [&](float v) { got = v; }, {.time = 50, .delta = true});
  harness.runFor(50);
  EXPECT_EQ(node->x(), 65);
  EXPECT_EQ(got, 15);
}

TEST_F(EngineTest, ValueTweenCallsItsSetterWithEasedValues) {
  std::vector<float> seen;
  tweens::value(0, 1, [&](float v) { seen.push_back(v); }, {.time = 50, .easing = Ease::inQuad});
  // Runs 50 ms past the end, so a setter called again after the last value would make more than
  // three entries.
  harness.runFor(100);
  // Frames at 16.67, 33.33, 50 ms: (1/3)^2, (2/3)^2, exactly 1.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 1.0 / 9, 1e-6);
  EXPECT_NEAR(seen[1], 4.0 / 9, 1e-6);
  EXPECT_EQ(seen[2], 1.0f);
}

TEST_F(EngineTest, PausedTweenStandsStillAndFinishesLater) {
  auto node = std::make_shared<Group>();
  tweens::TweenId id = tweens::to(node, {{Prop::x, 100}}, {.time = 100});
  harness.step(3);
  EXPECT_TRUE(tweens::pause(id));
  harness.step(30);
  EXPECT_FLOAT_EQ(node->x(), 50);
  EXPECT_TRUE(tweens::resume(id));
  // 50 ms were left at the pause. Two frames reach 83.33 ms and the third reaches the end, so the
  // paused time was not counted.
  harness.step(2);
  EXPECT_LT(node->x(), 100);
  harness.step(1);
  EXPECT_EQ(node->x(), 100);
}

TEST_F(EngineTest, ResumeAllLeavesATweenPausedByItselfPaused) {
  auto a = std::make_shared<Group>();
  auto b = std::make_shared<Group>();
  tweens::TweenId ta = tweens::to(a, {{Prop::x, 100}}, {.time = 100});
  tweens::TweenId tb = tweens::to(b, {{Prop::x, 100}}, {.time = 100});
  harness.step(3);
  // A tween's own pause and the pause of all are kept apart: a has both and b just the second, so
  // resumeAll() sets b alone going.
  tweens::pause(ta);
  tweens::pauseAll();
  EXPECT_FALSE(tweens::resume(tb)) << "resume() does not undo pauseAll()";
  auto c = std::make_shared<Group>();
  tweens::to(c, {{Prop::x, 100}}, {.time = 50});
  harness.step(6);
  EXPECT_FLOAT_EQ(a->x(), 50);
  EXPECT_FLOAT_EQ(b->x(), 50);
  EXPECT_EQ(c->x(), 100) << "a tween started after pauseAll runs";
  tweens::resumeAll();
  EXPECT_TRUE(tweens::isPaused(ta));
  EXPECT_FALSE(tweens::isPaused(tb));
  // b had 50 ms left, which is three frames.
  harness.step(3);
  EXPECT_FLOAT_EQ(a->x(), 50);
  EXPECT_EQ(b->x(), 100);
  tweens::resume(ta);
  harness.step(3);
  EXPECT_EQ(a->x(), 100);
}

TEST_F(EngineTest, TweenOutlivingItsNodeIsDroppedWithoutCompleting) {
  bool completed = false;
  auto node = std::make_shared<Group>();
  tweens::to(node, {{Prop::x, 100}}, {.time = 100, .onComplete = [&] { completed = true; }});
  harness.step(2);
  // The tween does not keep the node alive, so this frees it in mid run.
  node.reset();
  harness.step(10);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens::runningCount(), 0);
}

TEST_F(EngineTest, ValueTweenWithAnOwnerStopsOnceTheOwnerIsGone) {
  int calls = 0;
  // Any shared object can be an owner, not just a node.
  auto owner = std::make_shared<int>(0);
  tweens::value(0, 1, [&](float) { ++calls; }, {.time = 100, .owner = owner});
  harness.step(2);
  owner.reset();
  harness.step(10);
  // One call for each of the two frames before the owner went, and none after.
  EXPECT_EQ(calls, 2);
}

TEST_F(EngineTest, NodeRemovedInsideAnotherTweensCallbackIsSkipped) {
  auto a = std::make_shared<Group>();
  auto b = std::make_shared<Group>();
  // Both tweens last 10 ms and end in the first frame. This one completes first and frees b, so
  // the tween of b has to look for its node again before writing to it.
  tweens::to(a, {{Prop::x, 1}}, {.time = 10, .onComplete = [&] { b.reset(); }});
  auto watch = std::weak_ptr<Group>(b);
  tweens::to(b, {{Prop::x, 1}}, {.time = 10});
  harness.step(2);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(tweens::runningCount(), 0);
}

TEST_F(EngineTest, CancelledTweenStopsWhereItIsAndNeverCompletes) {
  auto node = std::make_shared<Group>();
  bool completed = false;
  tweens::TweenId id = 0;
  // Cancelled from its own setter of another tween, and directly.
  id = tweens::to(node, {{Prop::x, 100}}, {.time = 100, .onComplete = [&] { completed = true; }});
  // The value passes 0.4 in the third frame, at 0.5, so the other tween is cancelled about half
  // way from inside a setter.
  tweens::value(0, 1, [&](float v) {
    if (v > 0.4f) tweens::cancel(id);
  }, {.time = 100});
  harness.step(10);
  EXPECT_FALSE(completed);
  EXPECT_GT(node->x(), 0);
  EXPECT_LT(node->x(), 100);
  EXPECT_FALSE(tweens::exists(id));
}

TEST_F(EngineTest, OnCompleteMayStartTheNextTweenOnTheSameNode) {
  auto node = std::make_shared<Group>();
  tweens::to(node, {{Prop::x, 100}}, {.time = 50, .onComplete = [&] {
    // Starts from the x of 100 that the first tween has just written, then runs back to 0.
    tweens::to(node, {{Prop::x, 0}}, {.time = 50});
  }});
  harness.step(3);
  EXPECT_EQ(node->x(), 100) << "the new tween takes its first step next frame";
  harness.runFor(50);
  EXPECT_EQ(node->x(), 0);
}

TEST_F(EngineTest, CancelAllOfAndTagsReachOnlyTheirOwnTweens) {
  auto a = std::make_shared<Group>();
  auto b = std::make_shared<Group>();
  tweens::to(a, {{Prop::x, 100}}, {.time = 50});
  tweens::to(a, {{Prop::y, 100}}, {.time = 50});
  tweens::to(b, {{Prop::x, 100}}, {.time = 50, .tag = "hud"});
  float v = 0;
  tweens::value(0, 1, [&](float x) { v = x; }, {.time = 50, .owner = a});
  // The value tween counts too, because it names a as its owner.
  EXPECT_EQ(tweens::cancelAllOf(a), 3);
  EXPECT_EQ(tweens::pauseTag("hud"), 1);
  harness.runFor(100);
  EXPECT_EQ(a->x(), 0);
  EXPECT_EQ(a->y(), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(b->x(), 0);
  EXPECT_EQ(tweens::resumeTag("hud"), 1);
  harness.runFor(50);
  EXPECT_EQ(b->x(), 100);
  EXPECT_EQ(tweens::cancelTag("hud"), 0) << "already finished";
}

TEST_F(EngineTest, BadTweenInputIsRefusedOrRepaired) {
  EXPECT_EQ(tweens::to(nullptr, {{Prop::x, 1}}), 0);
  EXPECT_EQ(tweens::from(nullptr, {{Prop::x, 1}}), 0);
  EXPECT_EQ(tweens::value(0, 1, nullptr), 0);
  auto node = std::make_shared<Group>();
  // NaN is no usable duration, so the tween ends in the first frame with its target set and the
  // problem is logged.
  tweens::to(node, {{Prop::x, 5}}, {.time = std::nan("")});
  harness.step(1);
  EXPECT_EQ(node->x(), 5) << "a bad time completes at once";
  EXPECT_TRUE(harness.logContains("bad time"));
  EXPECT_FALSE(tweens::cancel(999));
  EXPECT_FALSE(tweens::pause(999));
}

}  // namespace
