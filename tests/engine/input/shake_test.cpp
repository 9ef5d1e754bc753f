// The device's shake: injected shakes arrive at the next input phase, the
// desktop's shake key delivers one per press, a consuming listener stops the
// ones after it, and removed or orphaned listeners hear nothing.
#include <gtest/gtest.h>

#include "engine/input/keys.h"
#include "engine/input/shake.h"
#include "fixture.h"

namespace inputtest {
namespace {

class Shake : public InputTest {};

TEST_F(Shake, AnInjectedShakeArrivesAtTheNextInputPhase) {
  int shakes = 0;
  input::addShakeListener([&](input::ShakeEvent&) { ++shakes; return true; });
  input::injectShake();
  EXPECT_EQ(shakes, 0);
  step();
  EXPECT_EQ(shakes, 1);
  step();
  EXPECT_EQ(shakes, 1);
}

TEST_F(Shake, TheDesktopKeyShakesOncePerPress) {
  int shakes = 0;
  input::addShakeListener([&](input::ShakeEvent&) { ++shakes; return true; });
  input::injectKey(input::kShakeKey, KeyPhase::down);
  input::injectKey(input::kShakeKey, KeyPhase::up);
  step();
  EXPECT_EQ(shakes, 1);
  // A controller's key of the same name is not the keyboard.
  input::injectKey(input::kShakeKey, KeyPhase::down, "Joystick 1");
  step();
  EXPECT_EQ(shakes, 1);
}

TEST_F(Shake, ConsumingRemovingAndOwners) {
  std::vector<std::string> heard;
  auto owner = Group::create();
  auto first = input::addShakeListener([&](input::ShakeEvent&) { heard.push_back("first"); return false; });
  input::addShakeListener([&](input::ShakeEvent&) { heard.push_back("owned"); return true; }, owner);
  input::addShakeListener([&](input::ShakeEvent&) { heard.push_back("last"); return false; });
  EXPECT_TRUE(input::deliverShake());
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "owned"}));
  heard.clear();
  input::removeListener(first);
  owner.reset();
  EXPECT_FALSE(input::deliverShake());
  EXPECT_EQ(heard, (std::vector<std::string>{"last"}));
  input::reset();
  heard.clear();
  input::deliverShake();
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace inputtest
