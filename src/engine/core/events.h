// Input and system events as the game sees them. Real input (SDL) and test
// injection produce the same structs and go through the same dispatch.
#pragma once
#include <memory>
#include <string>

namespace engine {

class Node;

enum class TouchPhase { began, moved, ended, cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::began;
  long id = 0;            // finger id; the mouse is id 0
  float x = 0, y = 0;     // content coordinates
  float xStart = 0, yStart = 0;
  double time = 0;        // engine ms
  std::weak_ptr<Node> target;  // the node whose listener receives it
};

struct TapEvent {
  float x = 0, y = 0;
  int numTaps = 1;
  std::weak_ptr<Node> target;
};

enum class KeyPhase { down, up };

struct KeyEvent {
  std::string keyName;  // "escape", "b", "buttonA", "up", "leftShoulderButton1", ...
  KeyPhase phase = KeyPhase::down;
  std::string device;   // descriptor of the device that sent it; empty for the keyboard
};

struct AxisEvent {
  std::string descriptor;  // "Joystick 1: Axis 1" ...
  int axisNumber = 1;      // 1-based
  float value = 0;         // normalised -1..1
  std::string device;
};

enum class SystemEventType { applicationStart, applicationSuspend, applicationResume, applicationExit };

struct SystemEvent {
  SystemEventType type = SystemEventType::applicationStart;
};

}  // namespace engine
