/*
 * Builds the summary strip whole and hidden, then leaves the reveal to timers. create() makes the
 * sprites of each box from the run's results, with both markers hidden, centres the boxes and
 * schedules one reveal() per box at the time revealTime() gives. The callbacks find their box by
 * index, which holds because `boxes` is sized once, before they are scheduled.
 */
#include "results/bigMap.h"

#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/globals.h"
#include "frontEnd/uiParts.h"
#include "results/resultsParts.h"

namespace bigMap {
namespace {

namespace display = engine::display;

display::SpritePtr part(const engine::GroupPtr& g, const char* frame, const char* color, float x, float ax) {
  auto s = uiParts::uiSprite(g, frame);
  uiParts::tintUI(s, color);
  s->setAnchor(ax, 0.5f);
  s->setPosition(x, kBoxY);
  return s;
}

// A result other than 1 or 2 marks the box revealed and leaves its sprites as built. `instant`
// mutes the sounds only: marker, fill and burst change in a re-show too.
void reveal(Box& box, bool instant) {
  if (!box.group || box.group->isRemoved()) return;
  box.revealed = true;
  if (box.result == 1) {
    box.levelMarker->setVisible(true);
    if (!instant) results::play("hurt01");
  } else if (box.result == 2) {
    if (!instant) results::play("squat0" + std::to_string(engine::random::intRange(1, 2)));
    box.parMarker->setVisible(true);
    uiParts::tintUI(box.fill, "mapParBg");
    engine::tweens::to(box.burst, {{engine::Prop::xScale, kBurstScale}, {engine::Prop::yScale, kBurstScale},
                                   {engine::Prop::alpha, 0.01f}},
                       {.time = kBurstMs, .easing = engine::easing::Ease::outQuad});
  }
}

}  // namespace

// Adds up the steps up to and including box i: box 3 with a delay of 2000 gives 2000 + 600 + 300 +
// 200 = 3100. An i of 0 gives the delay itself, an i above kMaxBoxes the time of the last box.
double revealTime(int i, double delayMs) {
  double t = delayMs;
  for (int k = 0; k < i && k < kMaxBoxes; ++k) t += kRevealSteps[size_t(k)];
  return t;
}

BigMapPtr create(const Params& params, double delayMs) {
  auto strip = std::make_shared<BigMap>();
  strip->name = "bigMap";
  strip->setPosition(float(globals::C.x), float(globals::C.y));
  strip->setVisible(false);
  strip->inner = display::newGroup(strip);

  const int n = std::min<int>(int(params.data.size()), kMaxBoxes);
  strip->boxes.resize(size_t(n));
  for (int i = 1; i <= n; ++i) {
    Box& b = strip->boxes[size_t(i - 1)];
    b.result = params.data[size_t(i - 1)];
    b.group = display::newGroup(strip->inner);
    const float x = kFirstBoxX + kBoxStep * float(i - 1);
    b.burst = part(b.group, "summaryProgressBoxBg", "button", x + 17, 0.5f);
    b.fill = part(b.group, "summaryProgressBoxBg", "transition", x + 2.5f, 0);
    b.frame = part(b.group, i == n ? "summaryProgressBoxEnd" : "summaryProgressBox", "button", x, 0);
    b.levelMarker = part(b.group, "summaryProgressLevelMarker", "button", x + 14, 0);
    b.levelMarker->setVisible(false);
    b.parMarker = part(b.group, "summaryProgressLevelMarkerPar", "button", x + 12, 0.1f);
    b.parMarker->setVisible(false);
  }
  // Anchored at its centre: the boxes' own bounds centred on the origin.
  if (n > 0) {
    // Measured once the boxes are in: bounds from 10 to 240 in x would move `inner` to x = -125.
    const auto bounds = strip->inner->localBounds();
    strip->inner->setPosition(-(bounds.xMin + bounds.xMax) / 2, -(bounds.yMin + bounds.yMax) / 2);
  }

  // Weak, so that a timer still waiting does not keep the strip alive by itself.
  std::weak_ptr<BigMap> weak = strip;
  const bool instant = params.instant;
  if (!instant) {
    engine::timers::performWithDelay(strip, delayMs, [weak] {
      auto s = weak.lock();
      if (s && results::standing(s)) s->setVisible(true);
    });
  }
  for (int i = 1; i <= n; ++i) {
    engine::timers::performWithDelay(strip, revealTime(i, delayMs), [weak, i, instant] {
      auto s = weak.lock();
      if (!s || !results::standing(s)) return;
      reveal(s->boxes[size_t(i - 1)], instant);
    });
  }
  return strip;
}

}  // namespace bigMap
