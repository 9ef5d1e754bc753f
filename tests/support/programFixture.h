// ProgramTest: the real program (game::Program, what main() runs) headless on
// the virtual clock, on a documents folder of its own that starts empty and
// is removed afterwards; every unit is forgotten before and after, as in a
// fresh process. For the end-to-end tests (boot, a run from --run, the
// player's road through the stage screen).
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/renderer.h"
#include "engine/storage/files.h"
#include "foundation/gameVars.h"
#include "game/devRun.h"
#include "game/options.h"
#include "game/program.h"
#include "foundation/globals.h"
#include "playCore/controller.h"
#include "playServices/gameLogic.h"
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
    player_.reset();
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

  // Offscreen, one frame in this many is drawn (engine::display::
  // setFrameDrawInterval): the software renderer drawing frames that no test
  // reads was most of the end-to-end tests' time. Every frame still builds
  // its draw list, and a picture read is always drawn as the stage is then.
  // A test that must draw every frame sets the interval back to 1.
  static constexpr int kOffscreenDrawInterval = 8;

  // Starts the program on the folder, headless unless `backend` says
  // otherwise (say {"--offscreen", "--width", "854", "--height", "480"}),
  // with these further arguments. False (and a failure) when it cannot.
  bool launch(const std::vector<std::string>& args, std::vector<std::string> backend = {"--headless"}) {
    if (std::find(backend.begin(), backend.end(), "--offscreen") != backend.end())
      engine::display::setFrameDrawInterval(kOffscreenDrawInterval);
    std::vector<std::string> all = std::move(backend);
    all.push_back("--documents");
    all.push_back(docs_);
    all.insert(all.end(), args.begin(), args.end());
    auto parsed = game::parseOptions(all);
    EXPECT_EQ(parsed.error, "");
    if (!parsed.error.empty()) return false;
    program_ = std::make_unique<game::Program>(parsed.options);
    const bool started = program_->start();
    EXPECT_TRUE(started);
    return started;
  }
  void start(const std::vector<std::string>& args = {}) { ASSERT_TRUE(launch(args)); }
  // The program started on a run (--run STAGE:RUN), with the small player
  // program of tests/support to play it.
  bool startRun(const std::string& run, std::vector<std::string> backend = {"--headless"}) {
    if (!launch({"--run", run}, std::move(backend))) return false;
    player_ = std::make_unique<AutoPlayer>([this](int n) { program_->app().step(n); });
    return true;
  }
  // The object test levels (ids 301 to 343) are in no run: a test plays them
  // as a run of their own, started once the data is loaded like the
  // developer option starts `run` (its stage, run and colours), with these
  // levels in place of the run's.
  bool startLevels(const std::string& run, std::vector<int> levels, std::vector<std::string> backend = {"--headless"}) {
    auto request = devRun::parse(run);
    EXPECT_TRUE(request) << run;
    if (!request) return false;
    engine::scenes::define("testLevels", engine::scenes::Handlers{.show = [r = *request, levels](
                                                                             engine::scenes::SceneEvent& e) {
                             if (e.phase == engine::scenes::Phase::did) devRun::startRun(r, levels);
                           }});
    if (!launch({"--scene", "testLevels"}, std::move(backend))) return false;
    player_ = std::make_unique<AutoPlayer>([this](int n) { program_->app().step(n); });
    return true;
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

  // Level `id` played as a run of its own, paused a second in, and left
  // from its pause screen with the back key; true once the level is gone.
  bool leaveALevelWhilePaused(int id = 11) {
    gameLogic.initRun({id}, false, false);
    engine::scenes::gotoScene("gameplay");
    auto inLevel = [] { return engine::scenes::currentName() == "gameplay"; };
    if (!stepUntil([&] { return inLevel() && gameLogic.globalPause && controller::showPauseScreen; }, 120))
      return false;
    step(60);
    gameLogic.globalPause();
    controller::showPauseScreen(gameLogic.isPaused);
    EXPECT_FALSE(gameVars.isPlaying) << "paused";
    globals::runBackButton();
    return stepUntil([&] { return !inLevel(); }, 60);
  }

  std::string tag_;
  std::string docs_;
  std::unique_ptr<game::Program> program_;
  std::unique_ptr<AutoPlayer> player_;
};

}  // namespace support
