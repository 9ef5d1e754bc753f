// The soak: one process plays level after level through the real scene flow
// (the program as main() runs it, headless on the virtual clock), with wins
// through the level end and the relay, deaths and restarts, runs' ends and
// the stage screen between runs, then leaves the title alone. The live heap
// and the engine's live-object counts must stay flat, and LeakSanitizer
// must find nothing at the end.
//
// Flat means: every later start of the same level of the same run, and every
// later visit of the stage screen, finds the heap within kHeapSlack of what
// the first visit after the warm-up found, and the live-object counts within
// kCountSlack of it.
//
// Environment: TUMBIT_SOAK_LEVELS (level starts to play, default 40 over a
// fixed sample of runs), TUMBIT_SOAK_ALL=1 (every run of every stage, for
// the long soak), TUMBIT_SOAK_TITLE_MINUTES (virtual minutes at the title,
// default 30). docs/hardening.md gives the long command.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/live/live_objects.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "game/devRun.h"
#include "levelObjects/levelObject.h"
#include "support/autoPlayer.h"
#include "support/programFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define SOAK_WITH_ASAN 1
#else
#define SOAK_WITH_ASAN 0
#endif

namespace {

using support::AutoPlayer;

constexpr long kHeapSlack = 1 << 20;  // 1 MB
constexpr long kCountSlack = 8;
constexpr int kWarmUpLevels = 10;

long liveHeap() {
#if SOAK_WITH_ASAN
  return long(__sanitizer_get_current_allocated_bytes());
#else
  return long(mallinfo2().uordblks);
#endif
}

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v ? std::atol(v) : fallback;
}

struct Sample {
  long heap = 0;
  engine::live::Counts counts;
};

class Soak : public support::ProgramTest {
 protected:
  Soak() : ProgramTest("soak") {}

  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }

  // The first sample of each place after the warm-up, and every later one
  // checked against it.
  std::map<std::string, Sample> baseline;
  int levelStarts = 0;

  void sample(const std::string& where) {
    Sample now{liveHeap(), engine::live::counts()};
    if (levelStarts <= kWarmUpLevels) return;
    auto [it, first] = baseline.emplace(where, now);
    if (first) return;
    const Sample& was = it->second;
    EXPECT_LE(now.heap - was.heap, kHeapSlack) << where << " after " << levelStarts << " level starts";
    const auto& a = was.counts;
    const auto& b = now.counts;
    for (auto [name, x, y] : {std::tuple{"nodes", a.nodes, b.nodes}, {"bodies", a.bodies, b.bodies},
                              {"joints", a.joints, b.joints}, {"timers", a.timers, b.timers},
                              {"tweens", a.tweens, b.tweens}, {"listeners", a.listeners, b.listeners},
                              {"channels", a.channels, b.channels}})
      EXPECT_LE(y - x, kCountSlack) << name << " at " << where << " after " << levelStarts
                                    << " level starts: " << engine::live::describe(b) << " (first "
                                    << engine::live::describe(a) << ")";
  }

  // The hero dies where it is (a hazard's way), and a tap restarts.
  void dieAndRestart() {
    auto view = support::readLevel();
    if (view.hero && !view.hero->isDead) levelObject::call(view.hero->die, *view.hero, false, false);
    step(90);
    engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  }

  // Plays one run to its end or gives it up; false when the flow broke.
  bool playRun(const devRun::Request& run, long maxStarts) {
    if (!devRun::startRun(run)) return false;
    const std::string name = std::to_string(run.stage) + ":" + std::to_string(run.run);
    int place = 1, failures = 0;
    while (place <= 5 && levelStarts < maxStarts) {
      if (!levelBuilt(place)) {
        ADD_FAILURE() << "run " << name << ": level " << place << " was never built";
        return false;
      }
      ++levelStarts;
      sample("run " + name + " level " + std::to_string(place));
      // One planned death per run, on its second level, the first time.
      if (place == 2 && failures == 0) {
        ++failures;
        dieAndRestart();
        place = 1;
        continue;
      }
      auto outcome = player_->playLevel();
      if (outcome == AutoPlayer::Outcome::won) {
        ++place;
        continue;
      }
      if (++failures > 3) break;  // the player program cannot do this one
      if (outcome == AutoPlayer::Outcome::stuck) dieAndRestart();
      else {
        step(90);
        engine::input::injectTap(float(globals::C.x), float(globals::C.y));
      }
      place = 1;  // a death restarts the run
    }
    if (place > 5) {
      // The run's end: its screen, then a tap to the stage screen.
      step(60 * 3);
      for (int i = 0; i < 8 && !in("worldView"); ++i) {
        engine::input::injectTap(float(globals::C.x), float(globals::C.y));
        stepUntil([] { return in("worldView"); }, 120);
      }
      if (in("worldView")) {
        step(60 * 5);  // the unlock banners
        sample("stage screen");
      }
    }
    return true;
  }
};

TEST_F(Soak, PlayingOnKeepsTheHeapAndTheLiveObjectsFlat) {
  const long maxStarts = envNumber("TUMBIT_SOAK_LEVELS", 40);
  std::vector<devRun::Request> runs;
  if (envNumber("TUMBIT_SOAK_ALL", 0)) {
    for (int stage = 1; stage <= 5; ++stage)
      for (int run = 1; run <= 11; ++run) runs.push_back({stage, run});
  } else {
    runs = {{1, 1}, {1, 2}, {2, 3}, {1, 3}};
  }
  ASSERT_TRUE(startRun("1:1"));
  ASSERT_TRUE(levelBuilt(1));
  for (size_t i = 0; levelStarts < maxStarts; ++i) {
    const auto& run = runs[i % runs.size()];
    ASSERT_TRUE(playRun(run, maxStarts)) << "run " << run.stage << ":" << run.run;
    if (HasFailure()) break;
  }
  EXPECT_GE(levelStarts, maxStarts);
}

TEST_F(Soak, TheTitleLeftAloneStaysFlat) {
  const long minutes = envNumber("TUMBIT_SOAK_TITLE_MINUTES", 30);
  start();
  ASSERT_TRUE(stepUntil([] { return in("menu"); }, 60 * 20));
  step(60 * 10);
  const Sample first{liveHeap(), engine::live::counts()};
  for (long m = 1; m <= minutes; ++m) {
    step(60 * 60);
    const Sample now{liveHeap(), engine::live::counts()};
    EXPECT_LE(now.heap - first.heap, kHeapSlack) << "after " << m << " minutes";
    EXPECT_LE(now.counts.nodes - first.counts.nodes, kCountSlack) << engine::live::describe(now.counts);
    EXPECT_LE(now.counts.timers - first.counts.timers, kCountSlack) << engine::live::describe(now.counts);
    EXPECT_LE(now.counts.tweens - first.counts.tweens, kCountSlack) << engine::live::describe(now.counts);
    EXPECT_LE(now.counts.listeners - first.counts.listeners, kCountSlack) << engine::live::describe(now.counts);
    if (HasFailure()) break;
  }
}

#if SOAK_WITH_ASAN
// Last in the file: whatever the soak left unreachable.
TEST_F(Soak, LeavesNothingUnreachable) {
  start();
  ASSERT_TRUE(stepUntil([] { return in("menu"); }, 60 * 20));
  program_.reset();
  forget();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks (see above)";
}
#endif

}  // namespace
