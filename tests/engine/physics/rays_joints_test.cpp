#include <cmath>

#include "physics_fixture.h"

namespace engine::physics::testing {
namespace {

using PhysicsRays = PhysicsTest;

TEST_F(PhysicsRays, ClosestHitGivesObjectPointNormalAndFraction) {
  box(100, 0, 20, 100, BodyType::staticBody, "near");
  box(200, 0, 20, 100, BodyType::staticBody, "far");
  auto hit = rayCastClosest(0, 0, 400, 0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "near");
  EXPECT_NEAR(hit->x, 90, 1e-3);
  EXPECT_NEAR(hit->y, 0, 1e-3);
  EXPECT_NEAR(hit->normalX, -1, 1e-5);
  EXPECT_NEAR(hit->normalY, 0, 1e-5);
  EXPECT_NEAR(hit->fraction, 90.0f / 400.0f, 1e-5);
  EXPECT_FALSE(rayCastClosest(0, 0, 0, 300));  // nothing that way
}

TEST_F(PhysicsRays, AllHitsAreSortedNearestFirstOncePerBodyWithSensors) {
  // Added far to near so that the order cannot come from creation order.
  box(300, 0, 20, 100, BodyType::staticBody, "far");
  ball(200, 0, 15, BodyType::staticBody, true, "sensor");
  // One body with two elements across the ray: reported once, at the nearer.
  addBody(node(100, 0, 0, "double"), BodyType::staticBody,
          {FixtureDef::box(10, 60, 20, 0), FixtureDef::box(10, 60, -20, 0)});
  auto hits = rayCastAll(0, 0, 400, 0);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object->name, "double");
  EXPECT_NEAR(hits[0].x, 75, 1e-3);
  EXPECT_EQ(hits[0].element, 2);
  EXPECT_EQ(hits[1].object->name, "sensor");
  EXPECT_NEAR(hits[1].x, 185, 1e-3);
  EXPECT_EQ(hits[2].object->name, "far");
  EXPECT_LT(hits[0].fraction, hits[1].fraction);
  EXPECT_LT(hits[1].fraction, hits[2].fraction);
}

TEST_F(PhysicsRays, ExcludedBodyIsNeverHit) {
  auto self = ball(0, 0, 10, BodyType::dynamicBody, false, "self");
  box(100, 0, 20, 100, BodyType::staticBody, "wall");
  auto hits = rayCastAll(-50, 0, 200, 0, self.get());
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object->name, "wall");
  auto closest = rayCastClosest(-50, 0, 200, 0, self.get());
  ASSERT_TRUE(closest);
  EXPECT_EQ(closest->object->name, "wall");
}

TEST_F(PhysicsRays, RayFromInsideAnElementLooksOutwards) {
  // From inside a circle, a box and a concave outline (whose convex pieces
  // share a diagonal the ray crosses), only the next body out is hit.
  ball(0, 0, 20, BodyType::dynamicBody, false, "circle");
  box(0, 100, 40, 40, BodyType::staticBody, "box");
  // A U open to the top; the ray runs along its bottom bar from one arm
  // into the other, through several pieces.
  addBody(node(0, 200, 0, "u"), BodyType::staticBody,
          {FixtureDef::polygon({{-60, -40}, {-40, -40}, {-40, 20}, {40, 20}, {40, -40}, {60, -40}, {60, 40}, {-60, 40}})});
  ball(300, 0, 10, BodyType::staticBody, false, "target");

  struct Case {
    float x, y, toX, toY;
    const char* expect;
  };
  const Case cases[] = {
      {0, 0, 400, 0, "target"},        // out of the circle
      {0, 100, 400, 100, nullptr},     // out of the box into nothing
      {-50, 230, 400, 230, nullptr},   // along the U's bottom from the left arm
      {0, 0, 0, 400, "box"},           // out of the circle, into the box below
  };
  for (auto& c : cases) {
    auto hit = rayCastClosest(c.x, c.y, c.toX, c.toY);
    if (!c.expect) {
      EXPECT_FALSE(hit) << "from " << c.x << "," << c.y << " hit " << hit->object->name;
    } else {
      ASSERT_TRUE(hit) << "from " << c.x << "," << c.y;
      EXPECT_EQ(hit->object->name, c.expect);
    }
  }
  // From outside the U, the arm is hit as usual; inside the notch, the arms.
  auto fromLeft = rayCastClosest(-200, 230, 0, 230);
  ASSERT_TRUE(fromLeft);
  EXPECT_EQ(fromLeft->object->name, "u");
  EXPECT_NEAR(fromLeft->x, -60, 1e-3);
  auto inNotch = rayCastClosest(0, 190, 200, 190);
  ASSERT_TRUE(inNotch);
  EXPECT_NEAR(inNotch->x, 40, 1e-3);
}

TEST_F(PhysicsRays, ReflectionMirrorsTheRayAboutTheNormal) {
  box(100, 0, 20, 400, BodyType::staticBody, "wall");
  auto hit = rayCastClosest(0, 0, 200, 100);
  ASSERT_TRUE(hit);
  auto r = reflectRay(0, 0, *hit);
  EXPECT_NEAR(r.x, 90, 1e-3);
  EXPECT_NEAR(r.y, 45, 1e-3);
  float l = std::sqrt(5.0f);
  EXPECT_NEAR(r.dirX, -2 / l, 1e-5);
  EXPECT_NEAR(r.dirY, 1 / l, 1e-5);
}

TEST_F(PhysicsRays, ZeroLengthRayIsRefused) {
  ball(0, 0, 10, BodyType::staticBody, false, "b");
  EXPECT_TRUE(rayCastAll(50, 50, 50, 50).empty());
  EXPECT_TRUE(log::contains("zero length"));
}

using PhysicsJoints = PhysicsTest;

TEST_F(PhysicsJoints, DestroyingABodyDestroysItsJoints) {
  auto a = ball(0, 0, 10, BodyType::dynamicBody, false, "a");
  auto b = ball(30, 0, 10, BodyType::dynamicBody, false, "b");
  auto c = ball(60, 0, 10, BodyType::dynamicBody, false, "c");
  auto ab = newPivotJoint(a, b, 15, 0);
  auto bc = newPivotJoint(b, c, 45, 0);
  auto pull = newTouchJoint(b, {.anchorX = 30, .anchorY = 0});
  ASSERT_TRUE(ab && bc && pull);
  EXPECT_EQ(jointCount(), 3);

  removeBody(b->node());
  EXPECT_FALSE(ab->isValid());
  EXPECT_FALSE(bc->isValid());
  EXPECT_FALSE(pull->isValid());
  EXPECT_EQ(jointCount(), 0);
  pull->setTarget(100, 100);  // a gone handle ignores calls
  ab->remove();
  steps(5);
  EXPECT_TRUE(a->isValid() && c->isValid());
}

TEST_F(PhysicsJoints, JointOfADeadNodeGoesAtTheNextStep) {
  auto a = ball(0, 0, 10);
  auto b = ball(30, 0, 10);
  auto pin = newPivotJoint(a, b, 15, 0);
  b->node()->removeSelf();
  b.reset();
  EXPECT_TRUE(pin->isValid());
  step(1.0 / 60);
  EXPECT_FALSE(pin->isValid());
}

TEST_F(PhysicsJoints, PivotHoldsTwoBodiesAtTheAnchor) {
  auto a = ball(0, 0, 10);
  auto b = ball(30, 0, 10);
  auto pin = newPivotJoint(a, b, 15, 0);
  a->setLinearVelocity(0, 120);
  b->setLinearVelocity(0, -120);
  steps(60);
  // They spin about each other, but stay 30 px apart, the pin between them.
  float dx = b->position().x - a->position().x, dy = b->position().y - a->position().y;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 30, 0.5);
  EXPECT_GT(std::abs(dy), 10);
  EXPECT_NEAR(pin->anchor().x, (a->position().x + b->position().x) / 2, 0.5);
  EXPECT_NEAR(pin->anchor().y, (a->position().y + b->position().y) / 2, 0.5);
  pin->remove();
  EXPECT_FALSE(pin->isValid());
  EXPECT_EQ(jointCount(), 0);
}

TEST_F(PhysicsJoints, PivotOnAStaticBodyTurnsInPlace) {
  auto post = box(0, 0, 10, 10, BodyType::staticBody, "post");
  auto wheel = ball(0, 0, 20);
  auto pin = newPivotJoint(post, wheel, 0, 0);
  wheel->setAngularVelocity(90);
  steps(60);
  EXPECT_NEAR(pin->jointAngle(), 90, 0.5);
  EXPECT_NEAR(wheel->node()->rotation(), 90, 0.5);
  EXPECT_NEAR(wheel->node()->x(), 0, 0.01);
}

TEST_F(PhysicsJoints, TouchJointPullsTowardsItsTarget) {
  auto b = ball(0, 0, 10);
  auto pull = newTouchJoint(b, {.anchorX = 0, .anchorY = 0, .frequency = 2, .dampingRatio = 1});
  ASSERT_TRUE(pull);
  EXPECT_NEAR(pull->maxForce(), 1000 * b->mass(), 1e-3);
  EXPECT_FLOAT_EQ(pull->frequency(), 2);
  pull->setTarget(90, 60);
  steps(180);
  EXPECT_NEAR(b->node()->x(), 90, 1.0);
  EXPECT_NEAR(b->node()->y(), 60, 1.0);

  // A spring without damping keeps swinging through the target.
  pull->setDampingRatio(0);
  pull->setTarget(0, 60);
  float minX = 1e9f;
  for (int i = 0; i < 120; ++i) {
    step(1.0 / 60);
    minX = std::min(minX, b->node()->x());
  }
  EXPECT_LT(minX, -30);
}

TEST_F(PhysicsJoints, RefusedJoints) {
  auto a = ball(0, 0, 10);
  EXPECT_EQ(newPivotJoint(a, a, 0, 0), nullptr);
  EXPECT_EQ(newPivotJoint(a, nullptr, 0, 0), nullptr);
  EXPECT_EQ(newTouchJoint(a, {.frequency = -1}), nullptr);
  auto gone = ball(50, 0, 5);
  gone->remove();
  EXPECT_EQ(newTouchJoint(gone, {}), nullptr);
  EXPECT_EQ(log::count("refused"), 4);
}

}  // namespace
}  // namespace engine::physics::testing
