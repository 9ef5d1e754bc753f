#include "player.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "frontEnd/worldMenu.h"
#include "game/options.h"
#include "game/program.h"
#include "playServices/gameLogic.h"
#include "playCore/gameplay.h"
#include "playCore/gui.h"
#include "playCore/levelData.h"
#include "playCore/stopwatch.h"
#include "playDriver.h"

namespace player {
namespace {

using planFile::Launch;
using planFile::Plan;
constexpr const char* kScene = "levelPlayer";
// The level is built on the first frame after the program has started, in
// that frame's timers (see player.h: the level's first frame).
constexpr double kBuildDelayMs = 1;
constexpr int kMaxBootFrames = 60 * 30;
constexpr int kMaxStartFrames = 60 * 10;   // the hero's first catch
constexpr int kMaxFlightFrames = 60 * 10;  // one flight
constexpr int kMaxLeaveFrames = 40;        // a launch that has not left by then did not launch
constexpr int kMaxEndFrames = 60 * 15;     // after the last launch of a replay
constexpr int kMaxClockFrames = 240;       // from getting home to the level end's reading
constexpr int kPathEvery = 6;
constexpr double kPi = 3.14159265358979323846;
// Waiting times tried before a launch on a level where something moves.
constexpr int kWaits[] = {0, 10, 22, 38, 60, 90, 130};
// No flight is faster than this (px a frame: the fastest chained tap off a
// moving object), so a branch this far from home cannot beat the best win.
constexpr double kFastestPxPerFrame = 16;
constexpr double kHomeReach = 80;
constexpr int kKeys = 1024;   // record positions kept apart in the arrival table
constexpr int kSpots = 32;    // and where along the object the hero holds it,
constexpr double kSpotPx = 24;  // in steps of this many px
constexpr int kMaxPlan = 64;

// ---- the game in this process -------------------------------------------------------

struct Game {
  std::unique_ptr<game::Program> program;
  std::string docs;
  int frame = 0;
  int pickupsAtStart = 0;
  bool recordPath = false;
  std::vector<planFile::Point2> path;
  bool moving = true;
  int fr = 1;  // 60 / the frame rate: the 60 fps frames one frame here lasts
};
Game g;

// A count of 60 fps frames as frames at the rate played (rounded up), and back.
int atRate(int frames60) { return (frames60 + g.fr - 1) / g.fr; }
int at60(int frames) { return frames * g.fr; }
// A drag lasts as long at either rate (kDragMoves frames at 60 fps): at 30
// it makes its moves two frames' time apart, so it needs fewer of them.
int dragMoves() { return std::max(1, playDriver::kDragMoves / g.fr); }
int leadFrames(bool tap) { return tap ? playDriver::kTapLeadFrames : dragMoves() + 1; }
Plan atRate(const Plan& plan) {
  Plan out = plan;
  for (auto& l : out.launches) l.frame = atRate(l.frame);
  return out;
}

void stepOne() {
  g.program->app().step(1);
  ++g.frame;
  if (g.recordPath && g.frame % kPathEvery == 0)
    if (auto hero = playDriver::activeHero(); hero && !hero->completed)
      g.path.push_back({std::round(hero->x()), std::round(hero->y())});
}
void step(int n) {
  for (int i = 0; i < n; ++i) stepOne();
}

enum class State { flying, holding, won, died };

State state() {
  auto hero = playDriver::activeHero();
  if (!hero || hero->isDead) return State::died;
  if (hero->completed) return State::won;
  if (hero->grabbedObject.lock() && gameVars.hasStarted) return State::holding;
  return State::flying;
}
bool ended(State s) { return s == State::won || s == State::died; }

int heldKey() {
  auto hero = playDriver::activeHero();
  auto held = hero ? hero->grabbedObject.lock() : nullptr;
  if (!held) return 0;
  return held->index > 0 && held->index < kKeys ? held->index : kKeys - 1;
}
// Where along the held object the hero holds it (its own x axis), in steps.
int heldSpot() {
  auto hero = playDriver::activeHero();
  auto held = hero ? hero->grabbedObject.lock() : nullptr;
  if (!held) return 0;
  const double r = held->rotation() * kPi / 180;
  const double along = (hero->x() - held->x()) * std::cos(r) + (hero->y() - held->y()) * std::sin(r);
  return std::clamp(int(std::floor(along / kSpotPx)) + kSpots / 2, 0, kSpots - 1);
}
bool pickupTaken() { return gameVars.gotGameboy.value_or(0) > g.pickupsAtStart; }

double distanceHome() {
  auto view = playDriver::readLevel();
  if (!view.hero || !view.endPoint) return 1e9;
  return std::hypot(view.hero->x() - view.endPoint->x(), view.hero->y() - view.endPoint->y());
}

// The level time as the level end reads it, once the clock has stopped.
double levelSeconds() {
  auto clock = gui::runClock();
  for (int i = 0; i < kMaxClockFrames && clock && clock->isRunning(); ++i) stepOne();
  auto level = gameplay::current();
  if (!clock) return 0;
  return (clock->getTime() - (level ? level->levelStartTime : 0)) / 1000;
}

bool isStaticKind(const std::string& k) {
  static const std::set<std::string> kinds = {"player1", "endPoint1", "gameboy", "shortPlatform", "longPlatform",
                                              "xlongPlatform", "spikey01", "spikey02", "spikey03", "dragAnywhere",
                                              "tapAnywhere", "aim", "tapFast"};
  if (kinds.count(k)) return true;
  for (const char* p : {"camera", "fixedCamera", "sign", "hand", "console", "bigShape"})
    if (k.rfind(p, 0) == 0) return true;
  return false;
}

bool somethingMoves(const ObjectList& objects) {
  for (const auto& o : objects) {
    if (!isStaticKind(o.kind) || o.waypoints || o.angularVelocity != 0) return true;
    if (o.kind != "player1" && (o.velocity.x != 0 || o.velocity.y != 0)) return true;
  }
  return false;
}

// Boots the program into the scene kScene, whose show has the next frame
// call `enter` (it starts the run and enters the gameplay scene; false: it
// could not), then steps to the first frame on which the gameplay scene
// holds level `firstId` with its hero.
bool bootInto(const std::function<bool(std::string&)>& enter, int firstId, int fps, std::string& why) {
  char docs[] = "/tmp/levelplayer-XXXXXX";
  if (!::mkdtemp(docs)) {
    why = "cannot make a documents folder";
    return false;
  }
  g.docs = docs;
  engine::log::setEcho(false);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  bool entered = true;
  std::string refused;
  engine::scenes::define(kScene, engine::scenes::Handlers{.show = [enter, &entered, &refused](engine::scenes::SceneEvent& e) {
                           if (e.phase != engine::scenes::Phase::did) return;
                           // Inside the next frame, from a timer, as the relay
                           // builds every level after a run's first.
                           engine::timers::performWithDelay(kBuildDelayMs,
                                                            [enter, &entered, &refused] { entered = enter(refused); });
                         }});
  g.fr = fps == kLowFps ? 2 : 1;
  auto parsed = game::parseOptions({"--headless", "--fps", std::to_string(fps), "--width", std::to_string(kWindowWidth),
                                    "--height", std::to_string(kWindowHeight), "--seed", "7", "--documents", g.docs,
                                    "--scene", kScene});
  if (!parsed.error.empty()) {
    why = parsed.error;
    return false;
  }
  g.program = std::make_unique<game::Program>(parsed.options);
  if (!g.program->start()) {
    why = "the program did not start";
    return false;
  }
  const auto& screen = engine::screen::current();
  if (screen.contentWidth != kContentWidth || screen.contentHeight != kContentHeight) {
    why = "the content is " + std::to_string(screen.contentWidth) + "x" + std::to_string(screen.contentHeight) +
          ", not " + std::to_string(kContentWidth) + "x" + std::to_string(kContentHeight);
    return false;
  }
  for (int i = 0; i < kMaxBootFrames; ++i) {
    if (!entered) {
      why = refused;
      return false;
    }
    if (engine::scenes::currentName() == gameplay::kSceneName && gameVars.generatedLevel == firstId &&
        playDriver::activeHero())
      break;
    g.program->app().step(1);
  }
  if (!playDriver::activeHero()) {
    why = "level " + std::to_string(firstId) + " never started";
    return false;
  }
  if (globals::gameSettings.graphicLevel != 3)
    std::fprintf(stderr, "levelplayer: warning: graphics level %d, not 3\n", globals::gameSettings.graphicLevel);
  // The sound decoder's thread is done before anything forks.
  engine::audio::waitForPreload();
  g.frame = 0;
  g.pickupsAtStart = gameVars.gotGameboy.value_or(0);
  return true;
}

// Puts a level text in place of the built-in level of its id.
bool install(int id, const LevelRecord& text, std::string& why) {
  auto* entry = levelData::entry(id);
  if (!entry) {
    why = "there is no level " + std::to_string(id) + " to play the level text in place of";
    return false;
  }
  gameVars.levelData[id] = text;
  entry->data = text.data;
  return true;
}

bool boot(const LevelSource& level, int fps, std::string& why) {
  auto enter = [level](std::string& refused) {
    if (level.text && !install(level.id, *level.text, refused)) return false;
    // Through a copy: a hook may replace itself.
    if (auto initRun = gameLogic.initRun) initRun({level.id}, false, false);
    engine::scenes::gotoScene(gameplay::kSceneName);
    return true;
  };
  if (!bootInto(enter, level.id, fps, why)) return false;
  const auto* objects = levelData::objectsOf(level.id);
  g.moving = !objects || somethingMoves(*objects);
  return true;
}

void cleanUp() {
  if (!g.docs.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(g.docs, ec);
  }
}

// Steps until the hero can act (or the level is over): the start of a level.
State untilHolding(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    const State s = state();
    if (s != State::flying) return s;
    stepOne();
  }
  return state();
}

// Plays one launch: waits to its touch's start, drags or taps. False when
// the level ended first, the plan is late, or the hero held nothing at the
// touch's start.
// At 30 fps a plan made at 60 may find the hero landing a frame or two
// after the moment it was made for (a landing lands on the frame after
// its moment at the coarser step): the touch then begins as soon as the
// hero holds, up to kLateFrames frames late. At 60 fps a plan is exact.
constexpr int kLateFrames = 2;
bool perform(const Launch& l) {
  const int begin = l.frame - leadFrames(l.tap);
  const int latest = begin + (g.fr > 1 ? kLateFrames : 0);
  while (g.frame < begin || (g.frame < latest && state() == State::flying)) {
    if (ended(state())) return false;
    stepOne();
  }
  if (g.frame > latest || state() != State::holding) return false;
  const playDriver::Step st = [](int n) { step(n); };
  if (l.tap) playDriver::tap(st);
  else playDriver::dragBy(st, l.dx, l.dy, dragMoves());
  return true;
}

struct Flight {
  State end = State::died;
  int key = 0;   // the record position caught
  int spot = 0;  // where along it
  int frame = 0;
  bool pickup = false;
  double seconds = 0;
  double distance = 1e9;
};

// After a launch: off the held object, then on to the next catch.
Flight flyOut(int heldBefore) {
  Flight f;
  int i = 0;
  for (; i < kMaxLeaveFrames && state() == State::holding && heldKey() == heldBefore; ++i) stepOne();
  if (state() == State::holding && heldKey() == heldBefore) {
    f.frame = g.frame;
    return f;  // it never left: no launch
  }
  const State s = untilHolding(kMaxFlightFrames);
  f.end = s == State::flying ? State::died : s;
  f.frame = g.frame;
  f.pickup = pickupTaken();
  if (s == State::holding) {
    f.key = heldKey();
    f.spot = heldSpot();
    f.distance = distanceHome();
  }
  if (s == State::won) f.seconds = levelSeconds();
  return f;
}

// Plays a launch from where this process is (forked from the decision) and
// tells what happened.
Flight tryLaunch(const Launch& l) {
  const int before = heldKey();
  if (!perform(l)) return Flight{State::died, 0, g.frame};
  return flyOut(before);
}

// Runs fn in a forked child and returns what it wrote.
template <class T, class Fn>
std::vector<T> forkAll(const std::vector<Launch>& launches, int jobs, Fn fn) {
  std::vector<T> out(launches.size());
  size_t next = 0;
  while (next < launches.size()) {
    struct Child {
      pid_t pid;
      int fd;
      size_t i;
    };
    std::vector<Child> running;
    for (; next < launches.size() && int(running.size()) < std::max(1, jobs); ++next) {
      int fds[2];
      if (::pipe(fds) != 0) {
        std::perror("levelplayer: pipe");
        std::_Exit(1);
      }
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid < 0) {
        std::perror("levelplayer: fork");
        std::_Exit(1);
      }
      if (pid == 0) {
        ::close(fds[0]);
        T r = fn(launches[next]);
        if (::write(fds[1], &r, sizeof r) != ssize_t(sizeof r)) std::_Exit(1);
        std::_Exit(0);
      }
      ::close(fds[1]);
      running.push_back({pid, fds[0], next});
    }
    for (auto& c : running) {
      T r{};
      size_t got = 0;
      while (got < sizeof r) {
        const ssize_t n = ::read(c.fd, reinterpret_cast<char*>(&r) + got, sizeof r - got);
        if (n <= 0) break;
        got += size_t(n);
      }
      ::close(c.fd);
      int status = 0;
      ::waitpid(c.pid, &status, 0);
      if (got == sizeof r) out[c.i] = r;
      else out[c.i] = T{};
    }
  }
  return out;
}

Launch dragAlong(int frame, double angle) {
  return Launch{frame, false, std::cos(angle * kPi / 180) * playDriver::kDragLength,
                std::sin(angle * kPi / 180) * playDriver::kDragLength};
}

double angleOf(const Launch& l) { return std::atan2(l.dy, l.dx) * 180 / kPi; }

// ---- windows ----------------------------------------------------------------------------

struct Landing {
  State end = State::died;
  int key = 0;
  bool operator==(const Landing& o) const {
    return end == o.end && (end != State::holding || key == o.key);
  }
};

Landing landingOf(const Flight& f) { return {f.end, f.key}; }

// From a state at or before the launch's touch: how wide the window of
// angles and of release frames around it is that still catch the same.
void measureWindows(const Launch& l, int& degrees, int& frames) {
  const int jobs = 4;
  auto base = forkAll<Flight>({l}, 1, tryLaunch)[0];
  const Landing want = landingOf(base);
  auto side = [&](auto make, int reach) {
    // Tried in batches outwards; the first miss ends the side.
    int width = 0;
    for (int d = 1; d <= reach; d += jobs) {
      std::vector<Launch> ls;
      for (int k = d; k < d + jobs && k <= reach; ++k) ls.push_back(make(k));
      auto got = forkAll<Flight>(ls, jobs, tryLaunch);
      for (const auto& f : got) {
        if (!(landingOf(f) == want)) return width;
        ++width;
      }
    }
    return width;
  };
  if (l.tap) {
    degrees = -1;
  } else {
    const double a = angleOf(l);
    degrees = 1 + side([&](int k) { return dragAlong(l.frame, a + k); }, kWindowReachDegrees) +
              side([&](int k) { return dragAlong(l.frame, a - k); }, kWindowReachDegrees);
  }
  auto shifted = [&](int k) {
    Launch s = l;
    s.frame += k;
    return s;
  };
  frames = at60(1 + side([&](int k) { return shifted(k); }, atRate(kWindowReachFrames)) +
                side([&](int k) { return shifted(-k); }, atRate(kWindowReachFrames)));
}

// ---- the search's shared table ---------------------------------------------------------------

struct Shared {
  int bestWin;
  long candidates;
  long nodes;
  int arrival[2][kKeys * kSpots];
  int planLength;
  Launch plan[kMaxPlan];
  double seconds;
  bool stopped;
};
Shared* sh = nullptr;

struct Search {
  SearchOptions o;
  std::chrono::steady_clock::time_point started;
  bool outOfBudget() {
    if (sh->candidates > o.maxCandidates ||
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > o.maxSeconds)
      sh->stopped = true;
    return sh->stopped;
  }
  bool counts(const Flight& f) const { return o.goal == Goal::pickup || !f.pickup; }
  bool wins(const Flight& f) const {
    return f.end == State::won && (o.goal == Goal::pickup ? f.pickup : !f.pickup);
  }

  std::vector<Launch> candidates(int begin) const {
    std::vector<Launch> out;
    if (o.input != Input::drags) out.push_back(Launch{begin + playDriver::kTapLeadFrames, true});
    if (o.input == Input::taps) return out;
    const auto view = playDriver::readLevel();
    if (!view.hero || !view.held) return out;
    const int release = begin + leadFrames(false);
    const double f = playDriver::facing(view);
    if (view.held->lockJumpAngle) {
      out.push_back(dragAlong(release, f));
      return out;
    }
    const bool all = view.held->aimThrough;
    const double half = all ? 180 : playDriver::coneHalfWidth(view);
    std::vector<double> angles;
    for (double a = -half + 2; a <= half - 2; a += o.angleStep) angles.push_back(f + a);
    auto aimAt = [&](const LevelObjectPtr& t) {
      if (!t) return;
      const double a = playDriver::angleTo(*view.hero, t->x(), t->y());
      if (all || playDriver::inCone(view, a, 1)) angles.push_back(a);
    };
    aimAt(view.endPoint);
    for (const auto& t : view.landable) aimAt(t);
    for (const auto& t : gameVars.levelObjects)
      if (t && t->kind == "gameboy") aimAt(t);
    std::vector<double> kept;
    for (double a : angles) {
      bool near = false;
      for (double k : kept) near = near || std::abs(playDriver::angleDiff(a, k)) < 1;
      if (!near) kept.push_back(a);
    }
    for (double a : kept) out.push_back(dragAlong(release, a));
    return out;
  }

  static bool sameCatch(const Flight& a, const Flight& b) {
    return a.end == b.end && a.pickup == b.pickup && (a.end != State::holding || a.key == b.key);
  }

  // Whether a launch keeps its catch when aimed up to half the angle floor
  // either way, degree by degree, and released up to the frame floor later,
  // frame by frame: the window the replay measures then meets the floors.
  bool robust(const Launch& l, const Flight& f) {
    if (!o.robust) return true;
    std::vector<Launch> variants;
    const int da = (o.angleFloor + 1) / 2, df = std::max(1, atRate(o.frameFloor - 1));
    if (!l.tap)
      for (int k = 1; k <= da; ++k)
        for (int sign : {-1, 1}) variants.push_back(dragAlong(l.frame, angleOf(l) + sign * k));
    for (int k = 1; k <= df; ++k) {
      Launch v = l;
      v.frame += k;
      variants.push_back(v);
    }
    sh->candidates += long(variants.size());
    for (const auto& g : forkAll<Flight>(variants, o.jobs, tryLaunch))
      if (!sameCatch(g, f)) return false;
    return true;
  }

  // Of the candidates tried at one moment, one per distinct catch (the
  // object, where along it, the pickup; or home): the one in the middle of
  // the widest run of neighbouring angles that catch the same object, and
  // that proves robust.
  std::vector<std::pair<size_t, Flight>> choose(const std::vector<Launch>& cands, const std::vector<Flight>& flights) {
    const auto view = playDriver::readLevel();
    const double f0 = playDriver::facing(view);
    std::vector<size_t> drags;
    for (size_t i = 0; i < cands.size(); ++i)
      if (!cands[i].tap) drags.push_back(i);
    std::sort(drags.begin(), drags.end(), [&](size_t a, size_t b) {
      return playDriver::angleDiff(angleOf(cands[a]), f0) < playDriver::angleDiff(angleOf(cands[b]), f0);
    });
    std::vector<int> central(cands.size(), 0);
    for (size_t k = 0; k < drags.size(); ++k) {
      int left = 0, right = 0;
      while (k > size_t(left) && sameCatch(flights[drags[k - left - 1]], flights[drags[k]])) ++left;
      while (k + right + 1 < drags.size() && sameCatch(flights[drags[k + right + 1]], flights[drags[k]])) ++right;
      central[drags[k]] = std::min(left, right);
    }
    struct Group {
      Flight f;
      std::vector<size_t> members;
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < cands.size(); ++i) {
      const Flight& f = flights[i];
      if (f.end == State::died || (f.end == State::holding && !counts(f))) continue;
      auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) {
        return sameCatch(x.f, f) && (f.end != State::holding || x.f.spot == f.spot);
      });
      if (g == groups.end()) groups.push_back({f, {i}});
      else g->members.push_back(i);
    }
    std::vector<std::pair<size_t, Flight>> out;
    for (auto& g : groups) {
      std::sort(g.members.begin(), g.members.end(), [&](size_t a, size_t b) {
        if (central[a] != central[b]) return central[a] > central[b];
        return flights[a].frame < flights[b].frame;
      });
      for (size_t t = 0; t < g.members.size() && t < 3; ++t) {
        const size_t i = g.members[t];
        if (robust(cands[i], flights[i])) {
          out.push_back({i, flights[i]});
          break;
        }
      }
    }
    return out;
  }

  void recordWin(const std::vector<Launch>& prefix, const Launch& last, const Flight& f) {
    if (f.frame >= sh->bestWin || prefix.size() + 1 > size_t(kMaxPlan)) return;
    sh->bestWin = f.frame;
    sh->seconds = f.seconds;
    sh->planLength = int(prefix.size()) + 1;
    std::copy(prefix.begin(), prefix.end(), sh->plan);
    sh->plan[prefix.size()] = last;
    if (o.verbose) std::fprintf(stderr, "levelplayer: a win at frame %d (%.3f s), %zu launches\n", f.frame, f.seconds, prefix.size() + 1);
  }

  // The earliest frame a branch at `frame`, `distance` px from home, could
  // get there.
  static int soonestHome(int frame, double distance) {
    return frame + int(std::max(0.0, distance - kHomeReach) / (kFastestPxPerFrame * g.fr));
  }

  // A decision point: the hero holds something at this frame.
  void node(std::vector<Launch>& prefix) {
    const int t0 = g.frame;
    ++sh->nodes;
    if (int(prefix.size()) >= o.maxLaunches) return;
    for (int wait : kWaits) {
      if (!g.moving && wait > 0) break;
      const int begin = t0 + atRate(wait);
      if (soonestHome(begin + playDriver::kTapLeadFrames, distanceHome()) >= sh->bestWin || outOfBudget()) return;
      while (g.frame < begin && state() == State::holding) stepOne();
      if (state() != State::holding) return;
      const auto cands = candidates(begin);
      sh->candidates += long(cands.size());
      const auto flights = forkAll<Flight>(cands, o.jobs, tryLaunch);
      struct Next {
        size_t i;
        Flight f;
      };
      std::vector<Next> next;
      for (const auto& n : choose(cands, flights)) {
        if (wins(n.second)) recordWin(prefix, cands[n.first], n.second);
        const Flight& f = n.second;
        if (f.end == State::holding && counts(f) && f.frame < sh->bestWin) next.push_back({n.first, f});
      }
      std::sort(next.begin(), next.end(), [](const Next& a, const Next& b) { return a.f.distance < b.f.distance; });
      for (const auto& n : next) {
        int& arrived = sh->arrival[n.f.pickup ? 1 : 0][n.f.key * kSpots + n.f.spot];
        if (arrived <= n.f.frame || soonestHome(n.f.frame, n.f.distance) >= sh->bestWin || outOfBudget()) continue;
        arrived = n.f.frame;
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
          const Flight f = tryLaunch(cands[n.i]);
          if (f.end == State::holding) {
            prefix.push_back(cands[n.i]);
            node(prefix);
          }
          std::_Exit(0);
        }
        if (pid > 0) {
          int status = 0;
          ::waitpid(pid, &status, 0);
        }
      }
    }
  }
};

// From here, with no input: how many frames the hero lives, up to `reach`
// (all of them when it gets home), played in a fork so that this process
// goes on from the same state.
int idleFrames(int reach) {
  const auto lived = forkAll<int>({Launch{}}, 1, [reach](const Launch&) {
    int i = 0;
    for (; i < reach && state() != State::died; ++i) {
      if (state() == State::won) return reach;
      stepOne();
    }
    return state() == State::died ? i : reach;
  });
  return lived[0];
}

// Plays the plan (its frames at 60 fps) from the level's first frame
// (g.frame 0 there) to its end: home, a death, a plan that fails, or the
// hero not home in time. The frames it reports are at 60 fps too.
void playPlan(const Plan& plan60, const ReplayOptions& options, Replay& r) {
  const Plan plan = atRate(plan60);
  State s = untilHolding(kMaxStartFrames);
  if (options.idle) {
    const int reach = int(std::lround(kIdleReachSeconds * 60 / g.fr));
    r.idleSeconds = s == State::holding ? idleFrames(reach) * g.fr / 60.0 : s == State::won ? kIdleReachSeconds : 0;
  }
  for (size_t i = 0; i < plan.launches.size() && !ended(s); ++i) {
    const Launch& l = plan.launches[i];
    const int begin = l.frame - leadFrames(l.tap);
    if (options.windows) {
      // From the reach before the touch (or from here, when the hero came
      // later), every variant plays from the same state.
      while (g.frame < begin - kWindowReachFrames && !ended(state())) stepOne();
      if (ended(state())) break;
      const bool rec = g.recordPath;
      g.recordPath = false;
      int deg = -1, fr = 0;
      measureWindows(l, deg, fr);
      g.recordPath = rec;
      if (deg >= 0 && (r.windowDegrees < 0 || deg < r.windowDegrees)) r.windowDegrees = deg;
      if (r.windowFrames < 0 || fr < r.windowFrames) {
        r.windowFrames = fr;
        r.narrowestLaunch = int(i) + 1;
      }
    }
    const int before = heldKey();
    if (!perform(l)) {
      s = state();
      if (!ended(s)) r.why = "launch " + std::to_string(i + 1) + " at frame " + std::to_string(at60(l.frame)) +
                             ": the hero held nothing when its touch began";
      break;
    }
    ++r.launches;
    const Flight f = flyOut(before);
    s = f.end;
    if (f.end == State::won) {
      r.won = true;
      r.frame = at60(f.frame);
      r.seconds = f.seconds;
    }
    if (f.end == State::died && state() == State::holding) {
      r.why = "launch " + std::to_string(i + 1) + " at frame " + std::to_string(at60(l.frame)) + " did not leave";
      break;
    }
  }
  if (!ended(s) && r.why.empty()) {
    // Out of launches: the plan may still drift home.
    for (int i = 0; i < kMaxEndFrames && state() != State::won && state() != State::died; ++i) stepOne();
    if (state() == State::won) {
      r.won = true;
      r.frame = at60(g.frame);
      r.seconds = levelSeconds();
    }
  }
  if (!r.won && r.why.empty()) {
    r.frame = at60(g.frame);
    r.why = state() == State::died ? "the hero died at frame " + std::to_string(r.frame)
                                   : "the hero was not home by frame " + std::to_string(r.frame);
  }
  r.pickup = pickupTaken();
}

// The game's random draws as a level's build begins when it is played alone,
// from a child forked here before anything has booted; nothing when the
// child could not boot the level.
std::optional<std::string> drawsWhenAlone(const LevelSource& level) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    std::string atBuild;
    gameplay::onLevelBuild = [&atBuild] { atBuild = engine::random::state(); };
    std::string why;
    const std::string s = boot(level, kFps, why) ? atBuild : "";
    cleanUp();
    size_t done = 0;
    while (done < s.size()) {
      const ssize_t n = ::write(fds[1], s.data() + done, s.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    std::_Exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace

Input lessonOf(const ObjectList& objects) {
  for (const auto& o : objects) {
    if (o.kind == "tapAnywhere" || o.kind == "tapFast") return Input::taps;
    if (o.kind == "dragAnywhere" || o.kind == "aim") return Input::drags;
  }
  return Input::any;
}

const char* inputName(Input input) {
  switch (input) {
    case Input::drags: return "drags";
    case Input::taps: return "taps";
    default: return "any";
  }
}

bool hasPickup(const ObjectList& objects) {
  return std::any_of(objects.begin(), objects.end(), [](const ObjectRecord& o) { return o.kind == "gameboy"; });
}

Replay replay(const LevelSource& level, const Plan& plan, const ReplayOptions& options) {
  Replay r;
  std::string why;
  if (!boot(level, options.fps, why)) {
    r.why = why;
    cleanUp();
    return r;
  }
  g.recordPath = true;
  playPlan(plan, options, r);
  r.path = g.path;
  cleanUp();
  return r;
}

SearchResult search(const LevelSource& level, const SearchOptions& options) {
  SearchResult result;
  std::string why;
  void* mem = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return result;
  sh = static_cast<Shared*>(mem);
  sh->bestWin = 1 << 30;
  sh->candidates = 0;
  sh->nodes = 0;
  sh->planLength = 0;
  sh->stopped = false;
  for (auto& row : sh->arrival)
    for (int& a : row) a = 1 << 30;
  if (!boot(level, options.fps, why)) {
    std::fprintf(stderr, "levelplayer: %s\n", why.c_str());
    cleanUp();
    return result;
  }
  Search s{options, std::chrono::steady_clock::now()};
  const State first = untilHolding(kMaxStartFrames);
  if (first == State::won && s.wins(Flight{State::won, 0, g.frame, pickupTaken()})) {
    sh->bestWin = g.frame;
    sh->seconds = levelSeconds();
  } else if (first == State::holding) {
    std::vector<Launch> prefix;
    s.node(prefix);
  }
  result.candidates = sh->candidates;
  result.exhausted = !sh->stopped;
  if (options.verbose)
    std::fprintf(stderr, "levelplayer: %ld candidates, %ld decision points, %.1f s%s\n", sh->candidates, sh->nodes,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count(),
                 sh->stopped ? ", out of budget" : "");
  if (sh->bestWin < (1 << 30)) {
    result.found = true;
    result.frame = at60(sh->bestWin);
    result.seconds = sh->seconds;
    result.plan.launches.assign(sh->plan, sh->plan + sh->planLength);
    for (auto& l : result.plan.launches) l.frame = at60(l.frame);
  }
  ::munmap(mem, sizeof(Shared));
  sh = nullptr;
  cleanUp();
  return result;
}

RunReplay playRun(const RunSource& run, const std::map<int, Plan>& plans) {
  RunReplay out;
  out.total = int(run.levels.size());
  if (run.levels.empty()) {
    out.why = "stage " + std::to_string(run.stage) + " has no hardcore run";
    return out;
  }
  // Each level's draws as alone, measured before the run boots (see
  // player.h: the level's first frame in a run).
  std::map<int, std::string> draws;
  for (int id : run.levels) {
    if (draws.count(id)) continue;
    auto text = run.texts.find(id);
    auto d = drawsWhenAlone({id, text != run.texts.end() ? std::optional<LevelRecord>(text->second) : std::nullopt});
    if (!d) {
      out.why = "level " + std::to_string(id) + " does not start when played alone";
      return out;
    }
    draws[id] = *d;
  }
  // What the stage screen does when the hardcore run is started
  // (worldMenu: the press of the tile and beginRun).
  auto enter = [&run](std::string& refused) {
    for (const auto& [id, text] : run.texts)
      if (!install(id, text, refused)) return false;
    gameVars.hardcoreMode = gameVars.hardcoreIsParred = gameVars.hardcoreIsGameboyed = true;
    gameVars.selectedWorld = run.stage;
    gameVars.runTries = 0;
    const auto stage = gameVars.worldRunData.find(run.stage);
    std::string color;
    if (stage != gameVars.worldRunData.end())
      if (auto r = stage->second.find(kHardcoreRun); r != stage->second.end()) color = r->second.color;
    gameVars.activeWorld = run.stage;
    gameVars.activeRun = kHardcoreRun;
    gameVars.flippage.clear();
    colorSchemes::setScheme(color.empty() ? worldMenu::kDefaultColor : color);
    if (auto initRun = gameLogic.initRun) initRun(run.levels, false, false);
    engine::scenes::gotoScene(gameplay::kSceneName);
    return true;
  };
  // Each level built for the run starts from its draws alone.
  gameplay::onLevelBuild = [&run, &draws] {
    const int place = gameVars.runCount;
    if (place >= 1 && place <= int(run.levels.size())) engine::random::restore(draws[run.levels[size_t(place - 1)]]);
  };
  std::string why;
  if (!bootInto(enter, run.levels[0], kFps, why)) {
    out.why = "place 1, level " + std::to_string(run.levels[0]) + ": " + why;
    cleanUp();
    return out;
  }
  auto where = [](int place, int id) { return "place " + std::to_string(place) + ", level " + std::to_string(id); };
  std::weak_ptr<gameplay::Level> played;  // the level before, not kept alive here
  for (int place = 1; place <= out.total; ++place) {
    const int id = run.levels[size_t(place - 1)];
    if (place > 1) {
      // The level end and the relay are the game's; this only waits for the
      // next level's first frame.
      auto started = [&] {
        auto level = gameplay::current();
        return engine::scenes::currentName() == gameplay::kSceneName && level && level != played.lock() &&
               gameVars.runCount == place && level->levelId == id && gameVars.generatedLevel == id &&
               playDriver::activeHero();
      };
      int waited = 0;
      for (; waited < kMaxNextLevelFrames && !started(); ++waited) stepOne();
      if (!started()) {
        out.why = where(place, id) + ": did not start within " + std::to_string(kMaxNextLevelFrames) +
                  " frames of the last level's end";
        break;
      }
      g.frame = 0;
      g.pickupsAtStart = gameVars.gotGameboy.value_or(0);
    }
    played = gameplay::current();
    RunLevel lv;
    lv.place = place;
    lv.id = id;
    auto plan = plans.find(id);
    if (plan == plans.end()) {
      lv.why = "no stored basis plan";
    } else {
      Replay r;
      playPlan(plan->second, {false}, r);
      lv.won = r.won;
      lv.frame = r.frame;
      lv.seconds = r.seconds;
      lv.why = r.why;
    }
    out.levels.push_back(lv);
    if (!lv.won) {
      out.why = where(place, id) + ": " + lv.why;
      break;
    }
  }
  if (out.why.empty()) {
    // The run's end as the game reaches it: the last level's end runs endRun
    // and opens the end-of-run overlay.
    const auto before = gui::endRunGroup;
    int waited = 0;
    for (; waited < kMaxRunEndFrames && gui::endRunGroup == before; ++waited) stepOne();
    auto clock = gui::runClock();
    out.ended = gui::endRunGroup != before && clock && !clock->isRunning();
    if (clock) out.seconds = clock->getTime() / 1000;
    if (!out.ended)
      out.why = where(out.total, run.levels.back()) + ": the run did not end within " +
                std::to_string(kMaxRunEndFrames) + " frames of the last level's end";
  }
  cleanUp();
  return out;
}

}  // namespace player
