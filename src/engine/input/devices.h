// The controllers connected right now, and events when one is plugged in or
// out. The keyboard and mouse are not listed: an empty list means "no
// controller" to the game.
//
// Each controller gets the lowest free number from 1 ("Joystick 1"), kept
// while it stays connected. A controller unplugged while buttons are held
// first delivers their key-up events and returns its moved axes to rest, so no
// button is left pressed in the game's eyes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace engine::input {

// SDL's controller types (SDL_GameControllerType), so the game can tell a
// pad's family without guessing from its name.
enum class ControllerType {
  unknown,
  xbox360,
  xboxOne,
  ps3,
  ps4,
  ps5,
  switchPro,
  switchJoyConLeft,
  switchJoyConRight,
  switchJoyConPair,
  virtualPad,
  amazonLuna,
  googleStadia,
  nvidiaShield,
};
ControllerType controllerTypeFromSdl(int sdlType);

enum class DeviceType { gamepad, joystick };

struct InputDevice {
  long instanceId = -1;     // SDL joystick instance id (tests: any id, or -1 for one made up)
  int number = 0;           // 1-based, as in "Joystick 1"
  std::string descriptor;   // "Joystick 1"
  std::string displayName;  // as the driver names it, e.g. "PS4 Controller"
  DeviceType type = DeviceType::gamepad;
  ControllerType controllerType = ControllerType::unknown;
  bool isSony() const {
    return controllerType == ControllerType::ps3 || controllerType == ControllerType::ps4 ||
           controllerType == ControllerType::ps5;
  }
};

enum class DevicePhase { added, removed };

struct DeviceEvent {
  DevicePhase phase = DevicePhase::added;
  InputDevice device;
};

const std::vector<InputDevice>& devices();
// nullptr if no such device is connected.
const InputDevice* findDevice(const std::string& descriptor);

using DeviceFn = std::function<void(DeviceEvent&)>;
ListenerId addDeviceListener(DeviceFn fn, const NodePtr& owner = nullptr);

// Immediate / queued. For added, number and descriptor are assigned here and
// an instanceId of -1 is replaced by a made-up one; the device as listed is
// returned. For removed, the device is found by instanceId, else by
// descriptor. Removing an unknown device only logs.
InputDevice deliverDevice(DevicePhase phase, const InputDevice& device);
void injectDevice(DevicePhase phase, const InputDevice& device);

}  // namespace engine::input
