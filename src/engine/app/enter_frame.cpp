#include "engine/app/enter_frame.h"

namespace engine::enterFrame {

Id add(frame::Hook fn) {
  if (!fn) return 0;
  return frame::add(frame::Phase::enterFrame, std::move(fn));
}

Id add(const std::shared_ptr<void>& owner, frame::Hook fn) {
  if (!fn || !owner) return 0;
  // The hook needs its own id to remove itself; the id is known only once
  // frame::add has returned, so it is passed in through a shared cell.
  auto cell = std::make_shared<Id>(0);
  std::weak_ptr<void> weak = owner;
  Id id = frame::add(frame::Phase::enterFrame, [weak, cell, fn = std::move(fn)](const frame::FrameInfo& info) {
    if (weak.expired()) {
      frame::remove(*cell);
      return;
    }
    fn(info);
  });
  *cell = id;
  return id;
}

void remove(Id id) {
  if (id) frame::remove(id);
}

int count() { return frame::count(frame::Phase::enterFrame); }

}  // namespace engine::enterFrame
