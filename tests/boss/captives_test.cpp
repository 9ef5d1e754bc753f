// The boss's caged captives, their ring, and the goal captive.
#include <algorithm>
#include <cmath>

#include "boss/bossTumbits.h"
#include "boss/endPointTumbits.h"
#include "bossFixture.h"
#include "engine/display/text.h"
#include "foundation/mathlib.h"

namespace {

using bossTesting::BossTest;

// Captives tested one at a time get their random shocks switched off here; the ring tests create
// their own and keep them on unless they say otherwise.
class Captives : public BossTest {
 protected:
  bossTumbitBody::CaptivePtr captive() {
    auto c = place(bossTumbitBody::create());
    c->canShock(false);  // the mood timer stays out of it
    return c;
  }
};

// Looks at direct children only, so a text deeper in the tree is not counted.
int textsIn(const engine::Group& g) {
  int n = 0;
  for (const auto& child : g.children()) n += std::dynamic_pointer_cast<engine::display::Text>(child) != nullptr;
  return n;
}
int particlesInUse(const bossTumbitBody::Captive& c) {
  int n = 0;
  for (const auto& p : c.particles->objects) n += p->inUse;
  return n;
}

TEST_F(Captives, AnEvenShockEndsInTheNormalLookAndAnOddOneShocked) {
  // Each toggle flips the look, starting from normal. Ten flips end where they began; three end
  // shocked.
  for (auto [count, shocked] : {std::pair{10, false}, std::pair{3, true}}) {
    SCOPED_TRACE(count);
    auto c = captive();
    c->shock(count);
    harness.runFor(60);
    EXPECT_TRUE(c->shockedLook) << "the first toggle shocks";
    EXPECT_TRUE(c->glow->isVisible());
    // Allows 60 ms a toggle plus 100 ms to spare: 700 ms for ten toggles, 280 ms for three.
    harness.runFor(60 * count + 100);
    EXPECT_EQ(c->shockedLook, shocked);
    EXPECT_EQ(c->glow->isVisible(), shocked);
    c->destroy();
    c->removeSelf();
  }
}

// Both effects switch visibility back and forth but must finish in opposite states, whatever the
// last flip was.
TEST_F(Captives, TheCageFlashEndsVisibleAndTheSymbolBlinkHidden) {
  auto c = captive();
  c->flashCage();
  c->showQuestion();
  harness.runFor(100);
  harness.runFor(2000);
  EXPECT_TRUE(c->cage->isVisible());
  EXPECT_FALSE(c->symbol->isVisible());
  c->destroy();
}

TEST_F(Captives, WithTheSpinOffBringInTakesACaptiveTo75Px) {
  auto r = place(bossTumbits::create(2));
  harness.step(5);
  // The spin has to be off before bringIn(), or the ring would go on moving the captive that is
  // being measured.
  r->stopSpin();
  // bringIn() counts captives from one, while bodies and angleOf() count from zero, so captive 2
  // is bodies[1].
  r->bringIn(2, 5);
  harness.runFor(210);
  const auto& c = r->bodies[1];
  EXPECT_NEAR(std::hypot(c->x(), c->y()), 75, 0.01);
  EXPECT_NEAR(math::angleOf({c->x(), c->y()}), helperFunctions::absAngle(r->angleOf(1)), 0.01);
  harness.runFor(1000);
  EXPECT_NEAR(std::hypot(c->x(), c->y()), 75, 0.01) << "stays while the spin is off";
  for (const auto& b : r->bodies) EXPECT_FALSE(b->driftOn);
  r->destroy();
}

TEST_F(Captives, APunchFreesTheCaptivesAndCagesThemAgain) {
  auto r = place(bossTumbits::create(3));
  r->punch(90);
  harness.runFor(60);
  EXPECT_FALSE(r->spinOn);
  for (const auto& c : r->bodies) EXPECT_FALSE(c->randomShocks);
  // At about 2060 ms the captives are at their farthest, 150 px out. Half a second later they are
  // caged and the ring spins again.
  harness.runFor(2000);
  for (const auto& c : r->bodies) EXPECT_NEAR(std::hypot(c->x(), c->y()), 150, 0.5) << "floated away";
  harness.runFor(500);
  EXPECT_TRUE(r->spinOn);
  EXPECT_EQ(r->spinSpeed.actual, 30);
  for (const auto& c : r->bodies) {
    EXPECT_TRUE(c->randomShocks);
    EXPECT_TRUE(c->cage->isVisible());
    EXPECT_EQ(textsIn(*c), 0) << "below level 5: symbols";
  }
  r->destroy();
}

TEST_F(Captives, ASecondFreedomBurstsAndShoutsWithoutParticles) {
  auto c = captive();
  c->freedom();
  harness.runFor(3100);
  EXPECT_EQ(particlesInUse(*c), 5);
  EXPECT_EQ(textsIn(*c), 1);
  // The first freedom still holds all five particle slots, so the second has none to take and must
  // manage with its burst and text alone.
  c->freedom();
  bool burst = false;
  // The burst is short-lived, so every frame of four seconds is searched for a child 125 px wide;
  // one look at the end could miss it.
  for (int i = 0; i < 60 * 4; ++i) {
    harness.step();
    burst = burst || std::any_of(c->children().begin(), c->children().end(), [](const engine::NodePtr& n) {
              return n->width() == 125;
            });
  }
  EXPECT_TRUE(burst);
  EXPECT_EQ(textsIn(*c), 2);
  EXPECT_EQ(particlesInUse(*c), 5) << "every slot still in use";
  c->destroy();
}

TEST_F(Captives, ResumeTurnsEverythingOnWhateverItWasBefore) {
  auto r = place(bossTumbits::create(1));
  // Spin and shocks are turned off before the pause, so the true values after resume() cannot be a
  // remembered state.
  r->stopSpin();
  r->bodies[0]->canShock(false);
  r->pause();
  EXPECT_FALSE(r->bodies[0]->cageJitter);
  r->resume();
  EXPECT_TRUE(r->spinOn);
  for (const auto& c : r->bodies) {
    EXPECT_TRUE(c->driftOn);
    EXPECT_TRUE(c->cageJitter);
    EXPECT_TRUE(c->randomShocks);
  }
  r->destroy();
}

class GoalCaptive : public BossTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it prepares the layer that the goal group is put in.
    BossTest::SetUp();
    goal = engine::display::newGroup(groups::get().background);
    goal->setPosition(500, 300);
  }
  engine::GroupPtr goal;
};

TEST_F(GoalCaptive, DriftsOnItsWideOrbitAndJittersOnlyWhilePlaying) {
  auto c = endPointTumbits::create(goal);
  goal->insert(c);
  // The base angle is the given position minus 90, and y grows downwards, so 180 gives 90,
  // straight below.
  c->setPos(180);  // base angle 90: below the goal
  const double d0 = std::hypot(c->x(), c->y());
  // The captive is a child of the goal, so its x and y are already offsets from the goal's centre.
  EXPECT_GE(d0, 117);
  EXPECT_LE(d0, 178);
  EXPECT_NEAR(math::angleOf({c->x(), c->y()}), 90, 3.5);
  harness.runFor(4500);
  EXPECT_NEAR(std::hypot(c->x(), c->y()), c->orbitDistance, 3.5);
  gameVars.isPlaying = false;
  // One frame passes with play off before the position is noted; from then on it must match
  // exactly.
  harness.step();
  const float bx = c->bodyGroup->x(), by = c->bodyGroup->y();
  harness.step(10);
  EXPECT_EQ(c->bodyGroup->x(), bx);
  EXPECT_EQ(c->bodyGroup->y(), by);
  gameVars.isPlaying = true;
  c->destroy();
}

TEST_F(GoalCaptive, AShockRunningAtAlmostFreeEndsInTheNormalLook) {
  auto c = endPointTumbits::create(goal);
  goal->insert(c);
  c->setPos(0);
  c->shock();
  harness.runFor(90);
  // Makes sure that the shock is still under way, otherwise almostFree() would have nothing to
  // interrupt.
  ASSERT_TRUE(c->isShocking);
  c->almostFree();
  EXPECT_TRUE(c->shout->isVisible());
  harness.runFor(800);
  EXPECT_FALSE(c->isShocking);
  EXPECT_EQ(c->creature.sequence(), "float");
  c->boxUpAgain();
  EXPECT_FALSE(c->shout->isVisible());
  c->destroy();
}

TEST_F(GoalCaptive, FreedomShoutsAndFliesAwayWithATrail) {
  auto c = endPointTumbits::create(goal);
  goal->insert(c);
  c->setPos(90);  // base angle 0: to the right of the goal
  // Noted before freedom() so that the lines added to the background later can be told from what
  // was there.
  const int before = groups::get().background->numChildren();
  c->freedom();
  EXPECT_EQ(c->creature.sequence(), "squat");
  EXPECT_NEAR(c->rotation(), 90, 1e-4);
  ASSERT_TRUE(c->thanks);
  EXPECT_FALSE(c->thanks->isVisible());
  // The trail is off at 740 ms and on at 1040 ms; by 2140 ms the flight has ended at twice the
  // screen width.
  harness.runFor(740);
  EXPECT_FALSE(c->trailOn);
  harness.runFor(300);
  EXPECT_TRUE(c->trailOn);
  // rfind with position 0 tests for a prefix, so any jump variant passes.
  EXPECT_EQ(c->creature.sequence().rfind("jump0", 0), 0u);
  EXPECT_EQ(countPlaying("freedom0"), 1);
  harness.runFor(1100);
  EXPECT_NEAR(c->x(), 2 * globals::W, 0.5);
  EXPECT_GT(groups::get().background->numChildren(), before + 2) << "the trail's lines";
  EXPECT_FALSE(c->thanks->isVisible());
  c->destroy();
}

}  // namespace
