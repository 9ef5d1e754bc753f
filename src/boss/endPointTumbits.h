// endPointTumbits: a goal captive, a creature held near a goal that drifts
// slowly on a wide orbit about it, is shocked now and then and at last
// breaks free: it shouts its thanks, bursts out and flies straight away from
// the goal, leaving a fading trail. No unit of the game makes one yet (the
// end point shows the boss's caged captives); it is kept ready for goals that
// hold a captive of their own.
//
// The creator inserts the captive into its parent (the goal: the orbit's
// centre, placed in level coordinates), places it with `setPos` and drives it
// with `almostFree`, `boxUpAgain` and `freedom`. Trails and texts go into
// the level's `background` layer. It reads `isPlaying` of gameVars: the
// jitter and the trail stop while the game is paused.
//
// Owns a per-frame step, the 100 ms shock timer and the drift chain, which
// `destroy` ends; the escape's delayed step holds the captive weakly.
#pragma once
#include <array>
#include <memory>
#include <optional>

#include "boss/bossCommon.h"
#include "engine/app/enter_frame.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace endPointTumbits {

inline constexpr double kShockCheckMs = 100, kShockStepMs = 80;
inline constexpr int kShockChance = 10;
inline constexpr double kEscapeDelayMs = 750, kFlightMs = 1000;

class GoalCaptive : public engine::Group {
 public:
  bool alive = true;
  std::weak_ptr<engine::Group> goal;  // the parent given to create
  double orbitDistance = 150;
  double baseAngle = 0;
  bool freed = false, trailOn = false, shocksAllowed = true, isShocking = false;
  engine::tweens::TweenId driftTween = 0;
  std::optional<Point> previousPoint;
  double periodMs = 1000;
  engine::GroupPtr glow, bodyGroup;
  bossCommon::CreatureLayers creature;
  std::array<engine::display::RectShapePtr, 4> sparks{};
  engine::display::TextPtr shout;
  engine::display::TextPtr thanks;  // made by freedom
  engine::enterFrame::Id listener = 0;
  engine::timers::TimerId shockTimer = 0;

  void setPos(double angle);
  void boxUpAgain();
  void almostFree();
  void freedom();
  void destroy();

  void shock();
  void step();
  // The captive's place in the level (the goal's position plus its own).
  Point levelPos() const;

 private:
  void drift();
  Point driftPoint() const;
  void setGlow(bool on);
  void burst();
  std::weak_ptr<GoalCaptive> weak();
};
using GoalCaptivePtr = std::shared_ptr<GoalCaptive>;

// Made for the given goal (not yet inserted: the creator inserts it).
GoalCaptivePtr create(const engine::GroupPtr& parent);

}  // namespace endPointTumbits
