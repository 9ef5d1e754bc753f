// The real program started headless on the virtual clock with a developer
// run option (--run S:R), in a fresh documents folder, every unit
// forgotten before and after: the end-to-end tests of the level objects.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "game/options.h"
#include "game/program.h"
#include "playCore/gameLogic.h"
#include "support/foundationUnits.h"
#include "support/harness.h"

namespace programTesting {

class ProgramRun : public ::testing::Test {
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

  // Starts the program on stage S, run R ("S:R").
  void startProgram(const std::string& run) {
    auto parsed = game::parseOptions({"--headless", "--documents", docs_, "--run", run});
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

  std::string docs_;
  std::unique_ptr<game::Program> program_;
};

}  // namespace programTesting
