// The game's per-frame listeners: called once a frame at
// frame::Phase::enterFrame, after timers and tweens and before physics.
// Listeners may add and remove listeners while being called; one added
// during dispatch is first called in the next frame, one removed is not
// called again.
//
// A listener may be tied to an owner (a node or any shared object): it is
// held weakly, and once the owner is gone the listener removes itself
// without being called.
#pragma once
#include <memory>

#include "engine/core/frame.h"

namespace engine::enterFrame {

using Id = frame::HookId;

Id add(frame::Hook fn);
Id add(const std::shared_ptr<void>& owner, frame::Hook fn);
void remove(Id id);
// How many listeners are installed. One tied to an owner that has gone is
// still counted until the next frame, where it removes itself; a screen's
// tests count after a frame to see that nothing of it runs on.
int count();

}  // namespace engine::enterFrame
