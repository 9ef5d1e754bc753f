/*
 * Checks the activity indicator: a single on/off state that draws a spinner on the overlay layer
 * and keeps touches from the game while it is on. The cases switch it, advance frames and then
 * look at what the game's listener received or how far the spinner has turned.
 */
#include "engine/platform/activity.h"

#include <cmath>

#include "engine/input/touch.h"
#include "fixture.h"

namespace platformtest {
namespace {

class ActivityTest : public PlatformTest {};

TEST_F(ActivityTest, OneOnOffStateThatBlocksTouchesWhileOn) {
  int gameTouches = 0;
  input::addTouchListener([&](TouchEvent&) {
    ++gameTouches;
    return false;
  });
  // Two uploads switch it on; the first to finish switches it off.
  platform::setActivityIndicator(true);
  // Switching on twice does not nest, so one call with false is enough to end it.
  platform::setActivityIndicator(true);
  EXPECT_TRUE(platform::isActivityIndicatorOn());
  input::injectTap(100, 100);
  step();
  EXPECT_EQ(gameTouches, 0);
  platform::setActivityIndicator(false);
  EXPECT_FALSE(platform::isActivityIndicatorOn());
  EXPECT_EQ(platform::overlayLayer()->numChildren(), 0);
  input::injectTap(100, 100);
  step();
  EXPECT_EQ(gameTouches, 2) << "began and ended should reach the game again";
}

TEST_F(ActivityTest, TheSpinnerTurnsInTwelfthsOfATurnAsTimeGoesOn) {
  platform::setActivityIndicator(true);
  auto layer = platform::overlayLayer()->child(1);
  ASSERT_TRUE(layer && layer->isGroup());
  NodePtr spinner;
  for (auto& c : std::static_pointer_cast<Group>(layer)->children())
    if (c->name == "activitySpinner") spinner = c;
  ASSERT_TRUE(spinner);
  std::vector<float> angles;
  for (int i = 0; i < 4; ++i) {
    step(5);  // 83 ms: one step of the ring
    angles.push_back(spinner->rotation());
  }
  // A twelfth of a turn is 30 degrees, so an angle between two steps leaves a remainder.
  for (float a : angles) EXPECT_EQ(std::fmod(a, 30.0f), 0.0f) << a;
  EXPECT_NE(angles.front(), angles.back());
}

}  // namespace
}  // namespace platformtest
