/*
 * Three public checks turn content texts into a list of problem lines, which stays empty when no
 * rule is broken. The widest one decodes three JSON texts and goes on only if they all decode. It
 * then parses them, repeats the parser's own log lines, compares stages, runs and level ids with
 * the wanted ranges, and hands each level to the per-level rules. Levels that are played also go
 * through geometric start rules, built on rough outlines of the objects. The other two checks walk
 * the played levels and compare the kinds they hold with tab-separated tables of families and
 * planned first appearances.
 */
#include "playCore/dataCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/json.h"
#include "playCore/dataParsing.h"
#include "playCore/objectKinds.h"
#if __has_include("foundation/colorSchemes.h")
#include "foundation/colorSchemes.h"
// Defined only when the scheme header is found at build time; knownSchemes picks its source of
// names by it.
#define TUMBIT_CHECK_SCHEMES_UNIT 1
#endif

namespace dataCheck {
namespace {

std::string levelName(int id) { return "level " + std::to_string(id); }

// The physical outline of a kind at build, as far as the authoring rules
// need it: a box (its sprite sizes, docs/sprites.md) or a circle, and
// whether the hero can catch it from the start. Kinds without a body that
// meets others (markers, prompts, signs, big shapes) have none.
struct Outline {
  bool circle = false;
  double w = 0, h = 0;  // box sides, or the diameter twice for a circle
  bool grabbable = false;
};

// An empty result keeps a kind out of both the touching rule and the grab rule, so a new solid
// kind must be added here before checkAuthoring notices it. Some tests match a part of the name,
// others the exact name.
std::optional<Outline> outlineOf(const std::string& k) {
  auto box = [](double w, double h, bool grab) { return Outline{false, w, h, grab}; };
  auto round = [](double r, bool grab) { return Outline{true, 2 * r, 2 * r, grab}; };
  // The name's prefix sets the width: "shortMinecart" gives 60 by 20, while "longMinecart" matches
  // neither prefix and takes the default 120 by 20. Searching backwards from position 0 can match
  // only at the very start, so "xlong" is not mistaken for a name that merely contains it.
  auto sized = [&](bool grab) -> std::optional<Outline> {
    if (k.rfind("short", 0) == 0) return box(60, 20, grab);
    if (k.rfind("xlong", 0) == 0) return box(180, 20, grab);
    return box(120, 20, grab);
  };
  if (k == "player1") return round(8, false);
  if (k.find("Platform") != std::string::npos || k.find("Pusher") != std::string::npos ||
      k.find("Minecart") != std::string::npos || k.find("Glass") != std::string::npos)
    return sized(true);
  if (k == "spinner") return box(120, 20, true);
  if (k == "spinnerShort") return box(60, 20, true);
  // This is a text comparison, which follows the numbers only while they have two digits:
  // "console04" sorts before "console05" and is 60 wide, "console10" sorts after it and is 120
  // wide.
  if (k.rfind("console", 0) == 0) return box(k < "console05" ? 60 : 120, 20, true);
  // The on/off blocks are there at the start only when they start enabled.
  if (k == "onOff" || k == "onTrigger" || k == "onTriggerHidden" || k == "onTriggerEnabledFlyThrough")
    return box(120, 20, false);
  if (k == "onTriggerEnabled") return box(120, 20, true);
  if (k == "rocket") return box(56, 24, true);
  if (k == "exploder") return box(98, 18, true);
  if (k == "exploderShort") return box(54, 18, true);
  if (k == "timedSpike") return box(24, 24, true);
  if (k == "spikeySpinner") return box(100, 16, true);
  if (k == "bubble") return box(50, 50, true);
  if (k == "warp") return round(30, false);
  if (k == "blaster") return round(10, true);
  if (k == "blasterAuto") return round(16, true);
  if (k == "drifter") return round(20, true);
  if (k == "veskel") return round(30, true);
  if (k == "spikey01") return box(24, 24, false);
  if (k == "spikey03") return box(16, 16, false);
  if (k == "spikey02" || k == "spikeyTurret" || k == "spikeySuperTurret" || k == "spikeyLaser" || k == "homing" ||
      k == "follow")
    return box(32, 32, false);
  if (k == "tube") return box(20, 20, false);
  if (k == "gameboy") return round(20, false);
  if (k == "endPoint1") return round(80, false);  // its reach: a body of its own
  return std::nullopt;
}

constexpr double kPi = 3.14159265358979323846;

struct Placed {
  Outline shape;
  double x, y, rotation;
};

// Distance from a point to a placed outline (0 inside it).
double distanceTo(const Placed& o, double px, double py) {
  const double r = o.rotation * kPi / 180;
  const double dx = px - o.x, dy = py - o.y;
  // Turns the offset back by the object's rotation, so the outline can be measured along its own
  // axes. For a 120 by 20 box at rotation 90, a point 50 further along y becomes (50, 0), which
  // lies within the half width of 60, so the distance is 0.
  const double lx = dx * std::cos(r) + dy * std::sin(r), ly = -dx * std::sin(r) + dy * std::cos(r);
  if (o.shape.circle) return std::max(0.0, std::hypot(lx, ly) - o.shape.w / 2);
  // Each axis gives only what sticks out past the half side. On an unturned 120 by 20 box the
  // offset (63, 14) leaves 3 and 4, a distance of 5 to the corner.
  const double ex = std::max(0.0, std::abs(lx) - o.shape.w / 2), ey = std::max(0.0, std::abs(ly) - o.shape.h / 2);
  return std::hypot(ex, ey);
}

// Whether two placed outlines overlap, by sampling the first one's edge and
// centre against the second (the outlines here are small and convex).
bool overlaps(const Placed& a, const Placed& b) {
  // Takes 33 samples of the first outline: 0 to 31 run round its edge and 32 is the centre. It is
  // called with the two outlines in both orders.
  auto inside = [](const Placed& o, const Placed& other) {
    const double r = o.rotation * kPi / 180;
    const double c = std::cos(r), s = std::sin(r);
    for (int i = 0; i <= 32; ++i) {
      double lx, ly;
      if (o.shape.circle) {
        const double t = i * 2 * kPi / 32;
        lx = i == 32 ? 0 : o.shape.w / 2 * std::cos(t);
        ly = i == 32 ? 0 : o.shape.w / 2 * std::sin(t);
      } else if (i == 32) {
        lx = ly = 0;
      } else {
        // Eight samples fall on each side, and t stops at 7/8 because the next side starts at the
        // corner. For a 120 by 20 box, i = 11 gives side 1 and t = 3/8, the point (60, -2.5).
        const int side = i / 8;
        const double t = (i % 8) / 8.0;
        const double hw = o.shape.w / 2, hh = o.shape.h / 2;
        // Entry n of both arrays belongs to side n, and the two must keep the same order, or the
        // samples leave the edge.
        const double xs[] = {-hw + 2 * hw * t, hw, hw - 2 * hw * t, -hw};
        const double ys[] = {-hh, -hh + 2 * hh * t, hh, hh - 2 * hh * t};
        lx = xs[side];
        ly = ys[side];
      }
      // Turns the sample into world coordinates, the reverse of the turn in distanceTo. Outlines
      // less than half a unit apart count as touching, so a gap that small is reported too.
      if (distanceTo(other, o.x + lx * c - ly * s, o.y + lx * s + ly * c) < 0.5) return true;
    }
    return false;
  };
  // One direction is not enough. A 16 by 16 box placed 40 from the centre of a circle of radius 80
  // lies between the circle's edge samples and its centre sample, so only the box's own samples
  // find the overlap.
  return inside(a, b) || inside(b, a);
}

// The hero grabs what lies within its radius and its grab rays.
constexpr double kGrabReach = 8 + 18;

// Names the kinds that may be the target of a link. Plain "onOff" is not among them, so linking to
// one is reported.
bool isLinkerKind(const std::string& k) {
  return k == "onTrigger" || k == "onTriggerEnabled" || k == "onTriggerHidden" || k == "onTriggerEnabledFlyThrough" ||
         k.rfind("cameraWeight", 0) == 0;
}

// The rules an authored level keeps, beyond what the game needs to build it.
void checkAuthoring(const std::string& name, const LevelRecord& level, std::vector<std::string>& out) {
  // Runs parallel to level.data: an object without an outline still takes a slot, so placed[i] and
  // level.data[i] are the same object.
  std::vector<std::optional<Placed>> placed;
  for (const ObjectRecord& o : level.data) {
    auto shape = outlineOf(o.kind);
    placed.push_back(shape ? std::optional<Placed>(Placed{*shape, o.pos.x, o.pos.y, o.rotation}) : std::nullopt);
  }
  const int count = int(level.data.size());
  // Stays null in a level without an end point, which switches off the Veskel rule below. If there
  // are several, the last one is used.
  const ObjectRecord* end = nullptr;
  for (const ObjectRecord& o : level.data)
    if (o.kind == "endPoint1") end = &o;
  for (int i = 0; i < count; ++i) {
    const ObjectRecord& o = level.data[i];
    const std::string at = name + " object " + std::to_string(i + 1);
    if ((o.kind == "shortMinecart" || o.kind == "longMinecart") && (!o.waypoints || o.waypoints->empty()))
      out.push_back(at + ": a minecart without waypoints never moves");
    // Positions in linkedTo count from 1, hence the p - 1. Those outside the level are passed over
    // here because checkLevel has reported them already, and the range test also guards the index.
    if (o.linkedTo)
      for (int p : *o.linkedTo)
        if (p >= 1 && p <= count && !isLinkerKind(level.data[p - 1].kind))
          out.push_back(at + ": linked to object " + std::to_string(p) + " (\"" + level.data[p - 1].kind +
                        "\"), which takes no links");
    // An end point at exactly the same x counts as behind.
    if (o.kind == "veskel" && end && end->pos.x <= o.pos.x)
      out.push_back(at + ": a Veskel craft flies to +x, and the end point lies behind it");
    // A warp swallows what it touches; a rocket goes off, and a drifter
    // blows up, on what they touch: none of them may start touching anything.
    if ((o.kind == "warp" || o.kind == "rocket" || o.kind == "drifter") && placed[i])
      for (int j = 0; j < count; ++j) {
        // An object is not compared with itself, and one without an outline can touch nothing.
        if (j == i || !placed[j]) continue;
        const std::string& other = level.data[j].kind;
        if (other == "warp" && o.kind == "warp") continue;
        if (other == "player1" && o.kind != "warp") continue;  // the hero may start on a rocket or a drifter
        if (other == "endPoint1" && o.kind != "warp") continue;  // nothing goes off on the end point's reach
        // The outer loop visits both objects of a pair, so a rocket touching a drifter gives two
        // lines, one from each side.
        if (overlaps(*placed[i], *placed[j]))
          out.push_back(at + ": the " + o.kind + " touches object " + std::to_string(j + 1) + " (\"" + other +
                        "\") at the start");
      }
  }
  // The hero starts holding something, or flying at its first catch.
  if (count == 0 || level.data[0].kind != "player1") return;
  const ObjectRecord& hero = level.data[0];
  // Reach is measured from the hero's centre to the nearest point of an outline. A hero 36 away
  // from the centre line of a platform 20 thick is 26 from its surface and just holds it.
  bool holds = false;
  for (int j = 1; j < count && !holds; ++j)
    if (placed[j] && placed[j]->shape.grabbable && distanceTo(*placed[j], hero.pos.x, hero.pos.y) <= kGrabReach)
      holds = true;
  // A hero at rest skips the march, which also keeps the division by the speed away from zero.
  const double speed = std::hypot(hero.velocity.x, hero.velocity.y);
  if (!holds && speed > 0) {
    // March along the start velocity for a few screens.
    const double ux = hero.velocity.x / speed, uy = hero.velocity.y / speed;
    // Tests a straight path of 2000 units in steps of 4, with the hero's radius of 8 as the hit
    // distance. The step has to stay small against that radius, or a thin outline could slip
    // between two samples.
    for (double t = 0; t <= 2000 && !holds; t += 4)
      for (int j = 1; j < count && !holds; ++j)
        if (placed[j] && placed[j]->shape.grabbable &&
            distanceTo(*placed[j], hero.pos.x + ux * t, hero.pos.y + uy * t) <= 8)
          holds = true;
  }
  if (!holds) out.push_back(name + ": the hero starts out of reach of anything it can hold, and does not fly at it");
}

// The parser's own log lines say which rows it dropped; the check repeats
// them as problems.
struct Captured {
  // Remembers how long the log was when the object was made, so it must be made before the parse
  // whose lines it is to collect.
  size_t from = engine::log::lines().size();
  std::vector<std::string> lines() const {
    const auto& all = engine::log::lines();
    // The minimum keeps the start inside the list should the log have become shorter since the
    // mark was taken.
    return {all.begin() + std::min(from, all.size()), all.end()};
  }
};

// Log lines are repeated only if the report counts a skipped row or a repair. Once it does,
// everything logged since the mark is copied, whatever it is about.
void parseProblems(const char* what, const ParseReport& r, const Captured& log, std::vector<std::string>& out) {
  if (r.notAList) out.push_back(std::string(what) + ": not a JSON list");
  if (r.skippedRows || r.repairs)
    for (const auto& l : log.lines()) out.push_back(l);
}

// Applies the basic rules to one level and, if it is played, the stricter ones. An oversized level
// gets that single line and nothing more, which keeps the pairwise comparison in checkAuthoring to
// levels of bounded size.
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
      // The place matters because checkAuthoring takes the first object as the hero and skips its
      // start rule if it is anything else.
      if (played && i != 1) out.push_back(at + ": the hero is not the first object");
    }
    if (o.kind == "endPoint1") ++endPoints;
    if (o.kind == "warp") ++warps;
    // A launcher sends its missiles off 90 degrees clockwise of the hero's
    // bearing unless it stands at rotation 90, where they leave towards the hero.
    if (o.kind == "homing" && o.rotation != 90)
      out.push_back(at + ": a homing launcher stands at rotation 90, not " + helperFunctions::numberText(o.rotation));
    if (o.waypoints) {
      // The route begins at the object itself, so a first waypoint on the object's own position is
      // a zero leg too. From (100, 50) with waypoints (200, 50) and (200, 50), waypoint 2 is
      // reported.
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
  // A time that cannot be read becomes 99, and 99 itself counts as no par time, so one comparison
  // covers both.
  if (dataParsing::numberOf(std::string_view(level.time)).value_or(99) == 99) out.push_back(name + ": no par time");
  if (heroes != 1) out.push_back(name + ": " + std::to_string(heroes) + " heroes (one wanted)");
  if (endPoints != 1) out.push_back(name + ": " + std::to_string(endPoints) + " end points (one wanted)");
  checkAuthoring(name, level, out);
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
  // The transparent comparison lets find take a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> familyOf;
  std::istringstream lines{std::string(familiesText)};
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    // A line without a tab is passed over in silence here, while checkIntroductions reports it.
    if (tab == std::string::npos) continue;
    std::string family = line.substr(tab + 1);
    while (!family.empty() && (family.back() == '\r' || family.back() == ' ')) family.pop_back();
    // If a kind is listed twice, the later line wins.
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
      // Cut-scene kinds are looked for in unplayed levels as well, and never count towards a
      // family.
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
  // A family is missing only if none of its kinds was seen. Should two kinds share a family and a
  // played level hold one of them, the other is not reported.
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
  // The list is static because callers receive a reference, which has to outlive the call.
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
  // The test waits until the three texts have been decoded, so several broken texts are named in
  // one go.
  if (!worldRows || !runRows || !levelRows) return out;

  ParseReport wr, rr, lr;
  // Each parse gets a mark of its own, taken just before it, so that its problems are not mixed
  // with the lines of an earlier parse.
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
      // These tests must come first and in this order: looking up an absent key through a const
      // reference is undefined, and get_ref throws if the value is not a string.
      if (!row.is_object() || !row.contains("data") || !row["data"].is_string()) continue;
      // The cell is a string that itself holds JSON, so it needs a second decoding before its ids
      // can be counted.
      auto ids = engine::storage::decodeJson(row["data"].get_ref<const std::string&>());
      if (ids && ids->is_array() && ids->size() > size_t(parseWorldData::kLevelsPerRun))
        out.push_back("world text row " + std::to_string(i + 1) + ": more than five levels");
    }
  const auto& schemes = knownSchemes();
  // Walking the wanted numbers finds what is missing; the loops over the parsed maps further down
  // find what is extra. A missing stage gives one line, not one for each of its runs.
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

namespace {

// The tab-separated lines of a table, comments and blank lines left out.
std::vector<std::vector<std::string>> tableRows(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    // The carriage return goes before the blank test, so an empty line with Windows line ends is
    // still skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::string cell;
    // An empty cell between two tabs is kept, so later columns hold their index. A tab at the end
    // adds no cell: "kind" followed by a tab gives one cell and fails a test for two.
    std::istringstream cs(line);
    while (std::getline(cs, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace

std::vector<std::string> checkIntroductions(std::string_view worldText, std::string_view levelText,
                                            std::string_view familiesText, std::string_view introductionsText) {
  std::vector<std::string> out;
  auto worldRows = engine::storage::decodeJson(worldText);
  auto levelRows = engine::storage::decodeJson(levelText);
  if (!worldRows || !levelRows) {
    out.push_back("introductions: the world or level text is not JSON");
    return out;
  }
  std::map<std::string, std::string> familyOf;
  std::set<std::string> families;
  for (const auto& row : tableRows(familiesText)) {
    if (row.size() < 2 || row[1].empty()) {
      out.push_back("families: a line without a family");
      continue;
    }
    if (!objectKinds::find(row[0])) out.push_back("families: \"" + row[0] + "\" is no kind of the catalogue");
    familyOf[row[0]] = row[1];
    families.insert(row[1]);
  }
  for (const auto& k : objectKinds::all())
    if (!familyOf.count(std::string(k.name))) out.push_back("families: kind \"" + std::string(k.name) + "\" has no family");

  struct Planned {
    std::string run;
    int level = 0;
  };
  // Used twice: during the walk to compare first appearances, and at the end to find planned
  // families that never turned up.
  std::map<std::string, Planned> plan;
  for (const auto& row : tableRows(introductionsText)) {
    if (row.size() < 4) {
      out.push_back("introductions: a line without its four columns (family, run, level, why)");
      continue;
    }
    if (!families.count(row[0])) out.push_back("introductions: \"" + row[0] + "\" is no family");
    if (plan.count(row[0])) out.push_back("introductions: " + row[0] + " is listed twice");
    // A repeated family is reported, and its last row is the one that counts. Text that does not
    // start with a number becomes level 0.
    plan[row[0]] = {row[1], std::atoi(row[2].c_str())};
  }

  ParseReport wr, lr;
  WorldRunData stages = parseWorldData::parse(*worldRows, &wr);
  std::map<int, LevelRecord> levels = dataParsing::parseLevels(*levelRows, &lr);
  // Carried across runs and stages without a reset, so the order of the walk decides which level
  // is a family's first.
  std::set<std::string> seen;
  std::map<std::string, std::string> firstAt;  // family -> "S:R level N"
  for (int s = 1; s <= kStages; ++s) {
    auto st = stages.find(s);
    if (st == stages.end()) continue;
    std::vector<int> order;
    for (int r = 1; r <= kRunsPerStage - 1; ++r) order.push_back(r);
    order.push_back(kRunsPerStage);
    for (int r : order) {
      auto rt = st->second.find(r);
      if (rt == st->second.end()) continue;
      const std::vector<int>& ids = rt->second.data;
      // An empty list passes this test as well, so a run without levels is also excused from the
      // pickup rule.
      const bool filler = std::all_of(ids.begin(), ids.end(), [](int id) { return id == parseWorldData::kFillerLevel; });
      const std::string run = std::to_string(s) + ":" + std::to_string(r);
      int pickups = 0;
      for (int id : ids) {
        auto lv = levels.find(id);
        if (lv == levels.end()) continue;
        // A set, so several objects of one family in a level count as a single appearance.
        std::set<std::string> here;
        for (const ObjectRecord& o : lv->second.data) {
          auto f = familyOf.find(o.kind);
          if (f != familyOf.end()) here.insert(f->second);
          // Counts objects over the whole run. A level listed twice in a run adds its pickups
          // twice.
          if (o.kind == "gameboy" && !filler) ++pickups;
        }
        std::vector<std::string> fresh;
        for (const auto& f : here)
          if (!seen.count(f)) fresh.push_back(f);
        int counted = 0;
        for (const auto& f : fresh) {
          seen.insert(f);
          firstAt[f] = run + " level " + std::to_string(id);
          // The hero and the end point do not use up the one new family a level may bring, yet
          // they still need a row in the plan.
          if (f != "hero" && f != "endPoint") ++counted;
          // Both the run and the level must agree. A family planned at 1:3 level 12 but first met
          // in 1:2 level 8 is reported with both places.
          auto p = plan.find(f);
          if (p == plan.end())
            out.push_back("level " + std::to_string(id) + " (" + run + "): brings " + f + ", which the plan does not list");
          else if (p->second.level != id || p->second.run != run)
            out.push_back("level " + std::to_string(id) + " (" + run + "): brings " + f + ", which the plan puts at " +
                          p->second.run + " level " + std::to_string(p->second.level));
        }
        if (counted > 1) {
          std::string names;
          for (const auto& f : fresh)
            if (f != "hero" && f != "endPoint") names += (names.empty() ? "" : ", ") + f;
          out.push_back("level " + std::to_string(id) + " (" + run + "): brings " + std::to_string(counted) +
                        " new families at once (" + names + ")");
        }
      }
      // Only the pickup rule is skipped: the families in a filler run's levels have already been
      // recorded above.
      if (filler) continue;
      const int want = r == kRunsPerStage ? 0 : 1;
      if (pickups != want)
        out.push_back("stage " + std::to_string(s) + " run " + std::to_string(r) + ": " + std::to_string(pickups) +
                      " pickups (" + std::to_string(want) + " wanted)");
    }
  }
  for (const auto& [f, p] : plan)
    if (!seen.count(f))
      out.push_back("introductions: " + f + " is planned at " + p.run + " level " + std::to_string(p.level) +
                    ", but no level in play order holds it");
  return out;
}

}  // namespace dataCheck
