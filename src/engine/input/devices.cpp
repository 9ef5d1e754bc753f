/*
 * Keeps the table of connected game controllers and turns their plugging, buttons and axes into
 * the engine's own events. Real pads arrive through the SDL handlers at the end and injected ones
 * through deliverDevice; both meet in addConnected and removeConnected, which change the table,
 * refresh the public copy and then tell the device listeners. Buttons and axes are recorded on the
 * device before they are delivered, so that an unplug can release whatever is still held.
 * Listeners may change the table while an event is being delivered, so values needed during or
 * after delivery are copied out first.
 */
#include "engine/input/devices.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/input/internal.h"
#include "engine/input/listener_list.h"

namespace engine::input {
namespace {

// Made-up instance ids for devices that tests plug in, far from SDL's
// (which count up from 0).
constexpr long kFirstMadeUpId = 1'000'000;

// A device together with the input state last seen from it, which removeConnected uses to end
// presses and re-centre axes.
struct Connected {
  InputDevice info;
  SDL_GameController* pad = nullptr;  // null for an injected device
  std::vector<int> heldButtons;       // SDL button values
  std::array<int, 6> axisRaw{};       // last raw value per axis
};

std::vector<Connected> g_connected;
// Rebuilt after a device is added or erased, which invalidates pointers and references into it.
std::vector<InputDevice> g_list;  // mirror of g_connected for devices()
long g_nextMadeUpId = kFirstMadeUpId;
detail::ListenerList<DeviceEvent, void> g_deviceListeners;

// By id, not by the stored pointer: if SDL's controller subsystem was shut
// down (SDL_Quit at exit) the pointer is already freed.
void closePad(Connected& c) {
  if (!c.pad) return;
  c.pad = nullptr;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  if (SDL_GameController* p = SDL_GameControllerFromInstanceID(static_cast<SDL_JoystickID>(c.info.instanceId)))
    SDL_GameControllerClose(p);
}

void rebuildList() {
  g_list.clear();
  for (auto& c : g_connected) g_list.push_back(c.info);
}

// Numbers are reused: with 1 and 3 connected the next device gets 2, and descriptors follow suit.
int lowestFreeNumber() {
  for (int n = 1;; ++n)
    if (std::none_of(g_connected.begin(), g_connected.end(), [n](const Connected& c) { return c.info.number == n; }))
      return n;
}

// The pointer goes into g_connected, so adding or erasing a device can leave it dangling; look the
// id up again after calling listeners.
Connected* findById(long instanceId) {
  for (auto& c : g_connected)
    if (c.info.instanceId == instanceId) return &c;
  return nullptr;
}

InputDevice addConnected(InputDevice info, SDL_GameController* pad) {
  // A negative id means the caller has none; the first such device gets 1000000, the next 1000001.
  if (info.instanceId < 0) info.instanceId = g_nextMadeUpId++;
  // Chosen before the push_back below, while the table holds just the other devices.
  info.number = lowestFreeNumber();
  info.descriptor = "Joystick " + std::to_string(info.number);
  if (info.displayName.empty()) info.displayName = "Controller";
  g_connected.push_back({info, pad, {}, {}});
  // Before the dispatch, so a listener that calls devices() already finds the newcomer.
  rebuildList();
  DeviceEvent e{DevicePhase::added, info};
  g_deviceListeners.dispatch(e);
  return info;
}

InputDevice removeConnected(long instanceId) {
  Connected* c = findById(instanceId);
  if (!c) return {};
  // Let go of what the player was holding before the device disappears, so the
  // game sees every press end. Copies: listeners may plug or unplug devices.
  InputDevice info = c->info;
  std::vector<int> held = c->heldButtons;
  std::array<int, 6> axes = c->axisRaw;
  // Cleared before delivery, so a listener that removes the same device from inside these events
  // doesn't release its buttons a second time.
  c->heldButtons.clear();
  c->axisRaw.fill(0);
  for (int b : held) deliverKey(controllerButtonName(b), KeyPhase::up, info.descriptor);
  // Slot a holds axis number a + 1. Axes whose last raw value was 0 are already at rest and get no
  // event.
  for (int a = 0; a < 6; ++a)
    if (axes[a] != 0) deliverAxis(a + 1, 0, info.number);

  // Searched again because a listener above may have removed this device or moved the table's
  // storage.
  if (Connected* again = findById(instanceId)) {
    closePad(*again);
    g_connected.erase(g_connected.begin() + (again - g_connected.data()));
    rebuildList();
  }
  DeviceEvent e{DevicePhase::removed, info};
  g_deviceListeners.dispatch(e);
  return info;
}

}  // namespace

// Types without a case here, including ones a newer SDL may report, become unknown.
ControllerType controllerTypeFromSdl(int sdlType) {
  switch (sdlType) {
    case SDL_CONTROLLER_TYPE_XBOX360: return ControllerType::xbox360;
    case SDL_CONTROLLER_TYPE_XBOXONE: return ControllerType::xboxOne;
    case SDL_CONTROLLER_TYPE_PS3: return ControllerType::ps3;
    case SDL_CONTROLLER_TYPE_PS4: return ControllerType::ps4;
    case SDL_CONTROLLER_TYPE_PS5: return ControllerType::ps5;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return ControllerType::switchPro;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT: return ControllerType::switchJoyConLeft;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT: return ControllerType::switchJoyConRight;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return ControllerType::switchJoyConPair;
    case SDL_CONTROLLER_TYPE_VIRTUAL: return ControllerType::virtualPad;
    case SDL_CONTROLLER_TYPE_AMAZON_LUNA: return ControllerType::amazonLuna;
    case SDL_CONTROLLER_TYPE_GOOGLE_STADIA: return ControllerType::googleStadia;
    case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD: return ControllerType::nvidiaShield;
    default: return ControllerType::unknown;
  }
}

const std::vector<InputDevice>& devices() { return g_list; }

// The pointer is good until the next device is added or removed; copy the result to keep it
// longer.
const InputDevice* findDevice(const std::string& descriptor) {
  for (auto& d : g_list)
    if (d.descriptor == descriptor) return &d;
  return nullptr;
}

ListenerId addDeviceListener(DeviceFn fn, const NodePtr& owner) { return g_deviceListeners.add(std::move(fn), owner); }

// Adding with a negative id skips the duplicate check, so each such call makes another device.
// Removing tries the id first and then the descriptor, so "Joystick 2" alone is enough. The answer
// is the device as listed, or a default InputDevice when none matched.
InputDevice deliverDevice(DevicePhase phase, const InputDevice& device) {
  if (phase == DevicePhase::added) {
    if (device.instanceId >= 0 && findById(device.instanceId)) {
      log::printf("input: device %ld is already connected", device.instanceId);
      return findById(device.instanceId)->info;
    }
    return addConnected(device, nullptr);
  }
  long id = device.instanceId;
  if (id < 0 || !findById(id)) {
    id = -1;
    for (auto& c : g_connected)
      if (!device.descriptor.empty() && c.info.descriptor == device.descriptor) id = c.info.instanceId;
  }
  if (id < 0) {
    log::printf("input: no device %ld (%s) to remove", device.instanceId, device.descriptor.c_str());
    return {};
  }
  return removeConnected(id);
}

// Only queues the change; the table stays as it is until the queued entry is handled.
void injectDevice(DevicePhase phase, const InputDevice& device) {
  detail::enqueue(detail::QueuedDevice{phase, device});
}

namespace detail {

// Silent: no releases or removed events are sent. Made-up ids start over, so a following run gets
// the same ones.
void resetDevices() {
  for (auto& c : g_connected) closePad(c);
  g_connected.clear();
  g_list.clear();
  g_nextMadeUpId = kFirstMadeUpId;
  g_deviceListeners.clear();
}

bool removeDeviceListener(ListenerId id) { return g_deviceListeners.remove(id); }

// deviceIndex is SDL's current position in its device list, whereas later button, axis and removal
// calls use the instance id, which stays the same while the pad is connected.
void onControllerAdded(int deviceIndex) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    log::printf("input: controller %d plugged in but the controller subsystem is down", deviceIndex);
    return;
  }
  // SDL announces the controllers already present when the subsystem starts,
  // and may announce one twice; open each once.
  SDL_JoystickID jid = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A negative id means SDL could not tell; the pad is then opened and checked again by its real
  // id.
  if (jid >= 0 && findById(jid)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    log::printf("input: could not open controller %d: %s", deviceIndex, SDL_GetError());
    return;
  }
  InputDevice info;
  info.instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (findById(info.instanceId)) {
    SDL_GameControllerClose(pad);  // opening again only bumped SDL's count
    return;
  }
  const char* name = SDL_GameControllerName(pad);
  // SDL may have no name and answer null, which std::string must not be given; addConnected
  // replaces the empty name.
  info.displayName = name ? name : "";
  info.type = DeviceType::gamepad;
  info.controllerType = controllerTypeFromSdl(SDL_GameControllerGetType(pad));
  InputDevice listed = addConnected(info, pad);
  log::printf("input: %s connected: %s", listed.descriptor.c_str(), listed.displayName.c_str());
}

void onControllerRemoved(long instanceId) {
  if (!findById(instanceId)) return;
  InputDevice gone = removeConnected(instanceId);
  log::printf("input: %s disconnected", gone.descriptor.c_str());
}

void onControllerButton(long instanceId, int sdlButton, bool down) {
  Connected* c = findById(instanceId);
  if (!c) {
    log::printf("input: button from unknown controller %ld ignored", instanceId);
    return;
  }
  std::string name = controllerButtonName(sdlButton);
  // Leaves before the held list is touched, so that list contains just buttons whose release can
  // be named at unplug.
  if (name.empty()) return;
  auto& held = c->heldButtons;
  auto it = std::find(held.begin(), held.end(), sdlButton);
  // A repeated down is still delivered but recorded once, so unplugging releases the button once.
  if (down && it == held.end()) held.push_back(sdlButton);
  if (!down && it != held.end()) held.erase(it);
  std::string descriptor = c->info.descriptor;  // c may not survive the listeners
  deliverKey(name, down ? KeyPhase::down : KeyPhase::up, descriptor);
}

void onControllerAxis(long instanceId, int sdlAxis, int raw) {
  Connected* c = findById(instanceId);
  int number = controllerAxisNumber(sdlAxis);
  if (!c || number == 0) return;
  // The raw value is kept, not the normalised one: it only has to show whether the axis needs a
  // closing 0. Axis 3 goes to slot 2, which removeConnected reports as 3 again.
  c->axisRaw[number - 1] = raw;
  int joystick = c->info.number;
  deliverAxis(number, normaliseAxis(sdlAxis, raw), joystick);
}

}  // namespace detail
}  // namespace engine::input
