/*
 * Lays out the levels of the world in play order, checks rules on how that order is built and
 * formats the outcome as a text table. playOrder makes the rows, and introductions must then run
 * over them in that same order, since it fills the families and new family that
 * firstEncounterProblem and rowsText read. Measurements such as launches, windows, par and idle
 * time are only read here. One difficulty score serves both the order checks and the table. The
 * checks hand back messages, and rowsText shows only those already stored in a row's problems.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace report {
namespace {

// With start position 0, rfind can match only at the front, so the rest of the string is not
// scanned.
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Holds running sums; rowsText divides them by the counts when it writes the summary.
struct StageStats {
  int n = 0;
  double par = 0, launches = 0, difficulty = 0;
  std::vector<std::string> families;
  std::map<int, std::pair<double, int>> columns;  // column (6: the bonus run) -> difficulty sum, levels
};

}  // namespace

namespace {

#ifndef LEVELPLAYER_SOURCE_DIR
// Without a build setting the table is looked up relative to the working directory.
#define LEVELPLAYER_SOURCE_DIR "."
#endif

// tools/leveldata/families.tsv: "kind<TAB>family" lines, '#' comments. The
// same table the data check's introduction plan reads.
std::map<std::string, std::string> loadFamilies() {
  std::map<std::string, std::string> out;
  // A file that cannot be opened ends the loop at once and leaves the map empty; familyOf then
  // treats each kind as a family of its own.
  std::ifstream in(std::string(LEVELPLAYER_SOURCE_DIR) + "/tools/leveldata/families.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string family = line.substr(tab + 1);
    while (!family.empty() && (family.back() == '\r' || family.back() == ' ')) family.pop_back();
    // The last line for a kind wins. An empty family is kept, and familiesOf then leaves that kind
    // out.
    out[line.substr(0, tab)] = family;
  }
  return out;
}

}  // namespace

std::string familyOf(const std::string& k) {
  // Every level holds the hero and the end point; the story's cut scene is no family a level brings.
  if (k == "player1" || k.empty() || startsWith(k, "endPoint") || k == "introSequence") return "";
  // Read once, on the first call that gets this far; later changes to the file are not seen by the
  // running process.
  static const std::map<std::string, std::string> table = loadFamilies();
  auto it = table.find(k);
  // A kind the table does not list is its own family, so a new object still counts as something a
  // level introduces.
  return it == table.end() ? k : it->second;
}

std::set<std::string> familiesOf(const ObjectList& objects) {
  std::set<std::string> out;
  for (const auto& o : objects)
    if (auto f = familyOf(o.kind); !f.empty()) out.insert(f);
  return out;
}

// Launches count 1 each, seconds a half, and each window adds more the narrower it is. For 4
// launches, 6 s, 8 degrees and 6 frames: 4 + 3 + 1.5 + 2 = 10.5. A window left at -1, as the angle
// is when nothing was dragged, adds nothing. Rounded to hundredths, so the checks compare what the
// table prints.
double difficulty(const Measure& m) {
  double d = m.launches + m.seconds * 0.5;
  if (m.windowDegrees > 0) d += 12.0 / m.windowDegrees;
  if (m.windowFrames > 0) d += 12.0 / m.windowFrames;
  return std::round(d * 100) / 100;
}

int angleFloor(int stage) {
  // Indexed by stage: the tutorial (0) shares stage 1's floor, and the clamp gives stages past 5
  // the last entry.
  static const int floors[] = {6, 6, 5, 4, 3, 3};
  return floors[std::clamp(stage, 0, 5)];
}
int frameFloor(int stage) {
  static const int floors[] = {6, 6, 5, 4, 3, 3};
  return floors[std::clamp(stage, 0, 5)];
}

std::vector<Row> playOrder(const WorldRunData& world, const std::vector<int>& tutorial,
                           std::vector<std::string>& skipped) {
  std::vector<Row> rows;
  for (size_t i = 0; i < tutorial.size(); ++i) {
    Row r;
    r.stage = 0, r.run = 1, r.place = int(i) + 1, r.id = tutorial[i];
    rows.push_back(r);
  }
  std::set<int> earlier(tutorial.begin(), tutorial.end());
  for (const auto& [stage, runs] : world) {
    std::vector<Row> own;
    // Every id this stage lists, kept apart from `earlier` until its runs are done, so a level
    // repeated within the stage gets a row each time while one from a previous stage or the
    // tutorial gets none.
    std::set<int> listed;
    for (const auto& [run, r] : runs) {
      for (size_t p = 0; p < r.data.size(); ++p) {
        const int id = r.data[p];
        listed.insert(id);
        if ((id >= 301 && id <= 343) || earlier.count(id)) continue;
        Row row;
        // The place is the position in the run's own list, so skipped levels leave gaps: if the
        // second of three is skipped, the rows have places 1 and 3.
        row.stage = stage, row.run = run, row.place = int(p) + 1, row.id = id;
        own.push_back(row);
      }
    }
    earlier.insert(listed.begin(), listed.end());
    if (own.empty()) {
      skipped.push_back("stage " + std::to_string(stage) + ": its runs list no levels of its own yet; skipped");
      continue;
    }
    rows.insert(rows.end(), own.begin(), own.end());
  }
  return rows;
}

// Walks the rows once, carrying the families seen so far, so the result depends on their order.
// Problems are appended, so a second call on the same rows would repeat them.
void introductions(std::vector<Row>& rows, const std::map<int, ObjectList>& levels) {
  std::set<std::string> seen;
  for (auto& row : rows) {
    auto it = levels.find(row.id);
    row.families = it == levels.end() ? std::set<std::string>{} : familiesOf(it->second);
    if (row.stage == 0) continue;  // the tutorial stands outside the plan: it shows, it does not introduce
    std::vector<std::string> fresh;
    for (const auto& f : row.families)
      if (!seen.count(f)) fresh.push_back(f);
    // Families come from a sorted set, so with several new ones the alphabetically first is named;
    // the problem text lists them all.
    if (!fresh.empty()) row.newFamily = fresh[0];
    if (fresh.size() > 1) {
      std::string all;
      for (const auto& f : fresh) all += (all.empty() ? "" : ", ") + f;
      row.problems.push_back("brings " + std::to_string(fresh.size()) + " new families at once (" + all + ")");
    }
    // All of the level's families count as seen from here, so each is reported as new at one row
    // only.
    seen.insert(row.families.begin(), row.families.end());
  }
}

std::vector<std::string> pickupProblems(const std::vector<Row>& rows) {
  // Adding 0 still creates the entry, so a run whose rows hold no pickup level is checked too; a
  // run without rows is not.
  std::map<std::pair<int, int>, int> perRun;
  for (const auto& r : rows)
    if (r.stage > 0) perRun[{r.stage, r.run}] += r.pickupLevel ? 1 : 0;
  std::vector<std::string> out;
  for (const auto& [key, n] : perRun) {
    const int want = key.second <= 10 ? 1 : 0;
    if (n != want)
      out.push_back("stage " + std::to_string(key.first) + " run " + std::to_string(key.second) + " has " +
                    std::to_string(n) + " pickup levels; it should have " + std::to_string(want));
  }
  return out;
}

std::vector<std::string> orderProblems(const std::vector<Row>& rows) {
  struct Mean {
    double sum = 0;
    int n = 0;
    double get() const { return n ? sum / n : 0; }
    void add(double v) { sum += v, ++n; }
  };
  std::map<int, Mean> stage, main, bonus;
  // Keyed by stage and pair of runs: (run + 1) / 2 puts runs 1 and 2 in column 1, runs 9 and 10 in
  // column 5.
  std::map<std::pair<int, int>, Mean> column;
  for (const auto& r : rows) {
    // Levels not won have no usable score and stay out of every mean below.
    if (r.stage < 1 || !r.m.won) continue;
    const double d = difficulty(r.m);
    stage[r.stage].add(d);
    if (r.run <= 10) {
      main[r.stage].add(d);
      column[{r.stage, (r.run + 1) / 2}].add(d);
    } else {
      bonus[r.stage].add(d);
    }
  }
  std::vector<std::string> out;
  char b[200];
  for (auto it = stage.begin(); it != stage.end(); ++it) {
    // The next stage that has won levels, which need not be the next number.
    auto next = std::next(it);
    if (next == stage.end() || next->first < 2) continue;
    // Equal means are reported as well: a stage has to be strictly harder. Columns, below, may
    // tie.
    if (!(next->second.get() > it->second.get())) {
      std::snprintf(b, sizeof b, "stage %d's mean difficulty %.2f is not above stage %d's %.2f", next->first,
                    next->second.get(), it->first, it->second.get());
      out.push_back(b);
    }
  }
  for (const auto& [key, m] : column) {
    auto prev = column.find({key.first, key.second - 1});
    if (prev == column.end()) continue;
    // Stage 1 alone may drop by up to kStageOneColumnDip from one column to the next.
    if (m.get() + (key.first == 1 ? kStageOneColumnDip : 0) < prev->second.get()) {
      std::snprintf(b, sizeof b, "stage %d column %d's mean difficulty %.2f is below column %d's %.2f", key.first,
                    key.second, m.get(), key.second - 1, prev->second.get());
      out.push_back(b);
    }
  }
  std::map<std::pair<int, int>, Mean> run;
  for (const auto& r : rows)
    if (r.stage >= 1 && r.m.won && r.run <= 10) run[{r.stage, r.run}].add(difficulty(r.m));
  for (const auto& [s, m] : bonus) {
    if (!main.count(s)) continue;
    if (!(m.get() > main[s].get())) {
      std::snprintf(b, sizeof b, "stage %d's bonus run (%.2f) is not above its runs 1 to 10 (%.2f)", s, m.get(),
                    main[s].get());
      out.push_back(b);
      // Below the average of runs 1 to 10 one message is enough; the run by run check is for a
      // bonus run that beats the average but not the hardest run, say 9.5 against an average of 8
      // and a run at 11.
      continue;
    }
    // It opens with ten pickups, so it is the stage's hardest: above each run.
    for (int r = 1; r <= 10; ++r) {
      auto it = run.find({s, r});
      if (it == run.end() || m.get() > it->second.get()) continue;
      std::snprintf(b, sizeof b, "stage %d's bonus run (%.2f) is not above its run %d (%.2f)", s, m.get(), r,
                    it->second.get());
      out.push_back(b);
    }
  }
  // A stage starts below where the one before it ended, and above where that
  // one began: its first column between the previous stage's first and last.
  for (const auto& [key, m] : column) {
    const int s = key.first;
    // Starts at stage 3, so stage 2's opening is not held against stage 1's columns.
    if (key.second != 1 || s < 3) continue;
    auto first = column.find({s - 1, 1}), last = column.find({s - 1, 5});
    if (first == column.end() || last == column.end()) continue;
    if (!(m.get() < last->second.get())) {
      std::snprintf(b, sizeof b, "stage %d opens (%.2f) at or above where stage %d ended (%.2f)", s, m.get(), s - 1,
                    last->second.get());
      out.push_back(b);
    }
    if (!(m.get() > first->second.get())) {
      std::snprintf(b, sizeof b, "stage %d opens (%.2f) at or below where stage %d began (%.2f)", s, m.get(), s - 1,
                    first->second.get());
      out.push_back(b);
    }
  }
  return out;
}

std::optional<std::string> firstEncounterProblem(const Row& r) {
  // Negative idle time means not measured, which is no problem; living exactly
  // kFirstEncounterSeconds passes.
  if (r.newFamily.empty() || r.idleSeconds < 0 || r.idleSeconds >= kFirstEncounterSeconds) return std::nullopt;
  char b[200];
  std::snprintf(b, sizeof b, "introduces %s, and a hero left idle dies after %.2f s (at least %.0f s)",
                r.newFamily.c_str(), r.idleSeconds, kFirstEncounterSeconds);
  return std::string(b);
}

std::string rowsText(const std::vector<Row>& rows) {
  std::string out;
  char b[400];
  std::snprintf(b, sizeof b, "%-5s %-3s %-5s %-5s %-6s %-8s %-7s %-7s %-5s %-5s %-5s %-6s %s\n", "stage", "run", "place",
                "level", "launch", "window", "time", "par", "diff", "pick", "idle", "at30", "kinds / new family / problems");
  out += b;
  std::map<int, StageStats> stats;
  for (const auto& r : rows) {
    std::string kinds;
    for (const auto& f : r.families) kinds += (kinds.empty() ? "" : ",") + f;
    std::string win = (r.m.windowDegrees < 0 ? std::string("tap") : std::to_string(r.m.windowDegrees) + "d") + "/" +
                      std::to_string(r.m.windowFrames) + "f";
    std::string pick = !r.pickupLevel ? "-" : r.pickupWon ? "won" : "LOST";
    char idle[16] = "-", at30[16] = "-";
    if (r.idleSeconds >= 0) std::snprintf(idle, sizeof idle, "%.2f", r.idleSeconds);
    // "LOST" has no conversion, so the value passed along is ignored.
    if (r.played30) std::snprintf(at30, sizeof at30, r.seconds30 ? "%.3f" : "LOST", r.seconds30.value_or(0));
    // The temporary strings behind the c_str() calls live until this call returns. The par is cut
    // to five characters, not rounded: 12.345678 shows as 12.34.
    std::snprintf(b, sizeof b, "%-5s %-3d %-5d %-5d %-6d %-8s %-7.3f %-7s %-5.2f %-5s %-5s %-6s %s%s%s",
                  r.stage == 0 ? "tut" : std::to_string(r.stage).c_str(), r.run, r.place, r.id, r.m.launches,
                  win.c_str(), r.m.won ? r.m.seconds : 0.0, r.par ? std::to_string(*r.par).substr(0, 5).c_str() : "-",
                  r.m.won ? difficulty(r.m) : 0.0, pick.c_str(), idle, at30, kinds.c_str(),
                  r.newFamily.empty() ? "" : (" NEW " + r.newFamily).c_str(), r.m.won ? "" : " NOT WON");
    out += b;
    for (const auto& p : r.problems) out += "  FAIL " + p;
    for (const auto& n : r.notes) out += "  (" + n + ")";
    // Added outside the buffer, so a row too long for it still ends its line.
    out += "\n";
    auto& s = stats[r.stage];
    ++s.n;
    // The stage sums take a missing par or a level not won as 0 and are divided by all rows, while
    // the columns below count won levels only.
    s.par += r.par.value_or(0);
    s.launches += r.m.launches;
    s.difficulty += r.m.won ? difficulty(r.m) : 0;
    if (!r.newFamily.empty()) s.families.push_back(r.newFamily);
    if (r.m.won && r.stage > 0) {
      // Capping the run at 11 sends every later run to column 6: run 12 gives (11 + 1) / 2 = 6,
      // run 10 gives 5.
      auto& c = s.columns[(std::min(r.run, 11) + 1) / 2];
      c.first += difficulty(r.m);
      ++c.second;
    }
  }
  // An entry exists only once a row was added to it, so neither the stage count nor a column's
  // count can be zero in the divisions.
  for (const auto& [stage, s] : stats) {
    std::string fams;
    for (const auto& f : s.families) fams += (fams.empty() ? "" : ", ") + f;
    std::snprintf(b, sizeof b, "%s: %d levels, mean par %.2f s, mean launches %.2f, mean difficulty %.2f; new: %s\n",
                  stage == 0 ? "tutorial" : ("stage " + std::to_string(stage)).c_str(), s.n, s.par / s.n,
                  s.launches / s.n, s.difficulty / s.n, fams.empty() ? "none" : fams.c_str());
    out += b;
    if (!s.columns.empty()) {
      out += "  mean difficulty by column:";
      for (const auto& [c, v] : s.columns) {
        std::snprintf(b, sizeof b, " %s%.2f", c == 6 ? "bonus " : "", v.first / v.second);
        out += b;
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace report
