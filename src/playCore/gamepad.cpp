#include "playCore/gamepad.h"

#include <cmath>
#include <string_view>

#include "engine/app/enter_frame.h"
#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/time/timers.h"
#include "foundation/globals.h"
#include "foundation/mathlib.h"
#include "foundation/menuButtons.h"
#include "foundation/sounds.h"

namespace gamepad {

namespace {

struct Module {
  std::array<Slot, kSlots + 1> buttons;
  TriggerSlots triggers;
  Navigations navigations;
  Joysticks joysticks;
  Triggers triggerValues;
  GamepadPtr instance;
  // Program-wide on purpose: the right trigger's state survives from one
  // instance to the next, so a new screen made while it is held sees its
  // release on its first frame.
  bool rightTriggerPressed = false;
  SoundPlayer sound;
};

Module& mod() {
  static Module m;
  // The maps are reset once when the module is first used, as when it loads.
  static bool ready = false;
  if (!ready) {
    ready = true;
    resetButtonMaps();
  }
  return m;
}

// Calls a slot function through a copy: the function may rebind its own slot.
void call(const Fn& fn) {
  if (!fn) return;
  Fn copy = fn;
  copy();
}

void navigateFn(Fn Navigations::*which) {
  Fn fn = mod().navigations.*which;
  if (fn) fn();
}

std::optional<int> wholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::array<Slot, kSlots + 1>& buttonFunctions() { return mod().buttons; }
TriggerSlots& triggerFunctions() { return mod().triggers; }
Navigations& navigations() { return mod().navigations; }
const Joysticks& joysticks() { return mod().joysticks; }
const Triggers& triggers() { return mod().triggerValues; }

namespace {
// "Does nothing" is a function that is there: a slot without a release
// function keeps its pressed flag (see onKey), a slot with this one does not.
void nothing() {}
}  // namespace

void resetButtonMaps() {
  auto& m = mod();
  for (int i = 1; i <= kSlots; ++i) m.buttons[i] = {nothing, nothing};
  // The d-pad reaches the navigation functions as they are at the moment of
  // the press, so a screen can install its map after resetting.
  m.buttons[kSlotUp].down = [] { navigateFn(&Navigations::up); };
  m.buttons[kSlotDown].down = [] { navigateFn(&Navigations::down); };
  m.buttons[kSlotLeft].down = [] { navigateFn(&Navigations::left); };
  m.buttons[kSlotRight].down = [] { navigateFn(&Navigations::right); };
  m.navigations = {nothing, nothing, nothing, nothing};
  m.triggers = {{nothing, nothing}, {nothing, nothing}};
}

void applyToAllButtons(Fn fn) {
  auto& m = mod();
  for (int i = 1; i <= kSlots; ++i) m.buttons[i] = {nothing, fn};
  m.triggers.left.up = fn;
  m.triggers.right.up = fn;
}

void applyToAllButtonsDownUp(Fn downFn, Fn upFn) {
  auto& m = mod();
  for (int i = 1; i <= kSlots; ++i) {
    if (i >= kSlotUp && i <= kSlotRight) continue;
    m.buttons[i] = {downFn, upFn};
  }
  m.triggers.left = {downFn, upFn};
  m.triggers.right = {downFn, upFn};
}

int slotForKey(const std::string& name, bool sonyPad) {
  int slot = 0;
  if (name.size() > 6) {
    if (auto n = wholeNumber(std::string_view(name).substr(6))) slot = *n;
  }
  if (slot == 0) {
    static const std::pair<const char*, int> named[] = {
        {"up", kSlotUp},      {"down", kSlotDown},    {"left", kSlotLeft},
        {"right", kSlotRight}, {"buttonA", 1},         {"buttonB", 2},
        {"buttonX", 3},       {"buttonY", 4},         {"leftShoulderButton1", 5},
        {"rightShoulderButton1", 6},
    };
    for (auto& [key, s] : named) {
      if (name == key) slot = s;
    }
  }
  if (sonyPad) {
    // A Sony pad numbers its face buttons and its two small buttons the
    // other way round; with the pause and back slots swapped as well, its
    // start button still pauses.
    if (name == "button1") slot = 3;
    else if (name == "button2") slot = 1;
    else if (name == "button3") slot = 2;
    else if (name == "button9") slot = 10;
    else if (name == "button10") slot = 9;
  }
  return slot >= 1 && slot <= kSlots ? slot : 0;
}

// ---- instance ------------------------------------------------------------------

Gamepad::Gamepad() = default;

Gamepad::~Gamepad() { unsubscribe(); }

GamepadPtr create() {
  auto& m = mod();
  if (auto old = m.instance) old->destroy();
  m.joysticks = {};
  m.triggerValues = {};
  auto g = std::make_shared<Gamepad>();
  g->subscribe();
  m.instance = g;
  return g;
}

GamepadPtr instance() { return mod().instance; }

void reset() {
  auto& m = mod();
  if (auto old = m.instance) old->destroy();
  m.instance.reset();
  m.joysticks = {};
  m.triggerValues = {};
  m.rightTriggerPressed = false;
  m.sound = nullptr;
  resetButtonMaps();
}

void setSoundPlayer(SoundPlayer player) { mod().sound = std::move(player); }

void Gamepad::subscribe() {
  std::weak_ptr<Gamepad> weak = weak_from_this();
  axisListener_ = engine::input::addAxisListener([weak](engine::AxisEvent& e) {
    // Only the first controller steers the game.
    static const std::string first = "Joystick 1: Axis ";
    if (e.descriptor.compare(0, first.size(), first) != 0) return false;
    if (auto g = weak.lock()) g->onAxis(e.axisNumber, e.value);
    return false;
  });
  keyListener_ = engine::input::addKeyListener([weak](engine::KeyEvent& e) {
    if (auto g = weak.lock()) g->onKey(e.keyName, e.phase == engine::KeyPhase::down);
    return false;  // never consumed: the back-key routing sees it too
  });
  frameHook_ = engine::enterFrame::add(shared_from_this(), [weak](const engine::frame::FrameInfo&) {
    if (auto g = weak.lock()) g->onFrame();
  });
}

void Gamepad::unsubscribe() {
  if (axisListener_) engine::input::removeListener(axisListener_);
  if (keyListener_) engine::input::removeListener(keyListener_);
  engine::enterFrame::remove(frameHook_);
  axisListener_ = keyListener_ = 0;
  frameHook_ = 0;
}

void Gamepad::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  unsubscribe();
  auto& m = mod();
  if (m.instance.get() == this) m.instance.reset();  // may free *this: touch nothing after
}

void Gamepad::onAxis(int axisNumber, float value) {
  if (destroyed_ || axisNumber < 1 || axisNumber > 6) return;
  axes_[axisNumber] = std::fabs(value) < kDeadZone ? 0.0 : value;
}

void Gamepad::onFrame() {
  if (destroyed_) return;
  auto self = shared_from_this();  // a trigger function may destroy the instance
  auto& m = mod();

  auto stick = [](double x, double y, const Stick& before) {
    Stick s;
    s.power = std::hypot(x, y);
    s.angle = s.power < kAngleHoldPower ? before.angle : math::angleOf(Point{x, y});
    return s;
  };
  Joysticks sticks{stick(axes_[1], axes_[2], m.joysticks.left), stick(axes_[3], axes_[4], m.joysticks.right)};
  m.joysticks = sticks;
  m.triggerValues = {axes_[5], axes_[6]};

  auto trigger = [](double value, bool& pressed, Slot TriggerSlots::*which) {
    if (value > kTriggerDown && !pressed) {
      pressed = true;
      call((mod().triggers.*which).down);
    } else if (value < kTriggerUp && pressed) {
      call((mod().triggers.*which).up);
      pressed = false;
    }
  };
  trigger(axes_[5], leftTriggerPressed_, &TriggerSlots::left);
  if (destroyed_) return;
  trigger(axes_[6], m.rightTriggerPressed, &TriggerSlots::right);
  if (destroyed_) return;

  // One step per push: the stick must come back to rest before the next.
  const Stick& left = m.joysticks.left;
  if (left.power > kStickNavigatePower && !stickLatch_) {
    stickLatch_ = true;
    double quarter = std::floor(left.angle / 90 + 0.5) * 90;
    Fn Navigations::*which = &Navigations::right;
    if (quarter == 90) which = &Navigations::down;
    else if (quarter == 180) which = &Navigations::left;
    else if (quarter == 270) which = &Navigations::up;
    navigateFn(which);
  } else if (left.power == 0) {
    stickLatch_ = false;
  }
}

void Gamepad::onKey(const std::string& keyName, bool down) {
  if (destroyed_) return;
  int slot = slotForKey(keyName, globals::Platform.sonyController);
  if (slot == 0) return;
  auto self = shared_from_this();
  Slot& s = mod().buttons[slot];
  if (down) {
    // A key that repeats its press runs its press once until released.
    bool was = pressed_[slot];
    pressed_[slot] = true;
    if (!was) call(s.down);
  } else if (pressed_[slot] && s.up) {
    // A slot without a release keeps its flag, so its later presses are
    // ignored until the next instance.
    pressed_[slot] = false;
    call(s.up);
  }
}

void Gamepad::setPauseFunction(Fn fn) {
  int slot = globals::Platform.sonyController ? kSlotBack : kSlotPause;
  mod().buttons[slot].down = std::move(fn);
}

void Gamepad::setBackFunction(Fn fn) {
  int slot = globals::Platform.sonyController ? kSlotPause : kSlotBack;
  // The given back action runs, and the slot lets go of it at once, so a
  // second press during the transition it starts does nothing.
  mod().buttons[slot].up = [fn = std::move(fn), slot] {
    Fn keep = fn;
    mod().buttons[slot].up = nullptr;
    if (keep) keep();
  };
}

// ---- navigation -------------------------------------------------------------------

int Gamepad::indexOf(const engine::Node* button) const {
  if (!button) return -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].button.lock().get() == button) return static_cast<int>(i) + 1;
  }
  return -1;
}

void Gamepad::setNavigation(std::vector<NavigationEntry> entries, int startIndex) {
  if (!globals::Platform.hasController || destroyed_) return;
  entries_.clear();
  for (auto& e : entries) entries_.push_back({e.button, e.up, e.right, e.down, e.left});
  selected_ = startIndex;
  std::weak_ptr<Gamepad> weak = weak_from_this();
  auto& m = mod();
  auto mover = [weak](Direction d) {
    return [weak, d] {
      if (auto g = weak.lock()) g->move(d);
    };
  };
  m.navigations = {mover(Direction::up), mover(Direction::right), mover(Direction::down), mover(Direction::left)};
  m.buttons[kSlotA].down = [weak] {
    if (auto g = weak.lock()) g->confirmDown();
  };
  m.buttons[kSlotA].up = [weak] {
    if (auto g = weak.lock()) g->confirmUp();
  };
  refresh();
}

void Gamepad::refresh() {
  for (auto& e : entries_) {
    if (auto t = std::dynamic_pointer_cast<NavigationTarget>(e.button.lock())) t->navigationDeselect();
  }
  if (selected_ >= 1 && selected_ <= static_cast<int>(entries_.size())) {
    auto node = entries_[selected_ - 1].button.lock();
    if (auto t = std::dynamic_pointer_cast<NavigationTarget>(node)) {
      t->navigationSelect();
      confirm_ = node;
    }
  }
  // With nothing selected the confirm target stays the button last
  // highlighted: A still presses it.
}

void Gamepad::move(Direction d) {
  if (destroyed_ || selected_ < 0) return;  // lost off the map until the next setNavigation
  if (selected_ == 0) {
    selected_ = 1;
    refresh();
    return;
  }
  // Disabled neighbours are skipped in the same direction; the caller's map
  // must end such a run at an enabled button or an edge. The bound keeps a
  // map that loops through disabled buttons from hanging the game.
  int at = selected_;
  for (size_t guard = 0; guard <= entries_.size(); ++guard) {
    if (at < 1 || at > static_cast<int>(entries_.size())) break;
    const Entry& e = entries_[at - 1];
    const engine::NodeWeak& next = d == Direction::up      ? e.up
                                   : d == Direction::right ? e.right
                                   : d == Direction::down  ? e.down
                                                           : e.left;
    auto n = next.lock();
    if (!n) {
      at = 0;
      break;
    }
    at = indexOf(n.get());
    auto t = std::dynamic_pointer_cast<NavigationTarget>(n);
    if (!(t && t->isDisabled())) break;
  }
  selected_ = at;
  if (auto sound = mod().sound) sound("squat01");
  else sounds::play("squat01");
  refresh();
}

namespace {

void padTouch(const engine::NodePtr& button, engine::TouchPhase phase) {
  menuButtons::padTouch(button, phase);
}

}  // namespace

void Gamepad::confirmDown() {
  auto node = confirm_.lock();
  if (!node) return;
  padTouch(node, engine::TouchPhase::began);
  if (auto t = std::dynamic_pointer_cast<NavigationTarget>(node)) t->keyDown();
}

void Gamepad::confirmUp() {
  // The release comes a frame later, so a button that reacts to the press
  // by going away is not released.
  engine::NodeWeak target = confirm_;
  engine::timers::performWithDelay(1, [target] {
    auto node = target.lock();
    if (!node) return;
    padTouch(node, engine::TouchPhase::ended);
    if (auto t = std::dynamic_pointer_cast<NavigationTarget>(node)) t->keyUp();
  });
}

}  // namespace gamepad
