/*
 * Moves a player square from piece to piece: grab() pins it with a pivot joint, and jump()
 * releases the joint and launches it after a short delay. Two countdowns can restart the level,
 * one started by each jump and stopped by the next grab, the other shown as the shrinking life
 * bar. Callbacks hold the player weakly, and destroy() cancels what is still pending.
 */
#include "morvik/morvik_player.h"

#include <algorithm>

#include "engine/core/log.h"
#include "foundation/globals.h"
#include "foundation/mathlib.h"
#include "morvik/morvik_layers.h"
#include "morvik/morvik_state.h"

namespace morvik {

namespace physics = engine::physics;

// Used both when a level is built and after a shake. Velocities are overwritten, so no earlier
// motion survives; without a valid body only the node is placed.
void Piece::resetPosition() {
  setPosition(float(record.pos.x), float(record.pos.y));
  setRotation(float(record.rotation));
  if (body && body->isValid()) {
    body->setLinearVelocity(float(record.velocity.x), float(record.velocity.y));
    body->setAngularVelocity(float(record.angularVelocity));
  }
}

// The set-up happens here and not in a constructor because startLifeTimer() calls
// shared_from_this(), which needs a shared_ptr to own the player already.
PlayerPtr createPlayer(const std::string& color, const ObjectRecord& record) {
  auto p = std::make_shared<Player>();
  p->isPlayer = true;
  p->color = color;
  p->record = record;
  p->square = std::make_shared<engine::display::RectShape>(Player::kSize, Player::kSize);
  auto rgb = colors::get(color).value_or(colors::Rgb{1, 1, 1});
  p->square->setFillColor(rgb[0], rgb[1], rgb[2]);
  p->square->setStrokeColor(1, 1, 1);
  p->square->setStrokeWidth(0);
  p->insert(p->square);
  auto fixture = physics::FixtureDef::box(Player::kSize, Player::kSize);
  fixture.density = 1;
  fixture.friction = 0.1f;
  fixture.bounce = 0;
  physics::addBody(p, physics::BodyType::dynamicBody, {fixture});

  gameVars.players.push_back(p);
  p->startLifeTimer();
  std::weak_ptr<Player> weak = p;
  // While it holds a piece the square turns with it.
  p->follower_ = engine::enterFrame::add(p, [weak](const engine::frame::FrameInfo&) {
    auto self = weak.lock();
    if (!self) return;
    if (auto held = self->grabbedObject.lock()) self->setRotation(held->rotation());
  });
  p->init();
  return p;
}

// The speed is zero or negative, and the angle is turned by 180 degrees to go with it, so change
// both signs together. A drag of 50 within kMaxDrag gives speed -50; a longer drag is shortened
// without changing its direction.
JumpRequest jumpRequestFor(const Point& start, const Point& end) {
  double length = std::min(math::lengthOf(start, end), Player::kMaxDrag);
  return {math::angleOf(start, end) + 180, -length};
}

void Player::init() {
  removeGrabPoint();
  canGrab = true;
}

void Player::setGrab(bool on) {
  canGrab = on;
  playerGrab = on;
  if (!on) endGrab();
}

void Player::removeGrabPoint() {
  if (grabPoint) grabPoint->remove();
  grabPoint.reset();
}

void Player::endGrab() { removeGrabPoint(); }

void Player::grab(const std::shared_ptr<Piece>& piece) {
  // Comes before the checks below, so even a refused piece stops the jump countdown.
  endJumpTimer();
  // The piece last jumped from is refused, so the square does not stick to it again straight after
  // launch. After a jump from A to B and then off B, B is the refused one and A can be held again.
  if (!piece || piece == lastGrabbedObject.lock()) return;
  // Physics may no longer turn the square; the per-frame follower copies the held piece's rotation
  // instead.
  if (body && body->isValid()) body->setFixedRotation(true);
  canGrab = false;
  grabbedObject = piece;
  // The square holds one piece at a time: a grab between the start of a
  // touch and its release lets go of the earlier piece first.
  removeGrabPoint();
  if (body && piece->body) grabPoint = physics::newPivotJoint(body, piece->body, x(), y());
  // Pieces without a colour name never match here. A match counts the end point and ends the life
  // timer, which a later jump does not start again.
  if (!piece->color.empty() && piece->color == color) {
    gameLogic.endPointsComplete(1);
    endLifeTimer();
  }
}

// The square's velocity is read before the joint is released and added to the launch later. For
// speed -50 the launch power is computed from -100.
void Player::jump(const JumpRequest& request) {
  Point launch = helperFunctions::getPower(request.angle, request.speed * 2);
  Point own;
  if (body && body->isValid()) {
    auto v = body->linearVelocity();
    own = {v.x, v.y};
  }
  startJumpTimer();
  std::weak_ptr<Player> weak = std::static_pointer_cast<Player>(shared_from_this());
  // A second jump before the first has launched replaces it, so only one launch is applied.
  if (launch_) engine::timers::cancel(launch_);
  launch_ = engine::timers::performWithDelay(shared_from_this(), kLaunchDelayMs, [weak, launch, own, request] {
    auto self = weak.lock();
    if (!self) return;
    self->launch_ = 0;
    if (!self->body || !self->body->isValid()) return;
    self->body->setLinearVelocity(float(launch.x + own.x), float(launch.y + own.y));
    if (auto held = self->grabbedObject.lock()) {
      // The recoil is turned 180 degrees from the launch angle. It acts at the square's position,
      // not at the piece's centre, so a piece held off centre also starts to spin.
      Point push = helperFunctions::getPower(request.angle + 180, request.speed * kRecoil);
      if (held->body && held->body->isValid()) held->body->applyForce(float(push.x), float(push.y), self->x(), self->y());
      self->lastRecoil = push;
      self->lastGrabbedObject = held;
      self->grabbedObject.reset();
    }
  });
  // endGrab() drops only the joint; grabbedObject stays set until the delayed launch, which needs
  // it for the recoil. Leaving an end point of the player's own colour takes its count back.
  auto held = grabbedObject.lock();
  endGrab();
  if (held && !held->color.empty() && held->color == color) gameLogic.endPointsComplete(-1);
}

void Player::startJumpTimer() {
  endJumpTimer();
  std::weak_ptr<Player> weak = std::static_pointer_cast<Player>(shared_from_this());
  jumpTimer = engine::timers::performWithDelay(shared_from_this(), kJumpTimerMs, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // The id is cleared before the restart, which may destroy the player, so that no finished
    // timer is cancelled. The local self keeps the player alive through the call.
    self->jumpTimer = 0;
    engine::log::print("Jump timer");
    gameLogic.callRestart();
  });
}

void Player::endJumpTimer() {
  if (jumpTimer) engine::timers::cancel(jumpTimer);
  jumpTimer = 0;
}

// The bar is the clock itself: when its tween completes, the level restarts. The anchor at the
// left edge makes it shrink leftwards, to one hundredth of its width. Without a gui layer the bar
// is not inserted, but the tween is still started.
void Player::startLifeTimer() {
  endLifeTimer();
  auto layer = groups::layers.gui;
  float w = std::max(1.0f, float(globals::W) - 2 * kLifeBarInset);
  lifeBar = std::make_shared<engine::display::RectShape>(w, kLifeBarHeight);
  lifeBar->setAnchor(0, 0.5f);
  lifeBar->setPosition(kLifeBarInset, kLifeBarY);
  if (layer) layer->insert(lifeBar);
  std::weak_ptr<Player> weak = std::static_pointer_cast<Player>(shared_from_this());
  lifeTimer = engine::tweens::to(lifeBar, {{engine::Prop::xScale, 0.01f}},
                                 {.time = kLifeMs, .onComplete = [weak] {
                                    auto self = weak.lock();
                                    if (!self) return;
                                    self->lifeTimer = 0;
                                    gameLogic.callRestart();
                                  }});
}

void Player::endLifeTimer() {
  // The tween is cancelled before its target is removed.
  if (lifeTimer) engine::tweens::cancel(lifeTimer);
  lifeTimer = 0;
  if (lifeBar) lifeBar->removeSelf();
  lifeBar.reset();
}

// Twelve ticks of 80 ms make 960 ms of blinking. Counting from 1, odd ticks show the outline and
// even ones hide it, so the last tick leaves it off; keep the number of ticks even.
void Player::showActive() {
  if (blink_) engine::timers::cancel(blink_);
  std::weak_ptr<Player> weak = std::static_pointer_cast<Player>(shared_from_this());
  blink_ = engine::timers::performWithDelay(
      80,
      [weak](const engine::timers::TimerEvent& e) {
        auto self = weak.lock();
        if (self && self->square) self->square->setStrokeWidth(e.count % 2 == 1 ? 1 : 0);
      },
      {.iterations = 12, .owner = weak});
}

// Each handle is cleared once released, so a second call finds nothing left to cancel.
void Player::destroy() {
  endJumpTimer();
  endLifeTimer();
  if (follower_) engine::enterFrame::remove(follower_);
  follower_ = 0;
  for (auto* t : {&launch_, &blink_}) {
    if (*t) engine::timers::cancel(*t);
    *t = 0;
  }
  removeGrabPoint();
}

}  // namespace morvik
