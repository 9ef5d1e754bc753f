/*
 * Checks the physics world through its public calls: unit conversion, bodies tied to nodes,
 * refusal of bad input, stepping modes, pause, stop and debug outlines. Most cases make a body
 * with the fixture's helpers, change it through its handle or its node, advance time and read the
 * result back in pixels and degrees. Time advances either by direct steps or through the frame
 * hook, which is where stepping mode and pause matter. Handles stay with the test after their body
 * has gone, so several cases check that a dead handle reports itself invalid and ignores calls.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "physics_fixture.h"

namespace engine::physics::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Fixes the scale the other cases count on: 30 px to the metre, so 2.5 m is 75 px.
TEST(PhysicsUnits, PixelsAndDegreesRoundTrip) {
  EXPECT_FLOAT_EQ(toMetres(30), 1);
  EXPECT_FLOAT_EQ(toPixels(2.5f), 75);
  EXPECT_FLOAT_EQ(toRadians(180), pi);
  for (float v : {-720.0f, -33.3f, 0.0f, 1.0f, 45.0f, 359.9f, 1e4f}) {
    // The tolerance grows with the value, about 0.01 at 1e4, and is zero for v = 0, which must
    // come back exactly.
    EXPECT_NEAR(toPixels(toMetres(v)), v, std::abs(v) * 1e-6f);
    EXPECT_NEAR(toDegrees(toRadians(v)), v, std::abs(v) * 1e-6f);
  }
}

using PhysicsWorld = PhysicsTest;

TEST_F(PhysicsWorld, VelocitiesRoundTripInContentUnitsAndMoveTheNode) {
  auto b = ball(100, 100, 10);
  ASSERT_TRUE(b);
  b->setLinearVelocity(60, -30);
  b->setAngularVelocity(90);
  EXPECT_NEAR(b->linearVelocity().x, 60, 1e-4);
  EXPECT_NEAR(b->linearVelocity().y, -30, 1e-4);
  EXPECT_NEAR(b->angularVelocity(), 90, 1e-4);

  steps(60);  // one second, no gravity, no damping
  auto n = b->node();
  EXPECT_NEAR(n->x(), 160, 0.05);
  EXPECT_NEAR(n->y(), 70, 0.05);
  // Growing angles turn clockwise on screen, just as node rotation does.
  EXPECT_NEAR(n->rotation(), 90, 0.05);
  EXPECT_NEAR(b->angle(), 90, 0.05);
}

TEST_F(PhysicsWorld, GravityIsInMetresPerSecondSquared) {
  // Gravity is given in metres but velocity is read in pixels: 10 m/s² for one second gives 10
  // m/s, times 30 is 300 px/s. The fall is about 5 m, or 150 px, and the bound of 140 leaves room
  // for the error of stepping.
  setGravity(0, 10);
  auto b = ball(0, 0, 5);
  steps(60);
  EXPECT_NEAR(b->linearVelocity().y, 300, 0.5);  // 10 m/s
  EXPECT_GT(b->node()->y(), 140);
}

TEST_F(PhysicsWorld, WritingNodeTransformMovesTheBodyAndScaleDoesNot) {
  auto b = ball(10, 20, 10);
  auto n = b->node();
  n->setX(50);
  // No step runs between the write and the read: a node write must reach the body at once.
  EXPECT_NEAR(b->position().x, 50, 1e-4);
  n->setY(-40);
  EXPECT_NEAR(b->position().y, -40, 1e-4);
  n->setRotation(30);
  EXPECT_NEAR(b->angle(), 30, 1e-4);
  n->translate(5, 5);
  EXPECT_NEAR(b->position().x, 55, 1e-4);
  EXPECT_NEAR(b->position().y, -35, 1e-4);

  n->setScale(4, 4);
  step(1.0 / 60);
  // The ray runs left towards the centre at x = 55 and meets the circle at 55 + 10 = 65. Had the
  // scale of 4 reached the shape, the hit would be at 95.
  auto hit = rayCastClosest(100, -35, 55, -35);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->x, 65, 0.01);  // still a 10 px radius
}

TEST_F(PhysicsWorld, NodeWriteWakesASleepingBody) {
  auto b = ball(0, 0, 10);
  steps(120);  // nothing happens: it falls asleep
  ASSERT_FALSE(b->isAwake());
  b->node()->setX(20);
  EXPECT_TRUE(b->isAwake());
}

// Taking a node off the stage does not end its body; losing the node's last owner does. The body
// of a dead node is cleared at the next step, so until then the handle stays valid and the count
// stays at 2.
TEST_F(PhysicsWorld, DetachedNodeKeepsItsBodyButDeadNodeLosesIt) {
  auto kept = ball(0, 0, 5);
  auto doomed = ball(100, 0, 5);
  kept->setLinearVelocity(60, 0);
  NodePtr keptNode = kept->node();  // someone else still owns it
  keptNode->removeSelf();
  {
    auto n = doomed->node();
    n->removeSelf();
  }  // last owner gone: the node is destroyed, its body is not yet
  EXPECT_TRUE(doomed->isValid());
  EXPECT_EQ(bodyCount(), 2);

  step(1.0 / 60);
  EXPECT_FALSE(doomed->isValid());
  EXPECT_TRUE(kept->isValid());
  EXPECT_EQ(bodyCount(), 1);
  // 60 px/s for one step of 1/60 s is 1 px.
  EXPECT_NEAR(kept->node()->x(), 1, 0.01);  // a detached node still follows its body
}

TEST_F(PhysicsWorld, RemoveBodyClearsTheNodeAndIsIdempotent) {
  auto b = ball(0, 0, 5);
  auto n = b->node();
  removeBody(n);
  EXPECT_FALSE(b->isValid());
  EXPECT_EQ(n->body, nullptr);
  removeBody(n);
  b->remove();
  n->setX(10);  // no body any more: nothing to move, nothing to crash
  // A handle without a body reads its position as zero, not as the last known place.
  EXPECT_EQ(b->position().x, 0);
  EXPECT_EQ(bodyCount(), 0);
  // The node may get a new body.
  EXPECT_TRUE(addBody(n, BodyType::dynamicBody, {FixtureDef::circle(3)}));
}

TEST_F(PhysicsWorld, AddBodyRefusals) {
  auto n = node(0, 0);
  ASSERT_TRUE(addBody(n, BodyType::staticBody, {FixtureDef::box(10, 10)}));
  // A node carries one body at a time; the second call returns null and leaves the first in place.
  EXPECT_EQ(addBody(n, BodyType::staticBody, {FixtureDef::box(10, 10)}), nullptr);
  EXPECT_TRUE(log::contains("already has one"));

  auto bad = node(0, 0);
  // This node has no body yet, so the bad position has to be caught by addBody.
  bad->setX(kNaN);
  EXPECT_EQ(addBody(bad, BodyType::dynamicBody), nullptr);

  // Bad elements are left out, good ones kept.
  auto mixed = addBody(node(0, 0), BodyType::dynamicBody,
                       {FixtureDef::circle(-1), FixtureDef::circle(5), FixtureDef{.kind = FixtureDef::Kind::box,
                                                                                  .halfWidth = kInf,
                                                                                  .halfHeight = 2}});
  ASSERT_TRUE(mixed);
  // The count covers all three elements asked for, including the two left out. The positive mass
  // shows that the circle of radius 5 was really made.
  EXPECT_EQ(mixed->numElements(), 3);
  EXPECT_GT(mixed->mass(), 0);
  EXPECT_EQ(log::count("element"), 2);

  stop();
  EXPECT_EQ(addBody(node(0, 0), BodyType::dynamicBody), nullptr);
}

// Valid values are set first so that the checks after the loop can tell a refused call from one
// that reset or overwrote the state. Negative damping and a negative frame step are finite but
// refused as well.
TEST_F(PhysicsWorld, NonFiniteInputsAreRefusedAndNeverReachTheSolver) {
  auto b = ball(10, 10, 5);
  auto n = b->node();
  b->setLinearVelocity(30, 0);
  b->setLinearDamping(0.5f);
  b->setAngularDamping(0.25f);
  auto tj = newTouchJoint(b, {.anchorX = 10, .anchorY = 10});
  ASSERT_TRUE(tj);

  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"node x", [&] { n->setX(kNaN); }},
      {"node y", [&] { n->setY(kInf); }},
      {"node rotation", [&] { n->setRotation(-kInf); }},
      {"velocity", [&] { b->setLinearVelocity(kNaN, 0); }},
      {"spin", [&] { b->setAngularVelocity(kInf); }},
      {"force", [&] { b->applyForce(1, kNaN, 0, 0); }},
      {"force point", [&] { b->applyForce(1, 1, kInf, 0); }},
      {"impulse", [&] { b->applyLinearImpulse(kNaN, 0, 0, 0); }},
      {"torque", [&] { b->applyTorque(kNaN); }},
      {"linear damping", [&] { b->setLinearDamping(kNaN); }},
      {"negative damping", [&] { b->setLinearDamping(-1); }},
      {"angular damping", [&] { b->setAngularDamping(kInf); }},
      {"gravity", [&] { setGravity(0, kNaN); }},
      {"gravity scale", [&] { b->setGravityScale(kNaN); }},
      {"joint target", [&] { tj->setTarget(kNaN, 0); }},
      {"joint frequency", [&] { tj->setFrequency(kInf); }},
      {"ray", [&] { rayCastAll(0, 0, kNaN, 10); }},
      {"step", [&] { step(kNaN); }},
      {"frame step", [&] { setFrameBased(-1); }},
  };
  for (auto& c : cases) {
    // Clearing here ties the count to one case: a bad call must log exactly one refusal, neither
    // silence nor a second line from a deeper layer.
    log::clear();
    c.act();
    EXPECT_EQ(log::count("refused"), 1) << c.name;
  }
  EXPECT_NEAR(b->linearVelocity().x, 30, 1e-4);
  EXPECT_FLOAT_EQ(b->linearDamping(), 0.5f);
  EXPECT_FLOAT_EQ(b->angularDamping(), 0.25f);
  EXPECT_EQ(gravity().y, 0);
  // The node was put back where its body is.
  EXPECT_TRUE(std::isfinite(n->x()) && std::isfinite(n->y()) && std::isfinite(n->rotation()));
  EXPECT_FLOAT_EQ(n->x(), 10);

  // Stepping on shows that no bad value was stored earlier to surface only when the solver runs.
  steps(10);
  EXPECT_TRUE(std::isfinite(b->position().x) && std::isfinite(b->position().y) && std::isfinite(b->angle()));
  EXPECT_TRUE(std::isfinite(n->x()) && std::isfinite(n->y()));
}

// An object that repeats a refused call every frame fills no log: three
// lines, then one count when the world stops.
TEST_F(PhysicsWorld, ARefusalRepeatedEveryFrameIsLoggedThreeTimesThenCounted) {
  auto b = ball(0, 0, 5);
  log::clear();
  for (int i = 0; i < 100; ++i) {
    b->setLinearVelocity(kNaN, 0);
    steps(1);
  }
  EXPECT_EQ(log::count("linear velocity refused"), 3);
  stop();
  // The closing count repeats the message text, so it matches too: 3 lines plus 1 makes 4. Of 100
  // refusals, 97 were held back.
  EXPECT_EQ(log::count("linear velocity refused"), 4);
  EXPECT_TRUE(log::contains("physics: linear velocity refused: not a finite number: 97 more like these not shown"));
  start();
  log::clear();
  auto again = ball(0, 0, 5);
  again->setLinearVelocity(kNaN, 0);
  EXPECT_EQ(log::count("linear velocity refused"), 1) << "a new world logs afresh";
}

// One row of the stepping table. The setup runs inside the test body, after the fixture has
// started the world, so its mode settings apply to that world. PrintTo lets a failure show the
// row's name.
struct SteppingCase {
  const char* name;
  std::function<void()> setup;
  double deltaMs;
  int fps;
  float expectedPx;  // distance moved at 60 px/s in one frame
  friend void PrintTo(const SteppingCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsStepping : public PhysicsTest, public ::testing::WithParamInterface<SteppingCase> {};

TEST_P(PhysicsStepping, OneFrameAdvancesByTheModesLength) {
  auto& c = GetParam();
  c.setup();
  auto b = ball(0, 0, 5);
  b->setLinearVelocity(60, 0);
  frame::FrameInfo info;
  info.deltaMs = c.deltaMs;
  info.fps = c.fps;
  // Runs the physics phase as the main loop would, so the hook picks the step length from the
  // mode, the delta and the frame rate.
  frame::run(frame::Phase::physics, info);
  EXPECT_NEAR(b->node()->x(), c.expectedPx, 1e-3);
}

// At 60 px/s the distance gives away the step used. Frame-based mode ignores the delta: 100 ms at
// 60 fps still moves 1 px, and 30 fps moves 2. Time-based mode follows it: 50 ms moves 3 px, and a
// 2000 ms stall capped at 0.1 s moves 6.
INSTANTIATE_TEST_SUITE_P(
    Modes, PhysicsStepping,
    ::testing::Values(
        SteppingCase{"frameBasedDefault60", [] {}, 100, 60, 1.0f},
        SteppingCase{"frameBasedDefault30", [] {}, 5, 30, 2.0f},
        SteppingCase{"frameBasedFixedSlowMotion", [] { setFrameBased(0.75 / 60); }, 16, 60, 0.75f},
        SteppingCase{"timeBasedRealDelta", [] { setTimeBased(); }, 50, 60, 3.0f},
        SteppingCase{"timeBasedCappedAfterStall", [] { setTimeBased(0.1); }, 2000, 60, 6.0f},
        SteppingCase{"timeBasedZeroDelta", [] { setTimeBased(); }, 0, 60, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorld, PauseStopsTheFrameHookAndResumeContinues) {
  auto b = ball(0, 0, 5);
  b->setLinearVelocity(60, 0);
  frame::FrameInfo info;
  pause();
  EXPECT_TRUE(isPaused());
  for (int i = 0; i < 5; ++i) frame::run(frame::Phase::physics, info);
  EXPECT_EQ(b->node()->x(), 0);
  resume();
  frame::run(frame::Phase::physics, info);
  // One frame's worth of movement only: the five paused frames are not made up after resume.
  EXPECT_NEAR(b->node()->x(), 1, 1e-3);
}

TEST_F(PhysicsWorld, StopInvalidatesEveryHandleAndRemovesTheHook) {
  auto a = ball(0, 0, 5);
  auto b = ball(20, 0, 5);
  auto pj = newPivotJoint(a, b, 10, 0);
  auto n = a->node();
  stop();
  EXPECT_FALSE(isStarted());
  EXPECT_FALSE(a->isValid());
  EXPECT_FALSE(pj->isValid());
  EXPECT_EQ(n->body, nullptr);
  // Running the phase and using the old node and handle must all do nothing once the world is
  // gone.
  frame::run(frame::Phase::physics, {});
  n->setX(5);
  a->setLinearVelocity(1, 1);
  EXPECT_EQ(bodyCount(), 0);

  // Settings belong to the world, so a restart brings back the defaults.
  start();  // a fresh world with default settings
  EXPECT_EQ(positionIterations(), 3);
  EXPECT_FALSE(isTimeBased());
  EXPECT_EQ(gravity().y, 0);
}

TEST_F(PhysicsWorld, BodyFlagsReadBack) {
  auto b = ball(0, 0, 5);
  b->setBullet(true);
  b->setFixedRotation(true);
  b->setSensor(true);
  EXPECT_TRUE(b->isBullet());
  EXPECT_TRUE(b->isFixedRotation());
  EXPECT_TRUE(b->isSensor());
  b->setSensor(false);
  EXPECT_FALSE(b->isSensor());
  b->setActive(false);
  EXPECT_FALSE(b->isActive());
  EXPECT_FALSE(rayCastClosest(-20, 0, 20, 0));  // out of the simulation
  b->setActive(true);
  EXPECT_TRUE(rayCastClosest(-20, 0, 20, 0));
  b->setType(BodyType::kinematicBody);
  EXPECT_EQ(b->type(), BodyType::kinematicBody);

  // A fixed-rotation body does not turn under an off-centre force.
  b->setType(BodyType::dynamicBody);
  // The force acts 5 px right of the centre, so it would spin a free body. Fixed rotation, set
  // above, keeps the angle at exactly zero while the body still moves down.
  b->applyForce(0, 50, 5, 0);
  steps(10);
  EXPECT_EQ(b->angle(), 0);
  EXPECT_GT(b->node()->y(), 0);
}

TEST_F(PhysicsWorld, DebugOutlinesFollowTheDrawMode) {
  // A 40 by 20 box centred on (100, 50) spans x 80 to 120 and y 40 to 60. The extremes are
  // gathered over all segments, so the test does not depend on their order or direction.
  box(100, 50, 40, 20);
  EXPECT_TRUE(debugSegments().empty());
  setDrawMode("hybrid");
  auto segs = debugSegments();
  ASSERT_EQ(segs.size(), 4u);
  float xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
  for (auto& s : segs) {
    EXPECT_EQ(s.kind, DebugKind::staticBody);
    xMin = std::min({xMin, s.x1, s.x2});
    xMax = std::max({xMax, s.x1, s.x2});
    yMin = std::min({yMin, s.y1, s.y2});
    yMax = std::max({yMax, s.y1, s.y2});
  }
  EXPECT_NEAR(xMin, 80, 1e-3);
  EXPECT_NEAR(xMax, 120, 1e-3);
  EXPECT_NEAR(yMin, 40, 1e-3);
  EXPECT_NEAR(yMax, 60, 1e-3);

  // An unknown mode name falls back to normal drawing and is named in the log.
  setDrawMode("sparkly");
  EXPECT_EQ(drawMode(), DrawMode::normal);
  EXPECT_TRUE(log::contains("sparkly"));
  setDrawMode(DrawMode::debug);
  ball(0, 0, 10, BodyType::dynamicBody, true);
  segs = debugSegments();
  // The ball is dynamic, but being a sensor decides its kind. The static box is still outlined, so
  // the segments are filtered by kind before counting.
  EXPECT_EQ(std::count_if(segs.begin(), segs.end(), [](auto& s) { return s.kind == DebugKind::sensor; }), 17);
}

}  // namespace
}  // namespace engine::physics::testing
