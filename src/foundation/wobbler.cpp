#include "foundation/wobbler.h"

#include "engine/display/shapes.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"

namespace wobbler {
namespace {
// One swing to `to`, then the other way; each move starts only while the
// circle is still there.
void swing(const engine::NodeWeak& weak, float to) {
  auto circle = weak.lock();
  if (!circle || circle->isRemoved()) return;
  engine::tweens::to(circle, {{engine::Prop::x, to}},
                     {.time = 50, .easing = engine::tweens::Ease::inOutSine, .onComplete = [weak, to] { swing(weak, -to); }});
}
}  // namespace

engine::NodePtr create() {
  auto circle = engine::display::newCircle(nullptr, 0, 0, 1);
  circle->setVisible(false);
  gameVars.wobbler = circle;
  swing(circle, 6);
  return circle;
}

void destroy() {
  if (auto w = gameVars.wobbler) {
    engine::tweens::cancelAllOf(w);
    w->removeSelf();
  }
  gameVars.wobbler.reset();
}

}  // namespace wobbler
