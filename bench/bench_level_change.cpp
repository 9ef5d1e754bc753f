// Level changes of stage 1 run 1 on the offscreen back-end (Mesa), as
// `tumbit --offscreen --run 1:1` plays them, with a scripted win of each
// level: once the hero holds on and the run clock runs, it is put into its
// end point (the hero's own hitPortal, the same path a real arrival takes).
//
//   BM_LevelChange      the whole run; every frame from a win to the next
//                       level's first played frame (level end, relay, the
//                       next level's build, its start delay) is timed on
//                       the wall clock. Counters: the longest such frame and
//                       the 99th percentile over every change of the run.
//   BM_BuildLevel/id    generateLevel::generate of one level alone: the five
//                       levels of the run and the densest level of stage 1
//                       (the one with the most object records).
//
// Targets: no level-change frame over 33 ms; a level build at most 5 ms.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchReport.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/window.h"
#include "foundation/gameVars.h"
#include "game/program.h"
#include "playCore/gameplay.h"
#include "playCore/generateLevel.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string g_documents;
std::unique_ptr<game::Program> g_program;

// TUMBIT_BENCH_SLOW_MS=n prints every frame longer than n ms with the scene
// it ran in, to find what stalls.
double g_slowMs = std::getenv("TUMBIT_BENCH_SLOW_MS") ? std::atof(std::getenv("TUMBIT_BENCH_SLOW_MS")) : 0;

double stepTimed(engine::App& app) {
  std::string before = engine::scenes::currentName();
  auto t = Clock::now();
  app.step(1);
  // A frame is done when its picture is: without this the offscreen surface
  // lets frames queue up in the rasteriser and their cost lands on whichever
  // later frame happens to wait for them.
  if (engine::display::hasGL()) glFinish();
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  if (g_slowMs > 0 && ms > g_slowMs)
    std::fprintf(stderr, "frame %ld: %.1f ms (%s -> %s, run position %d), monotonic %.6f s\n", app.frameNumber(), ms,
                 before.c_str(), engine::scenes::currentName().c_str(), gameVars.runCount,
                 std::chrono::duration<double>(t.time_since_epoch()).count());
  return ms;
}

LevelObjectPtr hero() {
  for (const auto& w : gameVars.players)
    if (auto p = w.lock()) return p;
  return nullptr;
}

LevelObjectPtr endPointFor(const LevelObject& h) {
  for (const auto& o : gameVars.levelObjects)
    if (o && o->isEndPoint && o->num && *o->num == h.colorNumber) return o;
  return nullptr;
}

// Steps until the level at run position `place` is being played: its scene
// is up, the hero holds on and the run clock runs. The frames go to `frames`.
bool untilPlaying(engine::App& app, int place, std::vector<double>& frames, int maxFrames = 1200) {
  for (int i = 0; i < maxFrames; ++i) {
    auto level = gameplay::current();
    auto h = hero();
    if (level && gameVars.runCount == place && h && h->grabbedObject.lock() && gameVars.isPlaying &&
        level->clockStartTimer == 0)
      return true;
    frames.push_back(stepTimed(app));
  }
  return false;
}

struct RunFigures {
  std::vector<double> changeFrames;  // every frame of every level change
  double longest = 0, p99 = 0;
  int changes = 0;
};

RunFigures playRun() {
  RunFigures f;
  auto& app = g_program->app();
  std::vector<double> ignored;
  if (!untilPlaying(app, 1, ignored)) return f;
  for (int place = 1; place < 5; ++place) {
    auto h = hero();
    auto goal = h ? endPointFor(*h) : nullptr;
    if (!h || !goal) break;
    app.step(1);
    if (g_slowMs > 0) std::fprintf(stderr, "win at frame %ld\n", app.frameNumber());
    levelObject::call(h->hitPortal, *h, *goal);
    if (!untilPlaying(app, place + 1, f.changeFrames)) break;
    // The first played frame of the new level belongs to the change too.
    f.changeFrames.push_back(stepTimed(app));
    ++f.changes;
  }
  if (!f.changeFrames.empty()) {
    std::vector<double> s = f.changeFrames;
    std::sort(s.begin(), s.end());
    f.longest = s.back();
    f.p99 = s[std::min(s.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(s.size())))];
  }
  return f;
}

bool startProgram() {
  char tmpl[] = "/tmp/tumbit-bench-level-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  g_documents = tmpl;
  game::LaunchOptions o;
  o.offscreen = true;
  o.documents = g_documents;
  o.run = "1:1";
  o.seed = 1;
  g_program = std::make_unique<game::Program>(o);
  return g_program->start();
}

// One run on the program main() started: a fresh process, as a player's
// launch is. (A second program in the same process would find the sheets
// loaded by the first and read their pictures again into its new GL
// context on first use, which a real launch never does.)
void BM_LevelChange(benchmark::State& state) {
  RunFigures last;
  for (auto _ : state) last = playRun();
  if (last.changes != 4) {
    state.SkipWithError("the scripted run did not reach level 5");
    return;
  }
  state.counters["changes"] = last.changes;
  state.counters["frames"] = static_cast<double>(last.changeFrames.size());
  state.counters["longest_ms"] = last.longest;
  state.counters["p99_ms"] = last.p99;
}
BENCHMARK(BM_LevelChange)->Unit(benchmark::kMillisecond)->Iterations(1);

// The build of one level alone, on the program of the last run.
void BM_BuildLevel(benchmark::State& state) {
  if (!g_program) {
    state.SkipWithError("no program");
    return;
  }
  const int id = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto built = generateLevel::generate(id);
    state.PauseTiming();
    built->destroy();
    built.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(gameVars.levelData.count(id) ? gameVars.levelData.at(id).data.size() : 0);
}

// Level ids of stage 1 run 1, and the densest level of stage 1.
std::vector<int> g_runLevels;
int g_densest = 0;

void findLevels() {
  const auto& stage = gameVars.worldRunData.at(1);
  g_runLevels = stage.at(1).data;
  size_t most = 0;
  for (const auto& [run, r] : stage)
    for (int id : r.data)
      if (gameVars.levelData.count(id) && gameVars.levelData.at(id).data.size() > most) {
        most = gameVars.levelData.at(id).data.size();
        g_densest = id;
      }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  engine::log::setEcho(false);
  if (!startProgram()) {
    if (!engine::display::hasGL()) {
      std::fprintf(stderr, "bench_level_change: no offscreen display\n");
      return benchreport::kNoDisplay;
    }
    std::fprintf(stderr, "bench_level_change: the program did not start\n");
    return 1;
  }
  // The data is loaded by the loading scenes, frame by frame.
  for (int i = 0; i < 600 && !gameplay::current(); ++i) g_program->app().step(1);
  if (!gameplay::current()) {
    std::fprintf(stderr, "bench_level_change: the run did not start\n");
    return 1;
  }
  findLevels();
  auto* b = benchmark::RegisterBenchmark("BM_BuildLevel", BM_BuildLevel)->Unit(benchmark::kMillisecond);
  for (int id : g_runLevels) b->Arg(id);
  b->Arg(g_densest);
  int errors = benchreport::run();
  std::printf("densest level of stage 1: %d\n", g_densest);
  g_program.reset();
  std::filesystem::remove_all(g_documents);
  benchmark::Shutdown();
  return errors ? 1 : 0;
}
