// End to end: the real program started with the developer option that
// begins a run at once (--run), played by the small player program of
// tests/support on the virtual clock. Stage 1's first run from initRun to
// endRun ends with a stored best time and its splits; a launch into spikes
// kills the hero, and the restart begins the run again from its first level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/storage/files.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/settingsLink.h"
#include "foundation/sounds.h"
#include "foundation/startup.h"
#include "game/devRun.h"
#include "game/options.h"
#include "game/program.h"
#include "playCore/gameLogic.h"
#include "support/autoPlayer.h"
#include "support/foundationUnits.h"
#include "support/harness.h"
#include "support/programFixture.h"

namespace {

using support::AutoPlayer;

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

class RunFromStart : public support::ProgramTest {
 protected:
  RunFromStart() : ProgramTest("run") {}
  void TearDown() override {
    player_.reset();
    ProgramTest::TearDown();
  }
  void start(const std::string& run) {
    ProgramTest::start({"--run", run});
    player_ = std::make_unique<AutoPlayer>([this](int n) { program_->app().step(n); });
  }

  std::unique_ptr<AutoPlayer> player_;
};

TEST_F(RunFromStart, TheOptionNamesAStageAndARun) {
  EXPECT_EQ(devRun::parse("1:1"), (devRun::Request{1, 1}));
  EXPECT_EQ(devRun::parse("3,12"), (devRun::Request{3, 12}));
  for (const char* bad : {"", "1", "0:1", "6:1", "1:13", "a:b", "1:1:1"}) EXPECT_FALSE(devRun::parse(bad)) << bad;
  EXPECT_NE(game::parseOptions({"--run", "9:9"}).error, "");
  EXPECT_EQ(game::parseOptions({}).options.run, "") << "off unless given";
}

TEST_F(RunFromStart, StageOneRunOneIsPlayedToItsEndAndItsTimesAreStored) {
  start("1:1");
  ASSERT_TRUE(levelBuilt(1)) << "the option starts the run";
  EXPECT_EQ(engine::scenes::currentName(), "gameplay");
  EXPECT_EQ(gameVars.activeWorld, 1);
  EXPECT_EQ(gameVars.activeRun, 1);
  const std::vector<int> order = gameVars.levelOrder;
  ASSERT_EQ(order.size(), 5u);

  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place << joined(player_->trace);
    const auto outcome = player_->playLevel();
    ASSERT_EQ(outcome, AutoPlayer::Outcome::won) << "level " << place << " (" << order[size_t(place - 1)] << ")"
                                                 << joined(player_->trace);
    EXPECT_TRUE(gameVars.levelWon);
  }
  ASSERT_TRUE(stepUntil([] { return playerData.getScore("world1run1") > 0; }, 60 * 10)) << "endRun stores the time";
  const double best = playerData.getScore("world1run1");
  ASSERT_EQ(gameVars.runTimes.size(), 5u) << "one split per level";
  EXPECT_EQ(best, gameVars.runTimes.back());
  EXPECT_EQ(playerData.getRun("w1r1"), best) << "the splits are stored with it";
  // A run of five short levels takes a few seconds of play, not minutes.
  EXPECT_GT(best, 0);
  EXPECT_LT(best, 5 * 3000);
  // The third level's pickup lies on the player's way. Collected, it takes
  // its 2000 ms off the clock at once, so the third split comes out below
  // the second (that level takes less than two seconds), and the run is
  // stored as one whose pickup was found.
  EXPECT_EQ(gameVars.gotGameboy, 1);
  EXPECT_LT(gameVars.runTimes[2], gameVars.runTimes[1]);
  EXPECT_EQ(playerData.gameboys.get("world1run1"), nlohmann::json(true));
  // And it is on disk: a fresh read of the stores finds both.
  playerData.init();
  EXPECT_EQ(playerData.getScore("world1run1"), best);
  EXPECT_EQ(playerData.gameboys.get("world1run1"), nlohmann::json(true));
}

TEST_F(RunFromStart, ALaunchIntoSpikesKillsAndTheRestartBeginsTheRunAgain) {
  start("1:4");  // the first run of the stage with spikes
  ASSERT_TRUE(levelBuilt(1));
  ASSERT_EQ(player_->playLevel(), AutoPlayer::Outcome::won) << joined(player_->trace);
  ASSERT_TRUE(levelBuilt(2)) << joined(player_->trace);
  ASSERT_TRUE(player_->waitUntilHolding());
  LevelObjectWeak firstHero;
  {
    const auto level = support::readLevel();
    ASSERT_FALSE(level.killers.empty());
    // The spikes the hero can aim at.
    LevelObjectPtr spikes;
    for (const auto& k : level.killers)
      if (AutoPlayer::inCone(level, AutoPlayer::angleTo(*level.hero, k->x(), k->y()))) spikes = k;
    ASSERT_TRUE(spikes);
    firstHero = level.hero;
    player_->launch(AutoPlayer::angleTo(*level.hero, spikes->x(), spikes->y()));
  }
  ASSERT_TRUE(stepUntil([&] { return firstHero.lock()->isDead; }, 120)) << "spikes kill on touch";
  EXPECT_EQ(gameVars.runCount, 2);

  step(30);
  engine::input::injectTap(float(globals::C.x), float(globals::C.y));
  ASSERT_TRUE(levelBuilt(1)) << "the restart goes back to the run's first level";
  EXPECT_EQ(gameVars.generatedLevel, gameVars.levelOrder.front());
  EXPECT_TRUE(firstHero.expired()) << "the level was rebuilt with a new hero";
  EXPECT_TRUE(gameVars.runTimes.empty()) << "a fresh run";
  EXPECT_EQ(playerData.getScore("world1run4"), 0);
  // And the restarted run plays on.
  EXPECT_EQ(player_->playLevel(), AutoPlayer::Outcome::won) << joined(player_->trace);
}

}  // namespace
