// rideParts: the plumbing the riding kinds (drifter, Veskel craft, bubble,
// rocket, bumper) share, so each kind's unit reads as its own rules: the
// per-frame step that `init` (re)installs, and the one dynamic body each of
// them stands on.
#pragma once
#include <memory>

#include "engine/app/enter_frame.h"
#include "engine/physics/physics.h"
#include "levelObjects/levelObject.h"

namespace rideParts {

// Installs the object's per-frame step in `id`, first removing the one
// installed before (init runs again at every reset). The step holds the
// object weakly and stops with it.
template <class T>
void everyFrame(T& object, engine::enterFrame::Id& id, void (T::*step)()) {
  if (id) engine::enterFrame::remove(id);
  std::weak_ptr<T> weak = std::static_pointer_cast<T>(object.self());
  id = engine::enterFrame::add(object.self(), [weak, step](const engine::frame::FrameInfo&) {
    if (auto o = weak.lock()) ((*o).*step)();
  });
}

// Removes the step (teardown); a second call does nothing.
void stopEveryFrame(engine::enterFrame::Id& id);

// One dynamic body of the element with friction 0.1 and bounce 0.1; nothing
// while no physics world runs (the pictures and tools that only draw).
engine::physics::BodyPtr addBody(const LevelObjectPtr& object, engine::physics::FixtureDef element, double density,
                                 bool sensor);

}  // namespace rideParts
