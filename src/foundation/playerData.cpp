/*
 * Loads the saved stores, fills in missing settings and copies some of them into the global
 * switches, then keeps best times, splits and recordings. The steps of init depend on each other:
 * the integrity key is settled before the checked stores open, verification marks the entries that
 * saveScore will not treat as records, and the option table supplies defaults before the switches
 * are read. Later changes are made to a store in memory and reach its file through save.
 */
#include "foundation/playerData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"

#ifndef TUMBIT_INTEGRITY_KEY
#error "TUMBIT_INTEGRITY_KEY comes from the build (src/foundation/CMakeLists.txt)"
#endif

namespace {

constexpr int kStages = 5;
// Settings levels run 0..3 (0 is off); the graphics level has no "off".
constexpr int kMaxLevel = 3;

std::optional<std::string> g_keyOverride;

// Whole numbers are kept as JSON integers so a stored time reads back as the
// same kind of number it was written as.
nlohmann::json numberJson(double v) {
  // Below 2 to the power 53 the cast to long long is exact and in range: 1250.0 becomes 1250,
  // while 12.5 stays a double. An infinity equals its own floor, so it is the size test that keeps
  // it from the cast; a NaN fails the first comparison.
  if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0) return static_cast<long long>(v);
  return v;
}

// Rounds before clamping, so 2.6 gives 3, 7 gives 3, and a stored 0 gives 1 when lowest is 1.
int levelFrom(const SaveStore& s, const char* key, int fallback, int lowest) {
  auto v = s.getNumber(key);
  if (!v) return fallback;
  return std::clamp(static_cast<int>(std::lround(*v)), lowest, kMaxLevel);
}

}  // namespace

bool PlayerData::isValidIntegrityKey(std::string_view key) {
  // isalnum is defined only for unsigned char values and EOF, hence the lambda's parameter type; a
  // negative plain char would be undefined behaviour.
  return key.size() == 16 && std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c); });
}

bool PlayerData::setIntegrityKey(std::optional<std::string> key) {
  if (key && !isValidIntegrityKey(*key)) {
    engine::log::print("playerData: integrity key refused: it must be 16 letters and digits");
    return false;
  }
  g_keyOverride = std::move(key);
  return true;
}

std::string PlayerData::integrityKey() {
  if (g_keyOverride) return *g_keyOverride;
  // An empty variable counts as unset and falls through without a log line.
  if (const char* env = std::getenv("TUMBIT_INTEGRITY_KEY"); env && *env) {
    if (isValidIntegrityKey(env)) return env;
    engine::log::print("playerData: TUMBIT_INTEGRITY_KEY ignored: it must be 16 letters and digits");
  }
  return TUMBIT_INTEGRITY_KEY;
}

const std::array<const char*, 10>& PlayerData::storeNames() {
  static const std::array<const char*, 10> names = {"scores", "pars",         "runTimes", "gameboys",   "settings",
                                                    "videos", "achievements", "deaths",   "recordings", "savedRecordings"};
  return names;
}

// The order has to match storeNames, so that one index means the same store in both. The pointers
// lead to this object's own fields and stay good across a repeated init, which assigns to those
// fields.
std::array<SaveStore*, 10> PlayerData::allStores() {
  return {&scores, &pars, &runTimes, &gameboys, &settings, &videos, &achievements, &deaths, &recordings, &savedRecordings};
}

int PlayerData::deviceGraphicLevel() {
  const auto& p = globals::Platform;
  if (p.android) return 2;
  if (p.iOS && p.lessThaniP5) {
    // A height of 480 pixels gives level 1; 960 gives 2 unless iPhone4 is set.
    if (globals::iPhone4 || engine::screen::current().pixelHeight < 960) return 1;
    return 2;
  }
  return 3;
}

void PlayerData::init() {
  // 1-3: open in order, with the cloud-backup flag and the integrity check
  // each store has.
  engine::storage::StoreOptions checked{.integrityKey = integrityKey(), .cloudBackup = true};
  engine::storage::StoreOptions backedUp{.integrityKey = std::nullopt, .cloudBackup = true};
  engine::storage::StoreOptions local{};
  // Each assignment replaces the whole store, so changes not yet saved are lost when init runs
  // again.
  scores = SaveStore::open("scores", checked);
  pars = SaveStore::open("pars", checked);
  runTimes = SaveStore::open("runTimes", checked);
  gameboys = SaveStore::open("gameboys", checked);
  settings = SaveStore::open("settings", backedUp);
  videos = SaveStore::open("videos", local);
  achievements = SaveStore::open("achievements", checked);
  deaths = SaveStore::open("deaths", checked);
  recordings = SaveStore::open("recordings", local);
  savedRecordings = SaveStore::open("savedRecordings", local);

  // 4: one line per store that failed, whatever the number of failing entries.
  for (SaveStore* s : {&scores, &pars, &runTimes, &gameboys, &achievements, &deaths})
    if (!s->verify().empty()) engine::log::print("Has " + s->name() + " save data been modified?");

  auto& gs = globals::gameSettings;
  // 5: start-up switches it off again right after; kept for the order's sake.
  if (settings.getBool("useHQmusic") == true) gs.hqMusic = true;

  // 6
  int graphicDefault = deviceGraphicLevel();
  // Has to be filled before the defaults below, which take a key and value from each row.
  buttonOptions = {
      {"levels", "bgMusic", "BG", "MUSIC", 3, false, false},
      {"levels", "sfx", "SOUND", "EFFECTS", 3, false, false},
      {"levels", "graphicLevel", "GRAPHIC", "EFFECTS", graphicDefault, false, false},
      {"toggle", "screenFlashes", "SCREEN", "FLASHES", 1, false, false},
      {"toggle", "invertedControls", "INVERTED", "CONTROLS", 0, false, false},
      {"levels", "gameSpeed", "GAME", "SPEED", 3, true, true},
      {"toggle", "explodingPlatforms", "EXPLODING", "PLATFORMS", 1, true, false},
  };

  // 7: only missing keys get a default; a stored 0 or false is the player's
  // choice. Nothing missing, nothing written.
  bool wrote = false;
  auto byDefault = [&](const std::string& key, nlohmann::json value) {
    if (settings.has(key)) return;
    settings.set(key, std::move(value));
    wrote = true;
  };
  if (gs.doneTutorial) byDefault("completedTutorial", true);
  byDefault("unlockedTracks", 1);
  byDefault("currentTrack", 1);
  byDefault("shuffleMusic", true);
  for (int stage = 1; stage <= kStages; ++stage) {
    byDefault("hardcore" + std::to_string(stage), 0);
    byDefault("hardcoreUnlocked" + std::to_string(stage), false);
  }
  for (const auto& row : buttonOptions) byDefault(row.varToChange, row.defaultValue);
  if (wrote) settings.save();

  // 9-11: a value of the wrong type (an edited file: settings are unchecked)
  // reads as the default rather than as off.
  gs.graphicLevel = levelFrom(settings, "graphicLevel", graphicDefault, 1);
  if (settings.getBool("cheatTracks") == true) gs.allTracksUnlocked = true;
  int music = levelFrom(settings, "bgMusic", 3, 0);
  gs.musicOn = music != 0;
  // At 0 only the switch goes off and musicLevel keeps its earlier value; sfx and audioLevel work
  // the same way.
  if (music != 0) gs.musicLevel = music;
  int sfx = levelFrom(settings, "sfx", 3, 0);
  gs.audioOn = sfx != 0;
  if (sfx != 0) gs.audioLevel = sfx;
  gs.screenFlashes = levelFrom(settings, "screenFlashes", 1, 0) != 0;

  // 12
  if (gs.debugAudioOff) gs.audioOn = false;
  // Comes after the settings are read, which would otherwise switch the music on again; the stored
  // level is untouched.
  if (gs.debugMusicOff) gs.musicOn = false;
}

void PlayerData::saveScore(std::string_view runId, double time, const std::vector<double>& splits,
                           std::string_view key) {
  if (key.empty()) return;
  // Without this test a NaN could be stored as a first time, since with nothing stored no
  // comparison is made.
  if (!std::isfinite(time)) {
    engine::log::printf("playerData: run time for %.*s is not a number; not stored", static_cast<int>(key.size()),
                        key.data());
    return;
  }
  // A stored time that failed the integrity check is not a record to beat:
  // the player's next real finish replaces it, splits and all.
  std::optional<double> stored;
  if (scores.isTrusted(key)) stored = scores.getNumber(key);
  // With 1250 stored, 1249 replaces it and 1250 does not. An empty runId still lets the time be
  // stored, though saveRun then refuses the splits.
  if (!stored || time < *stored) {
    scores.set(key, numberJson(time));
    saveRun(runId, splits);
  }
  scores.save();
}

double PlayerData::getScore(const SaveStore::Key& key) const { return scores.number(key, 0); }

void PlayerData::saveRun(std::string_view runId, const std::vector<double>& splits) {
  if (runId.empty()) {
    engine::log::print("playerData: split times without a run id; not stored");
    return;
  }
  // The new list replaces the old one whole, even if shorter; an empty list reads back as 0 in
  // getRun.
  nlohmann::json list = nlohmann::json::array();
  for (double t : splits) list.push_back(numberJson(t));
  runTimes.set("run" + std::string(runId), std::move(list));
  runTimes.save();
}

double PlayerData::getRun(std::string_view runId) const {
  if (runId.empty()) return 0;
  const auto* list = runTimes.find("run" + std::string(runId));
  if (!list || !list->is_array() || list->empty() || !list->back().is_number()) return 0;
  return list->back().get<double>();
}

double PlayerData::isSplitFaster(std::string_view runId, int levelIndex, double time) const {
  if (runId.empty()) return 0;
  const auto* list = runTimes.find("run" + std::string(runId));
  // The lower bound is tested before the cast, where a negative index would turn into a huge
  // size_t. With splits 400 and 950, level 2 at 900 gives -50; a 0 can also mean an exact tie.
  if (!list || !list->is_array() || levelIndex < 1 || static_cast<size_t>(levelIndex) > list->size()) return 0;
  const auto& split = (*list)[static_cast<size_t>(levelIndex - 1)];
  if (!split.is_number()) return 0;
  return time - split.get<double>();
}

void PlayerData::saveRecording(int n, nlohmann::json data) {
  recordings.set("recording" + std::to_string(n), std::move(data));
  recordings.save();
}

std::optional<nlohmann::json> PlayerData::getRecording(int n) const {
  return recordings.get("recording" + std::to_string(n));
}
