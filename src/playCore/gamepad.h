// gamepad: the game controller as replaceable functions. Twenty numbered
// button slots with a press and a release function each, two triggers, four
// navigation directions, and the state of both sticks and triggers as of the
// latest frame.
//
// Who uses it: play binds the slots for aiming, launching, pausing, going back
// and restarting (controller, level builder, gameplay scene); menu screens
// reset the maps, make an instance and give it their navigation map, along
// which the d-pad and the left stick move a highlight and A presses the
// highlighted button.
//
// What it owns: the slot tables live on the module and outlive instances (a
// screen binds them before or after making its instance); the input
// listeners belong to the one current instance. create() replaces the
// previous instance; the module keeps the current one alive until its
// destroy() or the next create().
//
// Slots (the engine names controller buttons positionally, so A is "buttonA"
// on every pad): 1 A, 2 B, 3 X, 4 Y, 5 left shoulder, 6 right shoulder,
// 9 back, 10 pause (on a Sony pad the two are swapped, and so are the key
// numbers, so start still pauses), 11 guide, 12..15 d-pad up, down, left,
// right. Any key named "button" + N reaches slot N.
//
// Axes 1..6 of "Joystick 1" only: left stick x, y; right stick x, y; left
// and right trigger. Values inside the dead zone (0.15) count as 0.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame.h"
#include "engine/core/node.h"

namespace gamepad {

inline constexpr int kSlots = 20;
inline constexpr double kDeadZone = 0.15;
inline constexpr double kAngleHoldPower = 0.3;  // below it a stick keeps its last angle
inline constexpr double kTriggerDown = 0.9, kTriggerUp = 0.1;
inline constexpr double kStickNavigatePower = 0.5;

inline constexpr int kSlotA = 1;
inline constexpr int kSlotBack = 9, kSlotPause = 10, kSlotRestart = 11;
inline constexpr int kSlotUp = 12, kSlotDown = 13, kSlotLeft = 14, kSlotRight = 15;

using Fn = std::function<void()>;

struct Slot {
  Fn down, up;  // either may be empty: no reaction
};
struct TriggerSlots {
  Slot left, right;
};
struct Navigations {
  Fn up, right, down, left;
};
struct Stick {
  double power = 0;  // length of (x, y): up to about 1.41 on a diagonal
  double angle = 0;  // degrees 0..360, 0 right, 90 down
};
struct Joysticks {
  Stick left, right;
};
struct Triggers {
  double left = 0, right = 0;
};

// ---- module tables -----------------------------------------------------------
// Slots 1..20 (index 0 is unused).
std::array<Slot, kSlots + 1>& buttonFunctions();
TriggerSlots& triggerFunctions();
Navigations& navigations();
const Joysticks& joysticks();
const Triggers& triggers();

// Every slot and trigger does nothing, except that the d-pad presses call the
// navigation functions; the navigation functions do nothing.
void resetButtonMaps();
// Every slot's press does nothing and every release calls fn; both triggers'
// releases call fn (their presses stay). The d-pad no longer navigates. Used
// where any button should go on (a death's restart, a level end's skip).
void applyToAllButtons(Fn fn);
// Slots 1..11 and 16..20 get press downFn and release upFn; the d-pad stays;
// both triggers' presses call downFn and releases upFn.
void applyToAllButtonsDownUp(Fn downFn, Fn upFn);

// The slot a key name reaches, 0 for none: "button" + N gives N, then the
// named keys of the table above, then the Sony renumbering.
int slotForKey(const std::string& keyName, bool sonyPad);

// ---- navigation map ---------------------------------------------------------
// A button of a screen and its neighbours, each the button of another entry
// of the same list, or none. A button takes part in the highlight when it is
// a NavigationTarget (foundation/menuButtons.h).
struct NavigationEntry {
  engine::NodePtr button;
  engine::NodePtr up, right, down, left;
};

enum class Direction { up, right, down, left };

// ---- instance ------------------------------------------------------------------
class Gamepad : public std::enable_shared_from_this<Gamepad> {
 public:
  Gamepad();
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Only with a controller connected (globals::Platform.hasController): takes
  // the map, selects startIndex (1-based, 0 for none) and binds the
  // navigation functions and A's confirm.
  void setNavigation(std::vector<NavigationEntry> entries, int startIndex = 0);
  // The press of the pause slot calls fn.
  void setPauseFunction(Fn fn);
  // The release of the back slot calls fn once; the slot is then cleared so
  // a second press cannot run a back action twice.
  void setBackFunction(Fn fn);
  // Unsubscribes the listeners; the module's instance becomes none.
  void destroy();
  bool isDestroyed() const { return destroyed_; }

  // A navigation step, as the d-pad and the left stick make it.
  void move(Direction d);

  // The 1-based selected entry (0: none; -1: lost on a neighbour outside the map).
  int selectedIndex() const { return selected_; }
  engine::NodePtr confirmTarget() const { return confirm_.lock(); }

  // Axis and key handling, exposed for tests that run no input phase.
  void onAxis(int axisNumber, float value);
  void onKey(const std::string& keyName, bool down);
  void onFrame();

 private:
  friend std::shared_ptr<Gamepad> create();
  void subscribe();
  void unsubscribe();
  void refresh();
  void confirmDown();
  void confirmUp();
  int indexOf(const engine::Node* button) const;

  struct Entry {
    engine::NodeWeak button, up, right, down, left;
  };
  std::array<double, 7> axes_{};  // 1..6
  bool leftTriggerPressed_ = false;
  bool stickLatch_ = false;
  std::array<bool, kSlots + 1> pressed_{};
  std::vector<Entry> entries_;
  int selected_ = 0;
  engine::NodeWeak confirm_;
  bool destroyed_ = false;
  long axisListener_ = 0, keyListener_ = 0;
  engine::frame::HookId frameHook_ = 0;
};

using GamepadPtr = std::shared_ptr<Gamepad>;

// Destroys the current instance, puts both sticks and triggers at rest and
// makes a new current instance with its axis, key and per-frame listeners.
GamepadPtr create();
// The current instance, or nullptr.
GamepadPtr instance();

// Back to the state at program start (tests): maps reset, no instance, the
// right trigger released, the sound player back on the sound unit.
void reset();

// Where the navigation's "squat01" goes; empty: the sound unit. Tests record
// through it.
using SoundPlayer = std::function<void(std::string_view name)>;
void setSoundPlayer(SoundPlayer player);

}  // namespace gamepad
