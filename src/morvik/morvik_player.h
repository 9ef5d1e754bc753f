// The moving parts of a Morvik level: its pieces and the player square.
//
// Piece: one display group with one dynamic body, built from an object
// record by the catalogue (morvik_objects.h). Its flags are what the contact
// rules read: canBeGrabbed (a square that may grab holds on to it), autoGrab
// (a square of the same colour holds on even when it may not grab), kills
// (a square touching it restarts the level), color (a square grabbing its
// own colour is home), isEndPoint (read by nothing).
//
// Player: the 6 by 6 square. It holds on to pieces with a pivot joint at its
// centre, jumps along the player's drag with a recoil on the piece it
// leaves, and runs two clocks: the jump timer (5000 ms after a jump that
// caught nothing: "Jump timer" and restart) and the life bar (5000 ms from
// its build unless it reaches its own end point: restart). A grab while it
// already holds a piece drops the earlier joint first, so the square is
// never welded to two pieces at once. Every delayed step holds the square
// weakly and is cancelled by destroy().
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/helperFunctions.h"

namespace morvik {

// One piece of a level as the random layout or the hand-made level gives it.
struct ObjectRecord {
  std::string kind;
  Point pos{};
  double rotation = 0;
  Point velocity{};
  double angularVelocity = 0;
  bool canGrab = false;  // only on player records
};

class Piece : public engine::Group {
 public:
  bool isPlayer = false;
  std::string color;  // empty: no colour
  bool canBeGrabbed = false, autoGrab = false, kills = false, isEndPoint = false;
  ObjectRecord record;

  // Back to the record's pose, velocity and spin.
  void resetPosition();
  // The square drops its grab and may grab again; nothing on other pieces.
  virtual void init() {}
  virtual void destroy() {}
  virtual void grab(const std::shared_ptr<Piece>&) {}
  virtual bool canGrabPieces() const { return false; }
  virtual bool grabsPlayers() const { return false; }
};
using PiecePtr = std::shared_ptr<Piece>;

struct JumpRequest {
  double angle = 0;  // drag direction + 180
  double speed = 0;  // minus the capped drag length
};

class Player : public Piece {
 public:
  static constexpr float kSize = 6;
  static constexpr double kMaxDrag = 100;
  static constexpr double kJumpTimerMs = 5000;
  static constexpr double kLifeMs = 5000;
  static constexpr double kLaunchDelayMs = 16;
  static constexpr double kRecoil = 0.025;
  static constexpr float kLifeBarInset = 50, kLifeBarY = 15, kLifeBarHeight = 4;

  bool canGrab = false;
  bool playerGrab = false;
  engine::physics::PivotJointPtr grabPoint;
  std::weak_ptr<Piece> grabbedObject, lastGrabbedObject;
  engine::timers::TimerId jumpTimer = 0;
  engine::tweens::TweenId lifeTimer = 0;
  engine::display::RectShapePtr lifeBar;
  engine::display::RectShapePtr square;
  // The last recoil pushed onto a piece (px units of force), for tests.
  std::optional<Point> lastRecoil;

  void init() override;
  void setGrab(bool on);
  void grab(const std::shared_ptr<Piece>& piece) override;
  void jump(const JumpRequest& request);
  void endGrab();
  void removeGrabPoint();
  void startJumpTimer();
  void endJumpTimer();
  void startLifeTimer();
  void endLifeTimer();
  void showActive();
  void destroy() override;
  bool canGrabPieces() const override { return canGrab; }
  bool grabsPlayers() const override { return playerGrab; }

 private:
  friend std::shared_ptr<Player> createPlayer(const std::string&, const ObjectRecord&);
  engine::enterFrame::Id follower_ = 0;
  engine::timers::TimerId launch_ = 0, blink_ = 0;
};
using PlayerPtr = std::shared_ptr<Player>;

// The square of colour `color` for `record`, with its body: it adds itself
// to gameVars.players, starts its life bar and its rotation follower.
PlayerPtr createPlayer(const std::string& color, const ObjectRecord& record);

// The jump request for a drag from `start` to `end`.
JumpRequest jumpRequestFor(const Point& start, const Point& end);

}  // namespace morvik
