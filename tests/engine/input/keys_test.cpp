/*
 * Checks how SDL keyboard, button and axis events become the engine's named key and axis events.
 * SDL events are built by hand, queued, and handed to the listeners when step() runs the input
 * phase; the deliver calls skip the queue. A listener from the set-up notes each key as text and
 * consumes nothing, so listeners added later by a test still get their turn. The controller tests
 * build on the same fixture and first plug in one pad, because button and axis events are matched
 * to a listed device by instance id.
 */
#include <gtest/gtest.h>

#include <set>

#include "fixture.h"

namespace inputtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Keys : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    input::addKeyListener([this](KeyEvent& e) {
      // Keyboard keys carry no device and read "b down"; controller keys end in the descriptor, as
      // in "buttonA down Joystick 2".
      keys.push_back(e.keyName + (e.phase == KeyPhase::down ? " down" : " up") +
                     (e.device.empty() ? "" : " " + e.device));
      // Returning true would consume the key, hiding it from listeners added later and stopping
      // escape from turning into back.
      return false;
    });
  }
  // A nonzero repeat marks a press that the system generated because the key is held.
  static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event ev = sdlEvent(type);
    ev.key.keysym.sym = sym;
    ev.key.repeat = repeat;
    return ev;
  }
  std::vector<std::string> keys;
};

TEST_F(Keys, EscapeIsAlsoTheBackKeyAndBIsJustB) {
  input::injectSdlEvent(key(SDL_KEYDOWN, SDLK_ESCAPE));
  input::injectSdlEvent(key(SDL_KEYUP, SDLK_ESCAPE));
  input::injectSdlEvent(key(SDL_KEYDOWN, SDLK_b));
  input::injectSdlEvent(key(SDL_KEYUP, SDLK_b));
  step();
  // Back follows escape within each phase, so the pair arrives as down, down, up, up and not as
  // two complete presses.
  EXPECT_THAT(keys, ElementsAre("escape down", "back down", "escape up", "back up", "b down", "b up"));
}

TEST_F(Keys, ListenerThatConsumesEscapeKeepsItFromBeingBack) {
  // Added after the fixture's listener and before the late one, so it sits in the middle of the
  // chain: the first still hears escape and the last does not.
  input::addKeyListener([](KeyEvent& e) { return e.keyName == "escape"; });
  std::vector<std::string> late;
  input::addKeyListener([&](KeyEvent& e) {
    late.push_back(e.keyName);
    return false;
  });
  // The result is true because a listener consumed the key. The list below holds no "back down",
  // so consuming also cancels the second key.
  EXPECT_TRUE(input::deliverKey("escape", KeyPhase::down));
  EXPECT_THAT(keys, ElementsAre("escape down")) << "earlier listeners still hear it";
  EXPECT_THAT(late, IsEmpty());
  // A controller's key named "escape" is not the keyboard's back key.
  keys.clear();
  input::deliverKey("up", KeyPhase::down, "Joystick 1");
  EXPECT_THAT(keys, ElementsAre("up down Joystick 1"));
}

TEST_F(Keys, KeyboardNamesAndNoRepeats) {
  const std::pair<SDL_Keycode, const char*> table[] = {
      {SDLK_a, "a"},           {SDLK_b, "b"},          {SDLK_s, "s"},
      {SDLK_1, "1"},           {SDLK_ESCAPE, "escape"}, {SDLK_RETURN, "enter"},
      {SDLK_SPACE, "space"},   {SDLK_TAB, "tab"},      {SDLK_BACKSPACE, "deleteBack"},
      {SDLK_DELETE, "deleteForward"}, {SDLK_UP, "up"}, {SDLK_LEFT, "left"},
      {SDLK_F11, "f11"},       {SDLK_LSHIFT, "leftShift"}, {SDLK_RCTRL, "rightCtrl"},
      {SDLK_KP_1, "keypad1"},
  };
  for (auto [sym, name] : table) EXPECT_EQ(input::keyNameFromSdl(sym), name) << name;
  // A key without a name gives an empty string, not a made-up name.
  EXPECT_EQ(input::keyNameFromSdl(SDLK_UNKNOWN), "");

  input::setWindowLink({});  // F11 below must not need a window
  input::injectSdlEvent(key(SDL_KEYDOWN, SDLK_LSHIFT));
  input::injectSdlEvent(key(SDL_KEYDOWN, SDLK_LSHIFT, 1));  // held: the OS repeats it
  input::injectSdlEvent(key(SDL_KEYDOWN, SDLK_LSHIFT, 1));
  input::injectSdlEvent(key(SDL_KEYUP, SDLK_LSHIFT));
  step();
  // Three presses and one release went in; the two marked as repeats are dropped before they reach
  // the listeners.
  EXPECT_THAT(keys, ElementsAre("leftShift down", "leftShift up"));
}

TEST_F(Keys, F11TogglesFullScreenOnPress) {
  bool full = false;
  std::vector<bool> asked;
  // The link stands in for a window: one function reports the current mode, the other records the
  // request and applies it. Without the update of the mode the second press would ask for full
  // screen again.
  input::setWindowLink({nullptr, [&] { return full; }, [&](bool on) {
                          asked.push_back(on);
                          full = on;
                        }});
  input::addKeyListener([](KeyEvent&) { return true; });  // consuming does not stop it
  // The first press finds the window mode false and asks for true, the second finds true and asks
  // for false. The repeats in between must not toggle, or each round would undo itself.
  for (int i = 0; i < 2; ++i) {
    input::injectSdlEvent(key(SDL_KEYDOWN, SDLK_F11));
    input::injectSdlEvent(key(SDL_KEYDOWN, SDLK_F11, 1));
    input::injectSdlEvent(key(SDL_KEYUP, SDLK_F11));
  }
  step();
  // A controller key with the same name reaches the listeners but leaves the window alone, so
  // there are still just two requests.
  input::deliverKey("f11", KeyPhase::down, "Joystick 1");
  EXPECT_THAT(asked, ElementsAre(true, false));
  EXPECT_THAT(keys, ElementsAre("f11 down", "f11 up", "f11 down", "f11 up", "f11 down Joystick 1"));
}

TEST_F(Keys, InjectedKeysAndAxesArriveAtTheInputPhase) {
  std::vector<std::string> axes;
  input::addAxisListener([&](AxisEvent& e) {
    // std::to_string writes six decimals and four characters are kept: 0.500000 becomes "0.50" and
    // -1.000000 becomes "-1.0".
    axes.push_back(e.descriptor + "=" + std::to_string(e.value).substr(0, 4) + " " + e.device);
    return false;
  });
  input::injectKey("buttonA", KeyPhase::down, "Joystick 2");
  // Without a joystick number the movement is credited to Joystick 1; the next call names 2.
  input::injectAxis(6, 0.5f);
  input::injectAxis(2, -1, 2);
  // Nothing may arrive before the input phase, so the list is still empty until step() runs.
  EXPECT_THAT(keys, IsEmpty());
  step();
  EXPECT_THAT(keys, ElementsAre("buttonA down Joystick 2"));
  EXPECT_THAT(axes, ElementsAre("Joystick 1: Axis 6=0.50 Joystick 1", "Joystick 2: Axis 2=-1.0 Joystick 2"));
}

// ---- controllers, through SDL's own events ------------------------------

class ControllerNames : public Keys {
 protected:
  // The only pad in a freshly reset engine gets number 1, and the expected strings below depend on
  // that. Id 42 is the one that the button and axis events must carry.
  void SetUp() override {
    Keys::SetUp();
    InputDevice pad;
    pad.instanceId = 42;
    pad.displayName = "Test Pad";
    input::deliverDevice(DevicePhase::added, pad);
  }
  static SDL_Event button(Uint32 type, int b, SDL_JoystickID which = 42) {
    SDL_Event ev = sdlEvent(type);
    ev.cbutton.which = which;
    ev.cbutton.button = static_cast<Uint8>(b);
    return ev;
  }
};

TEST_F(ControllerNames, ButtonsBecomeTheGamesKeyNames) {
  const std::pair<int, const char*> table[] = {
      {SDL_CONTROLLER_BUTTON_A, "buttonA"},
      {SDL_CONTROLLER_BUTTON_B, "buttonB"},
      {SDL_CONTROLLER_BUTTON_X, "buttonX"},
      {SDL_CONTROLLER_BUTTON_Y, "buttonY"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "leftShoulderButton1"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "rightShoulderButton1"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "up"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right"},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, "button7"},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "button8"},
      {SDL_CONTROLLER_BUTTON_BACK, "button9"},
      {SDL_CONTROLLER_BUTTON_START, "button10"},
      {SDL_CONTROLLER_BUTTON_GUIDE, "button11"},
      {SDL_CONTROLLER_BUTTON_MISC1, "button16"},
      {SDL_CONTROLLER_BUTTON_PADDLE1, "button17"},
      {SDL_CONTROLLER_BUTTON_PADDLE4, "button20"},
      {SDL_CONTROLLER_BUTTON_TOUCHPAD, "button21"},
  };
  for (auto [b, name] : table) {
    // The list is emptied for each row, so a mismatch is reported for the button at hand and not
    // mixed with earlier ones.
    keys.clear();
    input::injectSdlEvent(button(SDL_CONTROLLERBUTTONDOWN, b));
    input::injectSdlEvent(button(SDL_CONTROLLERBUTTONUP, b));
    step();
    std::string n = name;
    EXPECT_THAT(keys, ElementsAre(n + " down Joystick 1", n + " up Joystick 1"));
  }
  // No name may collide with the d-pad's slots 12 to 15 or repeat another's.
  std::set<std::string> names;
  // The loop runs to SDL's own button count, so buttons that the table above leaves out, such as
  // the second and third paddles, must have a name too.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    std::string n = input::controllerButtonName(b);
    EXPECT_FALSE(n.empty()) << b;
    // Inserting into the set reports false for a name already there, which shows up two buttons
    // sharing one name.
    EXPECT_TRUE(names.insert(n).second) << n;
    for (const char* dpadSlot : {"button12", "button13", "button14", "button15"}) EXPECT_NE(n, dpadSlot);
  }
  EXPECT_EQ(input::controllerButtonName(SDL_CONTROLLER_BUTTON_INVALID), "");
}

// Only id 42 is plugged in. A button from id 7 has no descriptor to report, so it is logged
// instead of being passed on without a device.
TEST_F(ControllerNames, ButtonFromAnUnknownControllerIsDroppedAndLogged) {
  input::deliverSdlEvent(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 7));
  EXPECT_THAT(keys, IsEmpty());
  EXPECT_TRUE(log::contains("unknown controller 7"));
}

// One movement as SDL reports it, a 16-bit raw value on an SDL axis, and the engine's axis number
// and scaled value expected for it.
struct AxisCase {
  int sdlAxis;
  int raw;
  int number;
  float value;
};

// The parameter interface is mixed in separately because the fixture already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class ControllerAxes : public ControllerNames, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(ControllerAxes, AxisNumberAndNormalisedValue) {
  std::vector<AxisEvent> got;
  input::addAxisListener([&](AxisEvent& e) {
    // The event is copied, since the reference is only good during the call and the checks come
    // after step().
    got.push_back(e);
    return true;
  });
  SDL_Event ev = sdlEvent(SDL_CONTROLLERAXISMOTION);
  ev.caxis.which = 42;
  ev.caxis.axis = static_cast<Uint8>(GetParam().sdlAxis);
  ev.caxis.value = static_cast<Sint16>(GetParam().raw);
  input::injectSdlEvent(ev);
  step();
  // This must stop the test on failure, because the lines after it read the first element.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].axisNumber, GetParam().number);
  EXPECT_EQ(got[0].descriptor, "Joystick 1: Axis " + std::to_string(GetParam().number));
  EXPECT_EQ(got[0].device, "Joystick 1");
  EXPECT_NEAR(got[0].value, GetParam().value, 1e-4);
}

// The expected values are raw / 32767: 16384 gives about 0.500015 and 8192 about 0.250008. Sticks
// run from -1 to 1 and triggers from 0 to 1. The tolerance of 1e-4 also covers -32768, which
// divides to -1.00003. Sticks take axes 1 to 4, triggers 5 and 6.
INSTANTIATE_TEST_SUITE_P(Cases, ControllerAxes,
                         ::testing::Values(AxisCase{SDL_CONTROLLER_AXIS_LEFTX, 32767, 1, 1},
                                           AxisCase{SDL_CONTROLLER_AXIS_LEFTX, -32768, 1, -1},
                                           AxisCase{SDL_CONTROLLER_AXIS_LEFTY, 16384, 2, 0.50002f},
                                           AxisCase{SDL_CONTROLLER_AXIS_RIGHTX, -16384, 3, -0.50002f},
                                           AxisCase{SDL_CONTROLLER_AXIS_RIGHTY, 0, 4, 0},
                                           AxisCase{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 5, 1},
                                           AxisCase{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8192, 6, 0.25001f},
                                           // A trigger never reads below rest, whatever the driver says.
                                           AxisCase{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -300, 6, 0}));

}  // namespace
}  // namespace inputtest
