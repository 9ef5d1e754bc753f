// The big shapes and the timed hazards with the real hero
// (tests/hero/heroFixture.h) and the real collision dispatcher: where an
// island kills and where it only shows, what rays make of it, the timed
// spike's cycle, the spikey spinner's flips, the timed spinner's turns.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/storage/files.h"
#include "hero/heroFixture.h"
#include "levelObjects/bigShapes.h"
#include "levelObjects/kinds.h"
#include "levelObjects/spikeySpinner.h"
#include "levelObjects/timedSpike.h"
#include "levelObjects/timedSpinner.h"
#include "playCore/collision.h"
#include "levelObjects/rayTrace.h"

namespace {

// Plays hazards against the real hero, stepping the harness and reading the result from the hero,
// the hazard's own fields and `deaths`. An object made by `build` or a `create` call takes no part
// until `add` has put it in the level and in `gameVars.levelObjects`. `add` does not call `init`,
// so a timed hazard stands still until the test calls that hook, and the test's clock starts
// there. A test that counts deaths calls `watchDeaths` after spawning the hero and before the
// contact it expects.
class Hazards : public HeroLevel {
 protected:
  // The base level has to exist before the dispatcher starts on it. The resource directory is set
  // here because big shapes read their kill zones from files when they are built. `hasStarted` is
  // forced on since a hero cannot die before the level has started.
  void SetUp() override {
    HeroLevel::SetUp();
    engine::storage::setResourceDirectory(TUMBIT_RESOURCE_DIR);
    gameVars.hasStarted = true;
    dispatcher = collision::create();
    dispatcher->start();
  }
  // Undoes SetUp in reverse: the dispatcher goes while the level it serves still exists, and the
  // resource directory is cleared so that later tests do not inherit it.
  void TearDown() override {
    dispatcher->destroy();
    HeroLevel::TearDown();
    engine::storage::setResourceDirectory("");
  }
  // Gives each object the next free `index`, so no two objects added by one test share a number.
  // The pointer comes back with its own type, so a test can build, add and keep it in one
  // expression.
  template <class T>
  std::shared_ptr<T> add(const std::shared_ptr<T>& o, double x, double y, double rotation = 0) {
    level->insert(o);
    o->setPosition(float(x), float(y));
    o->setRotation(float(rotation));
    o->index = nextIndex++;
    gameVars.levelObjects.push_back(o);
    return o;
  }
  // The catalogue hands back a general level object. The dynamic cast yields null if the kind is
  // not a T, which is why the first big shape test asserts the pointer before using it.
  template <class T>
  std::shared_ptr<T> build(const std::string& kind) {
    return std::dynamic_pointer_cast<T>(levelObjects::builds().at(kind)(nullptr));
  }
  // The hero's deaths, with the kind of each (fried: the laser death).
  void watchDeaths(const player::PlayerPtr& hero) {
    LevelObject& base = *hero;  // the hook the dispatcher calls
    // The old hook is copied before it is replaced; calling `base.die` from inside the new one
    // would recurse without end. The real death still runs, so `isDead` and the rest follow as in
    // play, and each call adds one entry to `deaths`, holding its fry flag.
    auto real = base.die;
    base.die = [this, real](LevelObject& self, bool drift, bool fry) {
      deaths.push_back(fry);
      if (real) real(self, drift, fry);
    };
  }
  collision::DispatcherPtr dispatcher;
  std::vector<bool> deaths;
};

// ---- big shapes -------------------------------------------------------------

TEST_F(Hazards, ABigShapeKillsWithTheLaserDeathOnlyInsideItsKillZones) {
  // Shape 2 is an octagon 300 by 200; its kill zone lies 12 px inside it.
  auto island = add(build<bigShapes::BigShape>("bigShape02"), 0, 0);
  ASSERT_TRUE(island && island->hasBody());
  EXPECT_TRUE(island->isSensor());
  EXPECT_TRUE(island->kills && island->fryPlayer && island->isBigIsland && island->blocksLazer && island->topLayer);
  EXPECT_FALSE(island->canBeGrabbed);
  EXPECT_FALSE(island->init) << "the builder only places it";

  auto hero = spawn(0, 97);  // over the drawn edge band, its body clear of the zone
  watchDeaths(hero);
  harness.step(10);
  EXPECT_TRUE(deaths.empty()) << "the drawing alone is harmless";
  // Half the height is 100, so the zone ends at y = 100 - 12 = 88. At 97 the hero's centre was in
  // the band between the two; at 60 it is well inside.
  hero->setPosition(0, 60);
  harness.step(3);
  // Three frames inside the zone must still give exactly one death, so a repeated call of the hook
  // would fail here.
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_TRUE(deaths[0]) << "the laser death";
}

TEST_F(Hazards, ABigShapeWithoutKillZonesHasNoBody) {
  // The log is emptied first, so the two lines looked for below can only come from this build.
  harness.clearLog();
  auto island = add(bigShapes::create(2, true), 0, 0);  // shape 2 has no mirrored file
  EXPECT_FALSE(island->hasBody());
  EXPECT_FALSE(island->physicsShape);
  EXPECT_TRUE(harness.logContains("bigShape02m.json\tfile not found"));
  EXPECT_TRUE(harness.logContains("bigShape02m.json: no kill zones"));
  harness.step(5);  // and it still steps its (empty) outline
}

TEST_F(Hazards, RaysStopAtTheFirstKillZoneButTheAimProbePassesOver) {
  add(build<bigShapes::BigShape>("bigShape02"), 0, 0);
  auto beyond = platform(165, 0, 20, 120);  // just past the octagon's right side
  harness.step();
  // Angle -90 runs along +x.
  auto laser = rayTrace::getEndPoint({-160, 0}, -90, true, false);
  EXPECT_TRUE(laser.hit);
  EXPECT_NEAR(laser.x, -138, 0.5) << "the zone's left edge, 12 px inside the outline";
  auto probe = rayTrace::getEndPoint({-160, 0}, -90, false, true);
  EXPECT_TRUE(probe.hit);
  EXPECT_EQ(probe.object.lock(), beyond);
}

TEST_F(Hazards, APausedBigShapesOutlineStaysWhereItWas) {
  auto island = add(build<bigShapes::BigShape>("bigShape05m"), 0, 0);
  ASSERT_GT(island->outline->numChildren(), 0);
  std::vector<float> xs;
  int flips = 0;
  bool shown = island->outline->isVisible();
  for (int i = 0; i < 12; ++i) {
    harness.step();
    xs.push_back(island->outline->x());
    // The outline sits on a circle of radius 2 around its origin, whatever direction the jump
    // takes.
    EXPECT_NEAR(std::hypot(island->outline->x(), island->outline->y()), 2, 1e-4);
    flips += island->outline->isVisible() != shown;
    shown = island->outline->isVisible();
  }
  // A change every second frame gives 12 / 2 = 6 in the 12 frames, wherever in the pattern the
  // count begins.
  EXPECT_EQ(flips, 6) << "two frames shown, two hidden";
  EXPECT_GT(std::set<float>(xs.begin(), xs.end()).size(), 2u) << "it jumps about";
  levelObject::call(island->pause, *island);
  const float x = island->outline->x(), y = island->outline->y();
  const bool visible = island->outline->isVisible();
  harness.step(20);
  EXPECT_EQ(island->outline->x(), x);
  EXPECT_EQ(island->outline->y(), y);
  EXPECT_EQ(island->outline->isVisible(), visible);
}

// ---- timed spike ------------------------------------------------------------

TEST_F(Hazards, ATimedSpikeIsSafeForTwoSecondsAndDeadlyForHalfASecondEachCycle) {
  // One cycle lasts 2500 ms: harmless from 0 to 2000, deadly to 2500, harmless again to 4500. The
  // samples lie at least 20 ms from each switch, more than one frame at 60 per second, so rounding
  // to whole frames cannot change the answer.
  auto spike = add(build<timedSpike::TimedSpike>("timedSpike"), 0, 0);
  EXPECT_TRUE(spike->bottomLayer && spike->isSensor());
  levelObject::call(spike->init, *spike);
  const double start = harness.now();
  struct {
    double at;
    bool deadly;
  } samples[] = {{100, false}, {1950, false}, {2040, true}, {2480, true}, {2540, false}, {4480, false}, {4540, true}};
  for (const auto& s : samples) {
    // Waits only for what is left until the sample. Adding up fixed waits would let each one's
    // frame rounding pile up.
    harness.runFor(s.at - (harness.now() - start));
    EXPECT_EQ(spike->kills, s.deadly) << s.at << " ms";
    EXPECT_EQ(spike->canBeGrabbed, !s.deadly) << s.at << " ms";
    EXPECT_EQ(spike->spikesSprite->isVisible(), s.deadly) << s.at << " ms";
  }
}

TEST_F(Hazards, AHeroHoldingATimedSpikeDiesWhenTheSpikesComeOut) {
  auto spike = add(build<timedSpike::TimedSpike>("timedSpike"), 0, 0);
  auto hero = spawn(0, -25);
  watchDeaths(hero);
  // The spike has not been initialised yet, so it stays grabbable however long the hero takes to
  // settle on it.
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == spike; }, 120));
  levelObject::call(spike->init, *spike);  // the cycle starts as the hero stands on it
  harness.runFor(1900);
  EXPECT_TRUE(deaths.empty());
  EXPECT_EQ(hero->grabbedObject.lock(), spike);
  // 1900 + 120 = 2020 ms, just past the switch at 2000.
  harness.runFor(120);
  ASSERT_EQ(deaths.size(), 1u) << "dead at 2000 ms without touching anything new";
  EXPECT_TRUE(hero->isDead);
}

TEST_F(Hazards, ATimedSpikeResetInPlaceRunsOneCycle) {
  auto spike = add(build<timedSpike::TimedSpike>("timedSpike"), 0, 0);
  levelObject::call(spike->init, *spike);
  harness.runFor(1000);
  // The second `init` must cancel the cycle already running. If both ran, the old one would bring
  // the spikes out 2000 - 1000 = 1000 ms after the restart, and `out` would hold extra times.
  levelObject::call(spike->init, *spike);
  const double start = harness.now();
  std::vector<double> out;
  bool was = spike->kills;
  while (harness.now() - start < 4900) {
    harness.step();
    // Records only the change from harmless to deadly, so one spell of half a second counts once.
    // Within 4900 ms that happens at 2000 and 4500; the second time gets a wider tolerance because
    // more timers, each ending on a frame, lead up to it.
    if (spike->kills && !was) out.push_back(harness.now() - start);
    was = spike->kills;
  }
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NEAR(out[0], 2000, 20);
  EXPECT_NEAR(out[1], 4500, 40);
}

// The death-moment picture's still frame: the spike in its spikes-out state.
TEST_F(Hazards, ATimedSpikesStillFrameIsItsSpikesOutState) {
  auto spike = add(build<timedSpike::TimedSpike>("timedSpike"), 0, 0);
  levelObject::call(spike->init, *spike);
  harness.runFor(500);
  levelObject::call(spike->pause, *spike);
  // Stopped at 500 ms, in the harmless part, and no frame is stepped afterwards: the state checked
  // below comes from `runOneFrame` itself and not from the cycle.
  levelObject::call(spike->runOneFrame, *spike);
  EXPECT_TRUE(spike->spikesOut);
  EXPECT_TRUE(spike->kills);
  EXPECT_FALSE(spike->canBeGrabbed);
  EXPECT_TRUE(spike->spikesSprite->isVisible());
}

// ---- spikey spinner ---------------------------------------------------------

const std::vector<std::string> kTop{"top", "left", "right"}, kBottom{"bottom", "left", "right"};

TEST_F(Hazards, LandingOnTheTopFaceKillsWhileTheStateIsTheFreshOne) {
  auto a = platform(0, 0);
  auto s = add(build<spikeySpinner::SpikeySpinner>("spikeySpinner"), 0, 160);
  EXPECT_TRUE(s->canBeGrabbed && s->isSensor() && s->blocksLazer && s->triggersExplosion);
  EXPECT_EQ(s->state, 1);
  // The comparison includes the order of the names. Left and right are in both lists, so only top
  // and bottom trade places in a flip.
  EXPECT_EQ(s->deathSides, kTop) << "fresh: the top kills";
  // A hero can only reach a spinner by a launch, which flips it; a second
  // request within the first delay flips it back to the fresh state.
  auto hero = spawnOn(a, true);
  ASSERT_TRUE(hero->jump(request(90)));
  // The launch took the state from 1 to -1, and this call takes it back to 1 before any frame has
  // passed. The hero, flying down from the platform, therefore meets a deadly top.
  levelObject::call(s->onPlayerJump, *s, false);
  EXPECT_EQ(s->deathSides, kTop);
  ASSERT_TRUE(harness.stepUntil([&] { return hero->isDead; }, 60));
  EXPECT_EQ(s->landedSide, "top");
  harness.runFor(300);
  EXPECT_FLOAT_EQ(s->layers[1]->yScale(), 1) << "the spikes show on top";
}

TEST_F(Hazards, OneLaunchFlipsEverySpikeySpinnerAndTheTopIsThenSafe) {
  auto a = platform(0, 0);
  auto target = add(build<spikeySpinner::SpikeySpinner>("spikeySpinner"), 0, 160);
  auto far1 = add(build<spikeySpinner::SpikeySpinner>("spikeySpinner"), 600, -300);
  auto far2 = add(build<spikeySpinner::SpikeySpinner>("spikeySpinner"), -600, 300, 45);
  auto hero = spawnOn(a, true);  // under the platform, facing down
  ASSERT_TRUE(hero->jump(request(90)));
  // Checked before the next step: `state` and `deathSides` change inside the jump call, while the
  // drawn layers follow later. That is why `yScale` is read only after a further 300 ms.
  for (auto& s : {target, far1, far2}) {
    EXPECT_EQ(s->state, -1);
    EXPECT_EQ(s->deathSides, kBottom) << "at once, untouched ones too";
  }
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == target; }, 60));
  EXPECT_EQ(target->landedSide, "top");
  harness.runFor(300);
  EXPECT_FALSE(hero->isDead);
  EXPECT_FLOAT_EQ(target->layers[1]->yScale(), -1) << "the spikes show below";
}

TEST_F(Hazards, ASecondRequestWhileTheSwingWaitsIsIgnored) {
  auto s = add(build<spikeySpinner::SpikeySpinner>("spikeySpinner"), 0, 0);
  levelObject::call(s->onPlayerJump, *s, false);
  // After 120 ms the first delay is over and the swing is waiting, so the next request has no
  // effect and the state stays at -1. The following test sends its second request within three
  // frames, about 50 ms, and there it does flip back.
  harness.runFor(120);
  levelObject::call(s->onPlayerJump, *s, false);
  EXPECT_EQ(s->state, -1);
  harness.runFor(400);
  EXPECT_EQ(s->deathSides, kBottom);
  EXPECT_FLOAT_EQ(s->layers[1]->yScale(), -1);
  EXPECT_FALSE(s->flipPending());
}

TEST_F(Hazards, AfterAQuickPairOfRequestsTheSpikesShowOnTheDeadlyFace) {
  auto s = add(build<spikeySpinner::SpikeySpinner>("spikeySpinner"), 0, 0);
  // The delays are drawn at random: many pairs, so both orders of the two
  // swings' ends come up.
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE("pair " + std::to_string(i));
    levelObject::call(s->onPlayerJump, *s, false);
    harness.step(1 + i % 3);
    levelObject::call(s->onPlayerJump, *s, false);
    EXPECT_EQ(s->state, 1) << "flipped back within the first delay";
    harness.runFor(400);
    EXPECT_EQ(s->deathSides, kTop);
    // `yScale` has to match `state` once both swings have ended: 1 draws the spikes on top, -1
    // below. If the earlier swing could finish last and win, the picture would show the wrong
    // face.
    EXPECT_FLOAT_EQ(s->layers[1]->yScale(), float(s->state));
    // And one more request, so the next pair starts from the other face.
    levelObject::call(s->onPlayerJump, *s, false);
    harness.runFor(400);
    EXPECT_EQ(s->state, -1);
    EXPECT_FLOAT_EQ(s->layers[1]->yScale(), -1);
    // Brings the state from -1 back to 1 and lets that swing end, so every round begins at 1 and
    // the check after its pair holds.
    levelObject::call(s->onPlayerJump, *s, false);
    harness.runFor(400);
  }
}

TEST_F(Hazards, ASpikeySpinnerJigglesOnlyInPlay) {
  auto s = add(build<spikeySpinner::SpikeySpinner>("spikeySpinner"), 0, 0);
  gameVars.gamemode = "editor";
  levelObject::call(s->init, *s);
  harness.step(30);
  EXPECT_EQ(s->inner->x(), 0);
  EXPECT_EQ(s->inner->y(), 0);
  EXPECT_EQ(s->inner->rotation(), 0);
  // The mode changes without a new `init`, so the spinner has to look at it while running.
  gameVars.gamemode = "play";
  bool moved = false;
  for (int i = 0; i < 30; ++i) {
    harness.step();
    EXPECT_LE(std::abs(s->inner->x()), 1);
    EXPECT_LE(std::abs(s->inner->rotation()), 2);
    // A single frame may happen to draw zero for both offsets, so movement in one of the 30 frames
    // is enough.
    moved = moved || s->inner->x() != 0 || s->inner->y() != 0;
  }
  EXPECT_TRUE(moved);
  EXPECT_FALSE(s->jiggling) << "a hero on it stays still";
}

// ---- timed spinner ----------------------------------------------------------

TEST_F(Hazards, ATimedSpinnerTurnsAQuarterEveryOneAndAHalfSeconds) {
  auto s = add(timedSpinner::create(true), 0, 0, 30);
  EXPECT_TRUE(s->kills && s->blocksLazer && s->triggersExplosion);
  EXPECT_FALSE(s->canBeGrabbed || s->isSensor());
  levelObject::call(s->init, *s);
  const double start = harness.now();
  // The first turn falls between 1200 and 1450 ms and the next between 2700 and 2950, 1500 ms
  // apart. With `true` each takes off 90 degrees: 30, -60, -150. With `false`, below, the turn
  // adds 90.
  for (auto [at, angle] : {std::pair{1200.0, 30.0}, {1450, -60}, {2700, -60}, {2950, -150}}) {
    harness.runFor(at - (harness.now() - start));
    EXPECT_NEAR(s->rotation(), angle, 0.01) << at << " ms";
  }
  auto other = add(timedSpinner::create(false), 200, 0);
  levelObject::call(other->init, *other);
  harness.runFor(1500);
  EXPECT_NEAR(other->rotation(), 90, 0.01);
}

TEST_F(Hazards, InTheEditorATimedSpinnerStaysStill) {
  gameVars.gamemode = "editor";
  auto s = add(timedSpinner::create(true), 0, 0, 30);
  levelObject::call(s->init, *s);
  // Long enough for two turns in play. `looper` still being 0 shows that no repeating timer was
  // set up.
  harness.runFor(3000);
  EXPECT_NEAR(s->rotation(), 30, 0.01);
  EXPECT_EQ(s->looper, 0);
}

}  // namespace
