// parTimer: the par bar, a thin bar at the top of the screen that shrinks
// toward its right end as the level's par time runs out, with a small par icon
// beside it; it flashes when the level ends under par. The gameplay scene
// makes one per level after the level is built (with the hardcore strip in a
// hardcore run), calls flash() together with the strip's showPar when the
// level ends under par, and destroy() in its teardown.
//
// The bar follows the run clock (gui::runClock), which has the pickups' bonus
// already taken off: a pickup taken during the level lengthens the bar again,
// up to its full length, and may bring it back after it ran out. When it runs
// out the hardcore strip's par icon goes (hidePar, once per run-out).
//
// The span is the par time divided by gameVars.gameSpeed; the par decision at
// the level's end compares with the undivided time (the two agree at speed 1).
#pragma once
#include <memory>

#include "engine/app/enter_frame.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "playServices/hardcoreMap.h"

namespace parTimer {

inline constexpr double kLength = 200, kThickness = 2, kRowY = 14;
inline constexpr double kRightInset = 90;  // from the safe area's right edge
inline constexpr float kTrackAlpha = 0.2f, kIconAlpha = 0.3f;
inline constexpr double kFlashStepMs = 30;
inline constexpr int kFlashSteps = 30;
// A level without a readable par time runs against the "no par yet" time.
inline constexpr double kNoParSeconds = 99;

class ParBar {
 public:
  engine::display::RectShapePtr track, bar;
  engine::display::SpritePtr icon;
  double parMs = 0;    // P
  double startMs = 0;  // S: the run clock when the bar was made
  std::weak_ptr<hardcoreMap::HardcoreStrip> strip;  // nothing in an ordinary run
  bool runOut = false;
  engine::enterFrame::Id listener = 0;

  // One frame against the run clock.
  void update();
  void flash();
  // Removes the three display objects and stops the listener.
  void destroy();
};
using ParBarPtr = std::shared_ptr<ParBar>;

ParBarPtr create(hardcoreMap::HardcoreStripPtr strip = nullptr);

// The par time of the level now played, in ms at game speed 1 (nothing when
// its record or time cannot be read).
std::optional<double> levelParMs();
// What the bar counts against and the level end measures by: the level's
// par time, or kNoParSeconds when it has none, so the two always agree.
double parOrDefaultMs();

}  // namespace parTimer
