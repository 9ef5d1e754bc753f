// Death: the run logic's hooks on their timeline, the freeze of a hazard
// death, one death per hero, the stored counts and the death snapshot.
#include "foundation/playerData.h"
#include "heroFixture.h"

namespace {

// Each call is stored with its time in milliseconds since start, so the hooks can be checked for
// both order and delay.
struct Timeline {
  std::vector<std::pair<std::string, double>> calls;
  double start = 0;
};

// The hooks keep references to t and h and read t.start only when they fire. A test can therefore
// set start after installing them, but t must outlive every hook call.
void installLogic(Timeline& t, support::Harness& h) {
  auto note = [&t, &h](const char* what) {
    return [&t, &h, what] { t.calls.emplace_back(what, h.now() - t.start); };
  };
  gameLogic.atDeath = note("atDeath");
  gameLogic.pauseObjects = note("pauseObjects");
  gameLogic.resumeObjects = note("resumeObjects");
  gameLogic.startDeath = note("startDeath");
  gameLogic.death = note("death");
  // An empty function keeps restart callable without adding it to the recorded calls.
  gameLogic.restart = [] {};
}

struct DeathCase {
  const char* name;
  bool isDrift;
  std::vector<std::string> order;
};

// The two kinds differ only in pauseObjects: a drift death skips it but still gets resumeObjects
// at 250 ms.
const DeathCase kDeaths[] = {
    {"Hazard", false, {"atDeath", "pauseObjects", "resumeObjects", "startDeath", "death"}},
    {"Drift", true, {"atDeath", "resumeObjects", "startDeath", "death"}},
};

class DeathTimeline : public HeroLevel, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathTimeline, ReportsAt0And250And1000ms) {
  const DeathCase& c = GetParam();
  auto a = platform(0, 0);
  auto hero = spawnOn(a);
  Timeline t;
  installLogic(t, harness);
  t.start = harness.now();
  hero->die(c.isDrift, false);
  // Later kills in the same attempt change nothing.
  hero->die(false, true);
  // The qualified name picks the LevelObject member rather than the Player's own die, so this kill
  // comes in by the other route.
  levelObject::call(hero->LevelObject::die, *hero, false, false);
  harness.runFor(1100);

  std::vector<std::string> order;
  for (auto& [what, at] : t.calls) {
    order.push_back(what);
    // A hook can fire only on a frame step, about 16.7 ms apart, so one due at 250 may be noted as
    // late as just under 267. The loop checks only calls that were made; a missing or repeated one
    // shows up in the order comparison.
    double due = what == "death" ? 1000 : (what == "resumeObjects" || what == "startDeath") ? 250 : 0;
    EXPECT_GE(at, due - 0.01) << what;
    EXPECT_LT(at, due + 17) << what;
  }
  EXPECT_EQ(order, c.order);
  EXPECT_TRUE(hero->isDead);
  EXPECT_TRUE(gameVars.dead);
  EXPECT_EQ(gameVars.deaths, 1);
  EXPECT_EQ(gameVars.runTries, 1);
  EXPECT_EQ(gameVars.recordings.size(), 1u);
  EXPECT_FALSE(hero->flightMonitorOn());
}

INSTANTIATE_TEST_SUITE_P(Hero, DeathTimeline, ::testing::ValuesIn(kDeaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroLevel, AHazardDeathFreezesFor250msAndStillsTheHero) {
  auto a = platform(0, 0);
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  harness.step(3);
  // The fixture starts with a blank gameLogic, so the test links the two hooks to the physics
  // world itself.
  gameLogic.pauseObjects = [] { engine::physics::pause(); };
  gameLogic.resumeObjects = [] { engine::physics::resume(); };
  const float y = hero->y();
  hero->die(false, false);
  // 200 ms falls inside the 250 ms freeze; the 100 ms run further down brings the total to 300,
  // just past it.
  harness.runFor(200);
  EXPECT_TRUE(engine::physics::isPaused());
  EXPECT_FLOAT_EQ(hero->y(), y);
  harness.runFor(100);
  EXPECT_FALSE(engine::physics::isPaused());
  EXPECT_DOUBLE_EQ(speedOf(*hero), 0);
  EXPECT_FALSE(hero->getSequence().empty());
}

TEST_F(HeroLevel, DeathIsIgnoredBeforeTheStartInAWarpAndAfterTheLevelIsWon) {
  auto a = platform(0, 0);
  // Uses spawn rather than spawnOn, which would wait out the spawn and miss the state under test.
  auto hero = spawn(0, -25);
  hero->die(false, false);
  EXPECT_FALSE(hero->isDead);  // the spawn has not completed
  harness.runFor(1100);

  hero->inWarpFunction(true);
  hero->die(false, false);
  EXPECT_FALSE(hero->isDead);
  hero->inWarpFunction(false);

  gameVars.levelWon = true;
  hero->die(false, false);
  EXPECT_FALSE(hero->isDead);
  gameVars.levelWon = false;

  // With all three conditions lifted the same call kills, which shows that the earlier refusals
  // came from them.
  hero->die(false, false);
  EXPECT_TRUE(hero->isDead);
}

TEST_F(HeroLevel, TheSnapshotNotesThePosesAndWhatTheHeroHeld) {
  gameVars.generatedLevel = 42;
  auto a = platform(0, 0);
  auto b = platform(200, 50, 60, 20, 15);
  auto hero = spawnOn(a);
  hero->die(false, true);
  ASSERT_TRUE(deathData::data);
  const auto& d = *deathData::data;
  EXPECT_EQ(d.levelNumber, 42);
  // Objects are noted in the order they joined levelObjects: platform a, platform b, then the hero
  // at index 2.
  ASSERT_EQ(d.objects.size(), 3u);
  EXPECT_DOUBLE_EQ(d.objects[1].x, 200);
  EXPECT_DOUBLE_EQ(d.objects[1].rotation, 15);
  EXPECT_FALSE(d.objects[0].sequence.has_value());
  ASSERT_TRUE(d.objects[2].sequence.has_value());
  EXPECT_EQ(*d.objects[2].sequence, "stand");  // shown at the death, before the death pose
  EXPECT_EQ(d.grabbed, true);
  EXPECT_EQ(d.deathPlatform, a->index);
  EXPECT_FALSE(d.driftDeath);
  EXPECT_TRUE(d.isLaser);
  (void)b;
}

// Fresh stores, and a level played as run `run` of stage `stage`.
void playedAs(int stage, int run) {
  playerData = PlayerData{};
  playerData.init();
  globals::gameSettings.audioOn = false;
  gameVars.activeWorld = stage;
  gameVars.activeRun = run;
}

TEST_F(HeroLevel, DeathsAreCountedPerStageAndRunAndTheHardcoreBestRises) {
  playedAs(2, 7);
  gameVars.hardcoreMode = true;
  gameVars.runCount = 7;
  // The stored best for stage 2 starts at 4. Dying in run 7 gives 6, one less than that run, which
  // beats 4 and so raises the high score flag.
  playerData.settings.set("hardcore2", 4);
  auto a = platform(0, 0);
  auto hero = spawnOn(a);
  hero->die(false, false);
  EXPECT_EQ(playerData.deaths.number("world2run7"), 1);
  EXPECT_EQ(playerData.settings.number("hardcore2"), 6);
  EXPECT_TRUE(gameVars.hardcoreHighScore);
}

// The tutorial is played under stage 1 run 1 but books no death there.
TEST_F(HeroLevel, ATutorialDeathIsNotBookedToTheRunItIsPlayedUnder) {
  playedAs(1, 1);
  gameVars.tutorialMode = true;
  // The default of 0 makes a missing entry and an untouched one compare equal.
  const double before = playerData.deaths.number("world1run1", 0);
  auto hero = spawnOn(platform(0, 0));
  hero->die(false, false);
  // Waits through the delayed steps of the death, so a late booking would be caught too.
  harness.runFor(1000);
  EXPECT_EQ(gameVars.deaths, 1) << "the attempt counts it";
  EXPECT_EQ(playerData.deaths.number("world1run1", 0), before);
  gameVars.tutorialMode = false;
}

}  // namespace
