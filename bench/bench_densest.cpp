// The densest built-in level (the one with the most object records, chosen
// from the data at run time and named in the output) beside a typical one
// (the median object count of the levels the runs hold), in the real
// gameplay scene; and the densest level the bounds allow
// (tests/support/worstLevel.h, at the id after the last), whose build and
// frame must each stay within a frame at 60 fps (16.7 ms).
//
//   BM_Build/id   generateLevel::generate of the level, bodies and display
//                 (target 2 ms)
//   BM_Frame/id   one frame of the gameplay scene on the none back-end while
//                 the hero holds, flies and lands (launches every 1.5 s, a
//                 tap after a death): timers, tweens, the physics step, the
//                 objects' frame work, camera and HUD. items_per_second is
//                 the headless frame rate (target 6,000 on a typical level);
//                 the time is one frame's update (target 0.5 ms)
//   BM_Draw/id    building and submitting the frame's draw list offscreen
//                 (Mesa), its GL work finished outside the timing; counter
//                 draw_calls (target 1.5 ms)
//   BM_PeakMemory the peak resident size of the program offscreen through
//                 the title, the stage screen and a run of the densest level
//                 (a child process of its own; target 150 MB)
//
// Each back-end runs in a process of its own (fork), as a launch does.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "benchReport.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/renderer.h"
#include "engine/display/window.h"
#include "engine/input/touch.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "game/program.h"
#include "playServices/gameLogic.h"
#include "playCore/gameplay.h"
#include "playCore/generateLevel.h"
#include "playCore/levelData.h"
#include "support/worstLevel.h"

namespace {

std::string g_documents;
std::unique_ptr<game::Program> g_program;
int g_densest = 0, g_typical = 0, g_worst = 0;

bool startProgram(bool offscreen) {
  char tmpl[] = "/tmp/tumbit-bench-densest-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  g_documents = tmpl;
  game::LaunchOptions o;
  o.offscreen = offscreen;
  o.headless = !offscreen;
  o.documents = g_documents;
  o.seed = 1;
  o.scene = "menu";  // a fresh documents folder would play the intro story first
  g_program = std::make_unique<game::Program>(o);
  if (!g_program->start()) return false;
  for (int i = 0; i < 1200 && engine::scenes::currentName() != "menu"; ++i) g_program->app().step(1);
  if (engine::scenes::currentName() != "menu")
    std::fprintf(stderr, "bench_densest: the program stands in \"%s\", not the menu\n",
                 std::string(engine::scenes::currentName()).c_str());
  return engine::scenes::currentName() == "menu";
}

void stopProgram() {
  g_program.reset();
  std::filesystem::remove_all(g_documents);
}

size_t objectsOf(int id) {
  auto* list = levelData::objectsOf(id);
  return list ? list->size() : 0;
}

void chooseLevels() {
  std::vector<std::pair<size_t, int>> sizes;
  for (int id = 1; id <= levelData::highestId(); ++id)
    if (objectsOf(id) > objectsOf(g_densest)) g_densest = id;
  for (int id : gameVars.levelsInRuns)
    if (objectsOf(id) > 0) sizes.emplace_back(objectsOf(id), id);
  std::sort(sizes.begin(), sizes.end());
  g_typical = sizes.empty() ? g_densest : sizes[sizes.size() / 2].second;
}

// The worst level the bounds allow, added after the last level.
void addWorstLevel() {
  g_worst = levelData::highestId() + 1;
  LevelRecord r;
  r.id = std::to_string(g_worst);
  r.time = "99";
  r.rank = "-1";
  r.data = support::worstLevel();
  gameVars.levelData[g_worst] = std::move(r);
  levelData::init();
}

std::string labelOf(int id) {
  if (id == g_worst) return "worst level the bounds allow " + std::to_string(id);
  return (id == g_densest ? "densest level " : "typical level ") + std::to_string(id);
}

LevelObjectPtr hero() {
  for (const auto& w : gameVars.players)
    if (auto p = w.lock()) return p;
  return nullptr;
}

// The gameplay scene on `id`, as the stage screen starts a run of it, until
// the hero holds on and the clock runs.
bool playLevel(int id) {
  gameVars.selectedWorld = 1;
  gameVars.activeWorld = 1;
  gameVars.activeRun = 1;
  gameVars.hardcoreMode = false;
  gameVars.runTries = 0;
  if (!gameLogic.initRun) gameLogic.init();
  gameLogic.initRun({id, id, id, id, id}, false, false);
  engine::scenes::gotoScene(gameplay::kSceneName);
  for (int i = 0; i < 1200; ++i) {
    g_program->app().step(1);
    auto h = hero();
    auto level = gameplay::current();
    if (level && h && h->grabbedObject.lock() && gameVars.isPlaying && level->clockStartTimer == 0) return true;
  }
  return false;
}

// What a player does meanwhile: a launch every 90 frames in a turning
// direction, a tap after a death.
void play(long frame) {
  if (frame % 90 != 0) return;
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  auto h = hero();
  if (!h || h->isDead) {
    engine::input::injectTap(cx, cy);
    return;
  }
  const double a = double(frame / 90 % 12) * 30 * 3.14159265 / 180;
  engine::input::injectTouch(engine::TouchPhase::began, cx, cy);
  engine::input::injectTouch(engine::TouchPhase::moved, cx - float(60 * std::cos(a)), cy - float(60 * std::sin(a)));
  engine::input::injectTouch(engine::TouchPhase::ended, cx - float(80 * std::cos(a)), cy - float(80 * std::sin(a)));
}

void BM_Build(benchmark::State& state) {
  const int id = int(state.range(0));
  for (auto _ : state) {
    auto built = generateLevel::generate(id);
    state.PauseTiming();
    built->destroy();
    built.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = double(objectsOf(id));
  state.SetLabel(labelOf(id));
}

void BM_Frame(benchmark::State& state) {
  const int id = int(state.range(0));
  if (!playLevel(id)) {
    state.SkipWithError("the level did not start");
    return;
  }
  auto& app = g_program->app();
  for (auto _ : state) {
    play(app.frameNumber());
    app.step(1);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(labelOf(id));
}

void BM_Draw(benchmark::State& state) {
  const int id = int(state.range(0));
  if (!playLevel(id)) {
    state.SkipWithError("the level did not start");
    return;
  }
  auto& app = g_program->app();
  for (auto _ : state) {
    state.PauseTiming();
    play(app.frameNumber());
    app.step(1);
    glFinish();
    state.ResumeTiming();
    engine::display::renderFrame();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = engine::display::lastFrameDrawCalls();
  state.SetLabel(labelOf(id));
}

// Runs `part` in a child process with the program on the given back-end;
// the child's exit status is the parent's answer.
int inChild(bool offscreen, int (*part)()) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    engine::log::setEcho(false);
    if (!startProgram(offscreen)) _exit(offscreen && !engine::display::hasGL() ? benchreport::kNoDisplay : 3);
    chooseLevels();
    int rc = part();
    stopProgram();
    std::fflush(nullptr);
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}


int headlessPart() {
  std::printf("densest level: %d (%zu objects); typical level: %d (%zu objects)\n", g_densest, objectsOf(g_densest),
              g_typical, objectsOf(g_typical));
  addWorstLevel();
  benchmark::RegisterBenchmark("BM_Build", BM_Build)->Arg(g_densest)->Arg(g_typical)->Arg(g_worst)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Frame", BM_Frame)->Arg(g_densest)->Arg(g_typical)->Unit(benchmark::kMillisecond);
  // Its first frames: the piles pushing apart, the most the solver meets.
  benchmark::RegisterBenchmark("BM_Frame", BM_Frame)->Arg(g_worst)->Iterations(60)->Unit(benchmark::kMillisecond);
  int errors = benchreport::run();
  benchmark::ClearRegisteredBenchmarks();
  return errors ? 1 : 0;
}

int offscreenPart() {
  if (!engine::display::hasGL()) return benchreport::kNoDisplay;
  benchmark::RegisterBenchmark("BM_Draw", BM_Draw)->Arg(g_densest)->Arg(g_typical)->Unit(benchmark::kMillisecond);
  int errors = benchreport::run();
  benchmark::ClearRegisteredBenchmarks();
  return errors ? 1 : 0;
}

// The title, the stage screen and a run of the densest level; the peak
// resident size in kB is printed.
int memoryPart() {
  auto& app = g_program->app();
  app.step(120);  // the title
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  for (int i = 0; i < 600 && engine::scenes::currentName() != "worldView"; ++i) app.step(1);
  app.step(300);  // the stage screen
  if (!playLevel(g_densest)) return 6;
  for (long f = 0; f < 60 * 60; ++f) {
    play(app.frameNumber());
    app.step(1);
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
#if defined(__SANITIZE_ADDRESS__)
  // In a sanitizer build: where the memory is, by allocation site.
  if (std::getenv("TUMBIT_BENCH_HEAP_PROFILE")) __sanitizer_print_memory_profile(90, 8);
#endif
  std::printf("BM_PeakMemory: peak resident size %.1f MB (title, stage screen, a minute of level %d offscreen)\n",
              double(u.ru_maxrss) / 1024, g_densest);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int failures = 0;
  if (int rc = inChild(false, headlessPart)) {
    std::fprintf(stderr, "bench_densest: the headless part failed (%d)\n", rc);
    ++failures;
  }
  const int offscreen = inChild(true, offscreenPart);
  if (offscreen == benchreport::kNoDisplay) {
    std::fprintf(stderr, "bench_densest: no offscreen display: the draw and memory figures are left out\n");
  } else if (offscreen) {
    std::fprintf(stderr, "bench_densest: the offscreen part failed (%d)\n", offscreen);
    ++failures;
  }
  if (offscreen != benchreport::kNoDisplay && !std::getenv("TUMBIT_BENCH_QUICK") && inChild(true, memoryPart) != 0) {
    std::fprintf(stderr, "bench_densest: the memory run failed\n");
    ++failures;
  }
  benchmark::Shutdown();
  if (failures) return 1;
  return offscreen == benchreport::kNoDisplay ? benchreport::kNoDisplay : 0;
}
