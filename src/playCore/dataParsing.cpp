/*
 * Turns decoded JSON into the records the game plays from, one row at a time. Levels, runs and
 * world rows each have a parser that ignores the list's last element, drops rows it cannot use
 * and, for levels, fills in smaller gaps. What was dropped or filled in is counted in a
 * ParseReport, so a caller can load what is left or refuse the text as a whole. Shared number
 * helpers decide what counts as a number, and log quotas keep a badly broken text from flooding
 * the log. Hardcore runs are derived afterwards from the finished world table.
 */
#include "playCore/dataParsing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/log_quota.h"
#include "engine/storage/json.h"
#include "foundation/helperFunctions.h"

using nlohmann::json;

namespace dataParsing {

std::optional<json> decode(std::string_view text, std::string_view what) {
  std::string why;
  auto value = engine::storage::decodeJson(text, &why);
  // The length is passed explicitly because a string_view need not end in a null character.
  if (!value) engine::log::printf("%.*s: not JSON (%s)", int(what.size()), what.data(), why.c_str());
  return value;
}

// The whole text must be one number, with blanks allowed around it: " 12.5 " gives 12.5, while
// "12px" and "" give nothing. The text is copied first because strtod needs a terminated string.
std::optional<double> numberOf(std::string_view text) {
  std::string s(text);
  const char* begin = s.c_str();
  while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
  if (!*begin) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(begin, &end);
  // No progress means no number was found; ERANGE catches values such as "1e999".
  if (end == begin || errno == ERANGE) return std::nullopt;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  // strtod also accepts "inf" and "nan", which the finite test turns away.
  if (*end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Accepts a JSON number or a string holding one; booleans, null, arrays and objects give nothing.
// Callers that must refuse strings add their own is_number() test.
std::optional<double> numberIn(const json& value) {
  if (value.is_number()) {
    double v = value.get<double>();
    if (std::isfinite(v)) return v;
    return std::nullopt;
  }
  if (value.is_string()) return numberOf(std::string_view(value.get_ref<const std::string&>()));
  return std::nullopt;
}

namespace {

// A whole number that fits an int, from a number or a text holding one.
std::optional<int> wholeNumberOf(const json& value) {
  auto v = numberIn(value);
  // The 1e9 limit lies below the largest 32-bit int, so the cast cannot overflow there. Zero and
  // negative values pass, so callers that need ids from 1 test for that themselves.
  if (!v || *v != std::floor(*v) || std::fabs(*v) > 1e9) return std::nullopt;
  return static_cast<int>(*v);
}

// Element i of an array, or null when the array is shorter.
const json& at(const json& array, size_t i) {
  // Static, so that the returned reference stays valid after the call. Thanks to this null, a
  // short row reads as if its missing tail were written as null.
  static const json null;
  return i < array.size() ? array[i] : null;
}

// A number field of an object row: absent or null reads as 0 (the text
// leaves zero velocities out); anything else that is not a number is wrong.
bool numberField(const json& v, double& out) {
  if (v.is_null()) {
    out = 0;
    return true;
  }
  if (!v.is_number()) return false;
  out = v.get<double>();
  return std::isfinite(out);
}

}  // namespace

// The slots are kind, rotation, x, y, velocity x, velocity y, angular velocity, waypoints,
// waypoint speed and links. ["player1", 0, 50, 60] is complete: the motion values become 0 and the
// optional ones stay unset. One bad slot refuses the whole object, and the reason goes to why when
// it is given.
std::optional<ObjectRecord> parseObject(const json& object, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<ObjectRecord> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (!object.is_array()) return fail("not an array");
  ObjectRecord r;
  const json& kind = at(object, 0);
  if (!kind.is_string() || kind.get_ref<const std::string&>().empty()) return fail("no kind name");
  r.kind = kind.get<std::string>();
  const json& x = at(object, 2);
  const json& y = at(object, 3);
  // Position has no default: unlike rotation or velocity, a missing x or y refuses the object.
  if (!x.is_number() || !y.is_number()) return fail("position is not two numbers");
  r.pos = {x.get<double>(), y.get<double>()};
  if (!std::isfinite(r.pos.x) || !std::isfinite(r.pos.y)) return fail("position is not finite");
  if (!numberField(at(object, 1), r.rotation)) return fail("rotation is not a number");
  if (!numberField(at(object, 4), r.velocity.x) || !numberField(at(object, 5), r.velocity.y))
    return fail("velocity is not two numbers");
  if (!numberField(at(object, 6), r.angularVelocity)) return fail("angular velocity is not a number");

  const json& wp = at(object, 7);
  if (!wp.is_null()) {
    if (!wp.is_array()) return fail("waypoints are not a list");
    std::vector<Waypoint> points;
    for (const auto& p : wp) {
      if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
        return fail("a waypoint is not [x, y(, rotation)]");
      Waypoint w{p[0].get<double>(), p[1].get<double>(), std::nullopt};
      if (!std::isfinite(w.x) || !std::isfinite(w.y)) return fail("a waypoint is not finite");
      // A null third element counts as no rotation, just like a missing one.
      if (p.size() > 2 && !p[2].is_null()) {
        if (!p[2].is_number()) return fail("a waypoint rotation is not a number");
        w.rotation = p[2].get<double>();
      }
      points.push_back(w);
    }
    // An empty route is no route: the mover would have nothing to visit.
    if (!points.empty()) r.waypoints = std::move(points);
  }
  const json& speed = at(object, 8);
  if (!speed.is_null()) {
    // Written as a negated comparison so that NaN is refused along with zero and negative speeds.
    if (!speed.is_number() || !(speed.get<double>() > 0)) return fail("waypoint speed is not a positive number");
    r.wayPointSpeed = speed.get<double>();
  }
  const json& links = at(object, 9);
  if (!links.is_null()) {
    if (!links.is_array()) return fail("linkedTo is not a list");
    std::vector<int> positions;
    for (const auto& l : links) {
      auto p = wholeNumberOf(l);
      // wholeNumberOf would accept the string "3", so the second test limits links to real JSON
      // numbers.
      if (!p || !l.is_number()) return fail("a linkedTo entry is not a whole number");
      positions.push_back(*p);
    }
    // An empty list is stored as a set but empty value, unlike an empty route, which stays unset.
    r.linkedTo = std::move(positions);
  }
  return r;
}

// Returns the first problem as text, or nothing when the level is within bounds. The object count
// is tested first because it limits the work of the sort and the neighbour scan below.
std::optional<std::string> levelSizeProblem(const ObjectList& objects) {
  if (objects.size() > kMaxObjectsPerLevel)
    return std::to_string(objects.size()) + " objects, more than " + std::to_string(kMaxObjectsPerLevel);
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].waypoints && objects[i].waypoints->size() > kMaxWaypointsPerObject)
      return "object " + std::to_string(i + 1) + " has " + std::to_string(objects[i].waypoints->size()) +
             " waypoints, more than " + std::to_string(kMaxWaypointsPerObject);
  // Records that build nothing take no spot; big shapes take every spot.
  size_t everywhere = 0;
  std::vector<std::pair<Point, size_t>> placed;  // position, 1-based record
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].kind.empty()) continue;
    if (objects[i].kind.rfind("bigShape", 0) == 0)
      ++everywhere;
    else
      placed.push_back({objects[i].pos, i + 1});
  }
  // Needs its own test, because a level made up of big shapes alone leaves placed empty and the
  // loop below would never run.
  if (everywhere > kMaxObjectsAtOneSpot)
    return std::to_string(everywhere) + " big shapes, more than " + std::to_string(kMaxObjectsAtOneSpot) +
           " bodies at one spot";
  // Sorted by x, each object looks only at those within the radius along x:
  // with the object bound this stays small even when all share one column.
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
  // from moves forward only, which works because x never decreases along the sorted list. It stops
  // at i at the latest, since an object is not left of its own window.
  for (size_t i = 0, from = 0; i < placed.size(); ++i) {
    const Point p = placed[i].first;
    while (placed[from].first.x < p.x - kSpotRadius) ++from;
    // Starts from the big shapes, and the scan then counts the object itself at distance 0. Two
    // big shapes and three objects at one point give 5 for each of the three.
    size_t near = everywhere;
    for (size_t j = from; j < placed.size() && placed[j].first.x <= p.x + kSpotRadius; ++j)
      if (std::hypot(placed[j].first.x - p.x, placed[j].first.y - p.y) <= kSpotRadius) ++near;
    if (near > kMaxObjectsAtOneSpot)
      return "object " + std::to_string(placed[i].second) + " has " + std::to_string(near) +
             " bodies within " + helperFunctions::numberText(kSpotRadius) + " px (itself and big shapes included), more than " +
             std::to_string(kMaxObjectsAtOneSpot);
  }
  return std::nullopt;
}

int levelIdBound(size_t rowCount) {
  // The highest id allowed grows with the number of rows, between a floor and kMaxLevelId, so a
  // short text cannot name a huge id and stretch tables that run from 1 to the highest id.
  // Clamping rowCount before the multiplication keeps the product from overflowing.
  const size_t span = std::max<size_t>(kIdsPerRowFloor, std::min<size_t>(rowCount, kMaxLevelId) * kIdsPerRow);
  return static_cast<int>(std::min<size_t>(kMaxLevelId, span));
}

// A row is [id, time, rank, [objects]], with the object list as the first element of the fourth
// slot. A bad id drops the row, while a bad time, rank or object is replaced and counted as a
// repair, so the level is still usable.
std::map<int, LevelRecord> parseLevels(const json& rows, ParseReport* report) {
  ParseReport local;
  // Falls back to a local report so the code below can count without testing for null.
  ParseReport& rep = report ? *report : local;
  std::map<int, LevelRecord> out;
  if (!rows.is_array()) {
    engine::log::print("Level text: not a list of levels");
    rep.notAList = true;
    return out;
  }
  // A hostile text may break every row: the first few are named, the rest counted.
  engine::log::Quota said("Level text");
  // The terminator is not counted as a row, and the empty test stops size() - 1 from wrapping
  // around.
  const int idBound = levelIdBound(rows.empty() ? 0 : rows.size() - 1);
  // The last element is the terminator, whatever it looks like.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const json& row = rows[i];
    const int rowNo = int(i) + 1;
    // Id, par time and rank come as numbers or as texts of numbers; both
    // are read alike and kept in the shortest text of the number.
    auto id = row.is_array() ? wholeNumberOf(at(row, 0)) : std::nullopt;
    if (!id || *id < 1) {
      said.printf("Level text: row %d skipped (no level id)", rowNo);
      ++rep.skippedRows;
      continue;
    }
    if (*id > idBound) {
      said.printf("Level text: row %d skipped (level id %d is above %d)", rowNo, *id, idBound);
      ++rep.skippedRows;
      continue;
    }
    // Counted as soon as the id is accepted, so repairs do not lower it. A repeated id counts
    // twice here although the map keeps one record.
    ++rep.rows;
    LevelRecord rec;
    rec.id = helperFunctions::numberText(*id);
    if (auto time = numberIn(at(row, 1))) {
      rec.time = helperFunctions::numberText(*time);
    } else {
      said.printf("Level text: level %d has no par time; 99 used", *id);
      rec.time = "99";
      ++rep.repairs;
    }
    if (auto rank = numberIn(at(row, 2))) {
      rec.rank = helperFunctions::numberText(*rank);
    } else {
      said.printf("Level text: level %d has no rank; -1 used", *id);
      rec.rank = "-1";
      ++rep.repairs;
    }
    const json& extra = at(row, 3);
    // A missing, null or empty fourth slot means a level without objects and is not counted as a
    // repair.
    if (extra.is_array() && !extra.empty()) {
      const json& objects = extra[0];
      if (objects.is_array()) {
        int pos = 0;
        for (const auto& o : objects) {
          ++pos;
          std::string why;
          auto obj = parseObject(o, &why);
          if (!obj) {
            said.printf("Level text: level %d object %d not read (%s)", *id, pos, why.c_str());
            ++rep.repairs;
            // Kept as an empty record so later positions stay where links expect them.
            rec.data.emplace_back();
            continue;
          }
          rec.data.push_back(std::move(*obj));
        }
      } else if (!objects.is_null()) {
        said.printf("Level text: level %d objects are not a list", *id);
        ++rep.repairs;
      }
    } else if (!extra.is_null() && !extra.is_array()) {
      said.printf("Level text: level %d objects are not a list", *id);
      ++rep.repairs;
    }
    if (out.count(*id)) said.printf("Level text: level %d appears twice; the later row is used", *id);
    out[*id] = std::move(rec);
  }
  return out;
}

// Returns runs ordered by the numeric value of their id, so "9" comes before "10" although the
// text order is the reverse. Runs with equal ids are all kept, in the order of the text.
std::vector<RunRecord> parseRuns(const json& rows, ParseReport* report) {
  ParseReport local;
  ParseReport& rep = report ? *report : local;
  std::vector<std::pair<double, RunRecord>> keyed;
  if (!rows.is_array()) {
    engine::log::print("Run text: not a list of runs");
    rep.notAList = true;
    return {};
  }
  // A hostile text may break every row: the first few are named, the rest counted.
  engine::log::Quota said("Run text");
  // Written as i + 1 < size() so an empty list gives no rounds, and so the terminator is left out.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const json& row = rows[i];
    const int rowNo = int(i) + 1;
    std::optional<double> key;
    if (row.is_object() && row.contains("id")) key = numberIn(row["id"]);
    if (!key) {
      said.printf("Run text: row %d skipped (no run id)", rowNo);
      ++rep.skippedRows;
      continue;
    }
    RunRecord rec;
    // A string id is kept exactly as written; its numeric value serves just for sorting.
    rec.id = row["id"].is_string() ? row["id"].get<std::string>() : helperFunctions::numberText(*key);
    // A run with missing or null content is still kept, with rec.data unset, so readers must test
    // it before use.
    if (row.contains("data") && !row["data"].is_null()) {
      const json& d = row["data"];
      if (!d.is_object()) {
        said.printf("Run text: row %d skipped (content is not an object)", rowNo);
        ++rep.skippedRows;
        continue;
      }
      RunContent content;
      if (d.contains("name") && d["name"].is_string()) content.name = d["name"].get<std::string>();
      bool bad = false;
      if (d.contains("data") && !d["data"].is_null()) {
        if (!d["data"].is_array()) bad = true;
        else
          for (const auto& l : d["data"]) {
            auto id = wholeNumberOf(l);
            // Level ids must be JSON numbers here: a list such as [4, "5"] drops the whole run
            // instead of losing one level.
            if (!id || !l.is_number()) {
              bad = true;
              break;
            }
            content.data.push_back(*id);
          }
      }
      if (bad) {
        said.printf("Run text: row %d skipped (level list is not whole numbers)", rowNo);
        ++rep.skippedRows;
        continue;
      }
      rec.data = std::move(content);
    }
    ++rep.rows;
    keyed.emplace_back(*key, std::move(rec));
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RunRecord> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

// Gathers the distinct level ids of all runs; a level used by several runs appears once, and runs
// without content add nothing.
std::set<int> levelsInRuns(const std::vector<RunRecord>& runs) {
  std::set<int> ids;
  for (const auto& r : runs)
    if (r.data)
      for (int id : r.data->data) ids.insert(id);
  return ids;
}

}  // namespace dataParsing

namespace parseWorldData {

using dataParsing::numberIn;

// Files each row under its stage ("world") and its run number ("level"). If two rows name the same
// pair, the later one replaces the earlier. A row is checked in full before anything is stored, so
// a refused row leaves no partial run behind.
WorldRunData parse(const json& rows, ParseReport* report) {
  ParseReport local;
  ParseReport& rep = report ? *report : local;
  WorldRunData stages;
  if (!rows.is_array()) {
    engine::log::print("World text: not a list of runs");
    rep.notAList = true;
    return stages;
  }
  // A hostile text may break every row: the first few are named, the rest counted.
  engine::log::Quota said("World text");
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const json& row = rows[i];
    const int rowNo = int(i) + 1;
    auto skip = [&](const char* why) {
      said.printf("World text: row %d skipped (%s)", rowNo, why);
      ++rep.skippedRows;
    };
    if (!row.is_object()) {
      skip("not an object");
      continue;
    }
    auto whole = [&](const char* key) -> std::optional<int> {
      if (!row.contains(key)) return std::nullopt;
      auto v = numberIn(row[key]);
      // Accepts 1 to 1e6, given as a number or a numeric string. The upper limit also bounds loops
      // that count from 1 to the highest stage or run.
      if (!v || *v != std::floor(*v) || *v < 1 || *v > 1e6) return std::nullopt;
      return static_cast<int>(*v);
    };
    auto world = whole("world");
    auto level = whole("level");
    if (!world || !level) {
      skip("no stage or run number");
      continue;
    }
    // `data` is a JSON text of its own (the server stored it as a string);
    // an array given directly is read the same way.
    std::optional<json> ids;
    // The string "[4, 5]" is decoded to a list here. A string that is not JSON leaves ids unset
    // and the row is skipped below.
    if (row.contains("data")) {
      if (row["data"].is_string())
        ids = engine::storage::decodeJson(row["data"].get_ref<const std::string&>());
      else if (row["data"].is_array())
        ids = row["data"];
    }
    if (!ids || !ids->is_array()) {
      skip("level list is not a list");
      continue;
    }
    // With five levels per run, [7, null, 9] becomes 7, filler, 9, filler, filler. A null after
    // the fifth place is dropped, so the levels behind it move up by one.
    std::vector<int> levels;
    bool bad = false;
    for (size_t p = 0; p < ids->size(); ++p) {
      const json& v = (*ids)[p];
      if (v.is_null()) {
        // A hole: places 1 to 5 are filled below, later holes are dropped.
        if (p < size_t(kLevelsPerRun)) levels.push_back(kFillerLevel);
        continue;
      }
      auto n = numberIn(v);
      // Zero, negative, fractional and string ids are refused, and one such entry drops the whole
      // row.
      if (!v.is_number() || !n || *n != std::floor(*n) || *n < 1 || *n > 1e9) {
        bad = true;
        break;
      }
      levels.push_back(static_cast<int>(*n));
    }
    if (bad) {
      skip("level list holds something that is not a level id");
      continue;
    }
    while (levels.size() < size_t(kLevelsPerRun)) levels.push_back(kFillerLevel);
    WorldRun run;
    run.data = std::move(levels);
    if (row.contains("name") && row["name"].is_string()) run.name = row["name"].get<std::string>();
    if (row.contains("color") && row["color"].is_string()) run.color = row["color"].get<std::string>();
    ++rep.rows;
    stages[*world][*level] = std::move(run);
  }
  return stages;
}

// Adds one extra run to each stage, in place. Call it once per parsed table: a second call would
// count the first hardcore run as an ordinary run and append another.
void appendHardcoreRuns(WorldRunData& stages) {
  engine::log::Quota said("World text");
  for (auto& [stage, runs] : stages) {
    // n is the length of the unbroken sequence from run 1: runs 1, 2 and 4 give n = 2. Slot n + 1
    // is therefore free, and nothing is overwritten.
    int n = 0;
    while (runs.count(n + 1)) ++n;
    if (n == 0) {
      said.printf("World text: stage %d has no run 1; no hardcore run", stage);
      continue;
    }
    WorldRun hardcore;
    hardcore.name = "hardcore";
    if (runs.count(1)) hardcore.color = runs[1].color;
    // Joins the levels of runs 1 to n - 1 in order, leaving out run n. With three runs of five
    // levels, run 4 gets the ten levels of runs 1 and 2; with a single run the hardcore run has no
    // levels.
    for (int r = 1; r <= n - 1; ++r)
      hardcore.data.insert(hardcore.data.end(), runs[r].data.begin(), runs[r].data.end());
    runs[n + 1] = std::move(hardcore);
  }
}

}  // namespace parseWorldData
