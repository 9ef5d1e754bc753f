// controller: turns the player's input during a level into launch requests
// (JumpEvent) for the hero. A drag and release on the screen (the mouse is a
// touch), or on a game controller a stick pushed out and let go, a face or
// shoulder button, or a trigger.
//
// Who makes one: the gameplay scene, after the level and the collision
// dispatcher, then setActive(true); it destroys it in its teardown, at a
// final death and at the run's last level end. Test play makes one per
// level. One controller exists per level.
//
// Every frame it works out the launch angle and power of the current pull,
// checks the angle against the hero's facing (100 degrees either side, or the
// held object's jumpAngleOveride), applies the held object's overrides
// (lockJumpAngle, forceTapAngle, noSmartAim, lockedPower, aimThrough,
// noAimingArrow), lets the aim assist bend the angle, draws the aim target,
// and publishes `angle` and `yDiff` below for the camera's aim lead, the
// hero's body and the objects that steer by the aim.
//
// The launch follows the drag: its angle is the direction from the touch's
// start to its current point (0 right, 90 down); the saved setting
// "invertedControls" 1 turns it by 180 degrees, read once at creation.
// A finger that never goes farther than 16 px from its start is a tap:
// valid whatever the facing, and flagged isTap.
//
// A touch the system cancels (the window lost focus, say) ends the aim as a
// release would: nothing is left pulled for the next touch to inherit.
//
// Under the pause screen (gameLogic.isPaused) nothing aims or launches: a
// touch, a stick or a pad button is ignored, and an aim under way when the
// pause came ends without a launch. The pause overlay's own buttons lie
// above the touch area and still work.
//
// What it calls on the hero (the hero of gameVars.players at activePlayer
// when the controller is made): setGrab(true) at every touch start, jump()
// to launch, badJump() for a release at a bad angle. Everything it calls
// later (touch, frame and pad functions, the blink timer) holds the
// controller and the hero weakly, so nothing of a finished level is called.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/frame.h"
#include "engine/core/node.h"
#include "engine/time/timers.h"
#include "foundation/ease.h"
#include "foundation/helperFunctions.h"
#include "levelObjects/levelObject.h"
#include "playCore/gamepad.h"
#include "playCore/smartAim.h"
#include "playServices/controllerState.h"

namespace controller {

inline constexpr double kPullFactor = 1.2, kPullFactorIPad = 1.8;
inline constexpr double kMinAimPower = 20;   // below it the launch goes along the facing
inline constexpr double kTapDistance = 16;   // px from the touch start
inline constexpr double kValidRange = 100;   // degrees either side of the facing
inline constexpr double kLaunchSpeed = 50;
inline constexpr double kTargetMin = 25, kTargetMax = 60, kTargetBlastBarrel = 20, kTargetStickFactor = 1.2;
inline constexpr double kStickAim = 0.92, kStickRelease = 0.75, kStickEasing = 0.5;
inline constexpr double kStickPull = 100;    // px of pull at full stick power
inline constexpr int kBlinkToggles = 15;
inline constexpr double kBlinkMs = 30;
inline constexpr double kPegReleaseMs = 150, kPegReleaseScale = 3, kPegReleaseAlpha = 0.01;

// ---- values on the module, read by other parts --------------------------------
// `angle` and `yDiff` (the aim the objects steer by): playServices/controllerState.h.

// The pause screen's show, set by the unit that owns the pause screen (the
// level relay); empty: nothing is shown.
inline std::function<void(bool isPaused)> showPauseScreen;

// Where the bad-jump sounds go; empty: the sound unit. Tests record through it.
inline std::function<void(std::string_view name)> soundPlayer;

class Controller : public std::enable_shared_from_this<Controller> {
 public:
  Controller() = default;
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // Touches are handled only while active; sticks and pad buttons whenever
  // the level plays (gameVars.isPlaying) and is not paused.
  void setActive(bool on) { enabled_ = on; }
  bool isActive() const { return enabled_; }
  // The pad launch: buttons, triggers and a released stick end here.
  void controllerJump();
  // Takes down the assist, the peg, the target, the touch area, the pad
  // bindings and the gamepad instance. A second call does nothing.
  void destroy();
  void disable() { destroy(); }
  bool isDestroyed() const { return destroyed_; }

  // ---- state, for the parts that read it and for tests -----------------------
  const std::optional<Point>& startPull() const { return startPull_; }
  const std::optional<Point>& endPull() const { return endPull_; }
  // The request worked out in the latest frame.
  const std::optional<JumpEvent>& jump() const { return jump_; }
  // The check of the latest aiming frame; unset (not valid) before the first.
  std::optional<bool> isValidAngle() const { return isValidAngle_; }
  bool isTap() const { return tap_; }
  bool isStickAiming() const { return stickAiming_; }
  bool stickUsed() const { return stickUsed_; }
  double inversion() const { return inversion_; }
  engine::NodePtr anchor() const { return anchor_; }
  engine::GroupPtr aimTarget() const { return target_; }
  engine::NodePtr touchArea() const { return area_; }
  gamepad::GamepadPtr pad() const { return pad_; }

  // The touch handler and the per-frame step, as the subscriptions call them.
  bool onTouch(engine::TouchEvent& e);
  void onFrame();

 private:
  friend std::shared_ptr<Controller> create();
  void build();
  void bindPad();
  void touchStart(const engine::TouchEvent& e);
  void touchMove(const engine::TouchEvent& e);
  void touchEnd(const engine::TouchEvent& e);
  // Ends an aim without a launch (the pause came in the middle of it).
  void dropAim(long touchId);
  void stickStep(const gamepad::Stick& stick, bool& armed);
  void aimingFrame(LevelObject& hero);
  void hideTarget();
  void clearStickAim();
  void releasePeg();
  LevelObjectPtr activeHero() const;

  std::weak_ptr<LevelObject> hero_;
  bool enabled_ = false;
  bool init_ = false;
  bool destroyed_ = false;
  std::optional<Point> startPull_, endPull_;
  std::optional<JumpEvent> jump_;
  std::optional<bool> isValidAngle_;
  bool tap_ = false;
  bool heldAtStart_ = false;
  long frameCount_ = 0, lastTouchFrame_ = -1;
  bool stickAiming_ = false;
  std::optional<ease::EasedValue> stickAngle_;
  bool leftArmed_ = false, rightArmed_ = false;
  bool stickUsed_ = false;
  bool blinkStarted_ = false;
  engine::timers::TimerId blinkTimer_ = 0;
  double inversion_ = 0;
  double pullFactor_ = kPullFactor;

  smartAim::SmartAimPtr assist_;
  engine::GroupPtr target_;
  engine::NodePtr targetSprite_;
  engine::NodePtr anchor_;
  engine::NodePtr area_;
  gamepad::GamepadPtr pad_;
  engine::frame::HookId frameHook_ = 0;
};

using ControllerPtr = std::shared_ptr<Controller>;

// Builds the controller (inactive: the scene calls setActive(true)).
ControllerPtr create();

}  // namespace controller
