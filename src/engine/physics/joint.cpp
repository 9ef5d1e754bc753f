/*
 * Keeps each joint record in step with its solver joint. A record is filled by initTouch or
 * initPivot, made real by materialise once the solver is unlocked, and ends in kill or forget. In
 * between, the setters store a value and pass it on when a solver joint exists, so a value set
 * while pending is picked up by materialise.
 */
#include "engine/physics/internal.h"

namespace engine::physics {

using detail::Access;
using detail::finite;
using detail::refuse;
using detail::toB2;

Joint::~Joint() = default;

bool Joint::isValid() const { return state_ != State::removed; }

void Joint::remove() {
  // This handle keeps the record alive until kill has finished with it.
  auto keep = shared_from_this();
  Access::kill(*this);
}

void TouchJoint::setTarget(float x, float y) {
  if (!finite(x, y)) {
    refuse("touch joint target");
    return;
  }
  target_ = {x, y};
  if (b2_) static_cast<b2MouseJoint*>(b2_)->SetTarget(toB2(x, y));
}

void TouchJoint::setMaxForce(float f) {
  if (!finite(f) || f < 0) {
    refuse("touch joint force", "not a finite number of at least 0");
    return;
  }
  maxForce_ = f;
  if (b2_) static_cast<b2MouseJoint*>(b2_)->SetMaxForce(f);
}

void TouchJoint::setFrequency(float hz) {
  if (!finite(hz) || hz < 0) {
    refuse("touch joint frequency", "not a finite number of at least 0");
    return;
  }
  frequency_ = hz;
  updateSpring();
}

void TouchJoint::setDampingRatio(float r) {
  if (!finite(r) || r < 0) {
    refuse("touch joint damping", "not a finite number of at least 0");
    return;
  }
  dampingRatio_ = r;
  updateSpring();
}

void TouchJoint::updateSpring() {
  if (!b2_) return;
  // The solver wants stiffness and damping; the game thinks in frequency and
  // damping ratio, which stay right whatever the body weighs.
  float k = 0, d = 0;
  // The ground has no mass, so the body's own counts: 1 kg at 5 Hz gives a stiffness of about 987
  // N/m.
  b2LinearStiffness(k, d, frequency_, dampingRatio_, b2_->GetBodyA(), b2_->GetBodyB());
  auto* mj = static_cast<b2MouseJoint*>(b2_);
  mj->SetStiffness(k);
  mj->SetDamping(d);
}

Vec2 PivotJoint::anchor() const { return b2_ ? detail::fromB2(b2_->GetAnchorA()) : anchor_; }

float PivotJoint::jointAngle() const {
  return b2_ ? toDegrees(static_cast<b2RevoluteJoint*>(b2_)->GetJointAngle()) : 0.0f;
}

namespace detail {

void Access::initTouch(TouchJoint& j, const BodyPtr& body, const TouchJointDef& def) {
  j.body1_ = body;
  j.anchor_ = {def.anchorX, def.anchorY};
  j.target_ = def.target ? *def.target : j.anchor_;
  j.maxForce_ = def.maxForce;
  j.frequency_ = def.frequency;
  j.dampingRatio_ = def.dampingRatio;
}

void Access::initPivot(PivotJoint& j, const BodyPtr& a, const BodyPtr& b, float x, float y) {
  j.body1_ = a;
  j.body2_ = b;
  j.anchor_ = {x, y};
}

void Access::materialise(Joint& j) {
  if (j.state_ != Joint::State::pending) return;
  b2World* w = solver();
  auto a = j.body1_.lock();
  b2Body* ba = a ? a->b2_ : nullptr;
  // A body removed before a deferred call runs leaves nothing to attach to, so the joint ends
  // here.
  if (!w || !ba) {
    forget(j);
    return;
  }
  b2Joint* made = nullptr;
  if (j.kind_ == JointKind::touch) {
    auto& t = static_cast<TouchJoint&>(j);
    // A 2 kg body gets 2000 N. The mass is known only once the solver body exists.
    if (t.maxForce_ <= 0) t.maxForce_ = 1000.0f * ba->GetMass();
    b2MouseJointDef md;
    md.bodyA = groundBody();
    md.bodyB = ba;
    // The solver fixes the hold point on the body from the target given at creation, so the anchor
    // goes in first and the real target follows below.
    md.target = toB2(t.anchor_.x, t.anchor_.y);
    md.maxForce = t.maxForce_;
    b2LinearStiffness(md.stiffness, md.damping, t.frequency_, t.dampingRatio_, md.bodyA, md.bodyB);
    md.userData.pointer = reinterpret_cast<uintptr_t>(&j);
    made = w->CreateJoint(&md);
    static_cast<b2MouseJoint*>(made)->SetTarget(toB2(t.target_.x, t.target_.y));
  } else {
    auto& p = static_cast<PivotJoint&>(j);
    auto b = j.body2_.lock();
    b2Body* bb = b ? b->b2_ : nullptr;
    if (!bb) {
      forget(j);
      return;
    }
    b2RevoluteJointDef rd;
    // Takes the current poses as the zero of jointAngle().
    rd.Initialize(ba, bb, toB2(p.anchor_.x, p.anchor_.y));
    rd.userData.pointer = reinterpret_cast<uintptr_t>(&j);
    made = w->CreateJoint(&rd);
  }
  j.b2_ = made;
  j.state_ = Joint::State::live;
}

void Access::kill(Joint& j) {
  if (j.state_ == Joint::State::removed) return;
  b2Joint* made = j.b2_;
  forget(j);
  if (!made) return;
  // Cleared before destruction, so that SayGoodbye finds no record to touch.
  made->GetUserData().pointer = 0;
  if (isLocked()) {
    defer([made] {
      if (b2World* w = solver()) w->DestroyJoint(made);
    });
  } else if (b2World* w = solver()) {
    w->DestroyJoint(made);
  }
}

}  // namespace detail
}  // namespace engine::physics
