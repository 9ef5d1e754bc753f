/*
 * Turns the loaded gameVars records back into JSON and writes them out as files. World runs are
 * written with full key names, while levels get short keys and positions measured from the hero.
 * The save functions build the whole value in memory and hand it to saveFile, which turns a
 * refused path or a failed write into a log line and false. The code tables go out beside the
 * level data because a reader needs them to expand its short keys. The kind search reads the same
 * gameVars tables but produces log lines.
 */
#include "playCore/dataExport.h"

#include <algorithm>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "foundation/gameVars.h"
#include "playCore/dataParsing.h"
#include "playCore/objectKinds.h"

using nlohmann::json;

namespace dataExport {
namespace {

// Field name -> code, as the compact form writes them.
const std::vector<std::pair<const char*, const char*>>& fieldCodes() {
  // These are the object fields; compactObject writes the same codes as literals, so a code
  // changed here must change there too. Codes have to stay unique because saveLevelTables also
  // writes the pairs flipped.
  static const std::vector<std::pair<const char*, const char*>> codes{
      {"rotation", "r"}, {"angularVelocity", "av"}, {"pos", "p"},   {"waypoints", "wp"},
      {"wayPointSpeed", "ws"}, {"kind", "k"},       {"velocity", "v"}, {"linkedTo", "l"}};
  return codes;
}

constexpr int kTutorialFirst = 468, kTutorialLast = 472;

// Positions become offsets from the hero: with the hero at (100, 200), an object at (130, 180)
// gets "p": [30, -20]. Zero velocity, zero spin and unset optionals are left out, so a reader must
// take a missing key as that default.
json compactObject(const ObjectRecord& o, const Point& hero) {
  json c = json::object();
  if (auto code = objectKinds::codeOf(o.kind)) {
    c["k"] = std::string(*code);
  } else {
    c["k"] = o.kind;
    engine::log::print(o.kind);
  }
  c["r"] = o.rotation;
  c["p"] = json::array({o.pos.x - hero.x, o.pos.y - hero.y});
  if (o.velocity.x != 0 || o.velocity.y != 0) c["v"] = json::array({o.velocity.x, o.velocity.y});
  if (o.angularVelocity != 0) c["av"] = o.angularVelocity;
  if (o.waypoints) {
    json wp = json::array();
    for (const auto& w : *o.waypoints) {
      // Waypoints shift by the same hero offset as the position. A third element appears when the
      // waypoint has a rotation, so the length tells the two forms apart.
      json p = json::array({w.x - hero.x, w.y - hero.y});
      if (w.rotation) p.push_back(*w.rotation);
      wp.push_back(std::move(p));
    }
    c["wp"] = std::move(wp);
  }
  if (o.wayPointSpeed) c["ws"] = *o.wayPointSpeed;
  if (o.linkedTo) c["l"] = *o.linkedTo;
  return c;
}

}  // namespace

bool saveFile(const json& value, const std::string& name) {
  auto path = engine::storage::pathFor(name);
  if (!path) {
    engine::log::printf("File error: %s: not a safe file name", name.c_str());
    return false;
  }
  std::string why;
  if (!engine::storage::writeFile(*path, engine::storage::encodeJson(value), &why)) {
    engine::log::printf("File error: %s: %s", name.c_str(), why.c_str());
    return false;
  }
  engine::log::print("File saved");
  return true;
}

bool saveWorldRunData() {
  json stages = json::array();
  const auto& w = gameVars.worldRunData;
  // The map is sorted, so its last key is the highest stage. Stages 1 and 3 alone give [runs,
  // null, runs], which keeps stage s at index s - 1.
  int maxStage = w.empty() ? 0 : w.rbegin()->first;
  for (int s = 1; s <= maxStage; ++s) {
    auto it = w.find(s);
    if (it == w.end()) {
      stages.push_back(nullptr);
      continue;
    }
    json runs = json::array();
    int maxRun = it->second.empty() ? 0 : it->second.rbegin()->first;
    for (int r = 1; r <= maxRun; ++r) {
      auto rt = it->second.find(r);
      if (rt == it->second.end()) {
        runs.push_back(nullptr);
        continue;
      }
      runs.push_back({{"data", rt->second.data}, {"name", rt->second.name}, {"color", rt->second.color}});
    }
    stages.push_back(std::move(runs));
  }
  return saveFile(stages, "worldRunData.json");
}

json compactLevels() {
  std::set<int> used;
  for (const auto& [s, runs] : gameVars.worldRunData)
    for (const auto& [r, run] : runs) used.insert(run.data.begin(), run.data.end());
  for (int id = kTutorialFirst; id <= kTutorialLast; ++id) used.insert(id);

  json table = json::array();
  // The cap bounds the table's length even if a loaded id is larger. Unused ids still take a slot,
  // so level id stays at index id - 1.
  const int n = std::min(gameVars.levelData.empty() ? 0 : gameVars.levelData.rbegin()->first, dataParsing::kMaxLevelId);
  for (int id = 1; id <= n; ++id) {
    auto it = gameVars.levelData.find(id);
    if (it == gameVars.levelData.end() || !used.count(id)) {
      table.push_back(json::object());
      continue;
    }
    const LevelRecord& level = it->second;
    Point hero;
    for (const auto& o : level.data)
      if (o.kind == "player1") hero = o.pos;  // the last hero counts
    json objects = json::array();
    // Empty records are written too, because linkedTo refers to objects by their position in this
    // list.
    for (const auto& o : level.data) objects.push_back(compactObject(o, hero));
    // Here "r" is the rank, while inside an object "r" is the rotation; the code tables describe
    // the object keys.
    table.push_back({{"id", level.id}, {"t", level.time}, {"r", level.rank}, {"d", std::move(objects)}});
  }
  return table;
}

bool saveLevelTables() {
  json replace = json::object(), flipped = json::object(), kinds = json::object(), flippedKinds = json::object();
  for (const auto& [field, code] : fieldCodes()) {
    replace[field] = code;
    flipped[code] = field;
  }
  for (const auto& c : objectKinds::codes()) {
    kinds[std::string(c.kind)] = std::string(c.code);
    flippedKinds[std::string(c.code)] = std::string(c.kind);
  }
  bool ok = true;
  // &= does not short-circuit, so a failed file does not stop the ones after it.
  ok &= saveFile(replace, "replaceIndex.json");
  ok &= saveFile(flipped, "flippedData.json");
  ok &= saveFile(flippedKinds, "flippedObjectData.json");
  ok &= saveFile(kinds, "objectsReplaceIndex.json");
  ok &= saveFile(compactLevels(), "levelData.json");
  return ok;
}

void searchKind(const std::string& kind) {
  for (int s = 1; s <= 5; ++s) {
    auto st = gameVars.worldRunData.find(s);
    if (st == gameVars.worldRunData.end()) continue;
    for (int r = 1; r <= 11; ++r) {
      auto rt = st->second.find(r);
      if (rt == st->second.end()) continue;
      // Places count from 1 but the vector from 0, hence p - 1. Runs with fewer than five levels
      // end the loop early.
      for (int p = 1; p <= 5 && p <= int(rt->second.data.size()); ++p) {
        auto lt = gameVars.levelData.find(rt->second.data[p - 1]);
        if (lt == gameVars.levelData.end()) continue;
        for (const auto& o : lt->second.data)
          if (o.kind == kind) engine::log::printf("World:%d Run:%d Level:%d contains %s", s, r, p, kind.c_str());
      }
    }
  }
}

}  // namespace dataExport
