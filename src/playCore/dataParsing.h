// Reading the three content texts (world, run and level) into typed records.
//
// The texts are JSON arrays whose last element is never data (the server
// that first produced them ended every list with a terminator row), so each
// reader drops it. Every reader here is total: a text may be malformed in
// any way and nothing throws. A row that cannot be read is skipped with one
// log line naming it; an object of a level that cannot be read keeps its
// place in the level's list as a record with an empty kind, so the 1-based
// positions that `linkedTo` names never shift onto another object.
//
// Who calls it: the loading scenes (playCore/loadingScenes.h), getRunData,
// the validator (tools/leveldata) and tests.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/levelRecords.h"

// What one reader made of a text: how many rows it read and how many it had
// to leave out. A text from the level server is used only when nothing was
// left out (see loadingScenes).
struct ParseReport {
  int rows = 0;          // data rows read (the terminator not counted)
  int skippedRows = 0;   // rows left out
  int repairs = 0;       // objects kept as empty records, missing fields defaulted
  bool notAList = false; // the text was not a JSON array at all
  bool clean() const { return !notAList && skippedRows == 0 && repairs == 0; }
};

namespace dataParsing {

// Decodes a text; nothing (and one log line "<what>: <reason>") when it is
// not JSON.
std::optional<nlohmann::json> decode(std::string_view text, std::string_view what);

// The number a text holds ("12", " 3.2", "-1"), as Lua's tonumber reads it.
std::optional<double> numberOf(std::string_view text);
// A JSON value that is a number, or a text that holds one.
std::optional<double> numberIn(const nlohmann::json& value);

// The level text: rows [id, par seconds, rank, [objects]] -> records by id.
// A later row with the same id replaces the earlier one (logged).
//
// Ids are bounded: the game keeps one entry per id from 1 to the highest, so
// a text naming level 10^9 would exhaust memory. A row whose id is above
// kMaxLevelId, or above max(kIdsPerRowFloor, kIdsPerRow x the rows of the
// text), is skipped (logged), which also makes a server text unusable.
inline constexpr int kMaxLevelId = 100000;
inline constexpr int kIdsPerRow = 10, kIdsPerRowFloor = 1000;
int levelIdBound(size_t rowCount);
std::map<int, LevelRecord> parseLevels(const nlohmann::json& rows, ParseReport* report = nullptr);
// Bounds on one level, chosen from what the authored levels hold with a wide
// margin: the densest has 57 objects, no route has more than 2 waypoints,
// and no spot holds more than 33 objects (below). Every
// two bodies that overlap at the start make a contact the first physics
// step must resolve, so a level of thousands of objects on one spot never
// finishes building. kMaxObjectsAtOneSpot bounds, for every object, the
// objects (itself included) whose centres lie within kSpotRadius of its own;
// the radius is more than any two bodies' reaches together, so a body never
// touches more than that many others at the start. A big shape's kill zones
// span most of a level: it counts at every spot. levelSizeProblem() says why
// a level is over a bound, or nothing; the builder refuses such a level
// (one log line) and the validator reports it. Each waypoint is a marker in
// the level's layer, removed one by one at teardown, so routes stay short.
inline constexpr size_t kMaxObjectsPerLevel = 200;
inline constexpr size_t kMaxWaypointsPerObject = 16;
inline constexpr size_t kMaxObjectsAtOneSpot = 48;
inline constexpr double kSpotRadius = 200;  // px; the longest body is 180 px
std::optional<std::string> levelSizeProblem(const ObjectList& objects);

// One object array of a level; nullopt when it cannot be read (with why).
std::optional<ObjectRecord> parseObject(const nlohmann::json& object, std::string* why = nullptr);

// The run text: [{id, data: {name, data: [ids]}}] -> ascending by numeric id.
std::vector<RunRecord> parseRuns(const nlohmann::json& rows, ParseReport* report = nullptr);
// Every level id of every run that has content.
std::set<int> levelsInRuns(const std::vector<RunRecord>& runs);

}  // namespace dataParsing

namespace parseWorldData {

// Rows of the world text -> stage -> run -> {data, name, color}, without the
// hardcore runs. Each run's level list is padded to five places with level
// 11 (ids past the fifth stay). A later row for the same stage and run
// replaces the earlier one's three fields.
WorldRunData parse(const nlohmann::json& rows, ParseReport* report = nullptr);

// Gives every stage one more run after its last, named "hardcore", in the
// colour of its run 1, holding the levels of all its runs but the last (the
// bonus run) in run order: a stage of 11 runs gains run 12 with 50 levels.
// "Last" is the end of the stage's runs counted from 1 without a gap.
void appendHardcoreRuns(WorldRunData& stages);

// The id that fills empty places of a run.
inline constexpr int kFillerLevel = 11;
inline constexpr int kLevelsPerRun = 5;

}  // namespace parseWorldData
