/*
 * Runs small physics worlds and checks which collision events come out, in what order, and what a
 * handler may do while it is being called. The fixture registers one listener for the whole world;
 * it copies each event into `seen` and then calls the test's `onEvent` hook, so a test places
 * bodies, runs steps and reads the list. Began and ended events are delivered after the solver's
 * step, when handlers may add or remove bodies or even stop physics. Pre-collision listeners run
 * inside the step, so changes made there are held back until it is over.
 */
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace engine::physics::testing {
namespace {

// Names are copied as text because handlers may remove the objects long before the test reads the
// list.
struct Seen {
  ContactPhase phase;
  std::string a, b;
  float x, y;
  bool madeUp;
};

class PhysicsContacts : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    listener = addCollisionListener([this](const ContactEvent& e) {
      // Every delivered event names two live objects with live bodies.
      EXPECT_TRUE(e.object1 && e.object2);
      EXPECT_TRUE(e.body1->isValid() && e.body2->isValid());
      // The event is recorded before the hook runs, so it is in the list even when the hook
      // removes the objects or stops the world.
      seen.push_back({e.phase, e.object1->name, e.object2->name, e.x, e.y, e.madeUpPoint});
      if (onEvent) onEvent(e);
    });
  }

  BodyPtr bouncyBall(float x, float y, float vx, const char* name) {
    auto f = FixtureDef::circle(10);
    // Full bounce and no friction let the ball come back from a wall without losing speed or
    // picking up spin, so the sign of its x velocity tells whether it has bounced.
    f.bounce = 1;
    f.friction = 0;
    auto b = addBody(node(x, y, 0, name), BodyType::dynamicBody, {f});
    b->setLinearVelocity(vx, 0);
    return b;
  }

  // Looks at both sides, because which object comes first in an event isn't fixed.
  int countWith(const std::string& name) const {
    int n = 0;
    for (auto& s : seen) n += (s.a == name || s.b == name);
    return n;
  }

  std::vector<Seen> seen;
  std::function<void(const ContactEvent&)> onEvent;
  ListenerId listener = 0;
};

TEST_F(PhysicsContacts, BeginAndEndArePairedAndDeliveredAfterTheStep) {
  box(100, 0, 20, 200, BodyType::staticBody, "wall");
  auto b = bouncyBall(50, 0, 300, "ball");
  // Starts below zero so that the check at the end fails if the handler never ran.
  float massSeen = -1;
  onEvent = [&](const ContactEvent& e) {
    if (e.phase != ContactPhase::began) return;
    // The world is unlocked here: a body made now exists in the solver at
    // once (a pending one would have no mass yet).
    auto extra = addBody(node(500, 500), BodyType::dynamicBody, {FixtureDef::circle(4)});
    massSeen = extra->mass();
    extra->remove();
  };
  steps(60);

  // The ball's edge starts at 60 and the wall's face is at 100 - 20 / 2 = 90. It touches once and
  // leaves once, which makes exactly one pair of events.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].phase, ContactPhase::began);
  EXPECT_EQ(seen[1].phase, ContactPhase::ended);
  for (auto& s : seen) EXPECT_EQ(s.a + s.b == "wallball" || s.a + s.b == "ballwall", true);
  EXPECT_FALSE(seen[0].madeUp);
  EXPECT_NEAR(seen[0].x, 90, 1.0);  // the wall's face, in world px
  EXPECT_NEAR(seen[0].y, 0, 0.5);
  EXPECT_GT(massSeen, 0);
  EXPECT_LT(b->linearVelocity().x, 0);  // it bounced
}

TEST_F(PhysicsContacts, AveragedPointOfAFlatLanding) {
  setGravity(0, 10);
  box(0, 100, 400, 20, BodyType::staticBody, "ground");
  // The crate is 20 wide around x 37, so it lands on its corners at 27 and 47, whose average is
  // 37. Its lower edge starts at 60 and falls to the top of the ground at 90.
  auto crate = box(37, 50, 20, 20, BodyType::dynamicBody, "crate");
  steps(90);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].phase, ContactPhase::began);
  EXPECT_FALSE(seen[0].madeUp);
  EXPECT_NEAR(seen[0].x, 37, 0.5);  // midway between the two corner points
  EXPECT_NEAR(seen[0].y, 90, 1.0);
}

TEST_F(PhysicsContacts, BodyRemovedInAHandlerGetsNoFurtherEvents) {
  auto wall = box(100, 0, 20, 400, BodyType::staticBody, "wall");
  // Three balls reach the wall in the same step.
  for (int i = 0; i < 3; ++i) bouncyBall(50, -100.0f + 100.0f * static_cast<float>(i), 300, "ball");
  int handled = 0;
  // All three contacts are waiting for delivery when the first handler runs. Removing the wall
  // there has to drop the other two, and the wall's ended events as well.
  onEvent = [&](const ContactEvent& e) {
    ++handled;
    auto w = e.object1->name == "wall" ? e.object1 : e.object2;
    removeBody(w);
    w->removeSelf();
  };
  steps(60);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(countWith("wall"), 1);
  EXPECT_FALSE(wall->isValid());
  EXPECT_EQ(bodyCount(), 3);
  // The balls bounced in the step that found the contacts, and the world went on.
  for (auto& n : level->children())
    if (n->body) {
      EXPECT_LT(n->body->linearVelocity().x, 0);
      EXPECT_LT(n->x(), 60);
    }
}

TEST_F(PhysicsContacts, NodeDestroyedInAHandlerSilencesItsBody) {
  box(100, 0, 20, 400, BodyType::staticBody, "wall");
  auto a = bouncyBall(50, -50, 300, "a");
  auto b = bouncyBall(50, 50, 300, "b");
  // The hook captures both pointers by reference and empties them, so another call would find
  // nothing left to remove.
  onEvent = [&](const ContactEvent&) {
    // Both balls go: the nodes are dropped, the bodies wait for the next step.
    for (auto* p : {&a, &b})
      if (*p) {
        (*p)->node()->removeSelf();
        p->reset();
      }
  };
  steps(30);
  // The second ball's event was found in the same step, but its node is gone by the time its turn
  // comes.
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(bodyCount(), 1);  // only the wall
}

TEST_F(PhysicsContacts, PerBodyListenerSeesItselfFirstAndMayRemoveItself) {
  box(100, 0, 20, 200, BodyType::staticBody, "wall");
  auto b = bouncyBall(50, 0, 300, "ball");
  std::vector<std::string> firstNames;
  // A body's own listener runs before the world's, and its body is put first in the event.
  // Removing the body there ends the delivery, so the fixture's listener gets nothing.
  b->addCollisionListener([&](const ContactEvent& e) {
    firstNames.push_back(e.object1->name);
    e.body1->remove();
  });
  steps(30);
  ASSERT_EQ(firstNames.size(), 1u);
  EXPECT_EQ(firstNames[0], "ball");
  EXPECT_TRUE(seen.empty());  // the global listener never heard of it
  EXPECT_FALSE(b->isValid());
}

struct SensorCase {
  const char* name;
  BodyType typeA;
  bool sensorA;
  BodyType typeB;
  bool sensorB;
  // The test framework calls this to print a parameter, so a failure shows the case's name and not
  // its raw bytes.
  friend void PrintTo(const SensorCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsSensors : public PhysicsContacts, public ::testing::WithParamInterface<SensorCase> {};

// Sensors have no contact point from the solver, so the point is made up halfway between the
// bodies: (0, 0) and (16, 4) give (8, 2). The centres are about 16.5 apart, less than the two
// radii together, so they overlap from the start.
TEST_P(PhysicsSensors, OverlapsAreReportedAtTheMidpointAndPushNothing) {
  auto& c = GetParam();
  auto a = ball(0, 0, 10, c.typeA, c.sensorA, "a");
  auto b = ball(16, 4, 10, c.typeB, c.sensorB, "b");
  step(1.0 / 60);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].phase, ContactPhase::began);
  EXPECT_TRUE(seen[0].madeUp);
  EXPECT_NEAR(seen[0].x, 8, 1e-4);
  EXPECT_NEAR(seen[0].y, 2, 1e-4);
  EXPECT_EQ(a->linearVelocity().x, 0);
  EXPECT_EQ(b->linearVelocity().x, 0);

  // Moving the node moves the body. At 60 the circles are well apart, and the ended event uses the
  // new positions: halfway between 0 and 60 is 30.
  b->node()->setX(60);
  step(1.0 / 60);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].phase, ContactPhase::ended);
  EXPECT_TRUE(seen[1].madeUp);
  EXPECT_NEAR(seen[1].x, 30, 1e-4);
}

// In every pair the first body is dynamic and at least one of the two is a sensor. The names
// become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PhysicsSensors,
    ::testing::Values(
        SensorCase{"dynamicSensorWithDynamicSensor", BodyType::dynamicBody, true, BodyType::dynamicBody, true},
        SensorCase{"dynamicSensorWithStaticSensor", BodyType::dynamicBody, true, BodyType::staticBody, true},
        SensorCase{"dynamicSensorWithKinematicSensor", BodyType::dynamicBody, true, BodyType::kinematicBody, true},
        SensorCase{"dynamicSensorWithSolidStatic", BodyType::dynamicBody, true, BodyType::staticBody, false},
        SensorCase{"solidDynamicWithStaticSensor", BodyType::dynamicBody, false, BodyType::staticBody, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContacts, DeactivatingATouchingBodyEndsItsContactAfterTheNextStep) {
  // The ball lies wholly inside the field and never moves, so the events that follow come from
  // switching it off and on, not from its motion.
  auto field = ball(0, 0, 40, BodyType::staticBody, true, "field");
  auto b = ball(10, 0, 5, BodyType::dynamicBody, false, "ball");
  step(1.0 / 60);
  ASSERT_EQ(seen.size(), 1u);
  b->setActive(false);
  EXPECT_EQ(seen.size(), 1u);  // nothing is delivered outside a step
  step(1.0 / 60);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].phase, ContactPhase::ended);
  b->setActive(true);
  step(1.0 / 60);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].phase, ContactPhase::began);
}

TEST_F(PhysicsContacts, SensorSetWhileRunningStopsPushing) {
  ball(100, 0, 10, BodyType::staticBody, true, "trigger");
  box(200, 0, 20, 200, BodyType::staticBody, "wall");
  auto b = bouncyBall(50, 0, 300, "ball");
  // The switch to a sensor happens at the trigger, well before the wall, so the ball gets through.
  // The wall's event then has a made-up point, like other sensor contacts.
  onEvent = [&](const ContactEvent& e) {
    if (e.phase == ContactPhase::began && (e.object1->name == "trigger" || e.object2->name == "trigger"))
      b->setSensor(true);
  };
  steps(60);
  EXPECT_TRUE(b->isSensor());
  EXPECT_GT(b->node()->x(), 250);  // passing the trigger made it a ghost
  ASSERT_GE(seen.size(), 3u);      // trigger began, trigger ended, wall began (no push)
  EXPECT_EQ(seen[2].a + seen[2].b == "wallball" || seen[2].a + seen[2].b == "ballwall", true);
  EXPECT_TRUE(seen[2].madeUp);
}

TEST_F(PhysicsContacts, PreCollisionCanDisableAContactForTheStep) {
  box(100, 0, 20, 200, BodyType::staticBody, "gate");
  box(300, 0, 20, 200, BodyType::staticBody, "wall");
  auto hero = bouncyBall(50, 0, 300, "hero");
  int asked = 0;
  // Jump-through: the hero passes gates but not walls.
  hero->addPreCollisionListener([&](PreCollisionEvent& e) {
    ++asked;
    EXPECT_EQ(e.object1->name, "hero");
    if (e.object2->name == "gate") e.enabled = false;
  });
  steps(60);
  EXPECT_GT(asked, 0);
  EXPECT_GT(hero->node()->x(), 110);  // went through the gate
  EXPECT_LT(hero->node()->x(), 290);  // bounced off the wall
  EXPECT_LT(hero->linearVelocity().x, 0);
}

TEST_F(PhysicsContacts, GlobalPreCollisionDisablesToo) {
  box(100, 0, 20, 200, BodyType::staticBody, "wall");
  auto b = bouncyBall(50, 0, 300, "ball");
  // This one listens to the whole world and refuses every contact, so the ball passes the wall as
  // if it weren't there.
  ListenerId id = addPreCollisionListener([](PreCollisionEvent& e) { e.enabled = false; });
  steps(60);
  EXPECT_GT(b->node()->x(), 300);
  removeListener(id);
}

TEST_F(PhysicsContacts, StructuralChangesInsidePreCollisionWaitForTheEndOfTheStep) {
  auto wall = box(100, 0, 20, 200, BodyType::staticBody, "wall");
  auto b = bouncyBall(50, 0, 300, "ball");
  auto other = ball(-200, 0, 5, BodyType::dynamicBody, false, "other");
  BodyPtr made;
  PivotJointPtr pin;
  addPreCollisionListener([&](PreCollisionEvent& e) {
    // The listener may be asked many times, but the changes are to be made just once.
    if (made) return;
    made = addBody(node(-100, 0, 0, "made"), BodyType::dynamicBody, {FixtureDef::circle(5)});
    EXPECT_TRUE(made->isValid());
    EXPECT_EQ(made->mass(), 0);  // not in the solver yet
    // Velocity and joint are set on a body that the solver doesn't have yet. Both must be
    // remembered and applied when the body is really created, as the checks after the steps show.
    made->setLinearVelocity(-30, 0);
    pin = newPivotJoint(made, other, -150, 0);
    EXPECT_TRUE(pin->isValid());
    e.body2->node()->setX(e.body2->node()->x());  // a pose write, deferred too
    // The handle turns invalid at once, even though the solver is still in the middle of its step.
    wall->remove();
    EXPECT_FALSE(wall->isValid());
  });
  steps(10);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->isValid());
  EXPECT_GT(made->mass(), 0);
  EXPECT_LT(made->linearVelocity().x, 0);
  EXPECT_TRUE(pin->isValid());
  EXPECT_EQ(jointCount(), 1);
  EXPECT_EQ(countWith("wall"), 0);  // removed before its begin event could be delivered
  // The three are the ball, the other body and the new one.
  EXPECT_EQ(bodyCount(), 3);
}

TEST_F(PhysicsContacts, StopFromAHandlerEndsDeliveryCleanly) {
  box(100, 0, 20, 400, BodyType::staticBody, "wall");
  for (int i = 0; i < 3; ++i) bouncyBall(50, -100.0f + 100.0f * static_cast<float>(i), 300, "ball");
  // Three contacts are waiting when the first handler stops physics. The other two must be
  // dropped, and the steps that remain must do no harm without a world.
  onEvent = [](const ContactEvent&) { stop(); };
  steps(30);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(isStarted());
}

TEST_F(PhysicsContacts, StopFromPreCollisionWaitsForTheStepToReturn) {
  box(100, 0, 20, 200, BodyType::staticBody, "wall");
  bouncyBall(50, 0, 300, "ball");
  // The solver is still at work when this is called, so the world can't be torn down on the spot.
  // It goes once the step returns, and the contact that set this off is never delivered.
  addPreCollisionListener([](PreCollisionEvent&) { stop(); });
  steps(30);
  EXPECT_FALSE(isStarted());
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace engine::physics::testing
