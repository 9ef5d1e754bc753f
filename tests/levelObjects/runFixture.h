// The real program on the virtual clock, started on a run with the
// developer option (--run) in a fresh documents folder, and the small player
// program of tests/support to play it. Each test starts from a fresh process
// as far as the units are concerned.
#pragma once
#include <string>

#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "support/autoPlayer.h"
#include "support/programFixture.h"

namespace runTesting {

using support::AutoPlayer;

class RunFromStart : public support::ProgramTest {
 protected:
  // The runs are played in the default window a player gets on a 1080-line
  // display (854 by 480 content), where the level check proves the levels.
  RunFromStart() : ProgramTest("run") {}
  void start(const std::string& run, const std::string& backend = "--headless") {
    ASSERT_TRUE(startRun(run, {backend, "--width", "1280", "--height", "720"}));
  }

  // Walks of the object test levels, one level after another whatever the
  // player program achieves: the level with this id built with a living hero;
  ::testing::AssertionResult levelShown(int id) {
    if (stepUntil(
            [&] {
              auto view = support::readLevel();
              return gameVars.generatedLevel == id && view.hero && !view.hero->isDead && !view.hero->completed;
            },
            60 * 15))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "level " << id << " was never shown";
  }
  // the player program trying it for `frames` frames;
  AutoPlayer::Outcome playFor(int frames) {
    const long until = program_->app().frameNumber() + frames;
    auto outcome = AutoPlayer::Outcome::stuck;
    while (program_->app().frameNumber() < until && outcome == AutoPlayer::Outcome::stuck) {
      outcome = player_->playLevel(1);
      if (outcome == AutoPlayer::Outcome::stuck) step(30);
    }
    return outcome;
  }
  // and after a level not won, the hero's death (if it still lives) and the
  // restart, which builds whatever the run's order names next.
  void dieAndRestart() {
    auto view = support::readLevel();
    if (view.hero && !view.hero->isDead) levelObject::call(view.hero->die, *view.hero, false, false);
    step(90);
    engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  }
  // The lines logged since `from` that hold any of `bad`.
  static void expectNoneLogged(size_t from, std::initializer_list<const char*> bad) {
    const auto& lines = engine::log::lines();
    for (size_t i = std::min(from, lines.size()); i < lines.size(); ++i)
      for (const char* b : bad) EXPECT_EQ(lines[i].find(b), std::string::npos) << "logged: " << lines[i];
  }
};

}  // namespace runTesting
