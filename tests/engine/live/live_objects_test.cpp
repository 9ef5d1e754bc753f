// The live-object counters: a known number of each kind made, then removed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/audio/audio.h"
#include "engine/core/stage.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/live/live_objects.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "support/harness.h"

namespace {

using namespace engine;

class LiveObjects : public support::EngineTest {};

TEST_F(LiveObjects, CountsWhatIsMadeAndForgetsWhatIsRemoved) {
  // Physics, the stage and one step come before the first count, so whatever they create is
  // already in `before` and can't show up as a difference later.
  physics::start();
  (void)stage();  // made on first use
  harness.step();
  const live::Counts before = live::counts();

  auto level = Group::create();
  stage()->insert(level);
  std::vector<NodePtr> nodes;
  std::vector<physics::BodyPtr> bodies;
  for (int i = 0; i < 4; ++i) {
    // The nodes sit at x 0, 40, 80 and 120 with circles of radius 5, which leaves the bodies 30
    // apart. The joint below is pinned at 20, halfway between the first two.
    auto n = Group::create();
    n->setPosition(40.0f * float(i), 0);
    level->insert(n);
    nodes.push_back(n);
    bodies.push_back(physics::addBody(n, physics::BodyType::dynamicBody, {physics::FixtureDef::circle(5)}));
  }
  auto joint = physics::newPivotJoint(bodies[0], bodies[1], 20, 0);
  std::vector<timers::TimerId> timerIds;
  // No step runs until all of this has been cancelled, so neither the timers nor the tween can
  // finish by themselves and lower the count.
  for (int i = 0; i < 3; ++i) timerIds.push_back(timers::performWithDelay(10000, [] {}));
  tweens::Options slow;
  slow.time = 10000;
  auto tween = tweens::to(nodes[0], {{Prop::alpha, 0}}, slow);
  auto frameListener = enterFrame::add([](const frame::FrameInfo&) {});
  auto keyListener = input::addKeyListener([](KeyEvent&) { return false; });
  auto tapListener = nodes[1]->addTapListener([](TapEvent&) { return false; });
  audio::Sound silence = audio::soundFromSamples(std::vector<int16_t>(44100, 0), 1, 44100, "silence");
  // One sound played on two channels has to count twice, because channels are counted, not sounds.
  for (int channel : {3, 4}) {
    audio::PlayOptions on;
    on.channel = channel;
    audio::play(silence, on);
  }

  // The checks use differences from `before`, since the counters cover everything alive and not
  // just what this test made. The three listeners are the frame, key and tap ones.
  live::Counts made = live::counts();
  EXPECT_EQ(made.nodes - before.nodes, 5) << live::describe(made);  // the level group and its four
  EXPECT_EQ(made.bodies - before.bodies, 4);
  EXPECT_EQ(made.joints - before.joints, 1);
  EXPECT_EQ(made.timers - before.timers, 3);
  EXPECT_EQ(made.tweens - before.tweens, 1);
  EXPECT_EQ(made.listeners - before.listeners, 3);
  EXPECT_EQ(made.channels - before.channels, 2);

  audio::stop(3);
  audio::stop(4);
  nodes[1]->removeListener(tapListener);
  input::removeListener(keyListener);
  enterFrame::remove(frameListener);
  tweens::cancel(tween);
  for (auto id : timerIds) timers::cancel(id);
  // Removing an object isn't enough here: the test's own handles to the joint, bodies, level and
  // nodes are let go as well before the last count.
  joint.reset();
  for (auto& n : nodes) physics::removeBody(n);
  bodies.clear();
  level->removeSelf();
  level.reset();
  nodes.clear();
  // The extra step lets any removal that is finished off in a step happen before the comparison.
  harness.step();

  // The whole struct is compared, so a counter that none of the checks above looks at must come
  // back too.
  EXPECT_EQ(live::counts(), before) << "before: " << live::describe(before) << "\nafter: " << live::describe(live::counts());
}

// The node is never put on the stage, so `n` is its only owner here and the closing brace destroys
// it. Nothing calls removeListener; the count can only fall because the node takes its listeners
// along.
TEST_F(LiveObjects, ANodeGoneTakesItsListenersWithIt) {
  const long before = live::counts().listeners;
  {
    auto n = Group::create();
    n->addTouchListener([](TouchEvent&) { return false; });
    n->addTapListener([](TapEvent&) { return false; });
    EXPECT_EQ(live::counts().listeners - before, 2);
  }
  EXPECT_EQ(live::counts().listeners, before);
}

}  // namespace
