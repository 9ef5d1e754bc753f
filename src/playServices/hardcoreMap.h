// hardcoreMap: the strip a hardcore run of fifty levels shows in place of the
// progress strip: "done | 50", a par icon that stays lit while every level of
// the run so far was finished under par, and a pickup icon that lights with
// the run's first pickup and stays lit while no pickup was missed.
//
// The gameplay scene makes one per level (count = runCount) into `guiTop` and
// destroys it in its teardown; the relay scene makes one for its hand-over
// (count = runCount - 1, fromRelay). While a strip exists it is also
// gameVars.hardcoreMap, through which the pickup calls showGameboy and the
// par bar hidePar. Each blink toggles an icon every 50 ms, five times, so it
// ends in the opposite state.
#pragma once
#include <memory>

#include "engine/display/sprite.h"
#include "engine/display/text.h"

namespace hardcoreMap {

inline constexpr int kTotal = 50;
inline constexpr double kBlinkMs = 50;
inline constexpr int kBlinks = 5;

class HardcoreStrip : public engine::Group {
 public:
  int count = 1;
  bool fromRelay = false;
  engine::display::TextPtr done, bar, total;
  engine::display::SpritePtr parIcon, pickupIcon;

  void showGameboy();
  void hideGameboy();
  void showPar();
  void hidePar();
  // Clears gameVars.hardcoreMap and removes the strip.
  void destroy();
};
using HardcoreStripPtr = std::shared_ptr<HardcoreStrip>;

// Not inserted anywhere: the caller puts it into its layer.
HardcoreStripPtr create(int count, bool fromRelay = false);

}  // namespace hardcoreMap
