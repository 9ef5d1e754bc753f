#include "playCore/dataCheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/storage/json.h"
#include "playCore/dataParsing.h"
#include "playCore/objectKinds.h"
#if __has_include("foundation/colorSchemes.h")
#include "foundation/colorSchemes.h"
#define TUMBIT_CHECK_SCHEMES_UNIT 1
#endif

namespace dataCheck {
namespace {

std::string levelName(int id) { return "level " + std::to_string(id); }

// The parser's own log lines say which rows it dropped; the check repeats
// them as problems.
struct Captured {
  size_t from = engine::log::lines().size();
  std::vector<std::string> lines() const {
    const auto& all = engine::log::lines();
    return {all.begin() + std::min(from, all.size()), all.end()};
  }
};

void parseProblems(const char* what, const ParseReport& r, const Captured& log, std::vector<std::string>& out) {
  if (r.notAList) out.push_back(std::string(what) + ": not a JSON list");
  if (r.skippedRows || r.repairs)
    for (const auto& l : log.lines()) out.push_back(l);
}

void checkLevel(int id, const LevelRecord& level, bool played, std::vector<std::string>& out) {
  const std::string name = levelName(id);
  if (auto tooLarge = dataParsing::levelSizeProblem(level.data)) {
    out.push_back(name + ": too large: " + *tooLarge);
    return;
  }
  const int count = int(level.data.size());
  int heroes = 0, endPoints = 0, warps = 0;
  for (int i = 1; i <= count; ++i) {
    const ObjectRecord& o = level.data[i - 1];
    const std::string at = name + " object " + std::to_string(i);
    if (o.kind.empty()) continue;  // reported by the parser
    if (!objectKinds::find(o.kind)) out.push_back(at + ": unknown kind \"" + o.kind + "\"");
    if (o.kind == "player1") {
      ++heroes;
      if (played && i != 1) out.push_back(at + ": the hero is not the first object");
    }
    if (o.kind == "endPoint1") ++endPoints;
    if (o.kind == "warp") ++warps;
    // A launcher sends its missiles off 90 degrees clockwise of the hero's
    // bearing unless it stands at rotation 90, where they leave towards the hero.
    if (o.kind == "homing" && o.rotation != 90)
      out.push_back(at + ": a homing launcher stands at rotation 90, not " + helperFunctions::numberText(o.rotation));
    if (o.waypoints) {
      Point from = o.pos;
      for (size_t w = 0; w < o.waypoints->size(); ++w) {
        const Waypoint& p = (*o.waypoints)[w];
        if (p.x == from.x && p.y == from.y)
          out.push_back(at + ": waypoint " + std::to_string(w + 1) + " is a leg of zero length");
        from = {p.x, p.y};
      }
    }
    if (o.linkedTo)
      for (int p : *o.linkedTo)
        if (p < 1 || p > count)
          out.push_back(at + ": linkedTo " + std::to_string(p) + " lies outside the level");
  }
  // A lone warp has no exit: whatever it swallows stays hidden for good.
  if (warps == 1) out.push_back(name + ": one warp (a level with warps holds at least two)");
  if (!played) return;
  if (dataParsing::numberOf(std::string_view(level.time)).value_or(99) == 99) out.push_back(name + ": no par time");
  if (heroes != 1) out.push_back(name + ": " + std::to_string(heroes) + " heroes (one wanted)");
  if (endPoints != 1) out.push_back(name + ": " + std::to_string(endPoints) + " end points (one wanted)");
}

// The levels the game plays: every level a run of the world text lists, the
// filler and the tutorial.
std::set<int> playedLevels(const WorldRunData& stages) {
  std::set<int> played;
  for (const auto& [s, runs] : stages)
    for (const auto& [r, run] : runs) played.insert(run.data.begin(), run.data.end());
  played.insert(parseWorldData::kFillerLevel);
  for (int id = kTutorialFirst; id <= kTutorialLast; ++id) played.insert(id);
  return played;
}

bool isCutSceneKind(std::string_view kind) { return kind == "introSequence" || kind == "cameraTracker"; }

}  // namespace

std::vector<std::string> checkKinds(std::string_view worldText, std::string_view levelText, std::string_view familiesText) {
  std::vector<std::string> out;
  auto worldRows = engine::storage::decodeJson(worldText);
  auto levelRows = engine::storage::decodeJson(levelText);
  if (!worldRows || !levelRows) return {"kinds: the world or level text is not JSON"};
  std::map<std::string, std::string, std::less<>> familyOf;
  std::istringstream lines{std::string(familiesText)};
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string family = line.substr(tab + 1);
    while (!family.empty() && (family.back() == '\r' || family.back() == ' ')) family.pop_back();
    familyOf[line.substr(0, tab)] = family;
  }
  auto family = [&](std::string_view kind) {
    auto f = familyOf.find(kind);
    return f == familyOf.end() ? std::string(kind) : f->second;
  };
  const std::set<int> played = playedLevels(parseWorldData::parse(*worldRows));
  const std::map<int, LevelRecord> levels = dataParsing::parseLevels(*levelRows);
  std::set<std::string> seen;
  for (const auto& [id, level] : levels) {
    const bool isPlayed = played.count(id) > 0;
    for (const ObjectRecord& o : level.data) {
      if (isCutSceneKind(o.kind)) {
        if (id != kStoryLevel)
          out.push_back(levelName(id) + ": \"" + o.kind + "\" belongs to the story level only");
        continue;
      }
      if (isPlayed) seen.insert(family(o.kind));
    }
  }
  // Each family once, named with the kinds that would answer for it.
  std::map<std::string, std::vector<std::string>> missing;
  for (const auto& k : objectKinds::all()) {
    if (isCutSceneKind(k.name)) continue;
    const std::string f = family(k.name);
    if (!seen.count(f)) missing[f].push_back(std::string(k.name));
  }
  for (const auto& [f, kinds] : missing) {
    std::string names;
    for (size_t i = 0; i < kinds.size(); ++i) names += (i ? ", " : "") + kinds[i];
    out.push_back("family \"" + f + "\" (" + names + "): in no played level");
  }
  return out;
}

const std::vector<std::string>& knownSchemes() {
#ifdef TUMBIT_CHECK_SCHEMES_UNIT
  return colorSchemes::levelSchemeNames();
#else
  // The run colours the colour schemes define, kept in one place until
  // that unit is part of the build.
  static const std::vector<std::string> names{
      "redBlack01",    "redBlack02",   "redWhite01",   "redWhite02",      "yellowBlack01", "blueYellow01",
      "blueYellow02",  "flatYellowBlack", "tronBlue01", "tronBlue02",     "tronBlue03",    "blueOrange01",
      "blueOrange02",  "greenBlack01", "greenBlack02", "greenWhite01",    "pinkPurple01",  "purpleBlack01",
      "flatPinkBlack", "blue01",       "blackWhite01"};
  return names;
#endif
}

std::vector<std::string> check(std::string_view worldText, std::string_view runText, std::string_view levelText) {
  std::vector<std::string> out;
  auto decode = [&](std::string_view text, const char* what) {
    std::string why;
    auto v = engine::storage::decodeJson(text, &why);
    if (!v) out.push_back(std::string(what) + ": not JSON (" + why + ")");
    return v;
  };
  auto worldRows = decode(worldText, "world text");
  auto runRows = decode(runText, "run text");
  auto levelRows = decode(levelText, "level text");
  if (!worldRows || !runRows || !levelRows) return out;

  ParseReport wr, rr, lr;
  Captured worldLog;
  WorldRunData stages = parseWorldData::parse(*worldRows, &wr);
  parseProblems("world text", wr, worldLog, out);
  Captured runLog;
  std::vector<RunRecord> runs = dataParsing::parseRuns(*runRows, &rr);
  parseProblems("run text", rr, runLog, out);
  Captured levelLog;
  std::map<int, LevelRecord> levels = dataParsing::parseLevels(*levelRows, &lr);
  parseProblems("level text", lr, levelLog, out);

  // Ids 1..N without gaps, N reaching the last level the game names.
  const int n = levels.empty() ? 0 : levels.rbegin()->first;
  for (int id = 1; id <= n; ++id)
    if (!levels.count(id)) out.push_back(levelName(id) + ": missing (ids must run 1 to " + std::to_string(n) + ")");
  if (n < kLastBuiltInLevel)
    out.push_back("level text: the ids end at " + std::to_string(n) + ", short of " + std::to_string(kLastBuiltInLevel));

  // Stages and runs, the raw rows' level counts included.
  if (worldRows->is_array())
    for (size_t i = 0; i + 1 < worldRows->size(); ++i) {
      const auto& row = (*worldRows)[i];
      if (!row.is_object() || !row.contains("data") || !row["data"].is_string()) continue;
      auto ids = engine::storage::decodeJson(row["data"].get_ref<const std::string&>());
      if (ids && ids->is_array() && ids->size() > size_t(parseWorldData::kLevelsPerRun))
        out.push_back("world text row " + std::to_string(i + 1) + ": more than five levels");
    }
  const auto& schemes = knownSchemes();
  for (int s = 1; s <= kStages; ++s) {
    auto st = stages.find(s);
    if (st == stages.end()) {
      out.push_back("stage " + std::to_string(s) + ": missing");
      continue;
    }
    for (int r = 1; r <= kRunsPerStage; ++r) {
      const std::string where = "stage " + std::to_string(s) + " run " + std::to_string(r);
      auto rt = st->second.find(r);
      if (rt == st->second.end()) {
        out.push_back(where + ": missing");
        continue;
      }
      const WorldRun& run = rt->second;
      if (run.name.empty()) out.push_back(where + ": no name");
      if (run.color.empty())
        out.push_back(where + ": no colour scheme");
      else if (std::find(schemes.begin(), schemes.end(), run.color) == schemes.end())
        out.push_back(where + ": colour scheme \"" + run.color + "\" is not defined");
    }
    for (const auto& [r, run] : st->second)
      if (r < 1 || r > kRunsPerStage) out.push_back("stage " + std::to_string(s) + ": run " + std::to_string(r) + " is extra");
  }
  for (const auto& [s, runs] : stages)
    if (s < 1 || s > kStages) out.push_back("stage " + std::to_string(s) + " is extra");
  const std::set<int> played = playedLevels(stages);
  for (int id : played)
    if (!levels.count(id)) out.push_back(levelName(id) + ": played but not in the level text");
  for (const auto& [id, level] : levels) checkLevel(id, level, played.count(id) > 0, out);

  for (const auto& run : runs)
    if (run.data)
      for (int id : run.data->data)
        if (!levels.count(id)) out.push_back("run " + run.id + ": lists " + levelName(id) + ", which does not exist");
  return out;
}

}  // namespace dataCheck
