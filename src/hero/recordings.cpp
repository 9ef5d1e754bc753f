/*
 * Keeps a map of the levels that can be replayed, in which an entry with text is built in and an
 * entry without text stands for a saved file. Lookups fill the map first if it is empty. While it
 * holds only built-in entries, data comes from their text; after that it comes from files, which
 * must pass size, JSON and event checks. Saving goes the other way for each level: the file is
 * written, then its store key is set, then its map entry.
 */
#include "hero/recordings.h"

#include <charconv>
#include <cstddef>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "foundation/gameVars.h"
#include "foundation/playerData.h"
#include "hero/recorder.h"

namespace recordings {
namespace embedded {
// assets/data/recording427.json, compiled in (tools/leveldata/embedTexts.cmake).
extern const char recording427[];
extern const std::size_t recording427Size;
}  // namespace embedded

namespace {

// Level id -> the built-in text, or nullopt for a saved file.
std::map<int, std::optional<std::string>>& pool() {
  // An empty map means not filled yet: getLevelNumbers and getData call init when they find it so.
  static std::map<int, std::optional<std::string>> p;
  return p;
}

const std::map<int, std::string>& builtIns() {
  static const std::map<int, std::string> b = {
      {kBuiltInLevel, std::string(embedded::recording427, embedded::recording427Size)}};
  return b;
}

bool storeHolds(int levelId) { return playerData.savedRecordings.has(levelId); }

bool onlyBuiltIns() {
  // One entry without text is enough to switch getData to files for every id, built-in ones
  // included.
  for (const auto& [id, text] : pool())
    if (!text) return false;
  return true;
}

void dropUnsavedBuiltIns() {
  // Entries for saved levels have no text and always stay. With only level 12 saved, the text
  // entry for 427 goes and 12 is left alone in the pool.
  std::erase_if(pool(), [](const auto& entry) { return entry.second && !storeHolds(entry.first); });
}

bool finite(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool objectIndex(const nlohmann::json& v) {
  if (!finite(v)) return false;
  double d = v.get<double>();
  // 3 and 3.0 pass; 0 and 2.5 do not. The upper limit lies below the largest 32-bit int, so an
  // accepted index fits one.
  return d >= 1 && d == std::floor(d) && d <= 1e9;
}

// Null is accepted because hitPortal logs null when there is no clock to read.
bool clockValue(const nlohmann::json& v) { return v.is_null() || finite(v); }

bool request(const nlohmann::json& r) {
  if (!r.is_object()) return false;
  auto angle = r.find("angle"), speed = r.find("speed");
  if (angle == r.end() || speed == r.end() || !finite(*angle) || !finite(*speed)) return false;
  // A missing flag passes; one that is present must be a boolean.
  for (const char* flag : {"isTap", "invalid"})
    if (auto f = r.find(flag); f != r.end() && !f->is_boolean()) return false;
  return true;
}

// Checks from up to but not including to. The caller must have checked the length first, since
// indexing a const array past its end is undefined.
bool allFinite(const nlohmann::json& e, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (!finite(e[i])) return false;
  return true;
}

// One event: its kind, its length and the type of every element.
bool event(const nlohmann::json& e) {
  if (!e.is_array() || e.empty() || !finite(e[0])) return false;
  const double k = e[0].get<double>();
  // The range is tested on the double because converting one that does not fit an int is
  // undefined. Kinds without a branch below, such as 2, pass here and are refused at the end.
  if (k != std::floor(k) || k < 0 || k > 9) return false;
  const int kind = static_cast<int>(k);
  if (kind == recorder::jump) {
    // The shortest launch is the kind, three numbers and the request. Any elements after these are
    // the object indices that Recorder::logEvent appends at landings, so there is no upper length.
    if (e.size() < 5 || !allFinite(e, 1, 4) || !request(e[4])) return false;
    for (size_t i = 5; i < e.size(); ++i)
      if (!objectIndex(e[i])) return false;
    return true;
  }
  if (kind == recorder::death) return e.size() == 5 && allFinite(e, 1, 4) && clockValue(e[4]);
  if (kind == recorder::win) return e.size() == 2 && clockValue(e[1]);
  if (kind == recorder::grab) return e.size() == 10 && allFinite(e, 1, 10) && objectIndex(e[7]);
  if (kind == recorder::position) return e.size() == 4 && allFinite(e, 1, 4);
  return false;
}

bool frameNumber(const std::string& key) {
  // A leading zero is refused so that one frame cannot appear under two names, such as "7" and
  // "07".
  if (key.empty() || key[0] == '0') return false;
  long n = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
  // The whole key must be used up, so "12a" fails although 12 parses. "-3" parses too and is
  // stopped by the lower bound.
  return ec == std::errc() && end == key.data() + key.size() && n >= 1;
}

std::optional<nlohmann::json> readChecked(const std::string& name) {
  auto path = engine::storage::pathFor(name);
  if (!path) return std::nullopt;
  std::error_code ec;
  auto status = std::filesystem::status(*path, ec);
  // A missing file is the ordinary case of a level never saved, so it returns without a log line.
  if (ec || !std::filesystem::exists(status)) return std::nullopt;
  if (!std::filesystem::is_regular_file(status)) {
    engine::log::printf("recordings: %s is not a regular file", name.c_str());
    return std::nullopt;
  }
  // Measured before reading, so an oversized file is never loaded. A failed size query ends here
  // too, with the same message.
  if (auto size = std::filesystem::file_size(*path, ec); ec || size > static_cast<uintmax_t>(kMaxFileBytes)) {
    engine::log::printf("recordings: %s is too large", name.c_str());
    return std::nullopt;
  }
  auto text = engine::storage::readFile(*path);
  if (!text) return std::nullopt;
  // This reason stands when decoding fails; isValidRecording replaces it when the JSON is readable
  // but an event or key is not.
  std::string why = "not JSON";
  auto data = engine::storage::decodeJson(*text);
  if (!data || !isValidRecording(*data, &why)) {
    engine::log::printf("recordings: %s is not a recording (%s)", name.c_str(), why.c_str());
    return std::nullopt;
  }
  return data;
}

}  // namespace

std::string fileName(int levelId) { return "recording_" + std::to_string(levelId) + ".json"; }

bool isValidRecording(const nlohmann::json& recording, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!recording.is_object()) return fail("not an object");
  // Stops at the first bad entry, so the reason names one frame only. An empty object passes.
  for (const auto& [key, value] : recording.items()) {
    if (!frameNumber(key)) return fail("frame \"" + key + "\"");
    if (!event(value)) return fail("event at frame " + key);
  }
  return true;
}

void init() {
  pool().clear();
  // Built-in entries go in first, so a saved level with the same id overwrites the text and is
  // read from its file.
  for (const auto& [id, text] : builtIns()) pool()[id] = text;
  bool found = false;
  for (int id = 1; id <= kScanLast; ++id)
    if (storeHolds(id)) {
      pool()[id] = std::nullopt;
      found = true;
    }
  if (found) dropUnsavedBuiltIns();
}

void addLevelToPool(int levelId) {
  pool()[levelId] = std::nullopt;
  dropUnsavedBuiltIns();
}

std::vector<int> getLevelNumbers() {
  if (pool().empty()) init();
  std::vector<int> ids;
  for (const auto& [id, text] : pool()) ids.push_back(id);
  return ids;
}

std::optional<nlohmann::json> getData(int levelId) {
  if (pool().empty()) init();
  // In this state an id outside the pool gives nothing, and no file is looked for.
  if (onlyBuiltIns()) {
    auto it = pool().find(levelId);
    if (it == pool().end() || !it->second) return std::nullopt;
    auto data = engine::storage::decodeJson(*it->second);
    if (!data || !isValidRecording(*data)) return std::nullopt;
    return data;
  }
  return readChecked(fileName(levelId));
}

}  // namespace recordings

namespace saveRecordings {

void save() {
  const auto& order = gameVars.levelOrder;
  for (size_t i = 0; i < order.size(); ++i) {
    const int id = order[i];
    // The list may be shorter than the level order: with five levels and three recordings, entries
    // 3 and 4 become null and are skipped below.
    const auto* recording = i < gameVars.recordings.size() ? gameVars.recordings[i].get() : nullptr;
    // Nothing to write: an older file of the level (and its key) stays.
    if (!recording || recording->is_null()) {
      engine::log::printf("recordings: level %d of the run has no recording; its file is left as it was", id);
      continue;
    }
    auto path = engine::storage::pathFor(recordings::fileName(id));
    std::string error;
    // The error text stays empty when no path was made, which is why the log line then says "bad
    // name".
    if (!path || !engine::storage::writeFile(*path, recording->dump(), &error)) {
      engine::log::printf("recordings: %s could not be written: %s", recordings::fileName(id).c_str(),
                          error.empty() ? "bad name" : error.c_str());
      continue;
    }
    // The key comes before the pool update because dropping built-in entries asks the store which
    // ids it holds.
    playerData.savedRecordings.set(id, true);
    recordings::addLevelToPool(id);
  }
  playerData.savedRecordings.save();
}

}  // namespace saveRecordings

namespace recordingData {

std::vector<nlohmann::json> recordings;

void init() { recordings.assign(10, nlohmann::json::object()); }

}  // namespace recordingData
