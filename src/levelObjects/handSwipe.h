// handSwipe: a finger that swipes along (dx, dy) with "SWIPE" under it,
// leaving a trail of fading squares (catalogue kinds "handSwipe" right and
// up, always shown; "handSwipe2" right and down, hidden at the 1st launch
// request; "handSwipe3" right and up, and "handSwipe4" straight up and
// tilted, both shown at the 1st and hidden at the 2nd).
//
// The loop (1500 ms a cycle): the finger and text fade in over 250 ms,
// raised; 250 ms later the finger presses, a ripple starts and the inner
// group moves 80 px along (dx, dy) in 200 ms; 250 ms later it is raised and
// everything fades out again after 250 ms; 1000 ms later the loop repeats.
// It starts at creation when there are no counts or showAt is 0, else at
// the count that shows the prompt, so a prompt waiting for its count shows
// nothing at all, not even a faint finger. While the finger presses, every
// second frame drops a trail square behind it.
//
// Counting, the editor and played-back levels as for handTap. In the
// builder's bottom layer. Body: a dynamic sensor circle of radius 1,
// density 9.
#pragma once
#include <memory>
#include <optional>

#include "engine/app/enter_frame.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/markerParts.h"

namespace handSwipe {

inline constexpr double kDensity = 9;
inline constexpr double kFadeMs = 250, kPressAfterMs = 250, kMoveMs = 200, kRaiseAfterMs = 250;
inline constexpr double kRepeatAfterMs = 1000, kRippleGrowAfterMs = 250;
inline constexpr double kDistance = 80;

class HandSwipe : public LevelObject {
 public:
  double dx = 1, dy = -1;
  bool tilted = false;
  engine::GroupPtr inner;
  engine::display::SpritePtr finger;
  engine::display::TextPtr label;
  bool makeParticles = false;  // the finger presses: the trail runs
  bool looping = false;
  int frames = 0;
  engine::enterFrame::Id trail = 0;
  markerParts::LaunchCounter counter;
};
using HandSwipePtr = std::shared_ptr<HandSwipe>;

HandSwipePtr create(double dx, double dy, std::optional<int> showAt = std::nullopt,
                    std::optional<int> hideAt = std::nullopt, bool tilted = false);

}  // namespace handSwipe
