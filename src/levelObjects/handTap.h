// handTap: a tapping finger with "TAP" under it, for the tutorial (catalogue
// kinds "handTap" always shown, "handTap2" shown at the 2nd launch request
// and hidden at the 3rd, "handTap3" hidden at the 1st).
//
// Its loop runs from creation whatever the counts: finger raised; 1000 ms
// later it presses and a ripple starts (a 15 px square behind it that grows
// tenfold and fades after 500 ms); 500 ms later it is raised; 100 ms later
// the loop begins again (1600 ms a cycle). Hiding it does not stop the loop.
//
// Counting (onPlayerJump) only with both counts and outside the editor,
// where every hand prompt shows from the start. In a played-back level it
// stays hidden at alpha 0.01, and a count that shows it leaves it invisible.
// In the builder's bottom layer. Body: a dynamic sensor circle of radius 1,
// density 9.
#pragma once
#include <memory>
#include <optional>

#include "engine/display/sprite.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/markerParts.h"

namespace handTap {

inline constexpr double kDensity = 9;
inline constexpr double kPressAtMs = 1000, kRaiseAfterMs = 500, kRepeatAfterMs = 100;
inline constexpr double kRippleGrowAfterMs = 500;

class HandTap : public LevelObject {
 public:
  engine::display::SpritePtr finger;  // frame 1 raised, frame 2 pressing
  markerParts::LaunchCounter counter;
};
using HandTapPtr = std::shared_ptr<HandTap>;

HandTapPtr create(std::optional<int> showAt = std::nullopt, std::optional<int> hideAt = std::nullopt);

// The ripple of a press: a 15 by 15 square at (-7, -25) behind everything in
// `parent`, alpha 0.5, that after `growAfterMs` grows to scale 10 while
// fading to 0.01 over 100 ms and is then removed. Shared with handSwipe.
void ripple(const engine::GroupPtr& parent, double growAfterMs);

// The finger frames of the interface sheet.
engine::display::SpritePtr makeFinger(const engine::GroupPtr& parent);

// The rule both hand prompts share: they count the hero's requests only
// with both counts given and outside the editor.
bool counts(const markerParts::LaunchCounter& c);

}  // namespace handTap
