/*
 * Copies position and rotation from objects to their shadows on every enterFrame call, from
 * construction until destroy() or the destructor removes the hook.
 */
#include "foundation/shadowManager.h"

#include "foundation/mathlib.h"

namespace shadowManager {

Follower::Follower(std::vector<ShadowPair> pairs) : pairs_(std::move(pairs)) {
  // The listener captures this, so the hook must be gone before the Follower is.
  hook_ = engine::frame::add(engine::frame::Phase::enterFrame, [this](const engine::frame::FrameInfo&) { step(); });
}

Follower::~Follower() { destroy(); }

void Follower::step() {
  for (auto& p : pairs_) {
    auto obj = p.object.lock();
    auto sh = p.shadow.lock();
    // A pair with either node gone is skipped but stays in the list.
    if (!obj || !sh) continue;
    double x = obj->x(), y = obj->y();
    if (p.secondaryMovement) {
      // Only the vector's length counts: (3, 4) passes 5, with the angle taken from the object's
      // rotation.
      Point d = helperFunctions::getPower(obj->rotation() - 90, math::lengthOf(*p.secondaryMovement));
      x += d.x;
      y += d.y;
    }
    sh->setPosition(static_cast<float>(x), static_cast<float>(y));
    sh->setRotation(obj->rotation());
  }
}

void Follower::destroy() {
  if (hook_) engine::frame::remove(hook_);
  // Zero marks the hook as removed, so the destructor can follow an explicit destroy().
  hook_ = 0;
}

std::unique_ptr<Follower> create(std::vector<ShadowPair> pairs) { return std::make_unique<Follower>(std::move(pairs)); }

}  // namespace shadowManager
