/*
 * Casts a ray along the aim, then up to eight more beside it, and answers the direction of the
 * first that hits. create hooks each aim into the frame loop, where clearLines takes away the
 * debugging lines of the last look; the callback holds the aim weakly, so it does nothing once the
 * aim has gone. destroy and the destructor both unhook and clear, so an aim that was never
 * destroyed explicitly still cleans up.
 */
#include "playCore/smartAim.h"

#include <optional>

#include "engine/app/enter_frame.h"
#include "engine/display/shapes.h"
#include "foundation/groups.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/rayTrace.h"

namespace smartAim {

SmartAimPtr create() {
  auto a = std::make_shared<SmartAim>();
  std::weak_ptr<SmartAim> weak = a;
  a->hook_ = engine::enterFrame::add(a, [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock()) s->clearLines();
  });
  return a;
}

SmartAim::~SmartAim() {
  engine::enterFrame::remove(hook_);
  clearLines();
}

void SmartAim::destroy() {
  engine::enterFrame::remove(hook_);
  // Zeroed so that the destructor does not pass on an id already given up.
  hook_ = 0;
  clearLines();
}

void SmartAim::clearLines() {
  for (auto& w : lines_) {
    // Lines are held weakly, so one that has already gone is skipped.
    if (auto n = w.lock()) n->removeSelf();
  }
  lines_.clear();
}

double SmartAim::look(const LevelObject& hero, double angle, bool /*stickUsed*/) {
  const Point from{hero.x(), hero.y()};
  const double base = angle - 90;

  auto probe = [&](double a, bool first) {
    rayTrace::EndPoint e = rayTrace::getEndPoint(from, a, false, true);
    if (isDebugging) {
      if (auto layer = groups::get().background) {
        auto line = engine::display::newLine(layer, float(from.x), float(from.y), float(e.x), float(e.y));
        line->setStrokeWidth(e.hit ? 3.0f : 1.0f);
        line->setAlpha(e.hit ? 1.0f : 0.1f);
        if (first) line->setStrokeColor(1, 0, 0);
        lines_.push_back(line);
      }
    }
    return e;
  };

  if (probe(base, true).hit) return base;

  // The smallest turn wins, so the first step that meets something decides;
  // with the debugging lines on every probe is still cast and drawn.
  std::optional<rayTrace::EndPoint> winner;
  double winnerAngle = base;
  // With an aim of 90 the base is 0; if only -3 and +6 would hit, step 1 casts both +3 and -3 and
  // the answer is -3.
  for (int i = 1; i <= kSteps; ++i) {
    for (double sign : {1.0, -1.0}) {
      double a = base + sign * kStepDegrees * i;
      rayTrace::EndPoint e = probe(a, false);
      if (e.hit && !winner) {
        winner = e;
        winnerAngle = a;
      }
    }
    if (winner && !isDebugging) break;
  }
  if (!winner) return base;

  // Only a body met by a turned probe gets here; a straight hit has already returned the base.
  if (auto body = winner->object.lock(); body && body->nextPos) {
    return helperFunctions::absAngle(math::angleOf(from, *body->nextPos) - 90);
  }
  return winnerAngle;
}

}  // namespace smartAim
