// Internal to engine/input: what its units share.
#pragma once
#include <SDL2/SDL.h>

#include <string>
#include <variant>

#include "engine/input/input.h"

namespace engine::input::detail {

struct QueuedTouch {
  TouchPhase phase;
  float x, y;
  long id;
};
struct QueuedKey {
  std::string name;
  KeyPhase phase;
  std::string device;
};
struct QueuedAxis {
  int number;
  float value;
  int joystick;
};
struct QueuedDevice {
  DevicePhase phase;
  InputDevice device;
};
struct QueuedSystem {
  SystemEventType type;
};
struct QueuedSdl {
  SDL_Event ev;
};
struct QueuedShake {};
using Queued = std::variant<QueuedTouch, QueuedKey, QueuedAxis, QueuedDevice, QueuedSystem, QueuedSdl, QueuedShake>;

void enqueue(Queued q);

// touch.cpp
void resetTouches();
// Ends every touch in progress with a cancelled event (suspend).
void cancelActiveTouches();
bool removeTouchListener(ListenerId id);

// keys.cpp
void resetKeys();
bool removeKeyListener(ListenerId id);

// devices.cpp
void resetDevices();  // closes opened controllers
bool removeDeviceListener(ListenerId id);
void onControllerAdded(int deviceIndex);
void onControllerRemoved(long instanceId);
void onControllerButton(long instanceId, int sdlButton, bool down);
void onControllerAxis(long instanceId, int sdlAxis, int raw);

// shake.cpp
void resetShake();
bool removeShakeListener(ListenerId id);

// window_link.cpp
const WindowLink& windowLink();
void resetWindowLink();

}  // namespace engine::input::detail
