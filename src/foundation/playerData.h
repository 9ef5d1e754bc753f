// playerData: everything that survives a restart. Ten saved stores, the
// defaults of the settings, the settings screen's option table, and the few
// operations on best times, split times and recordings.
//
// Who calls it: start-up calls init() first of the game's units (right after
// the fixed colours), then logTime::init(). About thirty units read and write
// the stores directly:
//
//   playerData.settings.set("bgMusic", 0);
//   playerData.settings.save();
//   double best = playerData.getScore(gameVars.runKey);
//
// The stores, in the order init opens them (files "boxes/<name>.box" in the
// documents directory):
//   scores, pars, runTimes, gameboys   checked, cloud backup
//   settings                           unchecked, cloud backup
//   videos                             unchecked
//   achievements, deaths               checked, cloud backup
//   recordings, savedRecordings        unchecked
//
// Checked stores carry a keyed SHA-512 hash per entry. init() verifies the
// six in order and prints "Has <name> save data been modified?" once for each
// that has a failing entry; start-up goes on. Failing entries stay in the
// store, readable as before, but are untrusted (saveStore.h): a failing best
// time is no record to beat (the next finished run replaces it), and gc never
// resubmits it to a leaderboard or counts a failing achievement as sent.
//
// The integrity key is a build setting (CMake cache variable
// TUMBIT_INTEGRITY_KEY, 16 letters and digits) that the environment variable
// of the same name, or setIntegrityKey() (a command-line option), overrides
// at run time. Changing it makes every existing entry fail the check.
//
// Run ids are "w" + stage + "r" + run ("w2r7"); run keys are "world" + stage +
// "run" + run ("world2run7"). Times are run-clock centiseconds.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/saveStore.h"

// One row of the settings screen's option table.
struct SettingsOption {
  std::string kind;         // "levels" (0 to 3), "toggle" (0 or 1) or "triple" (shown, never stepped)
  std::string varToChange;  // the settings key
  std::string title1, title2;  // phrase keys of the two label lines
  int defaultValue = 0;
  bool assist = false;          // shown among the assist options
  bool invertedLevels = false;  // the level counts down when tapped
  bool isSpecialLanguage = false;  // set by the settings screen for its language
  // No standard row sets these three.
  bool noBack = false;   // the control's box is transparent
  bool noText = false;   // the control has no labels
  bool hqMusic = false;  // switching the toggle on asks for the music download
};

struct PlayerData {
  SaveStore scores, pars, runTimes, gameboys, settings, videos, achievements, deaths, recordings, savedRecordings;
  // The seven rows the settings screen draws, in display order (built by init).
  std::vector<SettingsOption> buttonOptions;

  // Opens and verifies the stores, writes the missing settings defaults and
  // sets the sound, music, graphics and flash switches of
  // globals::gameSettings from the settings. Calling it again re-reads every
  // store from its file (a restart, as far as saved data goes).
  void init();

  // Keeps the better of `time` and the time stored under `key`: a time
  // strictly lower than the stored one (or the first) is stored with its
  // splits (saveRun); an equal or slower time changes nothing. The scores
  // store is saved whenever a key is given. An empty key does nothing.
  void saveScore(std::string_view runId, double time, const std::vector<double>& splits, std::string_view key);
  // The time stored under key, 0 when there is none.
  double getScore(const SaveStore::Key& key) const;
  // Stores the split list under "run" + runId and saves runTimes.
  void saveRun(std::string_view runId, const std::vector<double>& splits);
  // The last stored split of the run (its total), 0 when none.
  double getRun(std::string_view runId) const;
  // time minus the stored split of level `levelIndex` (1-based) of the run:
  // negative when faster. 0 with no run id, no stored list, or no such entry.
  double isSplitFaster(std::string_view runId, int levelIndex, double time) const;
  // "recording" + n in the recordings store; saveRecording saves.
  void saveRecording(int n, nlohmann::json data);
  std::optional<nlohmann::json> getRecording(int n) const;

  // The ten stores in the order init opens them.
  std::array<SaveStore*, 10> allStores();
  static const std::array<const char*, 10>& storeNames();

  // The graphics level a fresh install starts with on this device.
  static int deviceGraphicLevel();

  // The key of the six checked stores: the run-time override when one is set
  // (setIntegrityKey, else a valid TUMBIT_INTEGRITY_KEY in the environment),
  // else the build setting.
  static std::string integrityKey();
  // A run-time override (16 letters and digits); nullopt drops it. An invalid
  // key is refused with a log line and false. Takes effect at the next init().
  static bool setIntegrityKey(std::optional<std::string> key);
  static bool isValidIntegrityKey(std::string_view key);
};

inline PlayerData playerData;
