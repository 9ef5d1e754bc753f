// End to end: the test levels of the shooting and chasing hazards (321 to
// 325: turret, super turret, laser, homing launcher, follower) built by
// the real program through the gameplay scene and played for five seconds
// each by the small player program, with no problem in the log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "foundation/gameVars.h"
#include "game/options.h"
#include "game/program.h"
#include "playServices/gameLogic.h"
#include "playCore/gameplay.h"
#include "support/autoPlayer.h"
#include "support/foundationUnits.h"
#include "support/harness.h"
#include "support/programFixture.h"

namespace {

using support::AutoPlayer;

class HazardLevels : public support::ProgramTest {
 protected:
  HazardLevels() : ProgramTest("hazards") {}
  bool builtWithHero(int id) {
    return stepUntil(
        [&] {
          if (gameVars.generatedLevel != id) return false;
          auto view = support::readLevel();
          return view.hero && !view.hero->isDead;
        },
        60 * 15);
  }
};

// Lines that would mean something went wrong: a refused body or joint, a
// sound the bank lacks, a frame the sheets lack, no free channel.
bool isProblem(const std::string& line) {
  for (const char* fragment : {"refused", "no effect", "no frame", "not found", "###", "rror"})
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

TEST_F(HazardLevels, EachTestLevelBuildsAndPlaysForFiveSeconds) {
  ASSERT_TRUE(startLevels("2:4", {321, 322, 323, 324, 325}));
  AutoPlayer& player = *player_;
  ASSERT_TRUE(stepUntil([] { return gameVars.levelOrder.size() == 5; }, 60 * 10));
  const std::vector<int> order = gameVars.levelOrder;
  EXPECT_EQ(order, (std::vector<int>{321, 322, 323, 324, 325}));

  const std::map<int, std::string> hazard = {{321, "spikeyTurret"}, {322, "spikeySuperTurret"},
                                             {323, "spikeyLaser"},  {324, "homing"},
                                             {325, "follow"}};
  for (int place = 1; place <= 5; ++place) {
    const int id = order[size_t(place - 1)];
    if (place > 1) {
      // Straight to the level at this place, as the run's relay would go.
      gameLogic.initRun(order, false, false);
      gameVars.runCount = place;
      engine::scenes::gotoScene(gameplay::kSceneName);
    }
    ASSERT_TRUE(builtWithHero(id)) << "level " << id;
    const size_t logFrom = engine::log::lines().size();
    bool found = false;
    for (const auto& o : gameVars.levelObjects) found |= o->kind == hazard.at(id);
    EXPECT_TRUE(found) << "level " << id << " holds its " << hazard.at(id);

    // Five seconds of play, launching whenever the player program finds a way.
    const int frames = 60 * 5;
    int played = 0;
    while (played < frames) {
      auto level = support::readLevel();
      if (!level.hero || level.hero->isDead || level.hero->completed) {
        step();
        ++played;
        continue;
      }
      if (level.held && gameVars.hasStarted) {
        if (auto target = player.chooseTarget(level)) {
          player.launch(AutoPlayer::angleTo(*level.hero, target->x(), target->y()));
          played += 8;
          for (int i = 0; i < 60 && level.hero->grabbedObject.lock() == level.held && !level.hero->isDead; ++i) {
            step();
            ++played;
          }
          continue;
        }
      }
      step();
      ++played;
    }
    const auto& lines = engine::log::lines();
    for (size_t i = logFrom; i < lines.size(); ++i) EXPECT_FALSE(isProblem(lines[i])) << "level " << id << ": " << lines[i];
  }
}

}  // namespace
