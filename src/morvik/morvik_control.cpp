/*
 * Turns drags into jumps, contacts into grabs or restarts, and the square's motion into camera
 * movement. The controller's touch handler stores the two ends of the drag, its frame listener
 * turns them into a jump request and an aim line, and the release fires the latest request. The
 * contact rules judge a pair at once but grab a moment later, after checking that both pieces and
 * the level still stand. The camera follows the active square through two stages of easing.
 * Listeners hold weak pointers, so they do not keep their owners alive.
 */
#include "morvik/morvik_control.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "foundation/globals.h"
#include "foundation/mathlib.h"
#include "morvik/morvik_layers.h"

namespace morvik {

// ---- touch control -------------------------------------------------------------

namespace controller {

ControllerPtr create() {
  auto c = std::make_shared<Controller>();
  c->surface = std::make_shared<engine::display::RectShape>(float(globals::W), float(globals::H));
  c->surface->setAnchor(0, 0);
  c->surface->setPosition(0, 0);
  // Not drawn, yet still hit-testable, so it catches touches all the same.
  c->surface->setVisible(false);
  c->surface->setHitTestable(true);
  // Behind the back button and the texts, so the button keeps its touches.
  if (auto gui = groups::layers.gui) gui->insert(1, c->surface);
  std::weak_ptr<Controller> weak = c;
  c->surface->addTouchListener([weak](engine::TouchEvent& e) {
    auto self = weak.lock();
    return self ? self->onTouch(e) : false;
  });
  c->frame_ = engine::enterFrame::add(c, [weak](const engine::frame::FrameInfo&) {
    if (auto self = weak.lock()) self->onFrame();
  });
  return c;
}

bool Controller::onTouch(engine::TouchEvent& e) {
  auto player = gameVars.active_player();
  switch (e.phase) {
    case engine::TouchPhase::began:
      removeVisualFeedback();
      if (auto gui = groups::layers.gui) {
        midPoint = engine::display::newCircle(gui, e.x, e.y, kPullRadius);
        midPoint->setFillColor(0, 0, 0, 1);
        midPoint->setAlpha(kPullAlpha);
      }
      startPull = Point{e.x, e.y};
      // A cancelled touch leaves its end point behind, and with that still set a plain tap would
      // make a jump request.
      endPull.reset();
      if (player) player->setGrab(true);
      break;
    case engine::TouchPhase::moved:
      endPull = Point{e.x, e.y};
      break;
    case engine::TouchPhase::ended:
      startPull.reset();
      endPull.reset();
      removeVisualFeedback();
      // Uses the request from the last frame update, so the position in this event does not count.
      // It is cleared afterwards so that one drag gives at most one jump.
      if (jump && player) player->jump(*jump);
      jump.reset();
      break;
    case engine::TouchPhase::cancelled:
      break;
  }
  // Touches pass on to whatever lies beneath.
  return false;
}

void Controller::onFrame() {
  removeVisualLine();
  // Cleared before the checks, so a square that loses its grabPoint in mid-drag loses the request
  // too, and a release then makes no jump.
  jump.reset();
  auto player = gameVars.active_player();
  if (!startPull || !endPull || !player || !player->grabPoint) return;
  jump = jumpRequestFor(*startPull, *endPull);
  Point aim = helperFunctions::getPower(jump->angle, jump->speed);
  if (auto bg = groups::layers.background) {
    line = engine::display::newLine(bg, player->x(), player->y(), player->x() + float(aim.x),
                                    player->y() + float(aim.y));
    line->setStrokeColor(0, 0, 0, 1);
    line->setStrokeWidth(1);
    line->setAlpha(kLineAlpha);
    line->toBack();
  }
}

void Controller::removeVisualLine() {
  if (line) line->removeSelf();
  line.reset();
}

void Controller::removeVisualFeedback() {
  if (midPoint) midPoint->removeSelf();
  midPoint.reset();
  removeVisualLine();
}

void Controller::destroy() {
  if (frame_) engine::enterFrame::remove(frame_);
  frame_ = 0;
  removeVisualFeedback();
  if (surface) {
    surface->removeAllListeners();
    surface->removeSelf();
  }
  surface.reset();
}

}  // namespace controller

// ---- contact rules --------------------------------------------------------------

namespace collision {

RulesPtr create(std::weak_ptr<Level> level) { return std::make_shared<Rules>(std::move(level)); }

void Rules::start() {
  if (listener_) return;
  std::weak_ptr<Rules> weak = shared_from_this();
  listener_ = engine::physics::addCollisionListener([weak](const engine::physics::ContactEvent& e) {
    auto self = weak.lock();
    if (!self || e.phase != engine::physics::ContactPhase::began) return;
    self->began(std::dynamic_pointer_cast<Piece>(e.object1), std::dynamic_pointer_cast<Piece>(e.object2));
  });
}

void Rules::destroy() {
  if (listener_) engine::physics::removeListener(listener_);
  listener_ = 0;
}

void Rules::began(const PiecePtr& a, const PiecePtr& b) {
  // Bodies that are not a Piece arrive as null from the listener's cast and are dropped here.
  if (!a || !b) return;
  tryPair(a, b);
  tryPair(b, a);
}

void Rules::tryPair(const PiecePtr& a, const PiecePtr& b) {
  if (a->isPlayer && b->kills && gameLogic.restart) {
    gameLogic.callRestart();
    return;  // the level is gone
  }
  // The general way to grab needs both sides to allow it. autoGrab skips canGrabPieces and instead
  // needs a player and a piece of the same colour, where two empty colours do not count as a
  // match.
  bool grabbable = (a->canGrabPieces() && b->canBeGrabbed) ||
                   (a->isPlayer && b->autoGrab && !a->color.empty() && a->color == b->color);
  // A player as the target also needs grabsPlayers on the grabbing side.
  if (!grabbable || (b->isPlayer && !a->grabsPlayers())) return;
  std::weak_ptr<Piece> wa = a, wb = b;
  std::weak_ptr<Level> level = level_;
  std::weak_ptr<Rules> rules = shared_from_this();
  // Outside the physics step: a joint made now would wait for the next one anyway.
  engine::timers::performWithDelay(1, [wa, wb, level, rules] {
    auto pa = wa.lock();
    auto pb = wb.lock();
    auto l = level.lock();
    auto r = rules.lock();
    // Things can change during the delay: another contact may have restarted the level. A zero
    // listener_ means that these rules were destroyed.
    if (!pa || !pb || !l || l->isDestroyed() || !r || !r->listener_) return;
    pa->grab(pb);
  });
}

}  // namespace collision

// ---- camera --------------------------------------------------------------------

namespace camera {

Point lookAheadTarget(const Point& pos, const Point& velocity) {
  double speed = math::lengthOf(velocity);
  // Keeps a square at rest from dividing by zero below.
  if (speed <= 0) return pos;
  // Up to a speed of 400 the factors cancel out and the lead equals the speed. For a velocity of
  // (300, 400) the speed is 500, its half of 250 is capped at 200, the lead is 400 and the offset
  // is (240, 320).
  double lead = 2 * std::min(speed * kLeadFactor, kMaxLead);
  return {pos.x + velocity.x / speed * lead, pos.y + velocity.y / speed * lead};
}

CameraPtr create() {
  auto c = std::make_shared<Camera>();
  if (auto bg = groups::layers.background) {
    c->targetDot = engine::display::newCircle(bg, 0, 0, 2);
    c->targetDot->setVisible(false);
    c->easedDot = engine::display::newCircle(bg, 0, 0, 2);
    c->easedDot->setFillColor(0, 1, 0, 1);
    c->easedDot->setVisible(false);
  }
  std::weak_ptr<Camera> weak = c;
  c->frame_ = engine::enterFrame::add(c, [weak](const engine::frame::FrameInfo&) {
    if (auto self = weak.lock()) self->update();
  });
  return c;
}

void Camera::update() {
  auto player = gameVars.active_player();
  // With no active square the camera stays where it is.
  if (!player) return;
  Point velocity;
  if (player->body && player->body->isValid()) {
    auto v = player->body->linearVelocity();
    velocity = {v.x, v.y};
  }
  target = lookAheadTarget({player->x(), player->y()}, velocity);
  easedX.actual = target.x;
  easedY.actual = target.y;
  easedX.getEased(kEaseRate);
  easedY.getEased(kEaseRate);
  // The square never sets grounded, so the zoom's target stays 1.
  zoom.actual = 1;
  zoom.getEased(0.02);
  auto& l = groups::layers;
  if (l.camera) l.camera->setScale(float(zoom.eased), float(zoom.eased));
  // The stage moves against the eased point, scaled by the zoom: an eased x of 100 at zoom 1 aims
  // at -100. This second easing makes the stage trail a point that already trails the target.
  stageX.actual = -easedX.eased * zoom.eased;
  stageY.actual = -easedY.eased * zoom.eased;
  stageX.getEased(kEaseRate);
  stageY.getEased(kEaseRate);
  if (l.stageCamera) l.stageCamera->setPosition(float(stageX.eased), float(stageY.eased));
  tilt.actual = 0;
  tilt.getEased(0.01);
  if (l.masterGroup) l.masterGroup->setRotation(float(tilt.eased));
  if (targetDot) targetDot->setPosition(float(target.x), float(target.y));
  if (easedDot) easedDot->setPosition(float(easedX.eased), float(easedY.eased));
}

void Camera::destroy() {
  if (frame_) engine::enterFrame::remove(frame_);
  frame_ = 0;
  for (auto* d : {&targetDot, &easedDot}) {
    if (*d) (*d)->removeSelf();
    d->reset();
  }
}

}  // namespace camera

}  // namespace morvik
