// The stage screen's reading of saved progress: gates, percentages, the
// deaths total and its achievements, the tutorial check, the cloud merges
// and the one-track-per-threshold rule, over small store fixtures.
#include <functional>

#include "frontEnd/runProgress.h"
#include "frontEndFixture.h"
#include "foundation/sounds.h"

namespace {

using frontendtest::runKey;
using frontendtest::setTime;

// Each test fills playerData, calls runProgress::build for one stage, then compares the returned
// value and what the call leaves in gameVars, colorSchemes, sounds, the saved settings and the
// network recorder. build writes as well as reads: it stores unlock flags, saves the deaths total
// and merges with the cloud, so a second call can answer differently, and several tests rely on
// that order. The Gates suite takes its unlocking rules from GateCase rows, whose saved function
// prepares the store first. Runs 1 to 10 are ordinary, 11 is the bonus run and 12 the hardcore
// run.
struct GateCase {
  const char* name;
  int stage;
  std::function<void()> saved;
  bool allRuns;
  std::array<bool, 5> columns;
  bool bonus, hardcore, hardcoreNew, next;
  int complete, pickups, gateCount, completePercent;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

void times(int stage, std::initializer_list<int> runs) {
  for (int r : runs) setTime(stage, r, 1000 + r);
}
void pickups(int stage, int first, int last) {
  for (int r = first; r <= last; ++r) playerData.gameboys.set(runKey(stage, r), true);
}

class Gates : public frontendtest::FrontEndTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(Gates, FollowTheSavedResults) {
  const GateCase& c = GetParam();
  c.saved();
  globals::gameSettings.allRunsUnlocked = c.allRuns;
  auto p = runProgress::build(c.stage);
  const auto& g = p.gates;
  // columnOpen is indexed by column number from 1 and the table's array from 0, hence col - 1.
  for (int col = 1; col <= 5; ++col) EXPECT_EQ(g.columnOpen[col], c.columns[col - 1]) << "column " << col;
  EXPECT_EQ(g.bonusOpen, c.bonus);
  EXPECT_EQ(g.hardcoreOpen, c.hardcore);
  EXPECT_EQ(g.hardcoreNewlyOpened, c.hardcoreNew);
  EXPECT_EQ(g.nextStageOpen, c.next);
  EXPECT_EQ(g.completeCount, c.complete);
  EXPECT_EQ(g.pickupCount, c.pickups);
  EXPECT_EQ(g.hardcoreGateCount, c.gateCount);
  EXPECT_EQ(g.completePercent, c.completePercent);
  // In the tenRuns row the stored flag is expected as true && 10 >= 10. In switchOpensAll it is
  // true && 0 >= 10, so the gate is open but nothing may be stored.
  const std::string hardcoreKey = "hardcoreUnlocked" + std::to_string(c.stage);
  // Only the rule stores the hardcore flag, never the switch alone.
  EXPECT_EQ(playerData.settings.getBool(hardcoreKey).value_or(false), c.hardcore && c.gateCount >= 10);
  // The next stage's flag is stored whenever it is open, the switch included.
  EXPECT_EQ(playerData.settings.getBool("unlockedWorld" + std::to_string(c.stage + 1)).value_or(false), c.next);
}

const std::array<bool, 5> kAll{true, true, true, true, true};
const std::array<bool, 5> kFirst{true, false, false, false, false};

// A column holds two runs, and a finish in one opens the next: in runs1and4, run 1 opens column 2
// and run 4 opens column 3, leaving 4 and 5 shut. The percentage is out of twelve, so two finishes
// are 16.7, rounded up to 17. The last lambda turns each row's name into the test name, so names
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    RunProgress, Gates,
    ::testing::Values(
        GateCase{"freshGame", 1, [] {}, false, kFirst, false, false, false, false, 0, 0, 0, 0},
        GateCase{"runs1and4", 2, [] { times(2, {1, 4}); }, false, {true, true, true, false, false}, false, false,
                 false, false, 2, 0, 2, 17},
        GateCase{"nineRuns", 2, [] { times(2, {1, 2, 3, 4, 5, 6, 7, 8, 9}); }, false, kAll, false, false, false,
                 true, 9, 0, 9, 75},
        GateCase{"tenRuns", 2, [] { times(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); }, false, kAll, false, true, true,
                 true, 10, 0, 10, 84},
        GateCase{"nineRunsAndHardcoreDone", 3,
                 [] {
                   // Eight ordinary runs and the bonus run make nine finishes, and the stored
                   // hardcore value of 50 brings completeCount to ten, or 84 percent. The hardcore
                   // gate count comes to 11, past the ten it needs. Neither run 9 nor run 10 is
                   // finished, so the next stage stays shut despite the count.
                   times(3, {1, 2, 3, 4, 5, 6, 7, 8, 11});
                   playerData.settings.set("hardcore3", 50);
                 },
                 false, kAll, false, true, true, false, 10, 0, 11, 84},
        GateCase{"pickupsOfRuns1to10", 1, [] { pickups(1, 1, 10); }, false, kFirst, true, false, false, false, 0,
                 10, 0, 0},
        GateCase{"ninePickupsAndHardcore", 1,
                 [] {
                   // Nine ordinary pickups and the hardcore one reach the ten that open the bonus
                   // run. The row after this also sets ten flags, but one is the bonus run's own,
                   // so nine count and the gate stays closed.
                   pickups(1, 1, 9);
                   playerData.gameboys.set("world1GameboyHardcore", true);
                 },
                 false, kFirst, true, false, false, false, 0, 10, 0, 0},
        GateCase{"bonusPickupDoesNotCount", 1, [] { pickups(1, 2, 11); }, false, kFirst, false, false, false,
                 false, 0, 9, 0, 0},
        GateCase{"lastStageHasNoNext", 5, [] { times(5, {9, 10}); }, false, kFirst, false, false, false, false, 2, 0,
                 2, 17},
        GateCase{"lastStageHasNoNextWithSwitch", 5, [] { times(5, {9, 10}); }, true, kAll, true, true, false,
                 false, 2, 0, 2, 17},
        GateCase{"switchOpensAll", 1, [] {}, true, kAll, true, true, false, true, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using RunProgressTest = frontendtest::FrontEndTest;

TEST_F(RunProgressTest, FreshGameIsTutorialPendingAndReportsNothingDone) {
  auto p = runProgress::build(1);
  EXPECT_TRUE(p.tutorialPending);
  EXPECT_TRUE(p.tutorialMode);
  EXPECT_TRUE(gameVars.tutorialMode);
  EXPECT_EQ(p.gates.parPercent, 0);
  EXPECT_EQ(p.gates.pickupPercent, 0);
  EXPECT_EQ(reported("world1"), 0.0);
  for (int run = 1; run <= 12; ++run) EXPECT_FALSE(p.runs[run].time) << run;
  EXPECT_EQ(gameVars.activeWorld, 1);
  EXPECT_EQ(gameVars.activeRun, 1);
  EXPECT_EQ(colorSchemes::getSchemeUI(), "stage01");
  EXPECT_EQ(playerData.settings.getText("schemeUI"), "stage01");
  EXPECT_EQ(colorSchemes::getScheme(), "redBlack01");
  EXPECT_NE(p.gamepad, nullptr);
  EXPECT_EQ(p.gamepad, gamepad::instance());

  // Finished tutorial, or a stage 1 time among runs 1-4, ends the mode.
  playerData.settings.set("completedTutorial", true);
  EXPECT_FALSE(runProgress::build(2).tutorialMode);
  // The flag has to go first, or it would hide whether the time of run 4 ends the mode by itself.
  playerData.settings.remove("completedTutorial");
  setTime(1, 4, 900);
  EXPECT_FALSE(runProgress::build(1).tutorialMode);
}

TEST_F(RunProgressTest, RunTableTakesNamesColoursTimesAndPickups) {
  // Times are stored in hundredths of a second: 1234 is 12 seconds and 34 hundredths, shown as
  // 00:12:34.
  setTime(2, 2, 1234);
  playerData.gameboys.set(runKey(2, 12), true);
  playerData.settings.set("selectedRun", 2);
  auto p = runProgress::build(2);
  EXPECT_EQ(p.selectedRun, 2);
  EXPECT_EQ(p.runs[2].name, "run 2");
  EXPECT_EQ(p.runs[12].name, "hardcore");
  EXPECT_EQ(p.runs[2].time, "00:12:34");
  EXPECT_FALSE(p.runs[1].time);
  EXPECT_TRUE(p.runs[12].gameboy);
  EXPECT_EQ(gameVars.activeRun, 2);
  // The selected run's colour is the level scheme, and is stored.
  EXPECT_EQ(colorSchemes::getScheme(), "redWhite01");
  EXPECT_EQ(playerData.settings.getText("scheme"), "redWhite01");
}

// The first build stores hardcoreUnlocked2 and the second finds it there, so the gate stays open
// but no longer counts as new.
TEST_F(RunProgressTest, HardcoreIsNewlyOpenedOnTheFirstBuildOnly) {
  times(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_TRUE(runProgress::build(2).gates.hardcoreNewlyOpened);
  auto again = runProgress::build(2);
  EXPECT_TRUE(again.gates.hardcoreOpen);
  EXPECT_FALSE(again.gates.hardcoreNewlyOpened);
}

// Run 10 alone is enough to open stage 2. build must look up unlockedWorld2 before storing it,
// otherwise the first result would already say that the flag had been there.
TEST_F(RunProgressTest, NextStageRemembersWhetherItWasStoredBefore) {
  times(1, {10});
  auto first = runProgress::build(1);
  EXPECT_TRUE(first.gates.nextStageOpen);
  EXPECT_FALSE(first.gates.nextStageStoredBefore);
  EXPECT_TRUE(runProgress::build(1).gates.nextStageStoredBefore);
}

// The tables hold each share rounded up: 1 of 12 is 8.33 and gives 9, 1 of 11 is 9.09 and gives
// 10. Exact shares must not creep upward, so 3 of 12 stays 25 and a full count stays 100.
TEST_F(RunProgressTest, PercentagesRoundUpInDoublePrecision) {
  const int of12[] = {9, 17, 25, 34, 42, 50, 59, 67, 75, 84, 92, 100};
  const int of11[] = {10, 19, 28, 37, 46, 55, 64, 73, 82, 91, 100};
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(runProgress::percent(n, 12), of12[n - 1]) << n;
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(runProgress::percent(n, 11), of11[n - 1]) << n;

  // Pars and pickups of a stage through the real counts, and the stage's
  // achievement as the mean of the three.
  times(4, {1, 2, 3});
  // These two pars and the hardcore par below make 3 of 12, the same 25 percent as the three
  // times. Pickups are out of 11, since the bonus run's does not count, so a single one gives 10.
  for (int r : {1, 2}) playerData.pars.set(runKey(4, r), true);
  playerData.pars.set("world4ParHardcore", true);
  pickups(4, 1, 1);
  auto g = runProgress::build(4).gates;
  EXPECT_EQ(g.parCount, 3);
  EXPECT_EQ(g.parPercent, 25);
  EXPECT_EQ(g.pickupPercent, 10);
  EXPECT_EQ(reported("world4"), 20.0);  // (25 + 25 + 10) / 3
}

TEST_F(RunProgressTest, DeathsTotalIsSavedSubmittedAndReportedWhileUnderEachThreshold) {
  struct Case {
    double total;
    std::optional<double> d100, d1000, d5000;
  };
  // Each expected value is the total as a percentage of the threshold, rounded up. In doubles 7 /
  // 100 * 100 lands just above 7, so the first is 8, while 7 of 1000 is 0.7 and gives 1. A total
  // equal to the threshold still reports 100; 150 is past the first threshold, so nothing may be
  // sent for it.
  const Case cases[] = {{7, 8, 1, 1}, {100, 100, 10, 2}, {150, std::nullopt, 15, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    // What the previous case reported and stored is dropped, or the 100 of the second case could
    // be mistaken for a report from the third, which expects none.
    net->clear();
    playerData.achievements.clear();
    playerData.deaths.clear();
    // Spread over stages and runs, the bonus run included.
    playerData.deaths.set(runKey(1, 1), c.total - 3);
    playerData.deaths.set(runKey(3, 11), 2);
    playerData.deaths.set(runKey(5, 7), 1);
    playerData.deaths.set(runKey(2, 12), 500);  // the hardcore run is not in the total
    auto p = runProgress::build(1);
    EXPECT_EQ(p.deathsTotal, c.total);
    EXPECT_EQ(playerData.deaths.number("total"), c.total);
    ASSERT_NE(net->last("submitScore"), nullptr);
    EXPECT_EQ(net->last("submitScore")->value, c.total);
    EXPECT_EQ(reported("deaths100"), c.d100);
    EXPECT_EQ(reported("deaths1000"), c.d1000);
    EXPECT_EQ(reported("deaths5000"), c.d5000);
  }
  // Saved: a restart reads the same total.
  playerData.init();
  EXPECT_EQ(playerData.deaths.number("total"), 150);
}

TEST_F(RunProgressTest, DeathsAreLoggedToAnalyticsWhenItIsOn) {
  auto analytics = std::make_shared<engine::platform::RecordingAnalytics>();
  engine::platform::setAnalytics(analytics);
  playerData.deaths.set(runKey(2, 3), 12);
  runProgress::build(1);
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].action, "LogDeaths");
  EXPECT_EQ(analytics->events[0].label, "totalDeaths: 12 | ");
  EXPECT_EQ(analytics->events[0].value, 12);
  globals::gameSettings.analyticsOn = false;
  runProgress::build(1);
  EXPECT_EQ(analytics->events.size(), 1u);
}

TEST_F(RunProgressTest, CloudMergesKeepTheBetterValueOnBothSides) {
  // Times sit in the cloud under the plain run key, deaths with d in front and pickups with gb.
  // Everything is laid out before the single build below, with a different run for each situation,
  // so that one merge cannot disturb another.
  auto cloud = useCloud();
  cloud->preset(runKey(2, 3), 700);   // only in the cloud
  setTime(2, 5, 500);                 // cloud is better
  cloud->preset(runKey(2, 5), 400);
  setTime(2, 6, 400);                 // device is better
  cloud->preset(runKey(2, 6), 500);
  setTime(2, 7, 300);                 // the cloud's zero never wins
  cloud->preset(runKey(2, 7), 0);
  cloud->preset(runKey(2, 8), "junk");  // not a number: 0
  setTime(2, 8, 200);
  cloud->preset("d" + runKey(4, 2), 9);  // deaths: the larger wins
  playerData.deaths.set(runKey(4, 3), 5);
  cloud->preset("gb" + runKey(2, 1), 1);
  playerData.gameboys.set(runKey(2, 2), true);

  auto p = runProgress::build(2);
  EXPECT_EQ(p.runs[3].time, "00:07:00");
  EXPECT_EQ(playerData.getScore(runKey(2, 3)), 700);
  EXPECT_TRUE(p.gates.columnOpen[3]);  // used at once for the gates
  EXPECT_EQ(playerData.getScore(runKey(2, 5)), 400);
  EXPECT_EQ(cloud->values().at(runKey(2, 6)), 400);
  EXPECT_EQ(playerData.getScore(runKey(2, 7)), 300);
  EXPECT_EQ(cloud->values().at(runKey(2, 7)), 300);
  EXPECT_EQ(cloud->values().at(runKey(2, 8)), 200);
  // The 9 comes from the cloud and the 5 from the device, for different runs of stage 4, so both
  // survive the merge and add up.
  EXPECT_EQ(p.deathsTotal, 14);
  EXPECT_EQ(playerData.deaths.number(runKey(4, 2)), 9);
  EXPECT_EQ(cloud->values().at("d" + runKey(4, 3)), 5);
  EXPECT_TRUE(p.runs[1].gameboy);
  EXPECT_EQ(cloud->values().at("gb" + runKey(2, 2)), 1);
  EXPECT_GE(cloud->syncCount(), 1);

  // A scores save kept the copied time.
  playerData.init();
  EXPECT_EQ(playerData.getScore(runKey(2, 3)), 700);
}

TEST_F(RunProgressTest, CloudTimesForTheTutorialRunsCountFromTheNextBuild) {
  auto cloud = useCloud();
  cloud->preset(runKey(1, 2), 800);
  // The first build settles the tutorial mode before the cloud's 800 counts, and the second finds
  // that time on the device. The two lines look alike but cannot be swapped or joined.
  EXPECT_TRUE(runProgress::build(1).tutorialMode);
  EXPECT_FALSE(runProgress::build(1).tutorialMode);
  // The tutorial flag itself merges like a pickup.
  playerData.settings.set("completedTutorial", true);
  runProgress::build(1);
  EXPECT_EQ(cloud->values().at("completedTutorial"), 1);
}

TEST_F(RunProgressTest, WithoutACloudNothingIsMerged) {
  auto cloud = std::make_shared<engine::storage::FakeCloudStore>();
  engine::storage::setCloudStore(cloud);  // a store, but not the cloud platform
  cloud->preset(runKey(2, 3), 700);
  // Run 3 exists only in the cloud store and run 4 only on the device, so both directions are
  // covered: nothing may be copied down and nothing written up.
  setTime(2, 4, 100);
  auto p = runProgress::build(2);
  EXPECT_FALSE(p.runs[3].time);
  EXPECT_TRUE(cloud->writes().empty());
}

TEST_F(RunProgressTest, FirstCompletionUnlocksOneTrackAndMakesItCurrent) {
  // Stage 1 run 1 finished for the first time: the end-of-run overlay set
  // both flags.
  setTime(1, 1, 2000);
  gameVars.unlockNewTrack = true;
  playerData.settings.set("unlockNewTrack", true);
  auto p = runProgress::build(1);
  EXPECT_TRUE(p.trackUnlocked);
  EXPECT_EQ(sounds::unlockedTracks(), 2);
  EXPECT_EQ(sounds::currentTrack(), 2);
  EXPECT_EQ(gameVars.trackTitle, sounds::trackTitle(2));
  // Both copies of the flag must be gone, the one in memory and the saved one, so that the build
  // after the reload grants no second track.
  EXPECT_FALSE(gameVars.unlockNewTrack);
  EXPECT_FALSE(playerData.settings.has("unlockNewTrack"));
  // Saved, and consumed once.
  playerData.init();
  EXPECT_EQ(playerData.settings.number("currentTrack"), 2);
  EXPECT_FALSE(runProgress::build(1).trackUnlocked);
  EXPECT_EQ(sounds::unlockedTracks(), 2);
}

TEST_F(RunProgressTest, EntryResetsTheRunFields) {
  // These stand for leftovers of an earlier run. build must clear the mode and the deaths count,
  // whereas shuffleMusic is not reset but taken from the saved setting.
  gameVars.hardcoreMode = true;
  gameVars.deaths = 4;
  playerData.settings.set("shuffleMusic", false);
  runProgress::build(3);
  EXPECT_FALSE(gameVars.hardcoreMode);
  EXPECT_EQ(gameVars.deaths, 0);
  EXPECT_FALSE(gameVars.shuffleMusic);
  EXPECT_EQ(gameVars.activeWorld, 3);
  EXPECT_EQ(colorSchemes::getSchemeUI(), "stage03");
}

}  // namespace
