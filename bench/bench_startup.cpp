// Start-up to the first frame: what `tumbit` does before the player sees
// anything, step by step.
//
//   BM_Startup/offscreen:0  the 27 start-up steps with no display at all
//   BM_Startup/offscreen:1  the same on the offscreen back-end (Mesa), with
//                           the window, GL context and first frame
//   .../filled:1            the same with the documents folder of a player
//                           who has played everything (stores full, 500
//                           recordings) instead of an empty one
//
// Every iteration is a fresh process (fork) with a fresh documents folder,
// as a first launch is: the units' state, the texture cache and the decoded
// sounds start empty each time. The time is from making the program to the
// end of its first frame. After the runs a table prints the mean time of
// each step, the opening of the back-end before step 1 and the first frame
// after step 27, and when the last effect was decoded (effects may go on
// decoding after the first frame).
//
// Target: the offscreen total at most 250 ms (Release build).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchReport.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "foundation/playerData.h"
#include "foundation/startup.h"
#include "game/program.h"

namespace {

using Clock = std::chrono::steady_clock;

// What one child reports: [0] back-end opened, [1..27] the steps, [28] the
// first frame, [29] total, [30] effects all decoded (from the start).
constexpr int kOpen = 0, kFirstFrame = startup::kStepCount + 1, kTotal = kFirstFrame + 1, kEffects = kTotal + 1;
constexpr int kSlots = kEffects + 1;
using Report = std::array<double, kSlots>;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Runs in the child: the program as main() makes it, timed.
Report startOnce(bool offscreen, const std::string& documents) {
  Report r{};
  engine::log::setEcho(false);
  game::LaunchOptions o;
  o.headless = !offscreen;
  o.offscreen = offscreen;
  o.documents = documents;
  o.frames = 1;
  const auto start = Clock::now();
  auto last = start;
  // Called with 0 as the steps begin: what comes before is the back-end.
  startup::afterStep = [&](int step) {
    auto now = Clock::now();
    r[static_cast<size_t>(step)] = std::chrono::duration<double, std::milli>(now - last).count();
    last = now;
  };
  game::Program p(o);
  if (!p.start()) return r;
  p.app().step(1);
  r[kFirstFrame] = msSince(last);
  r[kTotal] = msSince(start);
  // The effects go on decoding on the audio worker after the first frame.
  engine::audio::waitForPreload();
  r[kEffects] = msSince(start);
  startup::afterStep = nullptr;
  return r;
}

std::vector<Report> g_reports[2];

// A player's folder after a lot of play: every run of every stage with its
// best time, splits, par and pickup flags and deaths, the settings, and a
// recording of every level of the first 50 runs. Written by the game's own
// stores, in a child process so that this one keeps no game state.
bool fillDocuments(const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    engine::log::setEcho(false);
    engine::storage::setDocumentsDirectory(dir);
    playerData.init();
    for (int stage = 1; stage <= 5; ++stage)
      for (int run = 1; run <= 12; ++run) {
        const std::string id = "w" + std::to_string(stage) + "r" + std::to_string(run);
        const std::string key = "world" + std::to_string(stage) + "run" + std::to_string(run);
        playerData.scores.set(key, 4000 + stage * 100 + run);
        playerData.runTimes.set("run" + id, nlohmann::json{800, 1650, 2400, 3300, 4213});
        playerData.pars.set(key, run % 2 == 0);
        playerData.gameboys.set(key, run % 3 == 0);
        playerData.deaths.set(key, stage * run);
        playerData.achievements.set(key, true);
      }
    for (int level = 11; level <= 510; ++level) {
      nlohmann::json rec = nlohmann::json::object();
      for (int f = 2; f <= 600; f += 6) rec[std::to_string(f)] = {6, f * 0.5, -18.0 - f * 0.1, 0};
      engine::storage::writeFile(*engine::storage::pathFor("recording_" + std::to_string(level) + ".json"), rec.dump());
      playerData.savedRecordings.set(level, true);
    }
    for (SaveStore* store : playerData.allStores()) store->save();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Startup(benchmark::State& state) {
  const bool offscreen = state.range(0) != 0, filled = state.range(1) != 0;
  for (auto _ : state) {
    char tmpl[] = "/tmp/tumbit-bench-startup-XXXXXX";
    char* dir = mkdtemp(tmpl);
    if (!dir || (filled && !fillDocuments(dir))) {
      state.SkipWithError("no temporary folder");
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      Report r = startOnce(offscreen, dir);
      ssize_t n = write(fds[1], r.data(), sizeof(double) * r.size());
      _exit(n == static_cast<ssize_t>(sizeof(double) * r.size()) ? 0 : 1);
    }
    close(fds[1]);
    Report r{};
    ssize_t got = read(fds[0], r.data(), sizeof(double) * r.size());
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(dir);
    if (got != static_cast<ssize_t>(sizeof(double) * r.size()) || r[kTotal] <= 0) {
      state.SkipWithError("the start-up did not finish");
      return;
    }
    state.SetIterationTime(r[kTotal] / 1000.0);
    if (!filled) g_reports[offscreen ? 1 : 0].push_back(r);
  }
}
BENCHMARK(BM_Startup)
    ->ArgNames({"offscreen", "filled"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::getenv("TUMBIT_BENCH_QUICK") ? 1 : 10);

void printTable() {
  const auto& names = startup::stepNames();
  auto mean = [](const std::vector<Report>& v, int slot) {
    double s = 0;
    for (const auto& r : v) s += r[static_cast<size_t>(slot)];
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
  };
  std::printf("\nmean ms per step, empty documents folder (%zu headless runs, %zu offscreen runs)\n", g_reports[0].size(),
              g_reports[1].size());
  std::printf("%-26s %10s %10s\n", "step", "headless", "offscreen");
  auto row = [&](const std::string& name, int slot) {
    std::printf("%-26s %10.2f %10.2f\n", name.c_str(), mean(g_reports[0], slot), mean(g_reports[1], slot));
  };
  row("back-end (window, GL)", kOpen);
  for (int i = 1; i <= startup::kStepCount; ++i) row(std::to_string(i) + " " + names[static_cast<size_t>(i - 1)], i);
  row("first frame", kFirstFrame);
  row("total to the first frame", kTotal);
  row("every effect decoded", kEffects);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int errors = benchreport::run();
  printTable();
  benchmark::Shutdown();
  return errors ? 1 : 0;
}
