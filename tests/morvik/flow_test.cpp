// The Morvik flow on the virtual clock: the menu and its music, level after
// level, restarts, the one teardown per level whatever comes first, and the
// way back to the title scene.
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/storage/files.h"
#include "foundation/sounds.h"
#include "morvik/morvik_player.h"
#include "fixture.h"

namespace morviktest {
namespace {

using namespace morvik;
namespace scenes = engine::scenes;

// The tests walk the scenes as a player would, by taps on the play and back buttons, and finish a
// level by having the square grab its end point. After that only the virtual clock moves, and the
// checks read the scene name, the current level, the texts on show and the teardown count. SetUp
// leaves the generator at a seed whose next three layouts are quiet, so a test should build no
// more than three levels.
class Flow : public MorvikTest {
 protected:
  void SetUp() override {
    MorvikTest::SetUp();
    seedQuietLayouts(3);
  }
  void enterMenu() {
    scenes::gotoScene(kMenuScene);
    h.step(1);
  }
  void play() {
    h.tap(float(globals::C.x), kPlayButtonY);
    h.step(1);
  }
  void pressBack() { h.tap(24, 24); h.step(2); }
  // Reads the recorded start positions, not where the pieces have drifted to, so two layouts
  // compare equal only if they were drawn the same. Empty when no level is up.
  std::vector<Point> layout() const {
    std::vector<Point> out;
    if (auto l = currentLevel())
      for (auto& p : l->pieces()) out.push_back(p->record.pos);
    return out;
  }
  void completeLevel() {
    auto level = currentLevel();
    // A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_TRUE(level);
    morvik::gameVars.active_player()->grab(endPoint(level));
  }
  static engine::audio::Sound track() {
    auto path = engine::storage::pathFor(sounds::musicPath("morvik"), engine::storage::Root::resource);
    return engine::audio::loadStream(path.value_or(""));
  }
};

TEST_F(Flow, MenuToLevelOneAndBackToTheTitleThenLevelOneAgain) {
  enterMenu();
  EXPECT_EQ(scenes::currentName(), kMenuScene);
  EXPECT_TRUE(engine::audio::isPlaying(sounds::kMusicChannel));
  EXPECT_EQ(morvikMusic.channel, sounds::kMusicChannel);
  play();
  EXPECT_EQ(scenes::currentName(), kGameplayScene);
  EXPECT_TRUE(showing("Level 1"));
  // Teardowns are compared with a count taken here, so whatever ran earlier does not matter.
  int before = teardownCount();
  pressBack();
  EXPECT_EQ(scenes::currentName(), "menu");  // the title
  EXPECT_EQ(teardownCount(), before + 1);
  EXPECT_FALSE(currentLevel());

  // A stale number, to show that starting from the menu goes back to level 1.
  morvik::gameVars.levelNumber = 4;
  enterMenu();
  play();
  EXPECT_TRUE(showing("Level 1"));
  // The back key does what the back button does.
  ASSERT_TRUE(globals::backButtonFunction);
  // Called through a copy, which stays alive even if the scene change replaces the global while
  // the function runs.
  auto back = globals::backButtonFunction;
  back();
  h.step(1);
  EXPECT_EQ(scenes::currentName(), "menu");
  EXPECT_EQ(teardownCount(), before + 2);
}

TEST_F(Flow, ACompletedLevelLeadsToTheNextAt1600ms) {
  enterMenu();
  play();
  h.runFor(200);
  completeLevel();
  EXPECT_TRUE(showing("LEVEL COMPLETE"));
  // Still short of the teardown, so both the level and its text must remain.
  h.runFor(1450);
  EXPECT_TRUE(showing("LEVEL COMPLETE"));
  EXPECT_TRUE(currentLevel());
  h.runFor(100);  // +1550: torn down, the relay waits
  EXPECT_FALSE(currentLevel());
  EXPECT_EQ(scenes::currentName(), kNextLevelScene);
  h.runFor(80);   // +1630
  EXPECT_EQ(scenes::currentName(), kGameplayScene);
  EXPECT_TRUE(currentLevel());
  EXPECT_EQ(morvik::gameVars.levelNumber, 2);
  EXPECT_TRUE(showing("Level 2"));
}

TEST_F(Flow, ARestartKeepsTheNumberWithANewLayout) {
  enterMenu();
  play();
  auto first = layout();
  gameLogic.callRestart();
  h.runFor(150);
  EXPECT_EQ(morvik::gameVars.levelNumber, 1);
  EXPECT_TRUE(showing("Level 1"));
  EXPECT_EQ(layout().size(), 23u);
  EXPECT_NE(layout(), first);
}

TEST_F(Flow, ARestartOrBackDuringTheLevelChangeTearsDownOnce) {
  for (bool viaBack : {false, true}) {
    enterMenu();
    play();
    completeLevel();
    // Partway into the level change, with its teardown and next level still to come.
    h.runFor(500);
    int before = teardownCount();
    if (viaBack)
      pressBack();
    else
      gameLogic.callRestart();
    h.runFor(150);
    auto next = currentLevel();
    // Runs to 3150 ms after completion, well past the 1600 ms mark, so a leftover timer would show
    // up as a second teardown or a replaced level.
    h.runFor(2500);
    EXPECT_EQ(teardownCount(), before + 1) << viaBack;
    if (viaBack) {
      EXPECT_EQ(scenes::currentName(), "menu");
      EXPECT_FALSE(currentLevel());
    } else {
      ASSERT_TRUE(next);
      EXPECT_EQ(currentLevel(), next);  // one new level, and it stays
      EXPECT_EQ(morvik::gameVars.levelNumber, 1);
      // Leaves for the title so that the second pass starts from the same place as the first.
      auto back = globals::backButtonFunction;
      back();
      h.step(1);
    }
  }
}

TEST_F(Flow, OnAndroidWithoutHighQualityMusicTheMenuIsSilent) {
  globals::Platform.android = true;
  auto t = track();
  // Both menu channels are set playing on an endless loop first, so their silence later can only
  // come from entering the menu, not from a track that ended or never began.
  for (int channel : {sounds::kMenuChannel1, sounds::kMenuChannel2}) {
    engine::audio::PlayOptions loop;
    loop.channel = channel;
    loop.loops = -1;
    engine::audio::play(t, loop);
  }
  enterMenu();
  EXPECT_FALSE(engine::audio::isPlaying(sounds::kMenuChannel1));
  EXPECT_FALSE(engine::audio::isPlaying(sounds::kMenuChannel2));
  EXPECT_FALSE(engine::audio::isPlaying(sounds::kMusicChannel));
}

}  // namespace
}  // namespace morviktest
