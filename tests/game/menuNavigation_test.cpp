// A screen's menu buttons under the play core's gamepad layer, in the
// started program: the d-pad moves the highlight along the navigation map
// and A presses the highlighted button with the feel and clicks of a tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "engine/storage/files.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "game/program.h"
#include "playCore/gamepad.h"
#include "support/harness.h"

namespace {

TEST(MenuNavigation, TheControllerMovesTheHighlightAndPressesTheButton) {
  support::resetEngine();
  globals::reset();
  game::LaunchOptions o;
  o.headless = true;
  // The program keeps its documents in a folder under the test temp directory, which the last line
  // of the test removes.
  o.documents = ::testing::TempDir() + "/tumbit-nav";
  game::Program p(o);
  ASSERT_TRUE(p.start());
  p.app().step(2);

  // The recorder holds a reference to this local, so the sound player has to be reset before the
  // test returns.
  std::vector<std::string> clicks;
  menuButtons::setSoundPlayer([&](std::string_view n) { clicks.emplace_back(n); });
  int left = 0, right = 0;
  auto a = menuButtons::create({.sprite = "buttonMenu", .fnc = [&] { ++left; }});
  auto b = menuButtons::create({.sprite = "buttonNext", .fnc = [&] { ++right; }});
  engine::stage()->insert(a);
  engine::stage()->insert(b);
  a->setPosition(100, 240);
  b->setPosition(220, 240);

  engine::input::InputDevice pad;
  pad.displayName = "Test Pad";
  // The descriptor returned for the added pad is passed with every injected key, which marks the
  // key as coming from this controller.
  std::string joystick = engine::input::deliverDevice(engine::input::DevicePhase::added, pad).descriptor;
  p.app().step(1);
  ASSERT_TRUE(globals::Platform.hasController);

  gamepad::resetButtonMaps();
  auto g = gamepad::create();
  // Each row is a button followed by its four neighbours: the second slot is where "right" leads,
  // so a leads to b, and b's last slot leads back to a. The closing 1 starts the highlight on the
  // first row, a.
  g->setNavigation({{a, nullptr, b, nullptr, nullptr}, {b, nullptr, nullptr, nullptr, a}}, 1);
  EXPECT_TRUE(a->pressedSquare()->isVisible());
  EXPECT_FALSE(b->pressedSquare()->isVisible());

  // Steps one frame after each key, so the checks that follow see its effect.
  auto press = [&](const std::string& key, engine::KeyPhase phase) {
    engine::input::injectKey(key, phase, joystick);
    p.app().step(1);
  };
  press("right", engine::KeyPhase::down);
  press("right", engine::KeyPhase::up);
  EXPECT_FALSE(a->pressedSquare()->isVisible());
  EXPECT_TRUE(b->pressedSquare()->isVisible());

  press("buttonA", engine::KeyPhase::down);
  EXPECT_TRUE(b->isPressed());
  EXPECT_FLOAT_EQ(b->inner()->y(), 3);
  press("buttonA", engine::KeyPhase::up);
  // Ten more frames pass before the release is judged: b's function must have run exactly once and
  // a's not at all.
  p.app().step(10);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(clicks, (std::vector<std::string>{"clickDown", "clickUp"}));

  g->destroy();
  gamepad::reset();
  menuButtons::resetSoundPlayer();
  engine::storage::setDocumentsDirectory("");
  std::filesystem::remove_all(o.documents);
}

}  // namespace
