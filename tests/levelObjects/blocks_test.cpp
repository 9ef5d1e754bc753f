// The blocks that switch, flip, break and fire, with the stand-in hero of
// kindsFixture.h: the on/off blocks' states through landings, links and the
// dispatcher's contacts; the spinner's, the barrel's and the bombs' counts;
// glass against rays; the warp's transit.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/time/tweens.h"
#include "levelObjects/blastBarrel.h"
#include "levelObjects/bomb.h"
#include "levelObjects/glass.h"
#include "levelObjects/kinds.h"
#include "levelObjects/lightPlatform.h"
#include "levelObjects/onOff.h"
#include "levelObjects/shortBomb.h"
#include "levelObjects/spinner.h"
#include "levelObjects/warp.h"
#include "playCore/collision.h"
#include "levelObjects/rayTrace.h"
#include "kindsFixture.h"

namespace {

using kindsTesting::KindsTest;

// The cast is unchecked, so T must be the type that the kind's builder really makes. A mismatched
// pair still compiles, and using the result is then undefined behaviour.
template <class T>
std::shared_ptr<T> build(const std::string& kind) {
  return std::static_pointer_cast<T>(levelObjects::builds().at(kind)(nullptr));
}

class Blocks : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    dispatcher = collision::create();
    dispatcher->start();
  }
  // Runs SetUp backwards: the objects go first, while the dispatcher still exists, then the
  // dispatcher, then the base fixture. An object that a test places without `make` is destroyed
  // here only if the test adds it to `made` itself.
  void TearDown() override {
    for (auto& o : made)
      if (o) levelObject::call(o->destroy, *o);
    dispatcher->destroy();
    KindsTest::TearDown();
  }
  // Places the object and enters it in two lists: `made`, which TearDown destroys, and
  // `gameVars.levelObjects`, the game's shared list. Several objects made at the default 0, 0
  // overlap, so tests with more than one give positions.
  template <class T>
  std::shared_ptr<T> make(const std::string& kind, double x = 0, double y = 0) {
    auto o = place(build<T>(kind), x, y);
    made.push_back(o);
    gameVars.levelObjects.push_back(o);
    return o;
  }
  collision::DispatcherPtr dispatcher;
  std::vector<LevelObjectPtr> made;
};

// ---- on/off blocks --------------------------------------------------------------------

struct OnOffCase {
  // Also becomes the name of the generated test, so it has to be a valid gtest name: letters and
  // digits, unique in the suite.
  const char* kind;
  bool fill, outline, grabbable, materialised;
};

class OnOffKinds : public Blocks, public ::testing::WithParamInterface<OnOffCase> {};

// Walks one kind through its whole cycle: start state, linked landing, hero landing, hero leaving,
// second linked landing. The steps build on each other, so a new check has to go where the block
// is in the matching state.
TEST_P(OnOffKinds, StartStateThenLinkedLandingsAndLeaving) {
  const OnOffCase& c = GetParam();
  auto b = make<onOff::OnOff>(c.kind, 0, 0);
  const bool flyThrough = b->kind.flyThrough;
  EXPECT_EQ(b->fill->isVisible(), c.fill);
  for (auto& line : b->outline) EXPECT_EQ(line->isVisible(), c.outline);
  EXPECT_EQ(b->canBeGrabbed, c.grabbable);
  EXPECT_EQ(b->materialised, c.materialised);
  EXPECT_TRUE(b->isSensor()) << "every block starts as a sensor";
  EXPECT_EQ(b->jumpThrough, flyThrough);
  // A kind that isn't triggered has no landing event to call, so the linked part below can't run
  // for it.
  if (!b->kind.triggered) {
    EXPECT_FALSE(b->triggerLandingEvent);
    return;  // the contact case below
  }
  // Stands 300 px above the block, so that the dispatcher sees no contact and only the calls below
  // change the state.
  auto hero = makeHero(0, -300);
  levelObject::call(b->triggerLandingEvent, *b);
  for (auto& line : b->outline) EXPECT_TRUE(line->isVisible()) << "a materialise shows the whole outline";
  harness.runFor(100);
  // Tells something only for kinds that start ungrabbable; for one that is grabbable from the
  // start the condition is false whatever the block does. The next check comes at 100 + 70 = 170
  // ms, when growth must be over.
  EXPECT_FALSE(b->canBeGrabbed && !c.grabbable) << "not before the look has grown";
  harness.runFor(70);
  EXPECT_EQ(b->canBeGrabbed, !flyThrough);
  EXPECT_EQ(b->isSensor(), flyThrough);
  // A fly-through block stays a sensor that can't be grabbed, so landing on it and leaving it have
  // no meaning.
  if (flyThrough) return;

  land(b, hero);
  EXPECT_FALSE(b->outline[0]->isVisible());
  EXPECT_TRUE(b->outline[2]->isVisible()) << "the sides go 100 ms later";
  harness.runFor(120);
  EXPECT_FALSE(b->outline[2]->isVisible());
  // Leaving undoes the materialising: after the same 170 ms the block is a sensor again and can't
  // be grabbed. The event is then called a second time to show that the cycle can repeat.
  leave(b, hero);
  harness.runFor(170);
  EXPECT_FALSE(b->canBeGrabbed);
  EXPECT_TRUE(b->isSensor());
  levelObject::call(b->triggerLandingEvent, *b);
  harness.runFor(170);
  EXPECT_TRUE(b->canBeGrabbed) << "the next linked landing brings it back";
  EXPECT_FALSE(b->isSensor());
}

// The four flags are fill, outline, grabbable and materialised, in that order. The last two are
// separate states: the fly-through kind starts materialised and yet can't be grabbed.
INSTANTIATE_TEST_SUITE_P(Catalogue, OnOffKinds,
                         ::testing::Values(OnOffCase{"onOff", true, true, false, false},
                                           OnOffCase{"onTrigger", true, false, false, false},
                                           OnOffCase{"onTriggerEnabled", true, true, true, true},
                                           OnOffCase{"onTriggerHidden", false, false, false, false},
                                           OnOffCase{"onTriggerEnabledFlyThrough", false, true, false, true}),
                         [](const auto& info) { return std::string(info.param.kind); });

// Uses real contacts instead of direct calls. The 300 ms wait inside the block is well over the
// 170 ms that materialising takes, so a block that wrongly started at the touch would be grabbable
// by then and fail the check.
TEST_F(Blocks, AnOnOffBlockMaterialisesWhenTheHerosContactEndsNotWhenItBegins) {
  auto b = make<onOff::OnOff>("onOff", 0, 0);
  auto hero = makeHero(0, 0);  // inside the block
  harness.step(2);
  EXPECT_FALSE(b->outline[0]->isVisible()) << "the touch hides the outline";
  harness.runFor(300);
  EXPECT_FALSE(b->canBeGrabbed) << "still inside";
  EXPECT_FALSE(b->materialised);
  hero->setPosition(0, -300);
  harness.step(2);
  EXPECT_TRUE(b->materialised);
  harness.runFor(170);
  EXPECT_TRUE(b->canBeGrabbed);
  EXPECT_FALSE(b->isSensor());
}

TEST_F(Blocks, WreckedLightAndOnOffBlocksKeepTheirBodiesAndFlags) {
  auto light = make<lightPlatform::LightPlatform>("longLightPlatform", 0, 0);
  auto block = make<onOff::OnOff>("onTriggerEnabled", 0, 200);
  // Both kinds go through the same loop because a wreck changes only their look. The sensor flag
  // is read before the crash and compared with itself afterwards, so the loop needn't know which
  // value each kind starts with.
  for (const LevelObjectPtr& o : std::vector<LevelObjectPtr>{light, block}) {
    const bool sensor = o->isSensor();
    levelObject::call(o->onCrash, *o);
    harness.runFor(700);
    EXPECT_FALSE(o->isVisible()) << o->name << " blinks out";
    EXPECT_TRUE(o->hasBody());
    EXPECT_TRUE(o->canBeGrabbed);
    EXPECT_TRUE(o->blocksLazer);
    EXPECT_EQ(o->isSensor(), sensor);
  }
}

TEST_F(Blocks, ALightPlatformIsLightUndampedAndLetsTheHeroThroughOnceLeft) {
  auto light = make<lightPlatform::LightPlatform>("shortLightPlatformSided", 0, 0);
  ASSERT_TRUE(light->hasBody());
  EXPECT_EQ(light->jumpAngleOveride, 120);
  EXPECT_TRUE(light->noJumpEffect);
  EXPECT_EQ(light->layers.size(), 3u);
  // Worked out, 60 / 30 = 2 and 20 / 30 = 0.667, so the area and, at density 1, the mass come to
  // 1.33.
  EXPECT_NEAR(light->body->mass(), 60.0 / 30 * 20.0 / 30, 0.01) << "density 1 over its 60 by 20 look";
  EXPECT_EQ(light->body->linearDamping(), 0);
  auto hero = makeHero();
  land(light, hero);
  EXPECT_FALSE(light->jumpThrough);
  leave(light, hero);
  EXPECT_TRUE(light->jumpThrough);
}

// ---- the builder's links ------------------------------------------------------------------

class BuiltBlocks : public kindsTesting::BuiltLevel<Blocks> {
 protected:
  void level(ObjectList objects) {
    BuiltLevel::level(std::move(objects));
    harness.runFor(40);  // the first reset
  }
};

// Record numbers count from 1 in list order, and `{{2}}` links the first object to the second. The
// third object is the control: the same kind without links, passed in the same way.
TEST_F(BuiltBlocks, AFlyThroughBlockMaterialisesWhatItLinksToAsTheHeroPasses) {
  level({at("onTriggerEnabledFlyThrough", 0, 0, {{2}}), at("onTrigger", 0, 300), at("onTriggerEnabledFlyThrough", 400, 0)});
  auto through = std::static_pointer_cast<onOff::OnOff>(builder->objectAtRecord(1));
  auto linked = std::static_pointer_cast<onOff::OnOff>(builder->objectAtRecord(2));
  auto lonely = std::static_pointer_cast<onOff::OnOff>(builder->objectAtRecord(3));
  EXPECT_FALSE(through->solid->isVisible()) << "init hides its solid look";
  EXPECT_FALSE(through->canBeGrabbed);
  auto hero = makeHero(0, 0);
  harness.step(2);
  EXPECT_FALSE(through->outline[0]->isVisible());
  // Moving the hero out ends the contact, and it is this end that fires the link. The two steps
  // let the dispatcher report it before the 170 ms of growth are counted.
  hero->setPosition(0, -200);
  harness.step(2);
  harness.runFor(170);
  EXPECT_TRUE(linked->canBeGrabbed) << "object 2 materialised";
  EXPECT_FALSE(through->canBeGrabbed) << "the fly-through block itself never is";

  hero->setPosition(400, 0);
  harness.step(2);
  hero->setPosition(400, -200);
  harness.step(2);
  harness.runFor(170);
  EXPECT_FALSE(lonely->canBeGrabbed);
  EXPECT_TRUE(lonely->isSensor()) << "without links passing does nothing";
}

TEST_F(BuiltBlocks, AnOnOffBlocksStateSurvivesARestartInPlace) {
  level({at("longPlatform", 0, 0, {{2}}), at("onTrigger", 0, 300)});
  auto block = std::static_pointer_cast<onOff::OnOff>(builder->objectAtRecord(2));
  auto start = builder->objectAtRecord(1);
  // Fires the platform's links by hand, with the platform itself as both arguments, so no hero has
  // to land. The block must be materialised before the reset, or the test would prove nothing
  // about keeping state.
  levelObject::call(start->onLandLinked, *start, *start);
  harness.runFor(170);
  ASSERT_TRUE(block->canBeGrabbed);
  builder->reset(true);
  harness.runFor(100);
  EXPECT_TRUE(block->canBeGrabbed);
  EXPECT_TRUE(block->outline[0]->isVisible());
}

// On a path, the flip turns `fakeRotationNode` and the path adds that angle to the spinner's own
// rotation. If both wrote the rotation directly, they would overwrite each other. The hero waits
// 300 px away, out of the spinner's way.
TEST_F(BuiltBlocks, ASpinnerOnWaypointsFlipsThroughItsFakeRotationAndKeepsToItsPath) {
  ObjectRecord r = at("spinner", 0, 0);
  r.waypoints = std::vector<Waypoint>{{300, 0, 45.0}};
  level({r});
  auto s = std::static_pointer_cast<spinner::Spinner>(builder->objectAtRecord(1));
  ASSERT_TRUE(s->hasWaypoints);
  auto hero = makeHero(0, -300);
  land(s, hero);
  harness.runFor(150);
  EXPECT_NEAR(s->fakeRotationNode->rotation(), 180, 0.01);
  EXPECT_NEAR(s->rotation(), 180, 0.5) << "the path adds the flip, and never turns it itself";
  const double x = s->x();
  harness.runFor(300);
  EXPECT_GT(s->x(), x) << "still moving along its path";
  EXPECT_NEAR(s->y(), 0, 0.5);
}

// ---- spinner -------------------------------------------------------------------------------

TEST_F(Blocks, ASpinnerHeldToTheEndOfItsCountExplodesAndKills) {
  double y = 0;
  // Each kind is checked 100 ms before its count ends and 50 ms after it: 3900 and 4050 ms, then
  // 1900 and 2050 ms. The log is cleared for each kind so that one death is expected both times,
  // and `y += 300` keeps the second spinner clear of the first.
  for (auto [kind, ms] : {std::pair{"spinner", 4000.0}, std::pair{"spinnerShort", 2000.0}}) {
    heroLog = {};
    auto s = make<spinner::Spinner>(kind, 0, y += 300);
    auto hero = makeHero();
    land(s, hero);
    harness.runFor(ms - 100);
    EXPECT_EQ(heroLog.deaths, 0) << kind;
    EXPECT_TRUE(s->jiggling) << kind << " shakes from half-time";
    harness.runFor(150);
    EXPECT_EQ(heroLog.deaths, 1) << kind;
    EXPECT_FALSE(s->startCountDown) << "never again";
  }
}

TEST_F(Blocks, WithExplodingPlatformsOffASpinnerFillsAndShakesButDoesNotGoOff) {
  globals::gameSettings.platformsDontExplode = true;
  auto s = make<spinner::Spinner>("spinnerShort", 0, 0);
  auto hero = makeHero();
  land(s, hero);
  // The short count lasts 2000 ms, so 1100 ms lies just past half-time and the second 1100 ms
  // reaches 2200, past the end. The bar is full by then, and `startCountDown` stays true where a
  // real explosion clears it.
  harness.runFor(1100);
  EXPECT_TRUE(s->jiggling);
  harness.runFor(1100);
  EXPECT_EQ(heroLog.deaths, 0);
  EXPECT_FLOAT_EQ(s->bar->xScale(), 1);
  EXPECT_TRUE(s->startCountDown);
}

TEST_F(Blocks, ASpinnerFlipsHalfATurnAndIsSolidAgainAfter500Ms) {
  auto s = make<spinner::Spinner>("spinner", 0, 0);
  auto hero = makeHero();
  land(s, hero);
  EXPECT_TRUE(hero->blockJump);
  EXPECT_EQ(s->forceTapAngle, 90);
  EXPECT_TRUE(s->isSensor());
  land(s, hero);  // a landing while it turns starts no second flip
  // At 120 ms the turn is over and the jump is free again, but the spinner is still a sensor. It
  // becomes solid at 500 ms, which the next wait passes at 120 + 420 = 540.
  harness.runFor(120);
  EXPECT_NEAR(s->rotation(), 180, 0.01);
  EXPECT_FALSE(hero->blockJump);
  EXPECT_FALSE(s->forceTapAngle);
  EXPECT_TRUE(s->isSensor());
  harness.runFor(420);
  EXPECT_FALSE(s->isSensor());
  leave(s, hero);
  // The spinner now rests at 180, and the tap angle for this landing includes that turn: 180 + 270
  // = 450. The flip then ends at 180 + 180 = 360, which has to be wrapped to 0 or the last check
  // fails.
  hero->landedSide = "bottom";
  s->landedSide = "bottom";
  levelObject::call(s->functionOnLand, *s, *hero);
  EXPECT_EQ(s->forceTapAngle, 180 + 270);
  harness.runFor(120);
  EXPECT_NEAR(s->rotation(), 0, 0.01) << "brought back into 0 to 360";
}

// ---- glass ---------------------------------------------------------------------------------

TEST_F(Blocks, SmashedGlassLetsLasersThroughAndCannotBeLandedOnAgain) {
  auto g = make<glass::Glass>("longGlass", 200, 0);
  g->setRotation(90);  // across a ray along +x
  harness.step();
  // A ray at -90 degrees runs along +x. It stops at 190, 10 px short of the centre at 200, on the
  // near face of the turned glass. The hero stands at 600, 600 to stay out of its path.
  auto end = rayTrace::getEndPoint({0, 0}, -90, true, false);
  EXPECT_TRUE(end.hit);
  EXPECT_NEAR(end.x, 190, 0.5);
  auto hero = makeHero(600, 600);
  land(g, hero);
  leave(g, hero);
  EXPECT_FALSE(g->canBeGrabbed);
  harness.runFor(150);
  EXPECT_FALSE(g->look->isVisible());
  EXPECT_TRUE(g->hasBody()) << "the body stays";
  // The same ray now finds nothing although the body is still there, so the glass lets it through
  // by its state and not by losing its body.
  end = rayTrace::getEndPoint({0, 0}, -90, true, false);
  EXPECT_FALSE(end.hit);
  levelObject::call(g->functionOnDeath, *g, *hero);
  EXPECT_FALSE(g->isVisible());
}

TEST_F(Blocks, GlassShimmersFromItsInitUntilPaused) {
  auto g = make<glass::Glass>("shortGlassOneSine");
  ASSERT_EQ(g->layers.size(), 2u);
  EXPECT_TRUE(g->noLandingSound);
  levelObject::call(g->init, *g);
  harness.step(3);
  const float k = g->layers[0]->xScale();
  EXPECT_GE(k, 0.9f);
  EXPECT_LE(k, 1.05f);
  levelObject::call(g->pause, *g);
  // The samples are compared with the first one taken after the pause, so any scale the pause
  // leaves behind is accepted as long as it no longer changes.
  std::vector<float> seen;
  for (int i = 0; i < 5; ++i) {
    harness.step();
    seen.push_back(g->layers[0]->xScale());
  }
  for (float v : seen) EXPECT_EQ(v, seen[0]) << "paused";
}

// ---- warp ------------------------------------------------------------------------------------

class Warps : public Blocks {
 protected:
  // A loose body moving at (vx, vy) px/s with a spin, a level object that
  // any warp may take.
  LevelObjectPtr rider(double x, double y, double vx, double vy, double spin) {
    auto o = LevelObject::create();
    o->name = "rider";
    place(o, x, y);
    auto f = engine::physics::FixtureDef::box(10, 10);
    f.isSensor = true;
    engine::physics::addBody(o, engine::physics::BodyType::dynamicBody, {f});
    o->setLinearVelocity(vx, vy);
    o->setAngularVelocity(spin);
    // Damping can be set only once the body exists. With both kinds at zero, the speeds going in
    // and coming out can be compared almost exactly.
    o->body->setLinearDamping(0);
    o->body->setAngularDamping(0);
    return o;
  }
};

// From A, B lies about 1118 px away and the far warp 2000, so B is the exit. At 300 px/s the rider
// covers 5 px a step and needs at most 10 steps to reach A's centre. Times are counted from the
// swallowing: placed and moving by 400 ms, visible at about 500, pop finished at 550.
TEST_F(Warps, ABodyLeavesTheNearestOtherWarpWithTheMotionItHadGoingIn) {
  auto a = make<warp::Warp>("warp", 0, 0);
  auto b = make<warp::Warp>("warp", 1000, 500);
  auto far = make<warp::Warp>("warp", -2000, 0);
  auto o = rider(50, 0, -300, 0, 90);
  ASSERT_TRUE(harness.stepUntil([&] { return o->noWarp; }, 20));
  const double t0 = harness.now();
  const double rotation = o->rotation();
  harness.step(2);
  EXPECT_FALSE(o->isVisible());
  EXPECT_NEAR(o->linearVelocity().x, 0, 0.01) << "held still in transit";
  EXPECT_TRUE(gameVars.warpCam);
  // The exit pop: a sprite on the exit warp that runs from its centre to
  // 40 px along the recorded velocity (here: to the left) from 350 ms on.
  double popX = 0, popY = 0;
  // Keeps the leftmost position seen of any child that isn't part of the warp's own look. It has
  // to be called on every step, because the pop is a passing sprite and its furthest point would
  // otherwise be missed.
  const auto notePop = [&] {
    for (const auto& child : b->children())
      if (child != b->inner && child != b->outline && child->x() < popX) {
        popX = child->x();
        popY = child->y();
      }
  };
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        notePop();
        return harness.now() - t0 >= 400;
      },
      40));
  EXPECT_NEAR(o->x(), 1000 - 300.0 / 60, 6) << "at the exit's centre, moving again";
  EXPECT_NEAR(o->linearVelocity().x, -300, 0.5);
  EXPECT_NEAR(o->angularVelocity(), 90, 0.5);
  EXPECT_NEAR(o->rotation(), rotation, 3);
  EXPECT_FALSE(o->isVisible());
  EXPECT_FALSE(o->exitWarp);
  harness.step();
  EXPECT_TRUE(o->exitWarp) << "1 ms after the placing";
  ASSERT_TRUE(harness.stepUntil(
      [&] {
        notePop();
        return o->isVisible();
      },
      10));
  EXPECT_NEAR(harness.now() - t0, 500, 20);
  for (int i = 0; i < 6; ++i) {  // the pop's move ends at 550 ms
    harness.step();
    notePop();
  }
  EXPECT_NEAR(popX, -40, 4) << "the exit pop lies 40 px to the left";
  EXPECT_NEAR(popY, 0, 0.5);
  ASSERT_TRUE(harness.stepUntil([&] { return !o->noWarp; }, 60)) << "the dispatcher's end rule ends the transit";
  EXPECT_FALSE(o->exitWarp);
  // From B, A is about 1118 px away and the far warp about 3041. From the far warp, A is 2000 px
  // away and B about 3041.
  EXPECT_EQ(warp::exitFor(*b), a) << "the way back from B is to the nearest, A";
  EXPECT_EQ(warp::exitFor(*far), a);
}

TEST_F(Warps, InTheEditorAndForAHeroHoldingSomethingNothingIsSwallowed) {
  auto a = make<warp::Warp>("warp", 0, 0);
  auto b = make<warp::Warp>("warp", 500, 0);
  gameVars.gamemode = "editor";
  auto o = rider(0, 0, 0, 0, 0);
  harness.step(3);
  EXPECT_FALSE(o->noWarp);
  gameVars.gamemode = "play";
  auto holder = make<lightPlatform::LightPlatform>("shortLightPlatform", 0, 300);
  auto hero = makeHero(0, 300);
  // The hold is set on both sides, hero and platform, because no landing is played here to do it.
  hero->grabbedObject = holder;
  holder->grabbedObject = hero;
  hero->setPosition(500, 0);
  harness.step(3);
  EXPECT_FALSE(hero->noWarp);
  EXPECT_TRUE(hero->isVisible());
}

TEST_F(Warps, APlatformDriftingInTravelsWithItsHiddenRider) {
  auto a = make<warp::Warp>("warp", 0, 0);
  auto b = make<warp::Warp>("warp", 800, 0);
  auto p = make<lightPlatform::LightPlatform>("shortLightPlatform", 80, 0);
  auto hero = makeHero(80, -20);
  hero->grabbedObject = p;
  p->grabbedObject = hero;
  p->setLinearVelocity(-200, 0);
  ASSERT_TRUE(harness.stepUntil([&] { return p->noWarp; }, 30));
  harness.step(2);
  EXPECT_FALSE(p->isVisible());
  EXPECT_FALSE(hero->isVisible());
  EXPECT_FALSE(hero->noWarp) << "the rider itself is not swallowed";
  harness.runFor(520);
  // The platform is moving again by 400 ms and is checked about 550 ms after it was swallowed. At
  // 200 px/s it has drifted some 30 px past the exit, hence the wide tolerance.
  EXPECT_NEAR(p->x(), 800, 40);
  EXPECT_TRUE(p->isVisible());
  EXPECT_TRUE(hero->isVisible());
}

// ---- blast barrel and gate ---------------------------------------------------------------

TEST_F(Blocks, TheBarrelAndTheGateDeclareWhatFiresTheHero) {
  auto barrel = make<blastBarrel::BlastBarrel>("blaster");
  auto gate = make<LevelObject>("blasterAuto", 0, 300);
  // What the two kinds share is checked in the loop, and what sets them apart below it: the gate
  // jumps by itself, while the barrel holds the hero at a fixed landing point.
  for (const LevelObjectPtr& o : std::vector<LevelObjectPtr>{barrel, gate}) {
    EXPECT_TRUE(o->canBeGrabbed && o->blocksLazer && o->noLandingDust && o->noJumpDust && o->noSpinLand);
    EXPECT_TRUE(o->lockedPower && o->aimThrough && o->specialJump && o->isSensor());
    EXPECT_EQ(o->landingAngle, 180);
    EXPECT_EQ(o->lockJumpAngle, -90);
  }
  EXPECT_EQ(barrel->jumpMultiplier, 1.1);
  EXPECT_EQ(gate->jumpMultiplier, 1.5);
  EXPECT_EQ(barrel->forceLandingPoint, (Point{0, 20}));
  EXPECT_FALSE(gate->forceLandingPoint);
  EXPECT_TRUE(barrel->noSmartAim);
  EXPECT_FALSE(gate->noSmartAim);
  EXPECT_TRUE(gate->autoJump && gate->isBlastGate);
  EXPECT_FALSE(barrel->autoJump || barrel->isBlastGate);
  EXPECT_TRUE(barrel->onBounce);
  EXPECT_FALSE(gate->onBounce);
}

// ---- blast barrel ----------------------------------------------------------------------------

TEST_F(Blocks, ABarrelHeldFor4000MsExplodesAndKillsEvenWithExplodingPlatformsOff) {
  globals::gameSettings.platformsDontExplode = true;
  auto b = make<blastBarrel::BlastBarrel>("blaster");
  auto hero = makeHero();
  land(b, hero);
  EXPECT_TRUE(hero->inBlastBarrel);
  EXPECT_FALSE(b->canBeGrabbed);
  harness.runFor(2100);
  EXPECT_TRUE(b->jiggling) << "shakes from 2000 ms";
  // 2100 + 1850 = 3950 ms, just before the end of the count; the next 100 ms carry it over. Unlike
  // the spinner's, this count ignores the setting made above.
  harness.runFor(1850);
  EXPECT_EQ(heroLog.deaths, 0);
  harness.runFor(100);
  EXPECT_EQ(heroLog.deaths, 1);
  EXPECT_FALSE(b->startCountDown);
  EXPECT_TRUE(b->isSensor());
}

TEST_F(Blocks, ABarrelLeftEarlyNeverGoesOffEvenAfterAPauseAndCountsAgainNextVisit) {
  auto b = make<blastBarrel::BlastBarrel>("blaster");
  auto hero = makeHero();
  land(b, hero);
  harness.runFor(1500);
  leave(b, hero);
  EXPECT_FALSE(hero->inBlastBarrel);
  EXPECT_EQ(b->shakeTimer, 0) << "no shake, so no shake sound";
  harness.runFor(150);
  EXPECT_TRUE(b->canBeGrabbed) << "grabbable 100 ms after the launch";
  // The pause menu pauses and resumes every tween, the left barrel's
  // paused growth included: it must stay paused.
  engine::tweens::pauseAll();
  harness.runFor(100);
  engine::tweens::resumeAll();
  // The barrel was left after 1500 ms, so a count wrongly resumed would need only 2500 ms more and
  // would kill within this wait.
  harness.runFor(4000);
  EXPECT_EQ(heroLog.deaths, 0);
  EXPECT_TRUE(b->startCountDown);
  EXPECT_FALSE(b->bars[0]->isVisible());

  land(b, hero);
  harness.runFor(1000);
  // After 1000 of the 4000 ms the bars should be about a quarter grown, so 0.2 leaves some room.
  EXPECT_GT(b->bars[0]->yScale(), 0.2f) << "the bars grow again";
  harness.runFor(3100);
  EXPECT_EQ(heroLog.deaths, 1);
}

TEST_F(Blocks, AWreckedBarrelIsWhiteKeepsItsFlagsAndStillCountsDown) {
  auto b = make<blastBarrel::BlastBarrel>("blaster");
  levelObject::call(b->onCrash, *b);
  EXPECT_TRUE(b->canBeGrabbed);
  EXPECT_EQ(b->lightsTimer, 0);
  auto hero = makeHero();
  land(b, hero);
  harness.runFor(4100);
  EXPECT_EQ(heroLog.deaths, 1);
}

// ---- bombs -----------------------------------------------------------------------------------

TEST_F(Blocks, AnExploderGoesOff625MsAfterALandingAndKillsOnlyAHolder) {
  auto b = make<bomb::Bomb>("exploder");
  auto hero = makeHero();
  land(b, hero);
  leave(b, hero);
  // Being the holder is what decides the death, so the hero is made to hold nothing here; the
  // second half sets the hold and expects the kill.
  hero->grabbedObject.reset();
  harness.runFor(600);
  EXPECT_FALSE(b->exploded);
  harness.runFor(40);
  EXPECT_TRUE(b->exploded);
  EXPECT_FALSE(b->canBeGrabbed);
  EXPECT_TRUE(b->isSensor());
  harness.runFor(100);
  EXPECT_EQ(heroLog.deaths, 0) << "the hero that left lives";

  auto held = make<bomb::Bomb>("exploder", 0, 300);
  land(held, hero);
  hero->grabbedObject = held;
  const double t0 = harness.now();
  ASSERT_TRUE(harness.stepUntil([&] { return heroLog.deaths == 1; }, 60));
  EXPECT_NEAR(harness.now() - t0, 641, 20);
}

// The first count ends at 625 ms, seen at 700. The second landing, at 300 ms, would end its own
// count at 925. The hero takes hold at 700 and the test runs to 1000, so a second explosion would
// show up as a death.
TEST_F(Blocks, TwoLandingsOnAnExploderGiveOneExplosion) {
  auto b = make<bomb::Bomb>("exploder");
  auto hero = makeHero();
  land(b, hero);
  harness.runFor(300);
  land(b, hero);
  harness.runFor(400);
  EXPECT_TRUE(b->exploded) << "at 625 ms after the first landing";
  hero->grabbedObject = b;
  harness.runFor(300);
  EXPECT_EQ(heroLog.deaths, 0) << "the second count's fifth tick does nothing";
}

TEST_F(Blocks, AShortBombGoesAt300MsAndACrasherSetsTheExploderOff) {
  auto s = make<shortBomb::ShortBomb>("exploderShort");
  auto hero = makeHero(500, 500);
  land(s, hero);
  hero->grabbedObject = s;
  harness.runFor(280);
  EXPECT_FALSE(s->exploded);
  harness.runFor(60);
  EXPECT_TRUE(s->exploded);
  EXPECT_FALSE(s->onCrash);
  EXPECT_FALSE(s->overload);

  auto b = make<bomb::Bomb>("exploder", 0, 300);
  // The crasher needs a body of its own, since the bomb is set off by the contact that the
  // dispatcher reports. No landing or count is involved, and two steps are enough.
  auto crasher = LevelObject::create();
  crasher->isCrasher = true;
  place(crasher, 0, 300);
  engine::physics::addBody(crasher, engine::physics::BodyType::dynamicBody, {engine::physics::FixtureDef::circle(5)});
  harness.step(2);
  EXPECT_TRUE(b->exploded);
}

TEST_F(Blocks, AtTheWinTheExploderOverloadsAndFades) {
  auto b = make<bomb::Bomb>("exploder");
  levelObject::call(b->overload, *b);
  harness.runFor(1100);
  EXPECT_LT(b->alpha(), 0.05f);
  EXPECT_FALSE(b->exploded);
}

TEST_F(Blocks, ATimedSpikeBlockPushesOutItsSpikesEvery1800Ms) {
  // Built without `make`, so it is added to `made` by hand for TearDown and isn't entered in
  // `gameVars.levelObjects`.
  auto b = place(bomb::create("timedSpike"));
  made.push_back(b);
  auto hero = makeHero(500, 500);
  harness.runFor(480);
  EXPECT_FALSE(b->kills);
  harness.runFor(60);
  EXPECT_TRUE(b->kills) << "out at 500 ms";
  // The spikes run their three frames in 100 ms a pass.
  std::set<int> frames;
  // Six steps of a sixtieth of a second make 100 ms, one full pass, so each of the three frames
  // turns up at least once.
  for (int i = 0; i < 6; ++i) {
    frames.insert(b->spikes->frame());
    harness.step(1);
  }
  EXPECT_EQ(frames, (std::set<int>{1, 2, 3}));
  // The clock now stands at about 540 + 100 + 900 = 1540 ms, just after the spikes go in at 1500.
  // Another 800 ms lead to 2340, just after they come out again at 500 + 1800 = 2300.
  harness.runFor(900);
  EXPECT_FALSE(b->kills) << "in again 1000 ms later";
  EXPECT_TRUE(b->canBeGrabbed);
  harness.runFor(800);
  EXPECT_TRUE(b->kills) << "and out again one 1800 ms cycle later";
}

}  // namespace
