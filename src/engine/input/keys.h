// Keys and controller buttons as key events, controller axes as axis events.
//
// Keyboard names are lower camel case from SDL's key names ("a", "b",
// "escape", "space", "up", "f11", "leftShift", "keypad1"), with "enter" for
// Return, "deleteBack" for Backspace and "deleteForward" for Delete. OS key
// repeats are not delivered: a held key is one down and one up.
//
// Escape is the desktop's system back key: when no listener consumed
// "escape", the same phase is delivered again as "back", which the game routes
// to the current screen's back action. F11 going down toggles full screen
// (after its own key event, whatever the listeners answered).
//
// Controller buttons (SDL game-controller layout, positional: A is the bottom
// face button on every pad, Cross on a Sony one), with the numbers chosen so
// the game's slots line up: back 9, start (pause) 10 on every pad.
//   A "buttonA"  B "buttonB"  X "buttonX"  Y "buttonY"
//   left shoulder "leftShoulderButton1"  right shoulder "rightShoulderButton1"
//   d-pad "up" "down" "left" "right"
//   left stick "button7"  right stick "button8"  back "button9"
//   start "button10"  guide "button11"  misc (share/capture/mic) "button16"
//   paddles 1-4 "button17".."button20"  touchpad "button21"
// Their key events carry the device descriptor ("Joystick 1").
//
// Axes: "Joystick N: Axis K" with K = 1 left x, 2 left y, 3 right x, 4 right
// y (-1..1, +y down), 5 left trigger, 6 right trigger (0..1).
#pragma once
#include <functional>
#include <string>

#include "engine/core/events.h"
#include "engine/core/node.h"

namespace engine::input {

using KeyFn = std::function<bool(KeyEvent&)>;  // true consumes the event
using AxisFn = std::function<bool(AxisEvent&)>;
ListenerId addKeyListener(KeyFn fn, const NodePtr& owner = nullptr);
ListenerId addAxisListener(AxisFn fn, const NodePtr& owner = nullptr);

// Immediate dispatch (Escape -> back and F11 handling included); true if consumed.
bool deliverKey(const std::string& keyName, KeyPhase phase, const std::string& device = "");
bool deliverAxis(int axisNumber, float value, int joystick = 1);

// Queued for the next input phase.
void injectKey(const std::string& keyName, KeyPhase phase, const std::string& device = "");
void injectAxis(int axisNumber, float value, int joystick = 1);

// Naming rules, exposed for tests and tools. Arguments are SDL values
// (SDL_Keycode, SDL_GameControllerButton, SDL_GameControllerAxis).
std::string keyNameFromSdl(int sdlKeycode);  // "" for an unknown key
std::string controllerButtonName(int sdlButton);  // "" for an invalid button
int controllerAxisNumber(int sdlAxis);            // 1..6, 0 for an invalid axis
float normaliseAxis(int sdlAxis, int raw);        // -1..1, triggers 0..1
std::string axisDescriptor(int joystick, int axisNumber);  // "Joystick 1: Axis 3"

}  // namespace engine::input
