/*
 * Turns the saved stores, and the cloud copies where there are any, into one Progress value for
 * the stage screen. enter merges and loads the results and sets the shared gameVars; the gate
 * steps then read that Progress and fill p.gates. The order matters: openNextStage reads the
 * activeWorld that enter sets, while openBonus and openHardcore read counts made by
 * countPercentages. The merge helpers write to the stores and the cloud as they go, so even a
 * plain build has lasting effects.
 */
#include "frontEnd/runProgress.h"

#include <cmath>

#include "engine/storage/cloud.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/settingsLink.h"
#include "foundation/sounds.h"

namespace runProgress {
namespace {

using nlohmann::json;

// cloudNumber and cloudSet do not check this themselves, so every caller asks it first.
bool onCloud() { return globals::Platform.iCloud && engine::storage::cloudStore().isAvailable(); }

// Absent or non-number cloud values count as 0.
double cloudNumber(const std::string& key) {
  auto v = engine::storage::cloudStore().get(key);
  return v && v->is_number() ? v->get<double>() : 0;
}

void cloudSet(const std::string& key, double value) { engine::storage::cloudStore().set(key, value); }

// A stored flag: true, or a number other than 0.
bool isSet(const SaveStore& store, const std::string& key) {
  // A value of another type, such as a string, reads as not set.
  const json* v = store.find(key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  return false;
}

}  // namespace

// The two directions differ: a set local flag is pushed only over a cloud 0, and only a cloud
// value of exactly 1 is taken. A cloud 2 therefore changes nothing on either side.
bool mergeFlag(SaveStore& store, const std::string& key, const std::string& cloudKey) {
  bool local = isSet(store, key);
  if (!onCloud()) return local;
  double cloud = cloudNumber(cloudKey);
  if (local && cloud == 0) cloudSet(cloudKey, 1);
  if (!local && cloud == 1) {
    store.set(key, true);
    local = true;
  }
  return local;
}

namespace {

// The larger death count wins in both directions.
double mergeDeaths(const std::string& key, double local) {
  // With 7 here and 12 in the cloud, 12 goes into the store; with 12 here and 7 there, 12 is
  // pushed. Equal counts write nothing. Saving is left to updateDeathsTotal.
  if (!onCloud()) return local;
  const std::string cloudKey = "d" + key;
  double cloud = cloudNumber(cloudKey);
  if (cloud > local) {
    playerData.deaths.set(key, cloud);
    return cloud;
  }
  if (local > cloud) cloudSet(cloudKey, local);
  return local;
}

// The smaller non-zero time wins in both directions; a zero never wins.
double mergeBest(const std::string& key, double local) {
  // The cloud key is the run key without a prefix, unlike deaths and flags. With no local time and
  // a cloud 4210, 4210 is taken; with 3900 here and 4210 there, 3900 is pushed. enter saves the
  // store afterwards.
  if (!onCloud()) return local;
  double cloud = cloudNumber(key);
  if (cloud != 0 && (local == 0 || cloud < local)) {
    playerData.scores.set(key, cloud);
    return cloud;
  }
  if (local != 0 && (cloud == 0 || local < cloud)) cloudSet(key, local);
  return local;
}

int settingsInt(const std::string& key, int fallback) {
  return static_cast<int>(playerData.settings.number(key, fallback));
}

std::string stageKey(const char* prefix, int stage) { return prefix + std::to_string(stage); }

// Step 6.
int updateDeathsTotal() {
  // Rebuilt from the run entries at each call, never added to the old total, so repeated builds
  // cannot count a death twice. Runs 1 to 11 of all stages take part; run 12 does not.
  double sum = 0;
  for (int stage = 1; stage <= kStages; ++stage)
    for (int run = 1; run <= kBonusRun; ++run) {
      const std::string key = runKey(stage, run);
      sum += mergeDeaths(key, playerData.deaths.number(key, 0));
    }
  playerData.deaths.set("total", sum);
  playerData.deaths.save();
  gc::submitScore("totalDeaths", sum);
  // The bound is inclusive: a total of exactly 100 still reports deaths100 at 100, and 101 no
  // longer reports it.
  for (int t : kDeathThresholds)
    if (sum <= t) gc::unlock("deaths" + std::to_string(t), std::ceil(sum / t * 100));
  if (globals::gameSettings.analyticsOn)
    pellwick_analytics::logEvent("LogDeaths", {{"totalDeaths", sum}}, sum);
  return static_cast<int>(sum);
}

// Step 11: the count was lifted at step 2 already; the newest track becomes
// the current one.
void consumeTrackUnlock(Progress& p) {
  // Either the session flag or the stored one is enough, and both are cleared below so that one
  // unlock is consumed once.
  bool pending = gameVars.unlockNewTrack || isSet(playerData.settings, "unlockNewTrack");
  if (!pending) return;
  settingsLink::set("currentTrack", sounds::unlockedTracks());
  sounds::getTrackInfo();
  gameVars.unlockNewTrack = false;
  playerData.settings.remove("unlockNewTrack");
  playerData.settings.save();
  p.trackUnlocked = true;
}

}  // namespace

std::string runKey(int stage, int run) { return "world" + std::to_string(stage) + "run" + std::to_string(run); }

// Rounds up, so 7 of 12 gives 59 and any count above 0 shows at least 1. total must not be 0.
int percent(int count, int total) {
  double share = static_cast<double>(count) / total;
  return static_cast<int>(std::ceil(share * 100));
}

Progress enter(int world) {
  Progress p;
  // 1 and 4: the cloud store is reached through cloudStore() at each merge.
  sounds::checkForTrackUnlocks();  // 2
  gameVars.hardcoreMode = false;   // 3
  gameVars.shuffleMusic = playerData.settings.getBool("shuffleMusic").value_or(true);
  gameVars.deaths = 0;
  // Must come before updateDeathsTotal, which makes the first merge.
  if (onCloud()) engine::storage::cloudStore().synchronize();  // 4
  gamepad::resetButtonMaps();                                  // 5
  p.gamepad = gamepad::create();
  p.deathsTotal = updateDeathsTotal();  // 6
  // 7: a developer's test run shows its own stage.
  p.stage = globals::gameSettings.testRun ? globals::gameSettings.testRun->stage : world;
  p.selectedRun = settingsInt("selectedRun", 1);  // 8
  // selectedRun comes from the settings; a value outside 1 to 12 falls back to run 1, so that a
  // tile can match it.
  if (p.selectedRun < 1 || p.selectedRun > kRunsPerStage) p.selectedRun = 1;

  // 9: always stage 1, whichever stage is shown, and before the time merges.
  p.tutorialPending = true;
  for (int run = 1; run <= 4; ++run)
    if (playerData.getScore(runKey(1, run)) != 0) p.tutorialPending = false;
  // Merged even when the tutorial is not pending, so the flag still passes between device and
  // cloud.
  bool tutorialDone = mergeFlag(playerData.settings, "completedTutorial", "completedTutorial");
  p.tutorialMode = p.tutorialPending && !tutorialDone;
  gameVars.tutorialMode = p.tutorialMode;

  colorSchemes::setSchemeUI(stageKey("stage0", p.stage));  // 10
  consumeTrackUnlock(p);                                    // 11
  gameVars.activeWorld = p.stage;                           // 12
  gameVars.activeRun = p.selectedRun;
  sounds::startMenuMusic();  // 13

  // 14: best times.
  auto stageRuns = gameVars.worldRunData.find(p.stage);
  std::string selectedColor;
  for (int run = 1; run <= kRunsPerStage; ++run) {
    RunEntry& e = p.runs[run];
    // A stage or run without an entry keeps an empty name and colour, but its time is still
    // loaded.
    if (stageRuns != gameVars.worldRunData.end()) {
      auto r = stageRuns->second.find(run);
      if (r != stageRuns->second.end()) {
        e.name = r->second.name;
        e.color = r->second.color;
      }
    }
    const std::string key = runKey(p.stage, run);
    e.best = mergeBest(key, playerData.getScore(key));
    // The factor turns hundredths into thousandths: a best of 4210 is formatted as 42100.
    if (e.best != 0) e.time = helperFunctions::formatTime(e.best * 10);
    if (run == p.selectedRun) selectedColor = e.color;
  }
  // One save after the loop keeps every time the merges took from the cloud.
  playerData.scores.save();
  colorSchemes::setScheme(selectedColor);

  // 15: pickups.
  for (int run = 1; run <= kRunsPerStage; ++run) {
    const std::string key = runKey(p.stage, run);
    p.runs[run].gameboy = mergeFlag(playerData.gameboys, key, "gb" + key);
  }
  return p;
}

void openNextStage(Progress& p) {
  Gates& g = p.gates;
  bool byRule = p.hasTime(9) || p.hasTime(10);
  g.nextStageOpen = (byRule || globals::gameSettings.allRunsUnlocked) && gameVars.activeWorld != kStages;
  const std::string key = stageKey("unlockedWorld", p.stage + 1);
  // Read before the flag is written below, so the screen can tell a first opening from a repeated
  // one.
  g.nextStageStoredBefore = isSet(playerData.settings, key);
  // Only a flag that was already stored is pushed; one stored for the first time below reaches the
  // cloud at a later build.
  if (onCloud() && g.nextStageStoredBefore && cloudNumber(key) == 0) cloudSet(key, 1);
  if (g.nextStageOpen && !g.nextStageStoredBefore) {
    playerData.settings.set(key, true);
    playerData.settings.save();
  }
}

void countPercentages(Progress& p) {
  Gates& g = p.gates;
  bool hardcoreDone = settingsInt(stageKey("hardcore", p.stage), 0) == kHardcoreLevels;
  const std::string stage = std::to_string(p.stage);
  g.completeCount = 0;
  g.parCount = 0;
  g.pickupCount = 0;
  for (int run = 1; run <= kBonusRun; ++run) {
    if (p.hasTime(run)) ++g.completeCount;
    if (isSet(playerData.pars, runKey(p.stage, run))) ++g.parCount;
    // The bonus run's pickup is left out, so the highest pickup count is 11: ten runs and
    // hardcore.
    if (run <= 10 && p.runs[run].gameboy) ++g.pickupCount;
  }
  if (hardcoreDone) ++g.completeCount;
  if (isSet(playerData.pars, "world" + stage + "ParHardcore")) ++g.parCount;
  if (isSet(playerData.gameboys, "world" + stage + "GameboyHardcore")) ++g.pickupCount;
  // A finished hardcore run counts once here and once more in its gate.
  g.hardcoreGateCount = g.completeCount + (hardcoreDone ? 1 : 0);
  g.completePercent = percent(g.completeCount, 12);
  g.parPercent = percent(g.parCount, 12);
  g.pickupPercent = percent(g.pickupCount, 11);
  // The mean of rounded values is rounded up again, yet 100 still needs everything: the nearest
  // miss, 100, 100 and 92, gives 98.
  double mean = static_cast<double>(g.completePercent + g.parPercent + g.pickupPercent) / 3;
  gc::unlock("world" + stage, std::ceil(mean));
}

void openColumns(Progress& p) {
  Gates& g = p.gates;
  g.columnOpen[1] = true;
  // Either run of the column before opens the next one: runs 1 and 2 open column 2, runs 7 and 8
  // open column 5.
  for (int c = 2; c <= kColumns; ++c)
    g.columnOpen[c] = globals::gameSettings.allRunsUnlocked || p.hasTime(2 * c - 3) || p.hasTime(2 * c - 2);
}

void openBonus(Progress& p) {
  // Ten of eleven are enough, so nine run pickups and the hardcore one also open it.
  p.gates.bonusOpen = globals::gameSettings.allRunsUnlocked || p.gates.pickupCount >= kBonusPickups;
}

void openHardcore(Progress& p) {
  Gates& g = p.gates;
  bool byRule = g.hardcoreGateCount >= kHardcoreRuns;
  g.hardcoreOpen = byRule || globals::gameSettings.allRunsUnlocked;
  g.hardcoreNewlyOpened = false;
  // An opening through allRunsUnlocked alone stores nothing, so the first opening by the rule is
  // still reported as new.
  if (!byRule) return;
  const std::string key = stageKey("hardcoreUnlocked", p.stage);
  g.hardcoreNewlyOpened = !isSet(playerData.settings, key);
  playerData.settings.set(key, true);
  playerData.settings.save();
}

void finishBuild(Progress& p) {
  openNextStage(p);
  countPercentages(p);
  openColumns(p);
  openBonus(p);
  openHardcore(p);
}

Progress build(int world) {
  Progress p = enter(world);
  finishBuild(p);
  return p;
}

}  // namespace runProgress
