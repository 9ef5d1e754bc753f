// ProgramTest: the real program (game::Program, what main() runs) headless on
// the virtual clock, on a documents folder of its own that starts empty and
// is removed afterwards; every unit is forgotten before and after, as in a
// fresh process. For the end-to-end tests (boot, a run from --run, the
// player's road through the stage screen).
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "foundation/gameVars.h"
#include "game/options.h"
#include "game/program.h"
#include "playCore/gameLogic.h"
#include "support/autoPlayer.h"
#include "support/foundationUnits.h"
#include "support/harness.h"

namespace support {

class ProgramTest : public ::testing::Test {
 protected:
  explicit ProgramTest(std::string tag = "program") : tag_(std::move(tag)) {}

  void SetUp() override {
    docs_ = (std::filesystem::path(::testing::TempDir()) / ("tumbit-" + tag_ + "-" + std::to_string(::getpid()))).string();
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
    resetEngine();
    engine::log::setEcho(false);
    forgetFoundationUnits();
    gameLogic = GameLogic{};
  }

  // Starts the program headless on the folder, with these further arguments.
  void start(std::vector<std::string> args = {}) {
    std::vector<std::string> all = {"--headless", "--documents", docs_};
    all.insert(all.end(), args.begin(), args.end());
    auto parsed = game::parseOptions(all);
    ASSERT_EQ(parsed.error, "");
    program_ = std::make_unique<game::Program>(parsed.options);
    ASSERT_TRUE(program_->start());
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
          auto view = readLevel();
          return view.hero && !view.hero->isDead && !view.hero->completed;
        },
        60 * 15);
  }

  std::string tag_;
  std::string docs_;
  std::unique_ptr<game::Program> program_;
};

}  // namespace support
