/*
 * create() chooses what to follow and hooks onFrame(), which does all the moving. Each frame runs
 * one way: the zoom, then a raw target, then the smoothed target that eases after it, then the
 * centre that eases after that, and last placeLayers(), which turns centre and scale into layer
 * positions. Other code steers it through gameVars, read afresh every frame, and later steps
 * override earlier ones, so their order is the precedence.
 */
#include "playCore/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/enter_frame.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/mathlib.h"
#include "levelObjects/levelObject.h"
#include "playCore/controller.h"
#include "playServices/gameLogic.h"
#include "playCore/generateLevel.h"

namespace camera {

namespace {

double masterRotation() {
  auto& m = groups::get().masterGroup;
  return m ? m->rotation() : 0.0;
}

// activePlayer counts from 1, and 0 or less is taken as 1. An index past the list or an expired
// hero gives null.
LevelObjectPtr activeHero() {
  size_t i = static_cast<size_t>(std::max(1, gameVars.activePlayer) - 1);
  if (i < gameVars.players.size()) return gameVars.players[i].lock();
  return nullptr;
}

// The active override point, if a warp (or anything) has switched it on.
std::optional<Point> overridePoint() {
  // An expired node and a node of another type both come out of the cast as null, and so count as
  // no override.
  auto node = gameVars.cameraOverride.lock();
  auto o = std::dynamic_pointer_cast<CameraOverride>(node);
  if (!o || !o->isActive) return std::nullopt;
  return Point{o->x(), o->y()};
}

// Points with NaN or infinity are refused by init(), jumpTo() and placeLayers(), which then leave
// things as they were.
bool finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

CameraPtr create(const Options& options) {
  auto c = std::make_shared<Camera>(options);
  gameVars.insideVESKEL = false;

  for (auto& o : gameVars.levelObjects) {
    if (o && o->isCameraTracker) {
      c->followed_ = o;
      c->tracker_ = true;
      break;
    }
  }
  // The hero is looked up here once; onFrame() goes on following this object, and init() moves
  // only the view.
  if (!c->tracker_) c->followed_ = activeHero();

  for (auto& o : gameVars.levelObjects) {
    if (o && o->isCameraStart) {
      Point at{o->x(), o->y()};
      c->smoothed_.jump(at);
      // Target and centre jump together; if only one did, the view would drift from the old point
      // to the new.
      c->centre_.jump(at);
      c->hold_ = kStartHold;
      break;
    }
  }

  std::weak_ptr<Camera> weak = c;
  c->frameHook_ = engine::enterFrame::add(c, [weak](const engine::frame::FrameInfo&) {
    if (auto cam = weak.lock()) cam->onFrame();
  });
  return c;
}

// Covers a camera dropped without destroy().
Camera::~Camera() {
  engine::enterFrame::remove(frameHook_);
  if (hardZoom_) engine::tweens::cancelAllOf(hardZoom_);
}

void Camera::init() {
  auto hero = activeHero();
  if (!hero) return;
  Point at{hero->x(), hero->y()};
  if (!finite(at)) return;
  aimLead_.jump({0, 0});
  smoothed_.jump(at);
  centre_.jump(at);
  hold_ = kStartHold;
}

// Only centre_ moves. The smoothed target and any hold stay, so once the hold is over the centre
// eases back towards that target.
void Camera::resetCamera() { centre_.jump({0, 0}); }

// Unlike init() it clears the hold, so the view may move on at the next frame.
void Camera::jumpTo(const Point& at) {
  if (!finite(at)) return;
  aimLead_.jump({0, 0});
  smoothed_.jump(at);
  centre_.jump(at);
  hold_ = 0;
}

// No body: the fixed point alone drives the view, eased as it would be.
void Camera::followFixedPoint() {
  if (!gameVars.fixedCamera) return;
  target_ = *gameVars.fixedCamera;
  const bool paused = gameVars.pauseAnimations;
  smoothed_.setGoal(target_);
  if (!paused) smoothed_.step(kTargetEasing);
  // Without a fixed scale the last eased zoom is used, which does not advance here. A fixed scale
  // of 0.5 becomes 0.425 on desktop.
  double s = gameVars.fixedCameraScale.value_or(zoom_.eased);
  if (globals::Platform.desktop) s *= kDesktopZoom;
  if (options_.replay) s *= kReplayZoom;
  scale_ = s;
  if (auto& cam = groups::get().camera) cam->setScale(float(s), float(s));
  centre_.setGoal(smoothed_.value());
  if (!paused) {
    if (hold_ > 0)
      --hold_;
    else
      centre_.step(kCentreEasing);
  }
  placeLayers(nullptr);
}

void Camera::zoomOut() {
  if (destroyed_) return;
  if (hardZoom_) engine::tweens::cancelAllOf(hardZoom_);
  // A hidden node carries the factor so that the tweens can drive it and die
  // with it.
  hardZoom_ = engine::Group::create();
  hardZoom_->setVisible(false);
  hardZoom_->setXScale(1);
  engine::NodeWeak weak = hardZoom_;
  // This tween goes from 1 to 1: it changes nothing and only makes the wait of 250 + 350 = 600 ms
  // before the real one.
  engine::tweens::to(hardZoom_, {{engine::Prop::xScale, 1}},
                     {.time = 350,
                      .delay = 250,
                      .easing = engine::tweens::Ease::outQuad,
                      .onComplete = [weak] {
                        if (auto n = weak.lock())
                          engine::tweens::to(n, {{engine::Prop::xScale, 0.5f}},
                                             {.time = 5050, .easing = engine::tweens::Ease::inOutQuad});
                      }});
}

void Camera::destroy() {
  if (destroyed_) return;
  // Set first, because onFrame() installs resetCamera anew on every step; the flag keeps a late
  // step from putting it back after it is cleared below.
  destroyed_ = true;
  if (hardZoom_) engine::tweens::cancelAllOf(hardZoom_);
  hardZoom_.reset();
  gameLogic.resetCamera = nullptr;
  engine::enterFrame::remove(frameHook_);
  frameHook_ = 0;
}

void Camera::onFrame() {
  if (destroyed_) return;
  std::weak_ptr<Camera> weak = weak_from_this();
  gameLogic.resetCamera = [weak] {
    if (auto c = weak.lock()) c->resetCamera();
  };

  auto body = followed_.lock();
  if (body && body->isRemoved()) body.reset();  // taken out of the level
  if (!body) {
    // Nothing to follow: a fixed point still moves the view; without one
    // the layers stay where they are.
    followFixedPoint();
    return;
  }
  const bool paused = gameVars.pauseAnimations;
  const bool alive = !body->isDead;

  // 1. Zoom: out while holding, in while flying.
  if (body->grabbedObject.lock() && alive) {
    // 0.6 normally, 0.6 x 0.8 = 0.48 on a drifter.
    zoom_.actual = kHoldZoom * (body->onDrifter ? kDrifterHoldFactor : 1.0);
    if (!paused) zoom_.getEased(kZoomEasing);
    // Counting on from 1, the fifth frame without a hold reaches 6 and starts the flight zoom.
    // Until then the zoom rests, so a quick change of grip does not make it pump.
    noHoldCount_ = 1;
  } else {
    ++noHoldCount_;
    if (noHoldCount_ > kFlightZoomAfter) {
      zoom_.actual = kFlightZoom;
      if (!paused) zoom_.getEased(kZoomEasing);
    }
  }
  // This request replaces the goal chosen above and eases even while animations are paused.
  if (gameVars.cameraWeightScale) {
    zoom_.actual = *gameVars.cameraWeightScale;
    zoom_.getEased(kZoomEasing);
  }

  // 2. The lead along the flight.
  Point v = body->linearVelocity();
  // Speed 150 gives 75, doubled below to 150 px; speed 400 gives 200, capped at 100, so 200 px.
  double lead = std::min(kSpeedLeadFactor * math::lengthOf(v), gameVars.extraCameraSpeed ? kSpeedLeadMaxExtra : kSpeedLeadMax);
  Point offset = helperFunctions::getPower(math::angleOf(v) - masterRotation(), 2 * lead);

  // 3..6. The target, and the requests that replace it.
  target_ = gameVars.cameraWeight ? *gameVars.cameraWeight : Point{body->x() + offset.x, body->y() + offset.y};
  // The pull works on the hero's target and on cameraWeight alike: a target at x 100 with the end
  // point at 500 moves to 200. The two requests below replace the result entirely.
  if (auto ep = gameVars.endPoint.lock(); ep && helperFunctions::isOnScreen(ep)) {
    target_.x += (ep->x() - target_.x) * kEndPointPull;
    target_.y += (ep->y() - target_.y) * kEndPointPull;
  }
  if (auto o = overridePoint()) target_ = *o;
  if (gameVars.fixedCamera) target_ = *gameVars.fixedCamera;

  // 7. The lead along the aim, only while someone aims.
  if (!tracker_ && controller::angle) {
    // An arrow of 30 gives 93; one of 40 gives 124, which is over 100 and so becomes 206. A
    // drifter doubles either.
    double length = kAimLeadFactor * (gameVars.arrowLength > 0 ? gameVars.arrowLength : 1.0);
    if (length > kAimLeadLongAbove) length = kAimLeadLong;
    if (body->onDrifter) length *= 2;
    // For a dead hero the lead eases back to zero. When aiming ends this block is skipped: the
    // lead leaves the target at once, but aimLead_ keeps its value for the next aim.
    aimLead_.setGoal(alive ? helperFunctions::getPower(*controller::angle - masterRotation(), length) : Point{0, 0});
    if (!paused) aimLead_.step(kAimLeadEasing);
    double share = gameVars.cameraWeight ? kAimLeadWeighted : 1.0;
    target_.x += aimLead_.value().x * share;
    target_.y += aimLead_.value().y * share;
  }

  // 8. The smoothed target.
  Point goal = target_;
  // Without a completedPos the previous frame's goal is kept, so the view stops chasing the body.
  if (body->punchCam) goal = body->completedPos ? *body->completedPos : smoothed_.goal();
  if (gameVars.insideVESKEL) goal.x += kVeskelOffset;
  smoothed_.setGoal(goal);
  if (!paused) {
    smoothed_.step(kTargetEasing);
    // A tap launch is fast and short: the view catches up at once.
    if (body->superJump && !body->onDrifter) smoothed_.step(kTapCatchUp);
  }

  // 9. The pause screen shows the level from afar.
  if (gameVars.pauseMenu) {
    zoom_.actual = kPauseZoom;
    // Not tied to the pause flag, or the zoom could not move while the game stands still.
    zoom_.getEased(kPauseZoomEasing);
  }

  // 10. The scale.
  double s = zoom_.eased;
  // Order matters: the tracker's scale replaces the zoom, the level-end factor multiplies it, and
  // wide and then the fixed scale replace all before them. The desktop, punch and replay factors
  // apply to whatever is left: 1.2 on desktop in a replay gives 1.2 x 0.85 x 0.75 = 0.765.
  if (tracker_) s = body->yScale();
  if (hardZoom_) s *= hardZoom_->xScale();
  if (options_.wide) s = kWideZoom;
  if (gameVars.fixedCameraScale) s = body->punchCam ? 1.0 : *gameVars.fixedCameraScale;
  if (globals::Platform.desktop) s *= kDesktopZoom;
  if (body->punchCam) {
    s *= kPunchZoom;
    if (auto ep = gameVars.endPoint.lock()) {
      // Writing the eased value directly puts the centre on the end point without easing.
      centre_.x.eased = ep->x();
      centre_.y.eased = ep->y();
    }
  }
  if (options_.replay) s *= kReplayZoom;
  scale_ = s;
  if (auto& cam = groups::get().camera) cam->setScale(float(s), float(s));

  // 11. The centre.
  centre_.setGoal(smoothed_.value());
  // A pause freezes the centre and the hold countdown, except under the pause menu, where the
  // centre may still settle.
  if (!(paused && !gameVars.pauseMenu)) {
    if (hold_ > 0) {
      --hold_;
    } else {
      centre_.step(gameVars.warpCam ? kWarpCentreEasing : kCentreEasing);
    }
  }

  // 12.
  placeLayers(body.get());
}

void Camera::placeLayers(const LevelObject* body) {
  auto& L = groups::get();
  // Scaling moves the centre point to centre x scale, so that is the distance to shift back.
  // Centre 200 at scale 0.5 gives 100: stageCamera goes to -100, while parallax1 shifts by only 75
  // and so seems farther away.
  Point cs{centre_.x.eased * scale_, centre_.y.eased * scale_};
  // A tracker bypasses the eased centre; its own position and scale count directly.
  // followFixedPoint() passes no body and so keeps to the centre.
  if (tracker_ && body) cs = {body->x() * body->xScale(), body->y() * body->xScale()};
  if (!finite(cs)) return;
  const Point mid = globals::C;
  auto place = [](const engine::GroupPtr& g, double x, double y) {
    if (g) g->setPosition(float(x), float(y));
  };
  place(L.stageCamera, -cs.x, -cs.y);
  place(L.parallax1, mid.x - kParallax1 * cs.x, mid.y - kParallax1 * cs.y);
  place(L.parallax2, mid.x - kParallax2 * cs.x, mid.y - kParallax2 * cs.y);
  place(L.foreground, mid.x - cs.x, mid.y - cs.y);
  for (auto* g : {&L.parallax1, &L.parallax2}) {
    if (*g) (*g)->setScale(float(scale_), float(scale_));
  }
}

}  // namespace camera
