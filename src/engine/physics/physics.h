// The physics world: one per level, behind content units.
//
// Who calls it: a scene starts the world when it builds a level and stops it
// in its teardown; level objects add bodies to their display groups; the
// collision dispatcher listens for contacts; aiming casts rays.
//
// What it owns: the solver world, every body and joint record (game code
// holds shared handles that answer isValid()), the global listeners, and a
// hook at frame::Phase::physics that steps the world once per frame.
//
// One step, in order:
//   1. bodies whose node has been destroyed are removed;
//   2. the solver steps (pre-collision listeners run inside);
//   3. bodies, joints and pose changes requested inside the step are applied;
//   4. every moving body's pose is copied to its node;
//   5. contact events collected during the step are delivered, in order (the
//      world is no longer locked: handlers act at once).
//
// Units, axes and the coordinate space of bodies: see units.h and body.h.
// Gravity is the one exception to content units: it is given in metres per
// second squared, so (0, 10) means "downwards, about as on earth" whatever
// the pixel scale.
//
// Stepping: frame-based by default (each frame advances the world by a fixed
// length, one frame at the app's rate unless given), or time-based (by the
// frame's real duration, FrameInfo::deltaMs, capped so a stall cannot launch
// bodies through walls).
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/frame.h"
#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/physics/body.h"
#include "engine/physics/contact.h"
#include "engine/physics/joint.h"
#include "engine/physics/units.h"

namespace engine::physics {

// ---- lifecycle ------------------------------------------------------------
// Makes a fresh world (gravity zero, default iterations and stepping) and
// installs the frame hook. Starting a running world does nothing.
void start();
// Removes every body and joint (their handles turn invalid) and the hook.
void stop();
void pause();
void resume();
bool isStarted();
bool isPaused();

void setGravity(float gx, float gy);  // m/s^2
Vec2 gravity();
void setVelocityIterations(int n);  // default 8
void setPositionIterations(int n);  // default 3; the game uses 16
int velocityIterations();
int positionIterations();

void setFrameBased(double stepSeconds = 0);  // 0: one frame at FrameInfo::fps
void setTimeBased(double maxStepSeconds = 1.0 / 15.0);
bool isTimeBased();
// The length the frame hook would step for this frame (seconds).
double stepLengthFor(const frame::FrameInfo& info);

// One full step of the given length (the order above). The frame hook calls
// it unless paused; tests and benchmarks may call it directly.
void step(double seconds);

// ---- bodies ---------------------------------------------------------------
// Adds a body at the node's x, y and rotation, with the given elements (one
// box of the node's size when none is given), and stores it in node->body.
// Refused with a log line (nullptr) when the world is not started, the node
// already has a live body, or the node's pose is not finite. Elements whose
// numbers are invalid are left out with a log line.
BodyPtr addBody(const NodePtr& node, BodyType type, const std::vector<FixtureDef>& fixtures = {});
// Removes the node's body (if any) and clears node->body. Idempotent.
void removeBody(const NodePtr& node);
void removeBody(Node& node);
// Live bodies (pending ones included), in the order they were added.
int bodyCount();

// ---- joints ---------------------------------------------------------------
struct TouchJointDef {
  float anchorX = 0, anchorY = 0;  // world px on the body where it takes hold
  std::optional<Vec2> target{};    // defaults to the anchor
  float maxForce = 0;              // N; <= 0: 1000 x the body's mass
  float frequency = 5;             // Hz
  float dampingRatio = 0.7f;
};
// nullptr (and a log line) when the body is not valid or a number is not finite.
TouchJointPtr newTouchJoint(const BodyPtr& body, const TouchJointDef& def);
PivotJointPtr newPivotJoint(const BodyPtr& body1, const BodyPtr& body2, float anchorX, float anchorY);
int jointCount();

// ---- contacts ---------------------------------------------------------------
// Global listeners stay installed across stop() and start(); whoever adds one
// removes it (scene teardown).
ListenerId addCollisionListener(ContactFn fn);
ListenerId addPreCollisionListener(PreCollisionFn fn);
void removeListener(ListenerId id);
void removeAllListeners();

// ---- ray casts ------------------------------------------------------------
struct RayHit {
  NodePtr object;  // may be null if the node died and its body awaits removal
  BodyPtr body;
  int element = 1;
  float x = 0, y = 0;              // where the ray meets the body, px
  float normalX = 0, normalY = 0;  // unit surface normal at that point
  float fraction = 0;              // 0 at the start, 1 at the end
};
// Sensors are hit like any element. A ray that starts inside an element
// never hits that element (it only looks outwards), and the excluded body
// is never hit. A zero-length or non-finite ray is refused.
std::optional<RayHit> rayCastClosest(float x1, float y1, float x2, float y2, const Body* exclude = nullptr);
// Every body on the segment, nearest first, each once at its nearest hit.
std::vector<RayHit> rayCastAll(float x1, float y1, float x2, float y2, const Body* exclude = nullptr);

struct Reflection {
  float x = 0, y = 0;        // the hit point
  float dirX = 0, dirY = 0;  // unit direction the ray leaves in
};
// The ray from (startX, startY) to the hit, mirrored about the hit's normal.
Reflection reflectRay(float startX, float startY, const RayHit& hit);

// ---- debug drawing -----------------------------------------------------------
// normal: nothing; hybrid: outlines over the display; debug: outlines only
// (the caller hides the display). The world only records what to draw.
enum class DrawMode { normal, hybrid, debug };
void setDrawMode(DrawMode m);
// "normal", "hybrid" or "debug"; anything else is logged and means normal.
void setDrawMode(std::string_view name);
DrawMode drawMode();

enum class DebugKind { staticBody, kinematicBody, dynamicBody, sleeping, sensor, joint };
struct DebugSegment {
  float x1, y1, x2, y2;  // world px
  DebugKind kind;
};
// The outlines of every active body and joint as they are now; empty in
// normal mode. Circles come as 16-sided polygons plus a radius line that
// shows their turn.
std::vector<DebugSegment> debugSegments();

}  // namespace engine::physics
