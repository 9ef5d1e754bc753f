/*
 * Samples a platform's position once a frame and draws a fading line wherever it moved far enough
 * since the last sample. create ties the step to the frame listener, and destroy or the destructor
 * unhooks it. Each line then belongs to its layer and its own tween, not to the trail.
 */
#include "levelObjects/pusherTrails.h"

#include <cmath>

#include "engine/display/shapes.h"
#include "engine/time/tweens.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/objectLook.h"

namespace pusherTrails {

Trail::Trail(const std::shared_ptr<LevelObject>& platform, double width) : platform_(platform), width_(width) {}

Trail::~Trail() { destroy(); }

void Trail::step() {
  auto p = platform_.lock();
  if (!p) return;
  const Point now{p->x(), p->y()};
  if (previous_) {
    const double moved = std::hypot(now.x - previous_->x, now.y - previous_->y);
    if (moved > kMinMove) {
      const double half = width_ * std::abs(p->xScale()) * kHalfLength;
      const Point a = helperFunctions::getPower(p->rotation(), half);
      auto layer = objectLook::background(p);
      auto line = engine::display::newLine(layer, float(now.x - a.x), float(now.y - a.y), float(now.x + a.x),
                                           float(now.y + a.y));
      line->setStrokeWidth(2);
      line->setStrokeColor(objectLook::scheme("platformLayer04"));
      // Faster moves leave a stronger streak: 3.5 px in a frame gives 0.1 x 3 = 0.3.
      line->setAlpha(float(0.1 * (moved - kMinMove)));
      line->toBack();
      std::weak_ptr<engine::display::LineShape> weak = line;
      engine::tweens::to(line, {{engine::Prop::alpha, 0.01f}}, {.time = kFadeMs, .onComplete = [weak] {
                                                                  if (auto l = weak.lock()) l->removeSelf();
                                                                }});
    }
  }
  // Stored even when no line was drawn, so a drift of 0.4 px a frame never adds up to a streak.
  // The first step only fills it.
  previous_ = now;
}

// Zeroing the id lets the destructor run after an explicit destroy without removing the listener
// twice.
void Trail::destroy() {
  if (listener_) engine::enterFrame::remove(listener_);
  listener_ = 0;
}

TrailPtr create(const std::shared_ptr<LevelObject>& platform, double width) {
  auto t = std::make_shared<Trail>(platform, width);
  // A strong capture would let the listener keep its own trail alive.
  std::weak_ptr<Trail> weak = t;
  t->listener_ = engine::enterFrame::add(t, [weak](const engine::frame::FrameInfo&) {
    if (auto t = weak.lock()) t->step();
  });
  return t;
}

}  // namespace pusherTrails
