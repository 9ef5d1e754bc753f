/*
 * Gives an object a short nudge when the hero lands on it or leaves. add installs an onBounce hook
 * that gets a distance from nudgeDistance and a direction from the hero, then tweens out and back.
 * An object on a waypoint path is not moved directly: an invisible circle carries the offset and
 * is published as bounceObject.
 */
#include "levelObjects/platformBounce.h"

#include <cmath>

#include "engine/display/shapes.h"
#include "engine/time/tweens.h"
#include "foundation/helperFunctions.h"
#include "levelObjects/objectLook.h"

namespace platformBounce {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;

// Ends one nudge: the circle goes, and the field is cleared whichever nudge
// set it last (a second nudge that overlaps loses its offset from here on).
void finish(const LevelObjectWeak& weak, const engine::NodePtr& circle) {
  if (auto o = weak.lock())
    if (o->bounceObject.lock()) o->bounceObject.reset();
  circle->removeSelf();
}

}  // namespace

// With an amount of 10, a landing gives 0, 5, 10 or 20 as speed passes each threshold; a speed
// equal to a threshold stays in the lower step. Leaving ignores both amount and speed.
double nudgeDistance(double amount, double speed, bool leaving) {
  if (leaving) return kLeavingDistance;
  if (speed <= kMinSpeed) return 0;
  double factor = 0.5;
  if (speed > kFasterSpeed)
    factor = 2;
  else if (speed > kFastSpeed)
    factor = 1;
  return amount * factor;
}

void add(LevelObject& object, const Options& options) {
  const double amount = options.amount;
  object.onBounce = [amount](LevelObject& self, LevelObject& hero, bool leaving) {
    if (self.linear.x != 0 || self.linear.y != 0) return;
    if (!hero.hasBody()) return;
    const Point v = hero.linearVelocity();
    const double distance = nudgeDistance(amount, std::hypot(v.x, v.y), leaving);
    if (distance <= 0) return;

    double direction = std::atan2(v.y, v.x) * 180 / M_PI;
    // A known landing side overrides the flight direction, so the push is square to the surface.
    // At rotation 0 "top" gives 90, the same angle as a velocity straight down, (0, v).
    if (!hero.landedSide.empty()) direction = self.rotation() + (hero.landedSide == "top" ? 90 : -90);
    const Point offset = helperFunctions::getPower(direction, distance);

    auto circle = engine::display::newCircle(objectLook::background(self.self()), 0, 0, 1);
    circle->setVisible(false);
    self.bounceObject = circle;
    LevelObjectWeak weak = self.self();
    engine::NodePtr keep = circle;

    // The path animation already sets the object's position, so a second tween on x and y would
    // fight it. The circle goes from (0, 0) to the offset and back instead.
    if (self.waypointAnimation) {
      tweens::to(circle, {{Prop::x, float(offset.x)}, {Prop::y, float(offset.y)}},
                 {.time = kOutMs, .easing = Ease::outQuad, .onComplete = [weak, keep] {
                    tweens::to(keep, {{Prop::x, 0}, {Prop::y, 0}},
                               {.time = kBackMs, .easing = Ease::inQuad, .onComplete = [weak, keep] {
                                  finish(weak, keep);
                                }});
                  }});
      return;
    }
    // The resting place is stored so that the way back ends exactly there. In this branch the
    // circle stays at (0, 0).
    const float x0 = self.x(), y0 = self.y();
    tweens::to(self.self(), {{Prop::x, float(x0 + offset.x)}, {Prop::y, float(y0 + offset.y)}},
               {.time = kOutMs, .easing = Ease::outQuad, .onComplete = [weak, keep, x0, y0] {
                  auto o = weak.lock();
                  // The circle lives in the background layer, not in the object, so it has to be
                  // removed even when the object is gone.
                  if (!o) return keep->removeSelf();
                  tweens::to(o, {{Prop::x, x0}, {Prop::y, y0}},
                             {.time = kBackMs, .easing = Ease::inQuad, .onComplete = [weak, keep] {
                                finish(weak, keep);
                              }});
                }});
  };
}

}  // namespace platformBounce
