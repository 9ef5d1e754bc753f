// runProgress: what the stage screen knows about a stage before it draws a
// thing. It reads the saved results of the shown stage and of the whole
// game, merges them with the per-user cloud store where the platform has one,
// keeps the deaths total up to date on the game network, decides whether the
// tutorial is still pending, and computes every gate of the screen: the five
// columns, the bonus run, the hardcore run and the next stage, with the
// header's three percentages.
//
// Who calls it: the stage screen ("worldView") at every build, `enter` first
// (entry steps 1 to 15) and then the gate steps at their places in the build
// (`finishBuild` runs them all, in order). Tests call the same functions.
// It draws nothing.
//
// Nothing is cached between builds: every gate comes from the saved stores
// at each call. The stored unlock flags ("unlockedWorld" + n,
// "hardcoreUnlocked" + stage) never open anything; they only record that an
// unlock was celebrated, so each celebration plays once.
//
// Deliberate choices kept as the game has always had them:
//  - a deaths achievement ("deaths" + T) is reported only while the total is
//    at most T, so 150 deaths report only deaths1000 and deaths5000;
//  - percentages are ceilings computed in double precision in the written
//    order, so 7 deaths report deaths100 at 8 % (7 / 100 * 100 is a hair
//    above 7);
//  - the tutorial check reads stage 1's best times before the cloud merge,
//    so times restored from the cloud end tutorial mode from the next build.
//
// One music track per threshold: sounds::checkForTrackUnlocks (step 2)
// already lifts the stored count to 1 + the thresholds the best times reach,
// so a pending track unlock (step 11) only makes the newest unlocked track
// current; raising the count there again would hand out two tracks for one
// threshold.
//
// Cloud merges run only where the platform has a cloud store
// (globals::Platform.iCloud and engine::storage::cloudStore() available);
// absent or non-number cloud values count as 0.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "foundation/saveStore.h"
#include "playCore/gamepad.h"

namespace runProgress {

inline constexpr int kRunsPerStage = 12;  // 1-10 in columns, 11 bonus, 12 hardcore
inline constexpr int kBonusRun = 11, kHardcoreRun = 12;
inline constexpr int kColumns = 5;
inline constexpr int kStages = 5;
inline constexpr int kHardcoreLevels = 50;
inline constexpr int kBonusPickups = 10;   // of the eleven possible pickups
inline constexpr int kHardcoreRuns = 10;   // finished runs that open hardcore
inline constexpr std::array<int, 3> kDeathThresholds = {100, 1000, 5000};

// One run of the stage as the screen shows it.
struct RunEntry {
  std::string name;
  std::string color;
  double best = 0;                  // best time in centiseconds, 0 for none
  std::optional<std::string> time;  // formatTime(best * 10); absent when none
  bool gameboy = false;             // the run's pickup was taken
};

struct Gates {
  std::array<bool, kColumns + 1> columnOpen{};  // 1..5 (index 0 unused)
  bool bonusOpen = false;
  bool hardcoreOpen = false;
  bool hardcoreNewlyOpened = false;  // opened by its rule at this build for the first time
  bool nextStageOpen = false;
  bool nextStageStoredBefore = false;  // "unlockedWorld" + (stage + 1) was stored already
  int completeCount = 0, parCount = 0, pickupCount = 0;
  int hardcoreGateCount = 0;  // completeCount plus one more for a finished hardcore run
  int completePercent = 0, parPercent = 0, pickupPercent = 0;
};

struct Progress {
  int stage = 1;
  int selectedRun = 1;
  int deathsTotal = 0;
  bool tutorialPending = false;  // no best time in stage 1 runs 1-4
  bool tutorialMode = false;
  bool trackUnlocked = false;  // a pending track unlock was consumed at this build
  std::array<RunEntry, kRunsPerStage + 1> runs{};  // 1..12 (index 0 unused)
  Gates gates;
  gamepad::GamepadPtr gamepad;  // the screen's controller navigation instance

  bool hasTime(int run) const { return run >= 1 && run <= kRunsPerStage && runs[run].best != 0; }
};

// "world" + stage + "run" + run.
std::string runKey(int stage, int run);
// A saved flag and its cloud copy, where the platform has a cloud store: a
// flag the cloud lacks is pushed (as 1); a cloud 1 the device lacks is taken
// into the store (in memory; the store's next save keeps it). Answers the
// merged flag. The stage screen merges pickups and the tutorial this way,
// the run tile its par.
bool mergeFlag(SaveStore& store, const std::string& key, const std::string& cloudKey);

// ceil(count / total * 100) in double precision, in that order.
int percent(int count, int total);

// Entry steps 1 to 15 for the stage `world`: deaths, tutorial, schemes,
// track unlock, music, best times and pickups. Sets gameVars' hardcoreMode,
// shuffleMusic, runDeaths, tutorialMode, unlockNewTrack, activeWorld and
// activeRun.
Progress enter(int world);

// Build steps, in the order the screen runs them.
void openNextStage(Progress& p);     // 16
void countPercentages(Progress& p);  // 17 (reports "world" + stage)
void openColumns(Progress& p);       // 18
void openBonus(Progress& p);         // 19
void openHardcore(Progress& p);      // 20 (stores "hardcoreUnlocked" + stage)
// 16 to 20.
void finishBuild(Progress& p);

// enter, then finishBuild.
Progress build(int world);

}  // namespace runProgress
