// smartAim: the aim assist. When the player's launch would miss, it bends the
// angle by a few degrees so that the flight meets something the hero can
// land on, and towards a moving body it aims at where the body will be.
//
// Who uses it: the controller makes one in its create, asks look() in every
// aiming frame where the assist applies, and destroys it with itself.
//
// How: a grab probe (rayTrace, one screen width) straight along the aim; if
// it meets a grabbable body the aim stays. Otherwise probes at 3, 6, 9 and 12
// degrees to either side; the smallest turn that meets one wins (+ before -
// at equal turns). If the winning body has a forecast (nextPos, from its
// waypoint motion) the aim goes at the forecast instead.
//
// Debugging (isDebugging): every probe of a look is drawn as a line in the
// level's background layer until the next frame: 3 px where it hit, faint
// where it missed, the straight probe red.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/frame.h"
#include "engine/core/node.h"

class LevelObject;

namespace smartAim {

inline constexpr int kSteps = 4;
inline constexpr double kStepDegrees = 3;

// The game's global isDebugging switch for the assist's lines; off.
inline bool isDebugging = false;

class SmartAim : public std::enable_shared_from_this<SmartAim> {
 public:
  SmartAim() = default;
  ~SmartAim();
  SmartAim(const SmartAim&) = delete;
  SmartAim& operator=(const SmartAim&) = delete;

  // The launch angle `angle` (degrees of flight) from the hero's position,
  // corrected; the answer is in the ray convention, so the caller adds 90.
  // stickUsed does not change the result (the controller passes it on).
  double look(const LevelObject& hero, double angle, bool stickUsed = false);
  void destroy();

 private:
  friend std::shared_ptr<SmartAim> create();
  void clearLines();
  engine::frame::HookId hook_ = 0;
  std::vector<engine::NodeWeak> lines_;
};

using SmartAimPtr = std::shared_ptr<SmartAim>;

SmartAimPtr create();

}  // namespace smartAim
