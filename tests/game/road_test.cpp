// The road a player takes, end to end: the real program started headless on
// a fresh documents folder, from the loading through the title to the stage
// screen, the tutorial run played by the small player program
// of tests/support, back to the stage screen with the tiles shown, and a
// first run started with PLAY.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/scenes.h"
#include "engine/input/touch.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"
#include "frontEnd/worldMenu.h"
#include "support/autoPlayer.h"
#include "support/programFixture.h"

namespace {

using support::AutoPlayer;

class Road : public support::ProgramTest {
 protected:
  Road() : ProgramTest("road") {}
  static bool in(const char* scene) { return engine::scenes::currentName() == scene; }
  static void press(const engine::NodePtr& n) {
    menuButtons::padTouch(n, engine::TouchPhase::began);
    menuButtons::padTouch(n, engine::TouchPhase::ended);
  }
};

TEST_F(Road, AFreshPlayerGoesFromTheTitleThroughTheTutorialToTheStageScreen) {
  start();
  AutoPlayer player([this](int n) { step(n); });

  ASSERT_TRUE(stepUntil([] { return in("introSequence"); }, 60 * 20)) << "the loading, the splash, the story";
  // Holding the mouse button skips the story.
  engine::input::injectTouch(engine::TouchPhase::began, float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return in("menu"); }, 60)) << "and the title follows";
  engine::input::injectTouch(engine::TouchPhase::ended, float(globals::C.x), float(globals::C.y));
  step(65);  // the backdrop's first wipe takes no touches for a second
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
  // The end-of-run overlay: a tap goes back to the stage screen once its
  // summary has been shown (4 s).
  ASSERT_TRUE(stepUntil([] { return !gameVars.tutorialMode; }, 60 * 10));
  EXPECT_TRUE(playerData.settings.getBool("completedTutorial").value_or(false));
  step(60 * 4 + 10);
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
