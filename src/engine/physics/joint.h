// Joints between bodies: touch joints (a spring that pulls one point of a
// body towards a target) and pivot joints (two bodies pinned together at one
// world point, free to turn about it).
//
// Made by physics::newTouchJoint / physics::newPivotJoint. The caller keeps
// the returned handle; the world keeps the joint alive until it is removed.
// Removing either body removes the joint, after which isValid() answers
// false and every call does nothing. A joint made inside a step joins the
// solver right after it.
#pragma once
#include <memory>

#include "engine/core/geometry.h"
#include "engine/physics/body.h"

class b2Joint;

namespace engine::physics {

enum class JointKind { touch, pivot };

class Joint : public std::enable_shared_from_this<Joint> {
 public:
  virtual ~Joint();
  Joint(const Joint&) = delete;
  Joint& operator=(const Joint&) = delete;

  JointKind kind() const { return kind_; }
  bool isValid() const;
  // Idempotent; after the step when called from inside one.
  void remove();
  BodyPtr body1() const { return body1_.lock(); }
  BodyPtr body2() const { return body2_.lock(); }

 protected:
  friend struct detail::Access;
  enum class State { pending, live, removed };
  explicit Joint(JointKind k) : kind_(k) {}
  JointKind kind_;
  State state_ = State::pending;
  b2Joint* b2_ = nullptr;
  BodyWeak body1_, body2_;
};

class TouchJoint : public Joint {
 public:
  struct Key {
   private:
    friend struct detail::Access;
    Key() = default;
  };
  explicit TouchJoint(Key) : Joint(JointKind::touch) {}

  Vec2 target() const { return target_; }
  void setTarget(float x, float y);
  // Newtons; 0 or less when made means 1000 times the body's mass.
  float maxForce() const { return maxForce_; }
  void setMaxForce(float f);
  float frequency() const { return frequency_; }  // Hz
  void setFrequency(float hz);
  float dampingRatio() const { return dampingRatio_; }
  void setDampingRatio(float r);

 private:
  friend struct detail::Access;
  Vec2 anchor_;  // world px where the joint takes hold of the body, when made
  Vec2 target_;
  float maxForce_ = 0, frequency_ = 5, dampingRatio_ = 0.7f;
  void updateSpring();
};

class PivotJoint : public Joint {
 public:
  struct Key {
   private:
    friend struct detail::Access;
    Key() = default;
  };
  explicit PivotJoint(Key) : Joint(JointKind::pivot) {}

  Vec2 anchor() const;     // world px (on body1)
  float jointAngle() const;  // degrees body2 has turned relative to body1 since made

 private:
  friend struct detail::Access;
  Vec2 anchor_;
};

using JointPtr = std::shared_ptr<Joint>;
using TouchJointPtr = std::shared_ptr<TouchJoint>;
using PivotJointPtr = std::shared_ptr<PivotJoint>;

}  // namespace engine::physics
