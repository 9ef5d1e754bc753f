// The soak: one process plays level after level through the real scene flow
// (the program as main() runs it, headless on the virtual clock), with wins
// through the level end and the relay, deaths and restarts, runs' ends and
// the stage screen between runs; another leaves the title alone (CTest runs
// the two halves side by side). The live heap and the engine's live-object
// counts must stay flat, and LeakSanitizer must find nothing at the end.
//
// Flat means (see sample() below for the details): after a warm-up of ten
// levels the heap at every level start stays within 2 MB of the first, the
// bodies, joints and listeners of a level are those of its last visit, and
// at the stage screen between runs the heap stays within 1 MB and every
// live-object count within a few of its first visit.
//
// Environment: TUMBIT_SOAK_LEVELS (level starts to play, default 60 over a
// fixed sample of runs), TUMBIT_SOAK_ALL=1 (every run of every stage, for
// the long soak), TUMBIT_SOAK_TITLE_MINUTES (virtual minutes at the title,
// default 30). docs/hardening.md gives the long command.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/live/live_objects.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "game/devRun.h"
#include "levelObjects/levelObject.h"
#include "playServices/gameLogic.h"
#include "support/autoPlayer.h"
#include "support/programFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define SOAK_WITH_ASAN 1
#else
#define SOAK_WITH_ASAN 0
#endif

namespace {

using support::AutoPlayer;

constexpr long kHeapSlack = 1 << 20;       // 1 MB where the screen is quiet
constexpr long kLevelHeapSlack = 2 << 20;  // 2 MB over the levels' different contents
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

  // The heap at every level start after the warm-up, against the first
  // one after it; the bodies, joints and listeners at each start of the
  // same level, reached the same way, against its second visit (a level
  // played before shows its earlier attempt's ghost); every count at the
  // stage screen between runs against its first visit after the warm-up.
  // Display nodes and tweens in play come and go with the particles, so
  // they are held flat where the screen is quiet.
  std::map<std::string, Sample> baseline;
  std::map<std::string, int> visits;
  std::optional<long> firstLevelHeap;
  int levelStarts = 0;

  static void expectFlat(const char* what, long was, long now, long slack, const std::string& where, int starts,
                         const Sample& n) {
    EXPECT_LE(now - was, slack) << what << " at " << where << " after " << starts << " level starts: was " << was
                                << ", now " << engine::live::describe(n.counts);
  }

  void sample(const std::string& where, bool quiet = false) {
    engine::audio::waitForPreload();  // effects a screen asked for decode on the wall clock
    Sample now{liveHeap(), engine::live::counts()};
    if (std::getenv("TUMBIT_SOAK_TRACE"))
      std::fprintf(stderr, "%d: %s: heap %ld, %s\n", levelStarts, where.c_str(), now.heap,
                   engine::live::describe(now.counts).c_str());
    if (levelStarts <= kWarmUpLevels) return;
    if (!quiet) {
      if (!firstLevelHeap) firstLevelHeap = now.heap;
      expectFlat("the heap", *firstLevelHeap, now.heap, kLevelHeapSlack, where, levelStarts, now);
      if (++visits[where] < 2) return;
    }
    auto [it, first] = baseline.emplace(where, now);
    if (first) return;
    const Sample& was = it->second;
    const auto& a = was.counts;
    const auto& b = now.counts;
    expectFlat("bodies", a.bodies, b.bodies, 0, where, levelStarts, now);
    expectFlat("joints", a.joints, b.joints, 0, where, levelStarts, now);
    expectFlat("listeners", a.listeners, b.listeners, quiet ? kCountSlack : 2, where, levelStarts, now);
    if (!quiet) return;
    expectFlat("the heap", was.heap, now.heap, kHeapSlack, where, levelStarts, now);
    expectFlat("nodes", a.nodes, b.nodes, kCountSlack, where, levelStarts, now);
    expectFlat("timers", a.timers, b.timers, kCountSlack, where, levelStarts, now);
    expectFlat("tweens", a.tweens, b.tweens, kCountSlack, where, levelStarts, now);
    expectFlat("channels", a.channels, b.channels, kCountSlack, where, levelStarts, now);
  }

  // The hero dies where it is (a hazard's way), and a tap restarts.
  void dieAndRestart() {
    auto view = support::readLevel();
    if (view.hero && !view.hero->isDead) levelObject::call(view.hero->die, *view.hero, false, false);
    restartAfterDeath();
  }
  // Taps until the run starts again from its first level.
  void restartAfterDeath() {
    for (int i = 0; i < 20; ++i) {
      step(30);
      auto view = support::readLevel();
      if (gameVars.runCount == 1 && view.hero && !view.hero->isDead) return;
      engine::input::injectTap(float(globals::C.x), float(globals::C.y));
    }
  }

  // Plays one run to its end or gives it up; false when the flow broke.
  bool playRun(const devRun::Request& run, long maxStarts, bool started) {
    // Later runs start from the stage screen, as a player's do.
    if (!started && !devRun::startRun(run)) return false;
    const std::string name = std::to_string(run.stage) + ":" + std::to_string(run.run);
    int place = 1, failures = 0;
    const char* arrival = "started";  // how the level was reached
    while (place <= 5 && levelStarts < maxStarts) {
      if (!levelBuilt(place)) {
        auto view = support::readLevel();
        ADD_FAILURE() << "run " << name << ": level " << place << " was never built (scene "
                      << engine::scenes::currentName() << ", run position " << gameVars.runCount << ", level "
                      << gameVars.generatedLevel.value_or(0) << ", hero " << (view.hero ? (view.hero->isDead ? "dead" : "alive") : "none")
                      << ", " << levelStarts << " level starts)";
        return false;
      }
      ++levelStarts;
      // Once it is held and a little after: what the last level left
      // (a death's falling limbs, the relay's wipe) has had its time.
      player_->waitUntilHolding();
      step(120);
      sample("run " + name + " level " + std::to_string(place) + ", " + arrival);
      // One planned death per run, on its second level, the first time.
      if (place == 2 && failures == 0) {
        ++failures;
        dieAndRestart();
        place = 1;
        arrival = "after a death";
        continue;
      }
      auto outcome = player_->playLevel();
      if (outcome == AutoPlayer::Outcome::won) {
        ++place;
        arrival = "after a win";
        continue;
      }
      if (++failures > 3) break;  // the player program cannot do this one
      if (outcome == AutoPlayer::Outcome::stuck) dieAndRestart();
      else restartAfterDeath();
      place = 1;  // a death restarts the run
      arrival = "after a death";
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
        sample("stage screen", true);
      }
    } else if (levelStarts < maxStarts) {
      // Given up: back to the stage screen as the pause menu leads there.
      auto back = gameLogic.backToMenu;
      if (back) back(0, {});
      if (!stepUntil([] { return in("worldView"); }, 60 * 10)) {
        ADD_FAILURE() << "run " << name << ": the way back to the stage screen failed";
        return false;
      }
      step(60);
    }
    return true;
  }
};

TEST_F(Soak, PlayingOnKeepsTheHeapAndTheLiveObjectsFlat) {
  const long maxStarts = envNumber("TUMBIT_SOAK_LEVELS", 60);
  std::vector<devRun::Request> runs;
  if (envNumber("TUMBIT_SOAK_ALL", 0)) {
    for (int stage = 1; stage <= 5; ++stage)
      for (int run = 1; run <= 11; ++run) runs.push_back({stage, run});
  } else {
    runs = {{1, 1}, {2, 3}, {1, 3}};
  }
  ASSERT_TRUE(startRun("1:1"));
  ASSERT_TRUE(levelBuilt(1));
  engine::audio::waitForPreload();  // the effects decode on a worker of their own
  for (size_t i = 0; levelStarts < maxStarts; ++i) {
    const auto& run = runs[i % runs.size()];
    ASSERT_TRUE(playRun(run, maxStarts, i == 0)) << "run " << run.stage << ":" << run.run;
    if (HasFailure()) break;
  }
  EXPECT_GE(levelStarts, maxStarts);
}

// The title's backdrop replays its level over and over: while a level plays,
// its sparks, timers and tweens come and go, so a sample taken at one moment
// says more about where the replay is than about what is kept. Each minute
// is summed up by its lowest readings, taken twice a second: the level cycle
// is shorter than a minute, so those are what stays between the cycles.
static Sample lowestOverAMinute(const std::function<void(int)>& step) {
  Sample low{std::numeric_limits<long>::max(), {}};
  auto& c = low.counts;
  c.nodes = c.bodies = c.joints = c.timers = c.tweens = c.listeners = c.channels = std::numeric_limits<long>::max();
  for (int i = 0; i < 120; ++i) {
    step(30);
    const auto now = engine::live::counts();
    low.heap = std::min(low.heap, liveHeap());
    c.nodes = std::min(c.nodes, now.nodes);
    c.bodies = std::min(c.bodies, now.bodies);
    c.joints = std::min(c.joints, now.joints);
    c.channels = std::min(c.channels, now.channels);
    c.timers = std::min(c.timers, now.timers);
    c.tweens = std::min(c.tweens, now.tweens);
    c.listeners = std::min(c.listeners, now.listeners);
  }
  return low;
}

TEST_F(Soak, TheTitleLeftAloneStaysFlat) {
  const long minutes = envNumber("TUMBIT_SOAK_TITLE_MINUTES", 30);
  start({"--scene", "menu"});
  ASSERT_TRUE(stepUntil([] { return in("menu"); }, 60 * 20));
  // A minute to settle in (the effects, decoded once and kept, come in
  // then), then the title's own minutes.
  step(60 * 60);
  engine::audio::waitForPreload();
  auto stepper = [this](int n) { step(n); };
  const Sample first = lowestOverAMinute(stepper);
  for (long m = 1; m <= minutes; ++m) {
    const Sample now = lowestOverAMinute(stepper);
    if (std::getenv("TUMBIT_SOAK_TRACE"))
      std::fprintf(stderr, "minute %ld: lowest heap %ld, log lines %zu, %s\n", m, now.heap,
                   engine::log::lines().size(), engine::live::describe(now.counts).c_str());
    EXPECT_LE(now.heap - first.heap, kHeapSlack) << "after " << m << " minutes";
    EXPECT_LE(now.counts.nodes - first.counts.nodes, kCountSlack) << engine::live::describe(now.counts);
    EXPECT_LE(now.counts.timers - first.counts.timers, kCountSlack) << engine::live::describe(now.counts);
    EXPECT_LE(now.counts.tweens - first.counts.tweens, kCountSlack) << engine::live::describe(now.counts);
    EXPECT_LE(now.counts.listeners - first.counts.listeners, kCountSlack) << engine::live::describe(now.counts);
    if (HasFailure()) break;
  }
#if SOAK_WITH_ASAN
  if (std::getenv("TUMBIT_SOAK_TRACE")) __sanitizer_print_memory_profile(90, 12);
#endif
}

#if SOAK_WITH_ASAN
// Last in the file: whatever the soak left unreachable.
TEST_F(Soak, LeavesNothingUnreachable) {
  start({"--scene", "menu"});
  ASSERT_TRUE(stepUntil([] { return in("menu"); }, 60 * 20));
  program_.reset();
  forget();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks (see above)";
}
#endif

}  // namespace
