// tapAnywhere: the instruction frame, two screen-high side lines with
// corner ticks 50 px inside the screen's corners and a short instruction
// above the bottom (catalogue kinds "tapAnywhere" "TAP ANYWHERE",
// "dragAnywhere" "DRAG, AIM, RELEASE" and "tapFast" "TAP FAST!!").
//
// Hidden at creation. `init` moves it into the HUD layer `gui`, where the
// builder's placing, which follows init, puts it at the screen's origin
// (forcePos), so the frame lines up with the corners. Then, unless the
// level is played back, after the appearance delay (500 ms for "tapFast",
// else 1200 ms) it blinks in: 11 toggles 60 ms apart, ending shown. The
// first launch request hides it for good (alpha 0.01, so a blink still
// running only toggles an invisible frame), unless keepOnJump is set, which
// no catalogue kind does.
//
// The text goes through the phrase table, so a language without it shows
// the English text. Body: a dynamic sensor circle of radius 1, density
// 999999.
#pragma once
#include <memory>
#include <string>

#include "engine/time/timers.h"
#include "levelObjects/levelObject.h"

namespace tapAnywhere {

inline constexpr double kDensity = 999999;
inline constexpr double kInset = 50, kTick = 30, kLineWidth = 3, kLineOverhang = 1.5;
inline constexpr double kFastDelayMs = 500, kDelayMs = 1200, kBlinkStepMs = 60;
inline constexpr int kBlinkToggles = 11;
inline constexpr const char* kDefaultText = "TAP ANYWHERE";

class TapAnywhere : public LevelObject {
 public:
  std::string text;
  bool fast = false, keepOnJump = false;
  engine::timers::TimerId wait = 0, blink = 0;
};
using TapAnywherePtr = std::shared_ptr<TapAnywhere>;

TapAnywherePtr create(const std::string& text = kDefaultText, bool fast = false, bool keepOnJump = false);

}  // namespace tapAnywhere
