// The road a player takes, end to end: the real program started headless on
// a fresh documents folder, from the loading through the placeholder title
// to the stage screen, the tutorial run played by the small player program
// of tests/support, back to the stage screen with the tiles shown, and a
// first run started with PLAY.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/storage/files.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"
#include "frontEnd/worldMenu.h"
#include "game/options.h"
#include "game/program.h"
#include "playCore/gameLogic.h"
#include "support/autoPlayer.h"
#include "support/foundationUnits.h"
#include "support/harness.h"

namespace {

using support::AutoPlayer;

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    docs_ = (std::filesystem::path(::testing::TempDir()) / ("tumbit-road-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(docs_);
    forget();
  }
  void TearDown() override {
    program_.reset();
    forget();
    engine::storage::setDocumentsDirectory("");
    std::filesystem::remove_all(docs_);
  }
  static void forget() {
    support::resetEngine();
    engine::log::setEcho(false);
    support::forgetFoundationUnits();
    gameLogic = GameLogic{};
  }
  void step(int n = 1) { program_->app().step(n); }
  bool stepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      step();
    }
    return pred();
  }
  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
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
  static void press(const engine::NodePtr& n) {
    menuButtons::padTouch(n, engine::TouchPhase::began);
    menuButtons::padTouch(n, engine::TouchPhase::ended);
  }

  std::string docs_;
  std::unique_ptr<game::Program> program_;
};

TEST_F(Road, AFreshPlayerGoesFromTheTitleThroughTheTutorialToTheStageScreen) {
  auto parsed = game::parseOptions({"--headless", "--documents", docs_});
  ASSERT_EQ(parsed.error, "");
  program_ = std::make_unique<game::Program>(parsed.options);
  ASSERT_TRUE(program_->start());
  AutoPlayer player([this](int n) { step(n); });

  ASSERT_TRUE(stepUntil([] { return in("menu"); }, 60 * 20)) << "the loading goes on to the title";
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return in("worldView"); }, 120));
  auto screen = worldMenu::current();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(gameVars.tutorialMode);
  ASSERT_NE(screen->tutorialPanel, nullptr);
  step(60);
  press(screen->tutorialPanel->panel);
  ASSERT_TRUE(levelBuilt(1));
  EXPECT_EQ(gameVars.levelOrder, (std::vector<int>{468, 469, 470, 471, 472}));
  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place;
    // The tutorial is for learning: a death restarts the level.
    AutoPlayer::Outcome outcome = AutoPlayer::Outcome::died;
    for (int tries = 0; tries < 3 && outcome != AutoPlayer::Outcome::won; ++tries) outcome = player.playLevel();
    ASSERT_EQ(outcome, AutoPlayer::Outcome::won) << "level " << place;
  }
  // The end-of-run stand-in: any button goes back to the stage screen.
  ASSERT_TRUE(stepUntil([] { return !gameVars.tutorialMode; }, 60 * 10));
  EXPECT_TRUE(playerData.settings.getBool("completedTutorial").value_or(false));
  step(30);
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return in("worldView"); }, 60 * 5));
  step(10);
  screen = worldMenu::current();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->tileGroup->isVisible());
  EXPECT_EQ(screen->schedule().front().what, "bannerTutorial");

  // PLAY starts the selected run.
  step(60 * 5);
  press(screen->strip->playButton);
  ASSERT_TRUE(stepUntil([] { return in("gameplay"); }, 120));
  EXPECT_EQ(gameVars.levelOrder, gameVars.worldRunData[1][1].data);
}

}  // namespace
