// camera: every frame, which point of the level lies at the screen centre and
// how large the level is drawn.
//
// Who makes one: every scene that shows a playing level (gameplay; the
// title's background levels and the replay, both with `replay`; test play;
// the intro story's level; the credits' fly-through), with create() and then
// init() right away. The gameplay scene asks it to zoomOut() at a level's
// end and destroys it in its teardown.
//
// With nothing to follow (a level whose heroes were taken out, as the end
// credits' flights are) the view goes to gameVars.fixedCamera at
// fixedCameraScale, when set, and otherwise stays where it is.
//
// What it follows: the active hero (gameVars.players at activePlayer), or
// instead the first level object with isCameraTracker, whose position and
// scales then drive the view directly. The target is the hero plus a lead
// along its flight (half its speed, at most 100 px or 300 with
// extraCameraSpeed, doubled), pulled a quarter of the way to an end point on
// screen, replaced by the requests objects leave in gameVars (cameraWeight,
// an active cameraOverride, fixedCamera, in rising order of precedence), and
// led along the player's aim (controller::angle). A smoothed target eases
// after it; the centre C eases after that. The zoom eases to 0.6 while the
// hero holds something and to 1.2 in flight.
//
// Every easing is an ease::EasedValue stepped once per frame (rates doubled at
// 30 frames per second). The camera writes only the layers' positions and
// scales of groups (stageCamera, parallax1, parallax2, foreground) and the
// scale of `camera`; it never moves the `camera` layer, which the screen
// shake jolts and puts back, so a shake can never leave a lasting offset.
//
// On Linux the game is a desktop game: the view is drawn at 0.85 of the zoom.
//
// Ownership: create() returns the only strong handle. The per-frame step and
// gameLogic.resetCamera hold the camera weakly; destroy() unsubscribes and
// takes resetCamera out of gameLogic.
#pragma once
#include <memory>
#include <optional>

#include "engine/core/frame.h"
#include "engine/core/node.h"
#include "foundation/ease.h"
#include "foundation/helperFunctions.h"

class LevelObject;

namespace camera {

inline constexpr double kHoldZoom = 0.6, kDrifterHoldFactor = 0.8;
inline constexpr double kFlightZoom = 1.2;
inline constexpr int kFlightZoomAfter = 5;  // frames in a row without a hold
inline constexpr double kPauseZoom = 0.4, kPauseZoomEasing = 0.1;
inline constexpr double kZoomEasing = 0.05;
inline constexpr double kSpeedLeadFactor = 0.5, kSpeedLeadMax = 100, kSpeedLeadMaxExtra = 300;
inline constexpr double kEndPointPull = 0.25;
inline constexpr double kAimLeadFactor = 3.1, kAimLeadLong = 206, kAimLeadLongAbove = 100;
inline constexpr double kAimLeadEasing = 0.2, kAimLeadWeighted = 0.2;
inline constexpr double kVeskelOffset = 400;
inline constexpr double kTargetEasing = 0.1, kTapCatchUp = 0.8;
inline constexpr double kCentreEasing = 0.05, kWarpCentreEasing = 0.15;
inline constexpr int kStartHold = 30;
inline constexpr double kDesktopZoom = 0.85, kPunchZoom = 1.1, kReplayZoom = 0.75, kWideZoom = 0.3;
inline constexpr double kParallax1 = 0.75, kParallax2 = 0.85;

struct Options {
  bool replay = false;  // the title's background levels and replays
  bool wide = false;    // the wide view (zoom 0.3)
};

// Two eased values moving together.
struct EasedPoint {
  ease::EasedValue x{0.0}, y{0.0};
  Point goal() const { return {x.actual, y.actual}; }
  Point value() const { return {x.eased, y.eased}; }
  void setGoal(const Point& p) {
    x.actual = p.x;
    y.actual = p.y;
  }
  void jump(const Point& p) {
    setGoal(p);
    x.eased = p.x;
    y.eased = p.y;
  }
  void step(double rate) {
    x.getEased(rate);
    y.getEased(rate);
  }
};

class Camera : public std::enable_shared_from_this<Camera> {
 public:
  explicit Camera(const Options& options) : options_(options) {}
  ~Camera();
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  // Puts the view on the active hero at once and holds it there 30 frames.
  void init();
  // The level-end zoom-out: the view stays for 600 ms, then draws back to
  // half its size over 5050 ms.
  void zoomOut();
  void destroy();
  bool isDestroyed() const { return destroyed_; }
  // Centre on the level's origin at once (gameLogic.resetCamera).
  void resetCamera();
  // Puts the view on a point at once (a flight that starts somewhere else
  // than the hero, as the end credits' do).
  void jumpTo(const Point& at);

  // ---- state, for tests and tools -----------------------------------------------
  Point centre() const { return centre_.value(); }  // C
  Point target() const { return target_; }
  Point smoothedTarget() const { return smoothed_.value(); }
  Point aimLead() const { return aimLead_.value(); }
  double zoom() const { return zoom_.eased; }
  double zoomGoal() const { return zoom_.actual; }
  double scale() const { return scale_; }  // s of the latest frame
  int hold() const { return hold_; }
  std::shared_ptr<LevelObject> followed() const { return followed_.lock(); }
  bool hasTracker() const { return tracker_; }
  engine::NodePtr hardZoom() const { return hardZoom_; }

  // The per-frame step (the subscription calls it).
  void onFrame();

 private:
  friend std::shared_ptr<Camera> create(const Options&);
  void placeLayers(const LevelObject* body);
  void followFixedPoint();

  Options options_;
  std::weak_ptr<LevelObject> followed_;
  bool tracker_ = false;
  Point target_;
  EasedPoint smoothed_;
  EasedPoint aimLead_;
  EasedPoint centre_;
  int hold_ = 0;
  ease::EasedValue zoom_{1.0};
  int noHoldCount_ = 0;
  double scale_ = 1;
  engine::NodePtr hardZoom_;
  bool destroyed_ = false;
  engine::frame::HookId frameHook_ = 0;
};

using CameraPtr = std::shared_ptr<Camera>;

// Makes the camera, clears gameVars.insideVESKEL and subscribes the step. A
// level with an isCameraStart object starts the view there, holding 30 frames
// (init() moves it to the hero when the level has one).
CameraPtr create(const Options& options = {});

}  // namespace camera
