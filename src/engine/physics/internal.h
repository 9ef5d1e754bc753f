// Shared between the physics module's own files; never included by game code.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/units.h"

namespace engine::physics::detail {

// One solver fixture, checked and converted, ready to attach.
struct PreparedFixture {
  bool isCircle = false;
  b2CircleShape circle;
  b2PolygonShape polygon;
  float density = 1, friction = 0.3f, bounce = 0;
  bool isSensor = false;
  b2Filter filter;
  int element = 1;
};

struct PendingBody {
  b2BodyDef def;
  std::vector<PreparedFixture> fixtures;
};

inline bool finite(float v) { return std::isfinite(v); }
inline bool finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }
inline b2Vec2 toB2(float xPx, float yPx) { return {toMetres(xPx), toMetres(yPx)}; }
inline Vec2 fromB2(const b2Vec2& v) { return {toPixels(v.x), toPixels(v.y)}; }

// Logs "physics: <what> refused: ..." for the first three calls of each kind
// and counts the rest until stop() logs the count; returns false so that
// callers can write `if (!finite(v)) return refuse("...")`.
bool refuse(const char* what, const char* why = "not a finite number");

// The world as the other files see it.
b2World* solver();       // null when stopped
b2Body* groundBody();    // static anchor for touch joints
bool isLocked();         // inside the solver's step: structure must wait
void defer(std::function<void()> fn);  // runs right after the step
ListenerId nextListenerId();

// Friend of Body and Joint: the world's way in.
struct Access {
  static BodyPtr makeBody(const NodeWeak& node);
  static Body::Key bodyKey() { return {}; }
  static TouchJoint::Key touchKey() { return {}; }
  static PivotJoint::Key pivotKey() { return {}; }

  static b2Body* solverBody(const Body& b) { return b.b2_; }
  static bool isPending(const Body& b) { return b.state_ == Body::State::pending; }
  static bool isRemoved(const Body& b) { return b.state_ == Body::State::removed; }
  static PendingBody* pending(Body& b) { return b.pending_.get(); }
  static void setPending(Body& b, std::unique_ptr<PendingBody> p, int elements);
  // Creates the solver body from the pending definition (world unlocked).
  static void materialise(Body& b);
  // Moves the body to a pose in px and degrees (checked by the caller).
  static void setTransform(Body& b, float x, float y, float deg);
  // Marks the body gone at once; destroys the solver body now or after the step.
  static void kill(Body& b);
  // Marks gone without touching the solver (the world is being destroyed).
  static void forget(Body& b);
  static Body* fromSolver(b2Body* b) { return reinterpret_cast<Body*>(b->GetUserData().pointer); }
  static const std::vector<Body::CollisionListener>& collisionListeners(const Body& b) { return b.collisionListeners_; }
  static const std::vector<Body::PreListener>& preListeners(const Body& b) { return b.preListeners_; }

  static b2Joint* solverJoint(const Joint& j) { return j.b2_; }
  static void materialise(Joint& j);
  static void kill(Joint& j);
  static void forget(Joint& j) {
    j.state_ = Joint::State::removed;
    j.b2_ = nullptr;
  }
  static bool isPending(const Joint& j) { return j.state_ == Joint::State::pending; }
  static void initTouch(TouchJoint& j, const BodyPtr& body, const TouchJointDef& def);
  static void initPivot(PivotJoint& j, const BodyPtr& a, const BodyPtr& b, float x, float y);
  static Joint* fromSolver(b2Joint* j) { return reinterpret_cast<Joint*>(j->GetUserData().pointer); }
};

// Bookkeeping in the world (world.cpp).
void registerBody(const BodyPtr& b);
void registerJoint(const JointPtr& j);

}  // namespace engine::physics::detail
