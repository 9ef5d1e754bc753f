#include "engine/input/keys.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/input/internal.h"
#include "engine/input/shake.h"
#include "engine/input/listener_list.h"

namespace engine::input {
namespace {

detail::ListenerList<KeyEvent, bool> g_keyListeners;
detail::ListenerList<AxisEvent, bool> g_axisListeners;

bool dispatchKey(const std::string& name, KeyPhase phase, const std::string& device) {
  KeyEvent e;
  e.keyName = name;
  e.phase = phase;
  e.device = device;
  return g_keyListeners.dispatch(e);
}

}  // namespace

ListenerId addKeyListener(KeyFn fn, const NodePtr& owner) { return g_keyListeners.add(std::move(fn), owner); }
ListenerId addAxisListener(AxisFn fn, const NodePtr& owner) { return g_axisListeners.add(std::move(fn), owner); }

bool deliverKey(const std::string& keyName, KeyPhase phase, const std::string& device) {
  bool consumed = dispatchKey(keyName, phase, device);
  bool keyboard = device.empty();
  // The desktop's back key: screens route "back" to their back action, so a
  // listener that wants Escape for itself (a text field) consumes it first.
  if (keyboard && keyName == "escape" && !consumed) consumed = dispatchKey("back", phase, device);
  if (keyboard && keyName == "f11" && phase == KeyPhase::down) {
    const auto& link = detail::windowLink();
    if (link.setFullscreen) link.setFullscreen(!(link.isFullscreen && link.isFullscreen()));
  }
  // A desktop has no accelerometer: the shake key stands in for a shake.
  if (keyboard && keyName == kShakeKey && phase == KeyPhase::down) deliverShake();
  return consumed;
}

bool deliverAxis(int axisNumber, float value, int joystick) {
  AxisEvent e;
  e.descriptor = axisDescriptor(joystick, axisNumber);
  e.axisNumber = axisNumber;
  e.value = value;
  e.device = "Joystick " + std::to_string(joystick);
  return g_axisListeners.dispatch(e);
}

void injectKey(const std::string& keyName, KeyPhase phase, const std::string& device) {
  detail::enqueue(detail::QueuedKey{keyName, phase, device});
}

void injectAxis(int axisNumber, float value, int joystick) {
  detail::enqueue(detail::QueuedAxis{axisNumber, value, joystick});
}

std::string keyNameFromSdl(int sdlKeycode) {
  switch (sdlKeycode) {
    case SDLK_RETURN: return "enter";
    case SDLK_BACKSPACE: return "deleteBack";
    case SDLK_DELETE: return "deleteForward";
    case SDLK_UNKNOWN: return "";
    default: break;
  }
  const char* sdlName = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
  if (!sdlName || !*sdlName) return "";
  // "Left Shift" -> "leftShift", "F11" -> "f11", "B" -> "b".
  std::string out;
  bool startWord = false;
  for (const char* c = sdlName; *c; ++c) {
    unsigned char ch = static_cast<unsigned char>(*c);
    if (ch == ' ') {
      startWord = !out.empty();
      continue;
    }
    if (startWord) {
      out += static_cast<char>(std::toupper(ch));
      startWord = false;
    } else {
      out += static_cast<char>(std::tolower(ch));
    }
  }
  return out;
}

std::string controllerButtonName(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return "buttonA";
    case SDL_CONTROLLER_BUTTON_B: return "buttonB";
    case SDL_CONTROLLER_BUTTON_X: return "buttonX";
    case SDL_CONTROLLER_BUTTON_Y: return "buttonY";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "leftShoulderButton1";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "rightShoulderButton1";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "right";
    // Numbers 12 to 15 are the d-pad's in the game's slot table, so nothing
    // else may be called that; stick clicks get slots the game leaves unbound,
    // so pressing a stick while aiming with it does nothing by accident.
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "button7";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "button8";
    case SDL_CONTROLLER_BUTTON_BACK: return "button9";
    case SDL_CONTROLLER_BUTTON_START: return "button10";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "button11";
    case SDL_CONTROLLER_BUTTON_MISC1: return "button16";
    case SDL_CONTROLLER_BUTTON_PADDLE1: return "button17";
    case SDL_CONTROLLER_BUTTON_PADDLE2: return "button18";
    case SDL_CONTROLLER_BUTTON_PADDLE3: return "button19";
    case SDL_CONTROLLER_BUTTON_PADDLE4: return "button20";
    case SDL_CONTROLLER_BUTTON_TOUCHPAD: return "button21";
    default: return "";
  }
}

int controllerAxisNumber(int sdlAxis) {
  if (sdlAxis < SDL_CONTROLLER_AXIS_LEFTX || sdlAxis >= SDL_CONTROLLER_AXIS_MAX) return 0;
  return sdlAxis - SDL_CONTROLLER_AXIS_LEFTX + 1;
}

float normaliseAxis(int sdlAxis, int raw) {
  // SDL's range is -32768..32767: dividing by 32767 and clamping makes full
  // deflection read exactly 1 either way.
  float v = static_cast<float>(raw) / 32767.0f;
  bool trigger = sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || sdlAxis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  return std::clamp(v, trigger ? 0.0f : -1.0f, 1.0f);
}

std::string axisDescriptor(int joystick, int axisNumber) {
  return "Joystick " + std::to_string(joystick) + ": Axis " + std::to_string(axisNumber);
}

namespace detail {

void resetKeys() {
  g_keyListeners.clear();
  g_axisListeners.clear();
}

bool removeKeyListener(ListenerId id) { return g_keyListeners.remove(id) || g_axisListeners.remove(id); }

}  // namespace detail
}  // namespace engine::input
