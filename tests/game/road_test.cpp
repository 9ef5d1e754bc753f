// The road a player takes, end to end: the real program started headless on
// a fresh documents folder, from the loading through the title to the stage
// screen, the tutorial run played by the small player program
// of tests/support, back to the stage screen with the tiles shown, and a
// first run started with PLAY.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/input/touch.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "frontEnd/menu.h"
#include "frontEnd/worldMenu.h"
#include "hero/player.h"
#include "playCore/runFlow.h"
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
  // From the loading to the title, the story skipped by a held press that
  // is let go at once, or a second later, once the title takes touches.
  void toTheTitle(bool letGoLate = false) {
    ASSERT_TRUE(stepUntil([] { return in("introSequence"); }, 60 * 20));
    engine::input::injectTouch(engine::TouchPhase::began, float(globals::C.x), float(globals::C.y));
    ASSERT_TRUE(stepUntil([] { return in("menu"); }, 60));
    if (!letGoLate) engine::input::injectTouch(engine::TouchPhase::ended, float(globals::C.x), float(globals::C.y));
    step(65);  // the backdrop's first wipe takes no touches for a second
    if (letGoLate) engine::input::injectTouch(engine::TouchPhase::ended, float(globals::C.x), float(globals::C.y));
  }
  // The stage screen of a player past the tutorial with run 1 of stage 1
  // finished and its five recordings saved, run 1 selected.
  worldMenu::WorldMenuPtr stageScreenWithASavedRun() {
    playerData.settings.set("completedTutorial", true);
    playerData.settings.set("activeWorld", 1);
    playerData.settings.set("selectedRun", 1);
    playerData.scores.set("world1run1", 888);
    for (int id : gameVars.worldRunData[1][1].data) playerData.savedRecordings.set(id, true);
    engine::scenes::gotoScene(worldMenu::kSceneName);
    step(60 * 2);  // the enter wipe and the post-run sequence
    return worldMenu::current();
  }
  // The hero of the level being played is the player's, not a playback.
  static void playedByThePlayer() {
    EXPECT_FALSE(gameVars.usePlayback);
    auto hero = std::dynamic_pointer_cast<player::Player>(support::readLevel().hero);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->playback, nullptr);
    EXPECT_FALSE(hero->godMode());
  }
};

// A press held through the story's skip and let go once the title shows is
// no tap there: the player sees the title, and the next tap goes on.
TEST_F(Road, AHeldSkipOfTheStoryIsNoTapOnTheTitle) {
  start();
  toTheTitle(true);
  step(60);
  EXPECT_TRUE(in("menu"));
  auto title = menu::current();
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->started());
  // This desktop has no game network: its button is not shown.
  EXPECT_FALSE(title->networkButton->isVisible());
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return in("worldView"); }, 120));
  EXPECT_FALSE(worldMenu::current()->networkButton->isVisible());
}

// PLAY, then the replay button within the start's delay: the run is
// played by the player (no replay opened inside the leaving screen, no
// hero driven by the recordings), and a playback flag some replay left
// behind does not reach a run either.
TEST_F(Road, AReplayTappedWhileARunStartsDoesNotPlayTheRun) {
  start();
  toTheTitle();
  auto screen = stageScreenWithASavedRun();
  ASSERT_NE(screen, nullptr);
  ASSERT_FALSE(screen->strip->replayButton->disabled) << "the saved run can be replayed";
  press(screen->strip->playButton);
  step(3);
  press(screen->strip->replayButton);
  ASSERT_TRUE(levelBuilt(1));
  EXPECT_EQ(gameVars.levelOrder, gameVars.worldRunData[1][1].data);
  playedByThePlayer();

  screen = stageScreenWithASavedRun();
  ASSERT_NE(screen, nullptr);
  gameVars.usePlayback = true;
  press(screen->strip->playButton);
  ASSERT_TRUE(levelBuilt(1));
  playedByThePlayer();
}

// A run, then the bonus game (which the credits roll leads on to): back on
// the title its music replaces the bonus game's track on channel 3, and the
// next run plays its own track, not the bonus game's.
TEST_F(Road, TheBonusGamesTrackGivesWayToTheNextRunsMusic) {
  start();
  toTheTitle();
  auto screen = stageScreenWithASavedRun();
  ASSERT_NE(screen, nullptr);
  press(screen->strip->playButton);
  ASSERT_TRUE(levelBuilt(1));
  step(30);
  ASSERT_TRUE(engine::audio::isPlaying(sounds::kMusicChannel)) << "the run's music";
  runFlow::enterScene("morvik.morvik_menu");
  step(30);
  const auto bonusTrack = engine::audio::soundOn(sounds::kMusicChannel);
  ASSERT_TRUE(bonusTrack) << "the bonus game's music";
  ASSERT_NE(bonusTrack.name().find("morvik"), std::string::npos) << bonusTrack.name();
  globals::runBackButton();  // its menu's back key, as its back button
  ASSERT_TRUE(stepUntil([] { return in("menu"); }, 120));
  step(65);
  EXPECT_NE(engine::audio::soundOn(sounds::kMusicChannel), bonusTrack) << "nothing of it waits on channel 3";
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(stepUntil([] { return in("worldView"); }, 120));
  step(60 * 2);
  press(worldMenu::current()->strip->playButton);
  ASSERT_TRUE(levelBuilt(1));
  step(30);
  const auto music = engine::audio::soundOn(sounds::kMusicChannel);
  EXPECT_TRUE(engine::audio::isPlaying(sounds::kMusicChannel));
  EXPECT_NE(music.name().find(sounds::trackList[size_t(sounds::currentTrack() - 1)]), std::string::npos)
      << music.name();
}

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
