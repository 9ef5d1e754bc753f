// The device's shake, as the accelerometer of a phone reports it. A desktop
// has no accelerometer, so there a key stands in for it: kShakeKey (F8) on the
// keyboard delivers one shake each time it goes down. Tests inject shakes
// through the input queue like any other event (injectShake), and they are
// delivered at the next frame's input phase.
#pragma once
#include <functional>

#include "engine/core/node.h"

namespace engine::input {

inline constexpr const char* kShakeKey = "f8";

struct ShakeEvent {
  bool isShake = true;
};
// True consumes the shake: the listeners after it do not see it.
using ShakeFn = std::function<bool(ShakeEvent&)>;
// Removed with input::removeListener, or dropped once `owner` is gone.
ListenerId addShakeListener(ShakeFn fn, const NodePtr& owner = nullptr);
// Dispatches one shake now; true when a listener consumed it.
bool deliverShake();
// Queues one shake for the next input phase.
void injectShake();

}  // namespace engine::input
