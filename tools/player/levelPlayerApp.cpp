/*
 * Command-line driver that proves game levels can be won: it searches for plans, replays stored
 * ones, checks a whole data folder and plays hardcore runs. run parses the arguments and hands
 * them to one command, whose return value is 0 for success, 1 when something is not proved or not
 * stored, and 2 for bad usage or unreadable input. Searches and replays happen in forked children
 * that write their results as lines of text to a pipe, and the parent parses those lines back, so
 * a text writer and its reader must change together. Both the search and the check commands go
 * through prove.
 */
#include "levelPlayerApp.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/storage/json.h"
#include "planFile.h"
#include "player.h"
#include "playCore/dataParsing.h"
#include "report.h"

#ifndef LEVELPLAYER_SOURCE_DIR
#define LEVELPLAYER_SOURCE_DIR "."
#endif

namespace levelPlayerApp {
namespace {

using planFile::Plan;

// One struct serves all the commands, and parse does not tie flags to commands: a flag that a
// command does not read is accepted and has no effect.
struct Args {
  std::string command;
  std::vector<int> ids;
  std::string text, plan, which = "basis";
  std::string data = std::string(LEVELPLAYER_SOURCE_DIR) + "/assets/data";
  std::string plans = std::string(LEVELPLAYER_SOURCE_DIR) + "/tools/leveldata/plans";
  bool write = false, windows = true, searchSample = false, verbose = false;
  int jobs = 1;
  int stage = -1;  // whose window floors apply; -1: the stage whose run lists the level
  std::vector<int> hardcore;  // check --hardcore: the stages whose hardcore runs are played after
  std::vector<int> levels;    // hardcore --levels: a run of these in place of the stage's
  long budget = 60000;
  double seconds = 600;
  int fps = player::kFps;  // search, replay: the rate played at
  // check: the levels proved at 30 fps as well ("all", or "sample": the
  // first own level of each run); empty: none.
  std::string fps30;
};

// Returns the exit code 2, so that a command can end with return usage().
int usage() {
  std::fprintf(stderr,
               "usage: levelplayer search <id> [--text FILE] [--plans DIR] [--data DIR] [--write] [--jobs N]\n"
               "                         [--budget CANDIDATES] [--seconds S] [--stage N] [--verbose]\n"
               "       levelplayer replay <id> [--plan FILE | --plans DIR] [--which basis|pickup] [--text FILE]\n"
               "                         [--no-windows] [--fps 30|60]\n"
               "       levelplayer check [--data DIR] [--plans DIR] [--jobs N] [--search-sample] [--hardcore S|all]\n"
               "                         [--fps30 all|sample]\n"
               "       levelplayer hardcore <stage> [--data DIR] [--plans DIR] [--text FILE] [--levels ID,ID,...]\n"
               "       levelplayer refresh [--data DIR] [--plans DIR] [--jobs N] [ids...]\n");
  return 2;
}

// Gives nullopt for a missing value, a number out of range or an unknown flag, and run answers
// that with the usage text. The command word itself is not checked here but in run. A repeated
// flag keeps its last value, except --levels, whose lists add up.
std::optional<Args> parse(const std::vector<std::string>& a) {
  if (a.empty()) return std::nullopt;
  Args o;
  o.command = a[0];
  for (size_t i = 1; i < a.size(); ++i) {
    const std::string& k = a[i];
    // Moves i on to the flag's value, so after a successful call a[i] is that value. With nothing
    // left i stays, a[i] is still the flag, and the text stored from it does not matter because ok
    // is false and the parse ends.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= a.size()) return std::nullopt;
      return a[++i];
    };
    // Generic over its target, so int, long and double options share it. The range 0 to 1e9 keeps
    // the cast within an int. isfinite is what turns nan away, since both comparisons are false
    // for it. A fraction is cut when the target is whole: --jobs 2.7 gives 2.
    auto number = [&](auto& out) {
      auto v = value();
      if (!v) return false;
      char* end = nullptr;
      const double d = std::strtod(v->c_str(), &end);
      if (*end || !std::isfinite(d) || d < 0 || d > 1e9) return false;
      out = static_cast<std::remove_reference_t<decltype(out)>>(d);
      return true;
    };
    bool ok = true;
    if (k == "--text") ok = bool(value()), o.text = a[i];
    else if (k == "--plan") ok = bool(value()), o.plan = a[i];
    else if (k == "--plans") ok = bool(value()), o.plans = a[i];
    else if (k == "--data") ok = bool(value()), o.data = a[i];
    else if (k == "--which") ok = bool(value()), o.which = a[i];
    else if (k == "--write") o.write = true;
    else if (k == "--no-windows") o.windows = false;
    else if (k == "--search-sample") o.searchSample = true;
    else if (k == "--verbose") o.verbose = true;
    else if (k == "--stage") ok = number(o.stage) && o.stage <= 5;
    else if (k == "--jobs") ok = number(o.jobs) && o.jobs >= 1 && o.jobs <= 64;
    else if (k == "--budget") ok = number(o.budget);
    else if (k == "--fps") ok = number(o.fps) && (o.fps == player::kFps || o.fps == player::kLowFps);
    else if (k == "--fps30") ok = bool(value()) && (a[i] == "all" || a[i] == "sample"), o.fps30 = a[i];
    else if (k == "--hardcore") {
      auto v = value();
      ok = bool(v);
      if (ok && *v == "all") {
        o.hardcore = {1, 2, 3, 4, 5};
      } else if (ok) {
        // One digit from 1 to 5. An empty value fails on its size, and reading its first character
        // in the next line is still defined: it is the null character.
        ok = v->size() == 1 && (*v)[0] >= '1' && (*v)[0] <= '5';
        o.hardcore = {(*v)[0] - '0'};
      }
    } else if (k == "--levels") {
      auto v = value();
      ok = bool(v) && !v->empty();
      std::istringstream in(v ? *v : "");
      std::string one;
      // 3,7,12 gives three ids in that order, and repeats are kept. An empty item, as in 3,,7,
      // clears ok and so ends the loop.
      while (ok && std::getline(in, one, ',')) {
        char* end = nullptr;
        const long id = std::strtol(one.c_str(), &end, 10);
        ok = !one.empty() && !*end && id >= 1 && id <= dataParsing::kMaxLevelId;
        o.levels.push_back(int(id));
      }
    }
    else if (k == "--seconds") ok = number(o.seconds);
    else {
      // What no flag matched must be a level id. A misspelt flag ends here too: strtol stops at
      // its first character, so *end is not zero and the parse fails.
      char* end = nullptr;
      const long id = std::strtol(k.c_str(), &end, 10);
      if (*end || id < 1 || id > dataParsing::kMaxLevelId) return std::nullopt;
      o.ids.push_back(int(id));
    }
    if (!ok) return std::nullopt;
  }
  if (o.which != "basis" && o.which != "pickup") return std::nullopt;
  return o;
}

// Binary mode keeps the bytes as they are, which writePar relies on when it writes the text back
// around one changed number.
std::optional<std::string> readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The levels of a level text: a whole levelData.json, or one row of it.
std::optional<std::map<int, LevelRecord>> levelsOf(const std::string& path, std::string& why) {
  auto text = readText(path);
  if (!text) {
    why = "cannot read " + path;
    return std::nullopt;
  }
  auto json = engine::storage::decodeJson(*text);
  if (!json || !json->is_array() || json->empty()) {
    why = path + " is not a level text";
    return std::nullopt;
  }
  nlohmann::json rows = *json;
  // A single row starts with its id, a number, whereas a whole file starts with a row. The row is
  // put into an array together with a [0,0,0] row, so parseLevels gets an array of rows in both
  // cases. Element 0 exists because an empty array was turned away above.
  if ((*json)[0].is_number()) rows = nlohmann::json::array({*json, nlohmann::json::array({0, 0, 0})});
  auto levels = dataParsing::parseLevels(rows);
  if (levels.empty()) {
    why = path + " holds no level";
    return std::nullopt;
  }
  return levels;
}

// ---- children ---------------------------------------------------------------------------------

// Runs fn in a forked child (before anything here has booted the game, so
// the child starts as a fresh program does) and returns what it printed.
struct Child {
  // pid is -1 when no process was made, whether the pipe or the fork failed. out grows as the
  // parent reads and is complete once the pipe reports its end.
  pid_t pid = -1;
  int fd = -1;
  std::string out;
};
Child spawn(const std::function<std::string()>& fn) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  // Text still buffered by stdio would be copied by the fork and could be printed by both
  // processes, so it is flushed first.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string s = fn();
    size_t done = 0;
    // write may take just a part of the text, so done counts what has gone. Text longer than the
    // pipe holds makes the child wait here until the parent reads.
    while (done < s.size()) {
      const ssize_t n = ::write(fds[1], s.data() + done, s.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    std::fflush(nullptr);
    // _Exit skips the static destructors and atexit handlers that the child inherited from the
    // parent. It need not flush stdio either, hence the flush before it.
    std::_Exit(0);
  }
  ::close(fds[1]);
  // The parent's copy of the write end is closed just above. While it stayed open, read would not
  // report the end of the child's output and the reading loops would not finish.
  return {pid, fds[0], {}};
}
// Reads every running child's output until all have finished.
void collect(std::vector<Child*> children) {
  // Output is read before the child is waited for: a child with more text than the pipe holds
  // would block in write, and a waitpid at that point would wait for ever. The list of pointers is
  // a copy, so finished children can be dropped from it while the Child objects keep their output.
  while (!children.empty()) {
    std::vector<pollfd> p;
    for (auto* c : children) p.push_back({c->fd, POLLIN, 0});
    ::poll(p.data(), p.size(), -1);
    // Goes backwards so that erasing entry i leaves the entries still to visit at the index that p
    // has for them.
    for (size_t i = p.size(); i-- > 0;) {
      // POLLHUP counts as well, because a child that has closed its end may have nothing left to
      // read. The read then returns 0, and the child is closed and reaped below.
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = ::read(children[i]->fd, buf, sizeof buf);
      if (n > 0) {
        children[i]->out.append(buf, size_t(n));
        continue;
      }
      ::close(children[i]->fd);
      int status = 0;
      ::waitpid(children[i]->pid, &status, 0);
      children.erase(children.begin() + long(i));
    }
  }
}
// A process that could not start gives an empty string. parseReplay reads that like a crash, since
// there is no result line in it.
std::string runChild(const std::function<std::string()>& fn) {
  Child c = spawn(fn);
  if (c.pid < 0) return "";
  collect({&c});
  return c.out;
}

// ---- one level ------------------------------------------------------------------------------

std::string replayText(const player::Replay& r) {
  // parseReplay depends on the order of these numbers and on there being one word before each
  // group. Seconds are rounded to the millisecond and path points are cut to whole numbers, so
  // 12.7 becomes 12 and a replay read back is slightly coarser than the one played.
  char b[300];
  std::snprintf(b, sizeof b, "result %s %d %.3f pickup %d window %d %d launches %d narrowest %d idle %.3f\n",
                r.won ? "won" : "lost", r.frame, r.seconds, r.pickup ? 1 : 0, r.windowDegrees, r.windowFrames,
                r.launches, r.narrowestLaunch, r.idleSeconds);
  std::string out = b;
  out += "path";
  for (const auto& q : r.path) out += " " + std::to_string(long(q.x)) + "," + std::to_string(long(q.y));
  out += "\nwhy " + r.why + "\n";
  return out;
}

// The words between the numbers go into k1 to k5 and are dropped, so position alone decides what a
// number means. Lines with another first word are ignored. Without a result line the replay keeps
// its defaults and gets a reason that says so.
player::Replay parseReplay(const std::string& text) {
  player::Replay r;
  std::istringstream in(text);
  std::string line;
  bool any = false;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string head;
    w >> head;
    if (head == "result") {
      std::string outcome, k1, k2, k3, k4, k5;
      int pickup = 0;
      w >> outcome >> r.frame >> r.seconds >> k1 >> pickup >> k2 >> r.windowDegrees >> r.windowFrames >> k3 >>
          r.launches >> k4 >> r.narrowestLaunch >> k5 >> r.idleSeconds;
      r.won = outcome == "won";
      r.pickup = pickup != 0;
      any = true;
    } else if (head == "path") {
      std::string pt;
      while (w >> pt) {
        planFile::Point2 q;
        if (std::sscanf(pt.c_str(), "%lf,%lf", &q.x, &q.y) == 2) r.path.push_back(q);
      }
    } else if (head == "why") {
      // Four characters are "why" and its blank, so a line no longer than that means no reason was
      // given.
      r.why = line.size() > 4 ? line.substr(4) : "";
    }
  }
  if (!any) r.why = "the replay's process gave no result (it crashed)";
  return r;
}

player::Replay replayInChild(const player::LevelSource& src, const Plan& plan, bool windows, bool idle = false,
                             int fps = player::kFps) {
  return parseReplay(runChild([&] { return replayText(player::replay(src, plan, {windows, idle, fps})); }));
}

// dx and dy cross the pipe with two decimals. find replays the plan it gets from this text, so the
// win is proved for the rounded numbers and not for the finer ones the search held.
std::string searchText(const player::SearchResult& s) {
  std::string out = "searched " + std::to_string(s.found ? 1 : 0) + " " + std::to_string(s.candidates) + " " +
                    std::to_string(s.exhausted ? 1 : 0) + "\n";
  for (const auto& l : s.plan.launches) {
    char b[120];
    std::snprintf(b, sizeof b, "launch %d %d %.2f %.2f\n", l.frame, l.tap ? 1 : 0, l.dx, l.dy);
    out += b;
  }
  return out;
}

// Launches are appended in the order written, which is the plan's order. The flags travel as 0 or
// 1 and are read through ints.
player::SearchResult parseSearch(const std::string& text) {
  player::SearchResult s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string head;
    w >> head;
    if (head == "searched") {
      int found = 0, exhausted = 0;
      w >> found >> s.candidates >> exhausted;
      s.found = found, s.exhausted = exhausted;
    } else if (head == "launch") {
      planFile::Launch l;
      int tap = 0;
      w >> l.frame >> tap >> l.dx >> l.dy;
      l.tap = tap;
      s.plan.launches.push_back(l);
    }
  }
  return s;
}

player::SearchResult searchInChild(const player::LevelSource& src, const player::SearchOptions& o) {
  return parseSearch(runChild([&] { return searchText(player::search(src, o)); }));
}

// The part of a replay that is stored with its plan. The number of launches, the idle time and the
// reason are left behind, and the path is copied separately by the callers.
planFile::Result resultOf(const player::Replay& r) {
  return planFile::Result{r.won, r.frame, r.seconds, r.pickup, r.windowDegrees, r.windowFrames};
}

// What proving one level found: the plans (stored or new) and their replays.
struct Proof {
  int id = 0;
  bool pickupLevel = false;
  planFile::File file;
  // prove sets each of these only from a replay that won. An empty one therefore means that no
  // winning plan was found, or that the goal was not asked for.
  std::optional<player::Replay> basis, pickup;
  std::optional<player::Replay> basis30, pickup30;  // at 30 fps, when asked for
  bool searched = false;   // a stored plan was missing or lost: searched afresh
  std::vector<std::string> notes, problems;
};

// cmdSearch and proveAll fill this by position, so a field added anywhere but at the end shifts
// their values.
struct Budget {
  int jobs = 1;
  long candidates = 60000;
  double seconds = 600;
  bool verbose = false;
  int stage = 1;  // whose window floors the search keeps to
  player::Input input = player::Input::any;  // a lesson's input alone
  int fps = player::kFps;
};

// Whether every launch of the plan is of the input a lesson teaches.
bool keepsTo(const Plan& plan, player::Input input) {
  // For taps every launch must be a tap; for an input other than taps and any, none may be. A plan
  // without launches passes in each case.
  return std::all_of(plan.launches.begin(), plan.launches.end(), [input](const planFile::Launch& l) {
    return input == player::Input::any || l.tap == (input == player::Input::taps);
  });
}

// Searches one goal, then proves the plan in a fresh process.
// `withSlack` false: any win, the fastest found (the sample search of the
// check, which only shows that the search still finds one).
std::optional<player::Replay> find(const player::LevelSource& src, player::Goal goal, const Budget& b, Plan& plan,
                                   std::vector<std::string>& notes, bool withSlack = true) {
  // Looks for a win with slack first, settles for the fastest win if there is none, and then
  // demands that the plan wins again in a replay. nullopt means no proved win, with the reason
  // added to notes.
  player::SearchOptions o;
  o.goal = goal;
  o.jobs = b.jobs;
  o.maxCandidates = b.candidates;
  o.maxSeconds = b.seconds;
  o.verbose = b.verbose;
  o.angleFloor = report::angleFloor(b.stage);
  o.frameFloor = report::frameFloor(b.stage);
  o.robust = withSlack;
  o.fps = b.fps;
  o.input = b.input;
  auto s = searchInChild(src, o);
  std::string what = goal == player::Goal::basis ? "without the pickup" : "with the pickup";
  if (b.input != player::Input::any) what += std::string(", ") + player::inputName(b.input) + " alone";
  if (b.fps != player::kFps) what += ", at " + std::to_string(b.fps) + " fps";
  if (!s.found && withSlack) {
    // No win with slack: the fastest there is, so the report shows how narrow.
    o.robust = false;
    // o keeps its limits, so a level that has no win with slack can cost two whole searches. With
    // withSlack false the first search was already of this kind and is not repeated.
    auto tight = searchInChild(src, o);
    if (tight.found) {
      notes.push_back(std::string("no win ") + what + " with the slack of the stage's floors; the fastest without it");
      tight.candidates += s.candidates;
      s = tight;
    }
  }
  if (!s.found) {
    notes.push_back(std::string("no win found ") + what + " (" + std::to_string(s.candidates) + " candidates" +
                    (s.exhausted ? ", every branch tried" : ", out of budget") + ")");
    return std::nullopt;
  }
  // At 30 fps only the win is proved (the windows are the 60 fps plan's).
  const bool full = b.fps == player::kFps;
  // Windows are measured at 60 fps, and the idle time with the basis goal alone, because
  // printProof and cmdCheck read it from the basis replay.
  auto r = replayInChild(src, s.plan, full, full && goal == player::Goal::basis, b.fps);
  if (!r.won) {
    notes.push_back(std::string("the plan found ") + what + " did not win in a fresh process: " + r.why);
    return std::nullopt;
  }
  // The caller's plan is written only here, after the proof, so a failed attempt leaves it
  // untouched.
  plan = s.plan;
  plan.result = resultOf(r);
  plan.path = r.path;
  return r;
}

// Proves the level at 60 fps (and, `at30`, at 30 fps as well) from its
// stored plans, searching where one is missing or does not win; on a lesson
// (b.input) a stored plan of another input counts as missing.
Proof prove(const player::LevelSource& src, bool pickupLevel, const std::optional<planFile::File>& stored,
            bool searchAlways, const Budget& b, bool sampleSearch = false, bool at30 = false) {
  // Works in a fixed order: the basis plan, the pickup plan, the par, the 30 fps plans, then the
  // sample search. The par needs the basis time, and the 30 fps step first tries the 60 fps plans
  // just settled. p.file starts as the stored file and is changed slot by slot, so it ends as the
  // file to save.
  Proof p;
  p.id = src.id;
  p.pickupLevel = pickupLevel;
  p.file.level = src.id;
  if (stored) p.file = *stored;
  // A fresh search into the plan's slot (emptied when none wins).
  auto searchInto = [&](player::Goal goal, const Budget& budget, std::optional<Plan>& slot,
                        std::optional<player::Replay>& out) {
    Plan plan;
    // Slot and replay go together: a win fills both, and a failure empties the slot, so a plan
    // that no longer holds is not carried on in the file.
    if (auto r = find(src, goal, budget, plan, p.notes)) {
      slot = plan;
      out = r;
    } else {
      slot.reset();
    }
  };
  auto one = [&](player::Goal goal, std::optional<Plan>& slot, std::optional<player::Replay>& out) {
    const bool wantPickup = goal == player::Goal::pickup;
    if (slot && !searchAlways && !keepsTo(*slot, b.input)) {
      p.notes.push_back(std::string("the stored ") + (wantPickup ? "pickup" : "basis") + " plan is not " +
                        player::inputName(b.input) + " alone, the lesson's input; searched afresh");
    } else if (slot && !searchAlways) {
      auto r = replayInChild(src, *slot, true, !wantPickup);
      // Winning is not enough. The basis plan must win without taking the pickup and the pickup
      // plan must take it; a stored plan that wins the other way is searched again.
      if (r.won && r.pickup == wantPickup) {
        slot->result = resultOf(r);
        slot->path = r.path;
        out = r;
        return;
      }
      p.notes.push_back(std::string("the stored ") + (wantPickup ? "pickup" : "basis") + " plan " +
                        (r.won ? (wantPickup ? "wins without the pickup" : "takes the pickup") : "no longer wins") +
                        "; searched afresh");
    } else if (!searchAlways) {
      p.notes.push_back(std::string("no stored ") + (wantPickup ? "pickup" : "basis") + " plan; searched");
    }
    // Reached when the stored plan did not settle the goal. With searchAlways that happens at
    // once, without a note and without replaying the stored plan.
    p.searched = true;
    searchInto(goal, b, slot, out);
  };
  one(player::Goal::basis, p.file.basisPlan, p.basis);
  // On a level without a pickup a stored pickup plan is dropped, so the file does not go on
  // holding a plan for a goal that is gone.
  if (pickupLevel) one(player::Goal::pickup, p.file.pickupPlan, p.pickup);
  else p.file.pickupPlan.reset();
  if (p.basis) {
    p.file.basis = p.basis->seconds;
    // After a search the time may be a new one, so the par is worked out again; stored plans that
    // still win keep the par they have. Whenever there is a basis replay the file thus has a par,
    // which cmdSearch and cmdCheck rely on when they store it.
    if (p.searched || !p.file.par) p.file.par = planFile::parFor(p.basis->seconds);
  }
  // At 30 fps: the 60 fps plan first, then the level's own 30 fps plan, then
  // a search there. Only the win is proved; the par is the 60 fps one's.
  auto low = [&](player::Goal goal, const std::optional<Plan>& plan60, std::optional<Plan>& slot,
                 std::optional<player::Replay>& out) {
    const bool wantPickup = goal == player::Goal::pickup;
    auto wins = [&](const player::Replay& r) { return r.won && r.pickup == wantPickup; };
    if (plan60) {
      auto r = replayInChild(src, *plan60, false, false, player::kLowFps);
      if (wins(r)) {
        // One plan now serves at both rates, so a separate 30 fps plan is removed from the file.
        slot.reset();
        out = r;
        return;
      }
    }
    // The stored 30 fps plan, where it wins. Searching afresh, it still
    // stands against what the search finds: the search need not find the
    // fastest way there, and a slower one could fail the par it keeps to.
    std::optional<Plan> stood;
    std::optional<player::Replay> stoodRun;
    if (slot && keepsTo(*slot, b.input)) {
      auto r = replayInChild(src, *slot, false, false, player::kLowFps);
      if (wins(r)) {
        slot->result = resultOf(r);
        slot->path = r.path;
        if (!searchAlways) {
          out = r;
          return;
        }
        stood = slot;
        stoodRun = r;
      } else {
        p.notes.push_back(std::string("the stored 30 fps ") + (wantPickup ? "pickup" : "basis") +
                          " plan no longer wins");
      }
    }
    p.notes.push_back(std::string("the ") + (wantPickup ? "pickup" : "basis") +
                      " plan does not win at 30 fps; searched there");
    // A copy, so that the lower rate stays with this search. The stage's floors, the lesson's
    // input and the limits carry over.
    Budget b30 = b;
    b30.fps = player::kLowFps;
    searchInto(goal, b30, slot, out);
    // If the stored plan wins in 7.9 s and the search found 8.4 s, the stored one goes back into
    // the slot; had the search found 7.5 s, that one would stay. When the search found nothing,
    // searchInto has emptied the slot and this fills it again.
    if (stood && (!out || out->seconds > stoodRun->seconds)) {
      p.notes.push_back(std::string("the stored 30 fps ") + (wantPickup ? "pickup" : "basis") +
                        " plan wins faster than the search found; kept");
      slot = stood;
      out = stoodRun;
    }
  };
  if (at30) {
    low(player::Goal::basis, p.file.basisPlan, p.file.basisPlan30, p.basis30);
    if (pickupLevel) low(player::Goal::pickup, p.file.pickupPlan, p.file.pickupPlan30, p.pickup30);
    else p.file.pickupPlan30.reset();
  }
  // A level that was searched above needs no second search to show this. The plan here is local
  // and dropped at the end, so the sample search cannot change the file. Finding no win is a
  // problem and not just a note, so it fails the check.
  if (sampleSearch && !p.searched) {
    // The search keeps working: it finds a win of its own (only reported).
    Plan plan;
    std::vector<std::string> notes;
    if (auto r = find(src, player::Goal::basis, b, plan, notes, false)) {
      char line[120];
      std::snprintf(line, sizeof line, "the sample search won in %.3f s with %d launches", r->seconds, r->launches);
      p.notes.push_back(line);
    } else {
      p.problems.push_back("the sample search found no win");
      for (const auto& n : notes) p.notes.push_back(n);
    }
  }
  return p;
}

std::string proofText(const Proof& p) {
  // The plan file's own text comes first, then tagged lines for what that file does not hold.
  // parseProof tells the two apart by the tags.
  std::string out = planFile::write(p.file);
  out += "@searched " + std::to_string(p.searched ? 1 : 0) + "\n";
  auto rep = [&](const char* name, const std::optional<player::Replay>& r) {
    if (!r) return;
    // The path line is left out because the plan in the file carries the same path. parseProof
    // puts it back for the basis replay; the other replays come back without one.
    std::istringstream in(replayText(*r));
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("path", 0) != 0) out += std::string("@") + name + " " + line + "\n";
  };
  rep("basis", p.basis);
  rep("pickup", p.pickup);
  rep("basis30", p.basis30);
  rep("pickup30", p.pickup30);
  for (const auto& n : p.notes) out += "@note " + n + "\n";
  for (const auto& n : p.problems) out += "@problem " + n + "\n";
  return out;
}

Proof parseProof(int id, const std::string& text) {
  Proof p;
  p.id = id;
  std::string fileText, basis, pickup, basis30, pickup30;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The blank after each tag keeps @basis apart from @basis30, so the order of these tests does
    // not matter. A line without a known tag goes back into the plan file's text.
    if (line.rfind("@searched ", 0) == 0) p.searched = line.substr(10) == "1";
    else if (line.rfind("@basis30 ", 0) == 0) basis30 += line.substr(9) + "\n";
    else if (line.rfind("@pickup30 ", 0) == 0) pickup30 += line.substr(10) + "\n";
    else if (line.rfind("@basis ", 0) == 0) basis += line.substr(7) + "\n";
    else if (line.rfind("@pickup ", 0) == 0) pickup += line.substr(8) + "\n";
    else if (line.rfind("@note ", 0) == 0) p.notes.push_back(line.substr(6));
    else if (line.rfind("@problem ", 0) == 0) p.problems.push_back(line.substr(9));
    else fileText += line + "\n";
  }
  std::string why;
  // When the plan file's text cannot be read, as after a child that died early, the proof becomes
  // a problem in the report, and the other levels are still checked.
  if (auto f = planFile::read(fileText, &why)) p.file = *f;
  else p.problems.push_back("the player's process crashed or said nothing (" + why + ")");
  if (!basis.empty()) p.basis = parseReplay(basis);
  if (!pickup.empty()) p.pickup = parseReplay(pickup);
  if (!basis30.empty()) p.basis30 = parseReplay(basis30);
  if (!pickup30.empty()) p.pickup30 = parseReplay(pickup30);
  if (p.basis) p.basis->path = p.file.basisPlan ? p.file.basisPlan->path : std::vector<planFile::Point2>{};
  return p;
}

// ---- the level text's par ----------------------------------------------------------------

// Rewrites the par of level `id` in levelData.json: the row's head line
// " [id,par,rank,[[" (or " [id,par,rank]"), as the authoring scripts write it.
bool writePar(const std::string& dataDir, int id, double par, std::string& why) {
  const std::string path = dataDir + "/levelData.json";
  auto text = readText(path);
  if (!text) {
    why = "cannot read " + path;
    return false;
  }
  // The comma after the id keeps 12 from matching the row of 120, and multiline lets ^ match at
  // the start of each line. In a row that begins with a blank and [12,8.5,3,[[ group 1 is 8.5.
  // Those characters alone are replaced, and the rest of the file is copied as it was.
  const std::regex head("^ \\[" + std::to_string(id) + ",([^,\\]]+),", std::regex::multiline);
  std::smatch m;
  if (!std::regex_search(*text, m, head)) {
    why = "level " + std::to_string(id) + " has no row of its own in " + path;
    return false;
  }
  std::string out = text->substr(0, size_t(m.position(1))) + planFile::parText(par) +
                    text->substr(size_t(m.position(1) + m.length(1)));
  // The new text is written beside the target and then renamed over it, so a write that fails
  // leaves levelData.json as it was. The inner scope closes the stream, and with that flushes it,
  // before the rename.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary);
    o << out;
    if (!o) {
      why = "cannot write " + tmp;
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    why = "cannot replace " + path;
    return false;
  }
  return true;
}

// ---- the data ---------------------------------------------------------------------------

struct Data {
  std::map<int, LevelRecord> levels;
  WorldRunData world;
  // The level ids of the run named tutorial, empty when the run data has none of that name.
  std::vector<int> tutorial;
};

std::optional<Data> loadData(const std::string& dir, std::string& why) {
  Data d;
  auto levels = levelsOf(dir + "/levelData.json", why);
  if (!levels) return std::nullopt;
  d.levels = *levels;
  auto world = readText(dir + "/worldData.json");
  auto runs = readText(dir + "/runData.json");
  // A file that cannot be read and one that does not decode both end as an empty optional, so the
  // single test below covers the two.
  auto wj = world ? engine::storage::decodeJson(*world) : std::nullopt;
  auto rj = runs ? engine::storage::decodeJson(*runs) : std::nullopt;
  if (!wj || !rj) {
    why = "cannot read worldData.json and runData.json in " + dir;
    return std::nullopt;
  }
  d.world = parseWorldData::parse(*wj);
  for (const auto& r : dataParsing::parseRuns(*rj))
    if (r.data && r.data->name == "tutorial") d.tutorial = r.data->data;
  return d;
}

// Without --text the source has the id alone and no level text. A source is returned on failure
// too, so callers must look at ok before they use it.
player::LevelSource sourceOf(const Args& a, int id, std::string& why, bool& ok) {
  player::LevelSource src{id, std::nullopt};
  ok = true;
  if (!a.text.empty()) {
    auto levels = levelsOf(a.text, why);
    if (!levels) return ok = false, src;
    auto it = levels->find(id);
    if (it == levels->end()) {
      // A text with a single level is played whatever its own id is: asked for level 12, a lone
      // row numbered 900 is played and src.id stays 12, so plans are found and stored under 12.
      // With several levels the id asked for must be among them.
      if (levels->size() != 1) {
        why = a.text + " has no level " + std::to_string(id);
        return ok = false, src;
      }
      it = levels->begin();
    }
    src.text = it->second;
  }
  return src;
}

// Looks at the text to be played first, then at data already loaded, and loads the data folder
// itself as the last resort. Unreadable data or an unknown id counts as no pickup, and then the
// pickup goal is not asked for.
bool pickupLevelOf(const Args& a, const player::LevelSource& src, const Data* data) {
  if (src.text) return player::hasPickup(src.text->data);
  if (data) {
    auto it = data->levels.find(src.id);
    return it != data->levels.end() && player::hasPickup(it->second.data);
  }
  std::string why;
  auto d = loadData(a.data, why);
  if (!d) return false;
  auto it = d->levels.find(src.id);
  return it != d->levels.end() && player::hasPickup(it->second.data);
}

void printProof(const Proof& p, std::optional<double> levelPar) {
  // A negative windowDegrees means there is no angle to report, and the line says taps instead.
  // cmdSearch and cmdCheck pass over the angle floor for the same value.
  auto line = [](const char* name, const player::Replay& r) {
    std::printf("level %s: %s in %.3f s (frame %d), %d launches, narrowest window %s/%d frames%s%s\n", name,
                r.won ? "won" : "NOT WON", r.seconds, r.frame, r.launches,
                r.windowDegrees < 0 ? "taps" : (std::to_string(r.windowDegrees) + " degrees").c_str(),
                r.windowFrames, r.pickup ? ", pickup taken" : "", r.why.empty() ? "" : ("; " + r.why).c_str());
  };
  std::printf("level %d\n", p.id);
  if (p.basis) line("basis", *p.basis);
  if (p.pickup) line("pickup", *p.pickup);
  if (p.basis30) line("basis at 30 fps", *p.basis30);
  if (p.pickup30) line("pickup at 30 fps", *p.pickup30);
  if (p.basis && p.basis->idleSeconds >= 0)
    std::printf("an idle hero lives %.3f s%s\n", p.basis->idleSeconds,
                p.basis->idleSeconds >= player::kIdleReachSeconds ? " (as long as it is watched)" : "");
  // levelPar is what the level text holds at present, printed beside the par in the plan file so
  // that a difference shows. A dash means it is not known.
  if (p.file.basis)
    std::printf("par basis %.3f s -> par %s s (level text: %s)\n", *p.file.basis, planFile::parText(*p.file.par).c_str(),
                levelPar ? planFile::parText(*levelPar).c_str() : "-");
  for (const auto& n : p.notes) std::printf("  %s\n", n.c_str());
}

// ---- commands ---------------------------------------------------------------------------

int cmdSearch(const Args& a) {
  // This command searches even where a stored plan wins. Each failed test below prints its own
  // FAIL line and clears proved without ending the command, so one call can show several.
  if (a.ids.size() != 1) return usage();
  std::string why;
  bool ok = true;
  auto src = sourceOf(a, a.ids[0], why, ok);
  if (!ok) {
    std::fprintf(stderr, "levelplayer: %s\n", why.c_str());
    return 2;
  }
  auto dataLoaded = src.text ? std::nullopt : loadData(a.data, why);
  const bool pickup = pickupLevelOf(a, src, dataLoaded ? &*dataLoaded : nullptr);
  player::Input lesson = player::Input::any;
  if (src.text) lesson = player::lessonOf(src.text->data);
  else if (dataLoaded)
    if (auto it = dataLoaded->levels.find(src.id); it != dataLoaded->levels.end()) lesson = player::lessonOf(it->second.data);
  // The window floors of the level's stage (also when --text names the data
  // folder's own levelData.json: an edit proved before a rebuild).
  int stage = a.stage >= 0 ? a.stage : 1;
  // equivalent compares the files themselves and not the spelling of their paths. Given an error
  // code it returns false instead of throwing, as when --text is absent and the path is empty.
  std::error_code same;
  auto order = dataLoaded;
  if (!order && a.stage < 0 && std::filesystem::equivalent(a.text, a.data + "/levelData.json", same))
    order = loadData(a.data, why);
  if (a.stage < 0 && order) {
    std::vector<std::string> skipped;
    for (const auto& r : report::playOrder(order->world, order->tutorial, skipped))
      if (r.id == src.id) {
        stage = r.stage;
        break;
      }
  }
  Budget b{a.jobs, a.budget, a.seconds, a.verbose, stage, lesson};
  // Proved at 30 fps as well, with a plan of its own there where the 60 fps
  // one does not win (the stored one, where it wins faster than the search).
  Proof p = prove(src, pickup, planFile::load(planFile::pathOf(a.plans, src.id)), true, b, false, true);
  std::optional<double> levelPar;
  if (src.text) {
    levelPar = dataParsing::numberOf(src.text->time);
  } else if (dataLoaded) {
    if (auto it = dataLoaded->levels.find(src.id); it != dataLoaded->levels.end())
      levelPar = dataParsing::numberOf(it->second.time);
  }
  printProof(p, levelPar);
  // The pickup goal counts only on a level that has a pickup.
  bool proved = p.basis && p.basis->won && (!pickup || (p.pickup && p.pickup->won));
  if (!p.basis) std::printf("level %d: no winning plan found\n", src.id);
  // The 30 fps replays are set only when they won, so being present is enough here.
  if (proved && !(p.basis30 && (!pickup || p.pickup30))) {
    std::printf("FAIL: no plan wins it at 30 fps\n");
    proved = false;
  }
  // The small allowance keeps floating-point error from failing a time that equals the par. Goals
  // without a replay become null pointers and are passed over.
  for (const auto* r : {p.basis30 ? &*p.basis30 : nullptr, p.pickup30 ? &*p.pickup30 : nullptr})
    if (r && p.file.par && r->seconds > *p.file.par + 1e-6) {
      std::printf("FAIL: at 30 fps it takes %.3f s, above its par of %s s\n", r->seconds,
                  planFile::parText(*p.file.par).c_str());
      proved = false;
    }
  for (const auto* r : {p.basis ? &*p.basis : nullptr, p.pickup ? &*p.pickup : nullptr}) {
    if (!r || !r->won) continue;
    // Zero degrees is a real and failing window, whereas a negative value means that no angle
    // applies. The frame window below has no such exception.
    if (r->windowDegrees >= 0 && r->windowDegrees < report::angleFloor(stage)) {
      std::printf("FAIL: an angle window of %d degrees, below stage %d's floor of %d\n", r->windowDegrees, stage,
                  report::angleFloor(stage));
      proved = false;
    }
    if (r->windowFrames < report::frameFloor(stage)) {
      std::printf("FAIL: a release window of %d frames (launch %d), below stage %d's floor of %d\n", r->windowFrames,
                  r->narrowestLaunch, stage, report::frameFloor(stage));
      proved = false;
    }
  }
  // The plan is stored before the par. If the par cannot be written, the new plan file is already
  // in place and the command still returns 1.
  if (a.write && proved) {
    const std::string path = planFile::pathOf(a.plans, src.id);
    if (!planFile::save(path, p.file)) {
      std::fprintf(stderr, "levelplayer: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    // The par goes into the data folder's level text when that is the level
    // played (the built-in data, or --text naming that very file).
    std::error_code ec;
    const bool ownText = !src.text || std::filesystem::equivalent(a.text, a.data + "/levelData.json", ec);
    if (ownText) {
      if (!writePar(a.data, src.id, *p.file.par, why)) {
        std::fprintf(stderr, "levelplayer: %s\n", why.c_str());
        return 1;
      }
      std::printf("par %s written into %s/levelData.json\n", planFile::parText(*p.file.par).c_str(), a.data.c_str());
    }
  }
  return proved ? 0 : 1;
}

int cmdReplay(const Args& a) {
  if (a.ids.size() != 1) return usage();
  std::string why;
  bool ok = true;
  auto src = sourceOf(a, a.ids[0], why, ok);
  if (!ok) {
    std::fprintf(stderr, "levelplayer: %s\n", why.c_str());
    return 2;
  }
  const std::string path = a.plan.empty() ? planFile::pathOf(a.plans, src.id) : a.plan;
  auto file = planFile::load(path, &why);
  if (!file) {
    std::fprintf(stderr, "levelplayer: %s\n", why.c_str());
    return 2;
  }
  const bool low = a.fps == player::kLowFps;
  const auto& plan60 = a.which == "pickup" ? file->pickupPlan : file->basisPlan;
  const auto& plan30 = a.which == "pickup" ? file->pickupPlan30 : file->basisPlan30;
  // At 30 fps the level's own 30 fps plan where it has one.
  const auto& plan = low && plan30 ? plan30 : plan60;
  if (!plan) {
    std::fprintf(stderr, "levelplayer: %s has no %s plan\n", path.c_str(), a.which.c_str());
    return 2;
  }
  // Windows belong to the 60 fps plan, so they are not measured at the low rate, even without
  // --no-windows. Par and floors are not tested here: the exit code tells only whether the plan
  // wins.
  auto r = replayInChild(src, *plan, a.windows && !low, false, a.fps);
  std::printf("level %d %s%s plan: %s, frame %d, %.3f s, %d launches, pickup %s, narrowest window %d degrees %d frames%s%s\n",
              src.id, a.which.c_str(), low && plan30 ? "30" : "", r.won ? "won" : "NOT WON", r.frame, r.seconds, r.launches,
              r.pickup ? "taken" : "not taken", r.windowDegrees, r.windowFrames, r.why.empty() ? "" : "; ",
              r.why.c_str());
  return r.won ? 0 : 1;
}

// The levels to prove, each in a child of its own, `jobs` at a time.
std::vector<Proof> proveAll(const Args& a, const Data& d, const std::vector<int>& ids, bool searchAlways,
                            const std::set<int>& sample, const std::map<int, int>& stageOf,
                            const std::set<int>& at30) {
  // proofs and children are indexed like ids, so the results keep that order however the children
  // finish. running holds the indexes of those at work.
  std::vector<Proof> proofs(ids.size());
  std::vector<Child> children(ids.size());
  size_t next = 0, done = 0;
  std::vector<size_t> running;
  // Each level searches with one job, because here the parallel work is between levels: --jobs 8
  // has up to eight levels under way at once.
  Budget b{1, a.budget, a.seconds, false};
  while (done < ids.size()) {
    while (next < ids.size() && int(running.size()) < a.jobs) {
      const int id = ids[next];
      auto it = d.levels.find(id);
      const bool pickup = it != d.levels.end() && player::hasPickup(it->second.data);
      std::string why;
      auto stored = planFile::load(planFile::pathOf(a.plans, id), &why);
      const bool sampled = sample.count(id) > 0;
      Budget mine = b;
      if (auto st = stageOf.find(id); st != stageOf.end()) mine.stage = st->second;
      // The tutorial's lessons are proved with the input each teaches.
      if (mine.stage == 0 && it != d.levels.end()) mine.input = player::lessonOf(it->second.data);
      const bool low = at30.count(id) > 0;
      // Played from the level text of the data folder (the built-in one
      // when that is assets/data), so an edit is checked without a rebuild.
      player::LevelSource src{id, it != d.levels.end() ? std::optional<LevelRecord>(it->second) : std::nullopt};
      children[next] = spawn([=] { return proofText(prove(src, pickup, stored, searchAlways, mine, sampled, low)); });
      running.push_back(next++);
    }
    // Wait for the first of the running to finish.
    std::vector<pollfd> p;
    // p is built anew each round, so p[k] and running[k] belong to the same child. Visiting them
    // from the end keeps that true after an erase.
    for (size_t i : running) p.push_back({children[i].fd, POLLIN, 0});
    ::poll(p.data(), p.size(), -1);
    for (size_t k = p.size(); k-- > 0;) {
      if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Child& c = children[running[k]];
      char buf[8192];
      const ssize_t n = ::read(c.fd, buf, sizeof buf);
      // One read per child and round; a child with more text comes up again at the next poll. Text
      // is parsed only after the end of the pipe, since a buffer may stop in the middle of a line.
      if (n > 0) {
        c.out.append(buf, size_t(n));
        continue;
      }
      ::close(c.fd);
      int status = 0;
      ::waitpid(c.pid, &status, 0);
      proofs[running[k]] = parseProof(ids[running[k]], c.out);
      ++done;
      std::fprintf(stderr, "levelplayer: level %d done (%zu of %zu)\n", ids[running[k]], done, ids.size());
      running.erase(running.begin() + long(k));
    }
  }
  return proofs;
}

// ---- a stage's hardcore run -------------------------------------------------------------

std::string runText(const player::RunReplay& r) {
  // A level's reason comes last on its line because it may contain blanks, and parseRun takes the
  // rest of the line for it. The totals follow the levels.
  std::string out;
  char b[160];
  for (const auto& l : r.levels) {
    std::snprintf(b, sizeof b, "level %d %d %d %d %.3f ", l.place, l.id, l.won ? 1 : 0, l.frame, l.seconds);
    out += b + l.why + "\n";
  }
  std::snprintf(b, sizeof b, "run %d %d %.3f\n", r.total, r.ended ? 1 : 0, r.seconds);
  out += b;
  out += "why " + r.why + "\n";
  return out;
}

player::RunReplay parseRun(const std::string& text) {
  player::RunReplay r;
  std::istringstream in(text);
  std::string line;
  bool any = false;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string head;
    w >> head;
    if (head == "level") {
      player::RunLevel l;
      int won = 0;
      w >> l.place >> l.id >> won >> l.frame >> l.seconds;
      l.won = won != 0;
      // ws skips the blank after the seconds. When no reason was written this meets the end of the
      // line, and l.why stays empty.
      std::getline(w >> std::ws, l.why);
      r.levels.push_back(l);
    } else if (head == "run") {
      int ended = 0;
      w >> r.total >> ended >> r.seconds;
      r.ended = ended != 0;
      any = true;
    } else if (head == "why") {
      r.why = line.size() > 4 ? line.substr(4) : "";
    }
  }
  // Levels already read are kept when the run line is missing, so the report can still list them.
  // The reason set here is what makes printRun count the run as failed.
  if (!any) r.why = "the run's process gave no result (it crashed)";
  return r;
}

// What a stage's hardcore run is made of: its levels (the loader's join of
// runs 1 to 10, or --levels), their texts (the data folder's, or --text's)
// and their stored basis plans.
struct RunJob {
  player::RunSource source;
  std::map<int, Plan> plans;
};

std::optional<RunJob> runJobOf(const Args& a, const Data& d, int stage, std::string& why) {
  RunJob job;
  job.source.stage = stage;
  // --levels replaces the list of levels, but the stage number is still passed on to the player.
  if (!a.levels.empty()) {
    job.source.levels = a.levels;
  } else {
    // A copy, so that the joined hardcore runs do not enter the data that is shared with the other
    // stages.
    WorldRunData world = d.world;
    parseWorldData::appendHardcoreRuns(world);
    auto st = world.find(stage);
    if (st == world.end() || !st->second.count(player::kHardcoreRun)) {
      why = "stage " + std::to_string(stage) + " has no hardcore run (run " + std::to_string(player::kHardcoreRun) + ")";
      return std::nullopt;
    }
    job.source.levels = st->second.at(player::kHardcoreRun).data;
  }
  std::map<int, LevelRecord> texts = d.levels;
  if (!a.text.empty()) {
    auto own = levelsOf(a.text, why);
    if (!own) return std::nullopt;
    // Texts from --text replace those of the data folder by id. Levels that it does not hold keep
    // the folder's text.
    for (const auto& [id, rec] : *own) texts[id] = rec;
  }
  for (int id : job.source.levels) {
    // A level without a text or a stored basis plan simply gets no entry in that map, and the job
    // is made all the same.
    if (auto t = texts.find(id); t != texts.end()) job.source.texts[id] = t->second;
    std::string missing;
    auto file = planFile::load(planFile::pathOf(a.plans, id), &missing);
    if (file && file->basisPlan) job.plans[id] = *file->basisPlan;
  }
  return job;
}

// Prints the run's report; true when every level was won and the run ended.
bool printRun(int stage, const player::RunReplay& r, double wallSeconds) {
  std::printf("hardcore stage %d: %d levels\n", stage, r.total);
  std::printf("place level result   time\n");
  for (const auto& l : r.levels)
    std::printf("%-5d %-5d %-8s %.3f%s%s\n", l.place, l.id, l.won ? "won" : "FAILED", l.seconds,
                l.won ? "" : "  ", l.won ? "" : l.why.c_str());
  // Three things must hold: the run ended, it gave no reason for failing, and it reported as many
  // levels as it has. The last one catches a run that stopped short.
  const bool ok = r.ended && r.why.empty() && int(r.levels.size()) == r.total;
  if (ok)
    std::printf("hardcore stage %d: won, the run ended in %.3f s (run clock), %.0f s of wall time\n", stage, r.seconds,
                wallSeconds);
  else
    std::printf("FAIL hardcore stage %d, %s\n", stage, r.why.empty() ? "the run did not end" : r.why.c_str());
  return ok;
}

// Plays the stages' hardcore runs, one process each, `jobs` at a time, and
// prints their reports in stage order. Returns the runs that failed.
int playRuns(const Args& a, const Data& d, const std::vector<int>& stages) {
  struct One {
    int stage;
    std::optional<RunJob> job;
    // A stage whose job could not be made stays in the list with its reason here, so its failure
    // is printed in its place among the others.
    std::string why;
    Child child;
    std::chrono::steady_clock::time_point began;
    double wall = 0;
  };
  std::vector<One> runs;
  for (int stage : stages) {
    One o{stage, {}, {}, {}, {}, 0};
    o.job = runJobOf(a, d, stage, o.why);
    runs.push_back(std::move(o));
  }
  size_t next = 0;
  std::vector<size_t> running;
  auto startNext = [&] {
    while (next < runs.size() && int(running.size()) < std::max(1, a.jobs)) {
      One& o = runs[next];
      if (o.job) {
        const RunJob job = *o.job;
        o.began = std::chrono::steady_clock::now();
        o.child = spawn([job] { return runText(player::playRun(job.source, job.plans)); });
        // A process that could not start is not waited for. Its output stays empty, which parseRun
        // turns into a missing result, so the run still counts as failed.
        if (o.child.pid >= 0) running.push_back(next);
      }
      ++next;
    }
  };
  startNext();
  while (!running.empty()) {
    std::vector<pollfd> p;
    for (size_t i : running) p.push_back({runs[i].child.fd, POLLIN, 0});
    ::poll(p.data(), p.size(), -1);
    for (size_t k = p.size(); k-- > 0;) {
      if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      One& o = runs[running[k]];
      char buf[8192];
      const ssize_t n = ::read(o.child.fd, buf, sizeof buf);
      if (n > 0) {
        o.child.out.append(buf, size_t(n));
        continue;
      }
      ::close(o.child.fd);
      int status = 0;
      ::waitpid(o.child.pid, &status, 0);
      // Measured from just before the spawn to the end of the output, so it includes starting the
      // process. The run clock in the report is a separate figure that comes from the run itself.
      o.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - o.began).count();
      std::fprintf(stderr, "levelplayer: hardcore stage %d done\n", o.stage);
      running.erase(running.begin() + long(k));
    }
    // Refills the places of the runs that finished in this round. The loop ends when nothing is
    // running, so this must come before its condition is tested again.
    startNext();
  }
  int failed = 0;
  for (const auto& o : runs) {
    if (!o.job) {
      std::printf("FAIL hardcore stage %d: %s\n", o.stage, o.why.c_str());
      ++failed;
      continue;
    }
    if (!printRun(o.stage, parseRun(o.child.out), o.wall)) ++failed;
  }
  return failed;
}

int cmdHardcore(const Args& a) {
  // parse has refused ids below 1, so only the upper end is left to test.
  if (a.ids.size() != 1 || a.ids[0] > 5) return usage();
  std::string why;
  auto d = loadData(a.data, why);
  if (!d) {
    std::fprintf(stderr, "levelplayer: %s\n", why.c_str());
    return 2;
  }
  return playRuns(a, *d, {a.ids[0]}) ? 1 : 0;
}

int cmdCheck(const Args& a, bool refresh) {
  // check and refresh share this code. A refresh searches each chosen level afresh, proves it at
  // 30 fps too, and stores the plans and pars that come out; it leaves out the sample search and
  // the hardcore runs. Rows are listed first, then proved, then judged one by one, and the report
  // is printed last.
  std::string why;
  auto d = loadData(a.data, why);
  if (!d) {
    std::fprintf(stderr, "levelplayer: %s\n", why.c_str());
    return 2;
  }
  std::vector<std::string> skipped;
  auto rows = report::playOrder(d->world, d->tutorial, skipped);
  std::map<int, ObjectList> objects;
  for (const auto& [id, rec] : d->levels) objects[id] = rec.data;
  report::introductions(rows, objects);
  // A level listed in two runs is proved once, and its proof is then used for each row that lists
  // it. With ids on the command line only those are kept, and an id that is in no row is passed
  // over.
  std::vector<int> ids;
  for (const auto& r : rows)
    if (std::find(ids.begin(), ids.end(), r.id) == ids.end() &&
        (a.ids.empty() || std::find(a.ids.begin(), a.ids.end(), r.id) != a.ids.end()))
      ids.push_back(r.id);
  std::set<int> sample;
  if (a.searchSample && !refresh) {
    // One level per run: the run's first own level.
    std::set<std::pair<int, int>> seen;
    // insert tells whether the pair of stage and run is new, so the first row of each run is the
    // one taken.
    for (const auto& r : rows)
      if (seen.insert({r.stage, r.run}).second) sample.insert(r.id);
  }
  std::map<int, int> stageOf;
  // emplace keeps the first entry, so a level listed in several stages is searched with the floors
  // of the first. The judging below uses the stage of each row.
  for (const auto& r : rows) stageOf.emplace(r.id, r.stage);
  // At 30 fps: every level (a refresh too), or the first own level of each run.
  std::set<int> at30;
  std::set<std::pair<int, int>> runsSeen;
  // The tests stop at the first that holds, so runsSeen is filled in sample mode alone.
  for (const auto& r : rows)
    if (refresh || a.fps30 == "all" || (a.fps30 == "sample" && runsSeen.insert({r.stage, r.run}).second))
      at30.insert(r.id);
  const auto proofs = proveAll(a, *d, ids, refresh, sample, stageOf, at30);
  // Holds pointers into proofs, which is const and lives until the function returns, so they stay
  // valid.
  std::map<int, const Proof*> byId;
  for (const auto& p : proofs) byId[p.id] = &p;

  int failures = 0;
  // Fills in what the level text alone can tell, for rows that were not proved this time as well.
  // A refresh replaces the par further down.
  for (auto& r : rows) {
    auto lit = d->levels.find(r.id);
    r.pickupLevel = lit != d->levels.end() && player::hasPickup(lit->second.data);
    if (lit != d->levels.end()) r.par = dataParsing::numberOf(lit->second.time);
  }
  for (auto& r : rows) {
    auto it = byId.find(r.id);
    // Rows that the ids on the command line left out have no proof and are not judged.
    if (it == byId.end()) continue;
    const Proof& p = *it->second;
    auto lit = d->levels.find(r.id);
    r.problems.insert(r.problems.end(), p.problems.begin(), p.problems.end());
    r.notes = p.notes;
    if (p.basis && p.basis->won) {
      r.m = {true, p.basis->seconds, p.basis->launches, p.basis->windowDegrees, p.basis->windowFrames};
    } else {
      r.problems.push_back("no plan wins it without the pickup");
    }
    if (r.pickupLevel) {
      r.pickupWon = p.pickup && p.pickup->won;
      if (p.pickup) r.pickupSeconds = p.pickup->seconds;
      if (!r.pickupWon) r.problems.push_back("not won with the pickup taken");
    }
    if (p.basis) r.idleSeconds = p.basis->idleSeconds;
    if (auto idle = report::firstEncounterProblem(r)) r.problems.push_back(*idle);
    // Asks the plan itself which input it uses, because a win by another input does not prove a
    // lesson. A missing basis plan fails this as well.
    if (r.stage == 0 && lit != d->levels.end())
      if (const auto input = player::lessonOf(lit->second.data);
          input != player::Input::any && !(p.file.basisPlan && keepsTo(*p.file.basisPlan, input)))
        r.problems.push_back(std::string("a lesson of ") + player::inputName(input) + " not won with " +
                             player::inputName(input) + " alone");
    if (at30.count(r.id)) {
      r.played30 = true;
      if (p.basis30 && p.basis30->won) r.seconds30 = p.basis30->seconds;
      else r.problems.push_back("not won at 30 fps");
      if (r.pickupLevel && !(p.pickup30 && p.pickup30->won)) r.problems.push_back("not won with the pickup at 30 fps");
      for (const auto* q : {p.basis30 ? &*p.basis30 : nullptr, p.pickup30 ? &*p.pickup30 : nullptr})
        if (q && q->won && r.par && q->seconds > *r.par + 1e-6)
          r.problems.push_back("at 30 fps it takes " + std::to_string(q->seconds).substr(0, 5) + " s, above its par");
    }
    // Stored only after a basis win, where prove has set a par. r.par then takes the new value, so
    // the bounds tested below concern the par just written and not the one read before.
    if (refresh && p.basis && p.basis->won) {
      if (!planFile::save(planFile::pathOf(a.plans, r.id), p.file) || !writePar(a.data, r.id, *p.file.par, why))
        r.problems.push_back("cannot store its plan or par: " + why);
      else r.par = p.file.par;
    }
    // Holds the par between a floor and a ceiling that both come from the time just proved. The
    // allowance of 1e-6 lets a par that lies exactly on a bound pass.
    if (r.m.won && r.par) {
      if (*r.par + 1e-6 < planFile::parFloor(r.m.seconds))
        r.problems.push_back("par " + planFile::parText(*r.par) + " is below the time plus the margin (" +
                             std::to_string(planFile::parFloor(r.m.seconds)).substr(0, 5) + ")");
      if (*r.par > planFile::parCeiling(r.m.seconds) + 1e-6)
        r.problems.push_back("par " + planFile::parText(*r.par) + " is above twice the time plus 1 s");
    }
    if (r.m.won) {
      if (r.m.windowDegrees >= 0 && r.m.windowDegrees < report::angleFloor(r.stage))
        r.problems.push_back("an angle window of " + std::to_string(r.m.windowDegrees) + " degrees, below the floor of " +
                             std::to_string(report::angleFloor(r.stage)));
      if (r.m.windowFrames < report::frameFloor(r.stage))
        r.problems.push_back("a release window of " + std::to_string(r.m.windowFrames) + " frames, below the floor of " +
                             std::to_string(report::frameFloor(r.stage)));
    }
    // Counts problems and not levels: a level with three problems adds three, and one listed in
    // two runs is counted in both rows.
    failures += int(r.problems.size());
  }
  std::printf("The headless player's report (levelplayer %s)\n", refresh ? "refresh" : "check");
  for (const auto& s : skipped) std::printf("%s\n", s.c_str());
  std::vector<std::string> whole;
  // The tests over the whole order compare rows with each other, so they are run only when no ids
  // were given. Otherwise the rows that were proved are printed alone, with a line that says so.
  if (a.ids.empty()) {
    std::printf("%s", report::rowsText(rows).c_str());
    whole = report::pickupProblems(rows);
    for (const auto& o : report::orderProblems(rows)) whole.push_back(o);
  } else {
    std::vector<report::Row> some;
    for (const auto& r : rows)
      if (byId.count(r.id)) some.push_back(r);
    std::printf("%s", report::rowsText(some).c_str());
    std::printf("(the levels named only: the orders over runs and stages need them all)\n");
  }
  for (const auto& w : whole) std::printf("FAIL %s\n", w.c_str());
  failures += int(whole.size());
  // Comes after the level report and adds one for each lost run. The runs use the stored plans,
  // and are played in full even when ids narrowed the levels above.
  if (!a.hardcore.empty() && !refresh) failures += playRuns(a, *d, a.hardcore);
  if (failures) {
    std::printf("levelplayer: %d problems\n", failures);
    return 1;
  }
  std::printf("levelplayer: every level listed is proved%s\n",
              a.hardcore.empty() ? "" : ", and the hardcore runs played are won");
  return 0;
}

}  // namespace

int run(const std::vector<std::string>& args) {
  engine::log::setEcho(false);
  auto a = parse(args);
  if (!a) return usage();
  // A known command returns its own exit code; an unknown word falls through to the usage text.
  if (a->command == "search") return cmdSearch(*a);
  if (a->command == "replay") return cmdReplay(*a);
  if (a->command == "hardcore") return cmdHardcore(*a);
  if (a->command == "check") return cmdCheck(*a, false);
  if (a->command == "refresh") return cmdCheck(*a, true);
  return usage();
}

}  // namespace levelPlayerApp
