// Waypoint motion: an object whose record has waypoints travels its route
// back and forth (1, 2, ..., n, n-1, ..., 1, 2, ...) for as long as the
// level lives. A hidden proxy circle is tweened from point to point, and
// every frame its pose is copied onto the object (so physics cannot push a
// moving object off its path), plus the landing nudge (`bounceObject`) and
// the spinner's turn (`fakeRotation`). The same frame step asks the jump
// forecaster where the object will be when a hero launched now reaches it
// and leaves that in `nextPos` for the aim assist.
//
// Leg timing: 15 ms per content pixel at wayPointSpeed 1 (about 67 px/s),
// divided by the speed, eased in and out along a sine. A leg of zero
// length ends the motion for good. A target rotation is reached the shorter
// way round; a point without one leaves the rotation as it is.
//
// The level builder starts the motion (not in the editor); the object's
// `removeVisualWaypoints` (installed here) stops it and removes the proxy
// and the path drawn in groups' backgroundDetails layer.
#pragma once
#include <memory>
#include <optional>

#include "levelObjects/levelObject.h"

namespace objectWaypoints {

// Sets up the route from the object's `waypoints` (a copy: later changes of
// the list do not alter it), the proxy, the path markers, the first leg and
// the per-frame copy. Only the first call for an object acts.
void addToObject(const LevelObjectPtr& object);

// The leg time in ms for a distance at a speed (a missing or non-positive
// speed counts as 1).
double legTime(double distance, double wayPointSpeed);

}  // namespace objectWaypoints

// The forecaster behind nextPos: made once per moving object, it keeps the
// hero that gameVars.player names at that moment and gameVars.jumpBaseSpeed,
// and from its previous call the object's position and the frame length.
class JumpForecaster {
 public:
  JumpForecaster();
  // The forecast point, or nothing on the first call and whenever the hero
  // is gone or has not launched yet (no jumpNumber).
  std::optional<Point> doIt(const LevelObject& object);
  void destroy() {}

 private:
  LevelObjectWeak hero_;
  double jumpBaseSpeed_ = 10;
  std::optional<Point> previous_;
  double previousDt_ = 1;
};

namespace calculateJumpPos {
std::shared_ptr<JumpForecaster> create();
}
