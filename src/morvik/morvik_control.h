// The touch control, the contact rules and the camera of a Morvik level.
// All three act on the square gameVars.players[activePlayer] (the contact
// rules on any two bodies that touch) and are made after the level and
// destroyed by the gameplay scene's teardown.
//
// controller  a screen-sized surface that lets touches pass on (the back
//             button lies beneath). A touch begins: the pull sign (black
//             circle r30, alpha 0.3) on the point, and the square may grab
//             again. Moved: the latest point. Ended: the jump, if a request
//             was made this frame. A plain tap never moved, so it makes no
//             request; a cancelled touch changes nothing. Each frame, while
//             the square holds a piece, the aim line (alpha 0.4, behind the
//             pieces) and the request are made from the drag.
// collision   every contact that begins is tried as (A, B) and (B, A): a
//             square touching a killer restarts; a square that may grab (or
//             its own colour's autoGrab piece) grabs 1 ms later, outside the
//             physics step, and only if the level still stands.
// camera      leads the square by 2 x min(speed x 0.5, 200) along its
//             velocity, eases at 0.05, keeps the zoom at 1 and the tilt at 0.
#pragma once
#include <memory>
#include <optional>

#include "engine/app/enter_frame.h"
#include "engine/display/shapes.h"
#include "morvik/morvik_objects.h"
#include "morvik/morvik_state.h"

namespace morvik {

namespace controller {
inline constexpr float kPullRadius = 30;
inline constexpr float kPullAlpha = 0.3f, kLineAlpha = 0.4f;
class Controller : public std::enable_shared_from_this<Controller> {
 public:
  std::optional<Point> startPull, endPull;
  engine::display::CircleShapePtr midPoint;
  engine::display::LineShapePtr line;
  std::optional<JumpRequest> jump;
  engine::display::RectShapePtr surface;

  void removeVisualLine();
  void removeVisualFeedback();
  void destroy();

 private:
  friend std::shared_ptr<Controller> create();
  bool onTouch(engine::TouchEvent& e);
  void onFrame();
  engine::enterFrame::Id frame_ = 0;
};
using ControllerPtr = std::shared_ptr<Controller>;
ControllerPtr create();
}  // namespace controller

namespace collision {
class Rules : public std::enable_shared_from_this<Rules> {
 public:
  // `level` is asked whether it still stands before a delayed grab.
  explicit Rules(std::weak_ptr<Level> level) : level_(std::move(level)) {}
  void start();
  void destroy();
  // One contact that began, both orders (the listener calls this).
  void began(const PiecePtr& a, const PiecePtr& b);

 private:
  void tryPair(const PiecePtr& a, const PiecePtr& b);
  std::weak_ptr<Level> level_;
  long listener_ = 0;
};
using RulesPtr = std::shared_ptr<Rules>;
RulesPtr create(std::weak_ptr<Level> level);
}  // namespace collision

namespace camera {
inline constexpr double kLeadFactor = 0.5, kMaxLead = 200, kEaseRate = 0.05;
// The point the camera aims at for a square at `pos` moving at `velocity`.
Point lookAheadTarget(const Point& pos, const Point& velocity);
class Camera : public std::enable_shared_from_this<Camera> {
 public:
  Point target;
  ease::EasedValue easedX = ease::create(0), easedY = ease::create(0);
  ease::EasedValue zoom = ease::create(1);
  ease::EasedValue stageX = ease::create(0), stageY = ease::create(0);
  engine::display::CircleShapePtr targetDot, easedDot;
  void update();
  void destroy();

 private:
  friend std::shared_ptr<Camera> create();
  engine::enterFrame::Id frame_ = 0;
};
// One tilt shared by every camera; its target is always 0.
inline ease::EasedValue tilt = ease::create(0);
using CameraPtr = std::shared_ptr<Camera>;
CameraPtr create();
}  // namespace camera

}  // namespace morvik
