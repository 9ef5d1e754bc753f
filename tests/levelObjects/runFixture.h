// The real program on the virtual clock, started on a run with the
// developer option (--run) in a fresh documents folder, and the small player
// program of tests/support to play it. Each test starts from a fresh process
// as far as the units are concerned.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "foundation/gameVars.h"
#include "game/options.h"
#include "game/program.h"
#include "playCore/gameLogic.h"
#include "support/autoPlayer.h"
#include "support/foundationUnits.h"
#include "support/harness.h"

namespace runTesting {

using support::AutoPlayer;

class RunFromStart : public ::testing::Test {
 protected:
  void SetUp() override {
    docs_ = (std::filesystem::path(::testing::TempDir()) / ("tumbit-run-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(docs_);
    forget();
  }
  void TearDown() override {
    program_.reset();
    forget();
    engine::storage::setDocumentsDirectory("");
    std::filesystem::remove_all(docs_);
  }
  // A fresh process as far as the units are concerned.
  static void forget() {
    support::resetEngine();
    engine::log::setEcho(false);
    support::forgetFoundationUnits();
    gameLogic = GameLogic{};
  }

  void start(const std::string& run, const std::string& backend = "--headless") {
    auto parsed = game::parseOptions({backend, "--documents", docs_, "--run", run});
    ASSERT_EQ(parsed.error, "");
    program_ = std::make_unique<game::Program>(parsed.options);
    ASSERT_TRUE(program_->start());
    player_ = std::make_unique<AutoPlayer>([this](int n) { program_->app().step(n); });
  }
  void step(int n = 1) { program_->app().step(n); }
  bool stepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      step();
    }
    return pred();
  }
  // Waits until the run's level at `place` is built with a living hero.
  bool levelBuilt(int place) {
    return stepUntil(
        [&] {
          if (gameVars.runCount != place || int(gameVars.levelOrder.size()) < place) return false;
          if (gameVars.generatedLevel != gameVars.levelOrder[size_t(place - 1)]) return false;
          auto view = support::readLevel();
          return view.hero && !view.hero->isDead && !view.hero->completed;
        },
        60 * 15);
  }

  std::string docs_;
  std::unique_ptr<game::Program> program_;
  std::unique_ptr<AutoPlayer> player_;
};

}  // namespace runTesting
