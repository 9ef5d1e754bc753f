// A rigid body that drives one display object.
//
// Made by physics::addBody(node, type, fixtures); the node then holds it in
// node->body and the world holds it too. The body knows its node only weakly:
// once the node is destroyed the body is removed at the next step, and
// removeSelf() alone (the node still alive, just detached) leaves the body in
// the world. physics::removeBody(node) or body->remove() take it out at once
// (after the step when called from inside one).
//
// Coordinates: the body's pose is its node's x, y and rotation, taken as
// they are. Every body node is therefore expected to live in the same
// coordinate space, normally the one level group that the camera moves: the
// world is that group's space, which is content space when the group is not
// transformed. Contact points, ray casts and debug outlines are in that space
// too. Scaling a node never changes its body.
//
// Units: px, px/s, degrees (clockwise), degrees per second. Forces and
// impulses are the solver's own (newtons, newton-seconds) applied at a point
// given in px; mass is in kilograms, density in kg per square metre.
//
// A Body handle outlives its solver object: once removed (or the world
// stopped) isValid() answers false, reads answer zero and writes do nothing.
// Every number is checked on the way in: a non-finite (or, for damping,
// negative) value is refused with a log line and never reaches the solver.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/physics/contact.h"

class b2Body;

namespace engine::physics {

enum class BodyType { dynamicBody, staticBody, kinematicBody };

// One element of a body. Plain struct: fill it with designated initialisers
// or start from one of the helpers.
struct FixtureDef {
  enum class Kind { box, circle, polygon };
  Kind kind = Kind::box;
  // Box: half extents (0, 0 means the node's own width and height), centre
  // and turn relative to the body origin.
  float halfWidth = 0, halfHeight = 0;
  float centreX = 0, centreY = 0;  // box or circle centre, body-local px
  float angle = 0;                 // box, degrees
  float radius = 0;                // circle
  // Polygon: a simple outline in body-local px, either winding. Convex
  // outlines of up to 8 points become one solver polygon; concave or longer
  // ones are split into convex pieces that share this element.
  std::vector<Vec2> points{};

  float density = 1, friction = 0.3f, bounce = 0;
  bool isSensor = false;
  uint16_t categoryBits = 0x0001, maskBits = 0xFFFF;
  int16_t groupIndex = 0;

  static FixtureDef box(float width, float height, float centreX = 0, float centreY = 0, float angleDeg = 0);
  static FixtureDef circle(float radius, float centreX = 0, float centreY = 0);
  static FixtureDef polygon(std::vector<Vec2> points);
};

namespace detail {
struct Access;
struct PendingBody;
}  // namespace detail

class Body : public std::enable_shared_from_this<Body> {
 public:
  struct Key {  // only the world makes bodies
   private:
    friend struct detail::Access;
    Key() = default;
  };
  Body(Key, NodeWeak node);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  // False once the body was removed, its node died and the next step ran,
  // or the world stopped. A body made inside a step is valid at once and
  // joins the solver right after the step.
  bool isValid() const;
  // Same as physics::removeBody on the node; idempotent.
  void remove();
  NodePtr node() const { return node_.lock(); }

  BodyType type() const;
  void setType(BodyType t);

  Vec2 position() const;  // px
  float angle() const;    // degrees
  Vec2 linearVelocity() const;  // px/s
  void setLinearVelocity(float vx, float vy);
  float angularVelocity() const;  // degrees per second
  void setAngularVelocity(float degPerSec);
  float linearDamping() const;
  void setLinearDamping(float d);
  float angularDamping() const;
  void setAngularDamping(float d);
  float gravityScale() const;
  void setGravityScale(float s);
  float mass() const;  // kg

  // Force (N) and impulse (N s) at a world point in px; wakes the body.
  // A body made inside the current step has no mass yet and takes none.
  void applyForce(float fx, float fy, float atX, float atY);
  void applyLinearImpulse(float ix, float iy, float atX, float atY);
  void applyTorque(float torque);

  bool isAwake() const;
  void setAwake(bool v);
  // An inactive body is out of the simulation: no contacts, no ray hits.
  bool isActive() const;
  void setActive(bool v);
  // True when every element is a sensor; setting applies to all of them.
  bool isSensor() const;
  void setSensor(bool v);
  bool isBullet() const;
  void setBullet(bool v);
  bool isFixedRotation() const;
  void setFixedRotation(bool v);
  bool isSleepingAllowed() const;
  void setSleepingAllowed(bool v);
  int numElements() const { return numElements_; }

  // Per-body listeners: the event's object1/body1 is this body. They are
  // called before the global ones and go with the body.
  ListenerId addCollisionListener(ContactFn fn);
  ListenerId addPreCollisionListener(PreCollisionFn fn);
  void removeListener(ListenerId id);
  bool hasCollisionListeners() const { return !collisionListeners_.empty(); }
  bool hasPreCollisionListeners() const { return !preListeners_.empty(); }

 private:
  friend struct detail::Access;
  enum class State { pending, live, removed };
  struct CollisionListener {
    ListenerId id;
    ContactFn fn;
  };
  struct PreListener {
    ListenerId id;
    PreCollisionFn fn;
  };
  State state_ = State::pending;
  b2Body* b2_ = nullptr;
  NodeWeak node_;
  std::unique_ptr<detail::PendingBody> pending_;  // definition until the solver has the body
  int numElements_ = 0;
  std::vector<CollisionListener> collisionListeners_;
  std::vector<PreListener> preListeners_;
};

using BodyWeak = std::weak_ptr<Body>;

}  // namespace engine::physics
