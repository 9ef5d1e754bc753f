/*
 * Keeps the shake listeners and sends each shake to them in the order they were added, at once
 * through deliverShake() or by way of the input queue through injectShake().
 */
#include "engine/input/shake.h"

#include "engine/input/internal.h"
#include "engine/input/listener_list.h"

namespace engine::input {

namespace {
detail::ListenerList<ShakeEvent, bool> g_shakeListeners;
}

ListenerId addShakeListener(ShakeFn fn, const NodePtr& owner) { return g_shakeListeners.add(std::move(fn), owner); }

bool deliverShake() {
  ShakeEvent e;
  return g_shakeListeners.dispatch(e);
}

void injectShake() { detail::enqueue(detail::QueuedShake{}); }

void detail::resetShake() { g_shakeListeners.clear(); }
bool detail::removeShakeListener(ListenerId id) { return g_shakeListeners.remove(id); }

}  // namespace engine::input
