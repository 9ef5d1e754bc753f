// The Veskel craft with the real hero aboard: drag steering around its base
// line, its speed, no way out, the jet on channel 4 at boarding, the
// explosion and teardown, the base line at a reset in place, and a replay
// that carries the craft with its hero.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "levelObjects/kinds.h"
#include "levelObjects/veskel.h"
#include "playCore/generateLevel.h"
#include "playCore/levelData.h"
#include "levelObjects/rayTrace.h"
#include "ridesFixture.h"

namespace {

using kindsTesting::RidesTest;
using veskel::Veskel;

// Tests here board a craft through boarded(), or place one with build, move the virtual clock with
// harness.step, and read back its pose, its flags and the sound on the jet channel. A drag goes in
// by writing controller::yDiff directly, so a test sets it before stepping and resets it to stand
// for a release. BuiltVeskel, further down, gets its craft from the level builder instead, and
// must give back the builder and the level data before the shared teardown runs.
class Veskels : public RidesTest {
 protected:
  std::shared_ptr<Veskel> boarded(double y = -200) { return rideNew<Veskel>("veskel", 0, y); }
  static bool jetPlaying() { return bool(engine::audio::channelState(veskel::kJetChannel).sound); }
};

TEST_F(Veskels, BoardingStartsTheJetAndTheCameraLooksAhead) {
  auto v = build<Veskel>("veskel", 400, -200);
  EXPECT_FALSE(v->inner->isVisible()) << "only layers 6 and 7 show while it waits";
  EXPECT_TRUE(v->layers[5]->isVisible());
  EXPECT_TRUE(v->lockedInside && v->noAimingArrow && v->playerInvisible && v->canBeGrabbed);

  auto w = boarded();
  EXPECT_TRUE(w->inner->isVisible());
  EXPECT_TRUE(gameVars.insideVESKEL);
  EXPECT_TRUE(jetPlaying());
  EXPECT_TRUE(playing("jetNormal"));
  EXPECT_FALSE(hero->isVisible());
}

TEST_F(Veskels, ItFliesRightSpeedingUpTowardsItsTopSpeed) {
  auto v = boarded();
  // Each step closes 2% of the gap to 1300: 26 after the first step, 51.48 after the second, about
  // 913 after the sixtieth.
  harness.step(60);
  // 1300 x (1 - 0.98^60).
  EXPECT_NEAR(v->linearVelocity().x, 913.5, 3);
  EXPECT_NEAR(v->linearVelocity().y, 0, 0.01);
  EXPECT_NEAR(v->rotation(), 90, 0.01) << "level flight faces right";
}

TEST_F(Veskels, AHeldDragSetsTheHeightFromTheBaseLine) {
  auto v = boarded(-200);
  // The drag is scaled by four: 25 px asks for 100 px of climb, and up is negative y, so the craft
  // settles at -200 - 100 = -300.
  controller::yDiff = 25;  // 25 px upward, held
  harness.step(10);
  EXPECT_LT(v->rotation(), 90) << "the nose tips up while it climbs";
  harness.step(300);
  EXPECT_NEAR(v->y(), -300, 0.5) << "100 px above the base line";
  controller::yDiff.reset();  // released: it stays
  harness.step(30);
  EXPECT_NEAR(v->y(), -300, 0.5);
  // Counted from the base line this gives -200 - 4 = -204; counted from the height now held it
  // would give -304.
  controller::yDiff = 1;  // a new drag counts from the base line
  harness.step(300);
  EXPECT_NEAR(v->y(), -204, 0.5);
  EXPECT_NEAR(v->rotation(), 90, 0.01);
}

TEST_F(Veskels, AReleaseNeverLaunchesTheHero) {
  auto v = boarded();
  harness.step(5);
  EXPECT_FALSE(hero->jump({.angle = -90}));
  EXPECT_FALSE(hero->jump({.angle = 0, .isTap = true}));
  harness.step(5);
  EXPECT_EQ(hero->grabbedObject.lock(), v);
  EXPECT_FALSE(hero->isVisible());
}

TEST_F(Veskels, TheHerosDeathBlowsUpEveryCraftOnceAndSilencesTheJet) {
  auto v = boarded();
  auto other = build<Veskel>("veskel", 400, -200);
  harness.step(10);
  hero->die(false, false);
  harness.step();
  EXPECT_TRUE(v->exploded);
  EXPECT_TRUE(other->exploded) << "boarded or not";
  // Joined with || so that one flag still raised is enough to fail.
  EXPECT_FALSE(other->canBeGrabbed || other->blocksLazer || other->triggersExplosion);
  EXPECT_FALSE(jetPlaying());
  EXPECT_NEAR(speedOf(*v), 0, 0.01);
  // A second call on a craft that has already exploded must leave the end state below as it is.
  levelObject::call(v->explode, *v);  // once only
  harness.runFor(700);
  EXPECT_TRUE(v->halted);
  EXPECT_TRUE(v->inner->isVisible());
}

TEST_F(Veskels, ALaserBlowsUpTheBoardedCraftAndKillsTheRider) {
  auto v = boarded(-200);
  harness.step();
  // The ray starts 200 px to the left of the craft at its own height. The third argument makes it
  // a laser, whose effects on what it hits come a frame later, hence the steps before the next
  // checks.
  auto end = rayTrace::getEndPoint({v->x() - 200, v->y()}, -90, true, false);  // along +x
  EXPECT_TRUE(end.hit) << "it stops the beam";
  harness.step(2);
  EXPECT_TRUE(v->exploded);
  EXPECT_TRUE(hero->isDead);
  EXPECT_FALSE(jetPlaying());
}

TEST_F(Veskels, TeardownInFlightLeavesChannelFourSilent) {
  auto v = boarded();
  harness.step(30);
  // Without a jet running at this point, the silence checked at the end would prove nothing.
  ASSERT_TRUE(jetPlaying());
  levelObject::call(v->destroy, *v);
  harness.step();
  EXPECT_FALSE(jetPlaying());
}

TEST_F(Veskels, InAReplayTheHeldCraftFollowsTheRecordedPose) {
  auto v = boarded(-200);
  gameVars.usePlayback = true;
  // If the craft did answer, this drag would pull it towards -200 - 160 = -360, well away from the
  // recorded -260.
  controller::yDiff = 40;  // a replay has none; the craft must not answer it
  // The pose is x, y and rotation; asking it of the hero moves the craft that holds him at once,
  // before any step.
  hero->requestPos({150, -260, 95});
  EXPECT_FLOAT_EQ(v->x(), 150);
  EXPECT_FLOAT_EQ(v->y(), -260);
  EXPECT_FLOAT_EQ(v->rotation(), 95);
  harness.step(10);
  EXPECT_NEAR(v->y(), -260, 0.01);
  EXPECT_NEAR(v->rotation(), 95, 0.01);
  EXPECT_NEAR(speedOf(*v), 0, 0.01) << "its own steering stands aside";
  hero->requestPos({300, -250, 90});
  EXPECT_FLOAT_EQ(v->x(), 300);
}

// ---- with the level builder -----------------------------------------------------------------

class BuiltVeskel : public Veskels {
 protected:
  void TearDown() override {
    // The builder takes its level down first, while the records and the fixture's own state still
    // exist; the shared teardown comes last.
    if (builder) builder->destroy();
    builder.reset();
    gameVars.levelObjects.clear();
    levelData::data.clear();
    Veskels::TearDown();
  }
  LevelBuilderPtr builder;
};

TEST_F(BuiltVeskel, AResetInPlaceTakesTheBaseLineWhereTheBuilderPutsItBack) {
  ObjectRecord r;
  r.kind = "veskel";
  r.pos = {0, -150};
  LevelRecord level;
  level.id = "1";
  level.time = "10";
  level.rank = "-1";
  level.data = {r};
  // The record has to be stored before levelData::init and generate run, since the level is built
  // from it.
  gameVars.levelData[1] = level;
  levelData::init();
  builder = generateLevel::generate(1);
  builder->setGroup(groups::get().background);
  harness.runFor(40);
  // Records count from 1, so the only one in this level is number 1.
  auto v = std::static_pointer_cast<Veskel>(builder->objectAtRecord(1));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->baseHeight, -150);
  // Moving the craft away first makes the reset do real work: a base line read too early would
  // come out as -420.
  v->setPosition(500, -420);  // where a flight took it
  builder->reset(true);
  harness.runFor(40);
  EXPECT_FLOAT_EQ(v->y(), -150);
  EXPECT_EQ(v->baseHeight, -150) << "not the height it had when init ran";
}

}  // namespace
