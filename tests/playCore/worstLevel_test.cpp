// The densest level the bounds allow (support/worstLevel.h), played by the
// real program headless: it builds and its physics steps. How long a build
// and a frame take is measured in bench/bench_densest.cpp.
#include <gtest/gtest.h>

#include "engine/app/scenes.h"
#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "game/devRun.h"
#include "playCore/dataParsing.h"
#include "playCore/levelData.h"
#include "support/programFixture.h"
#include "support/worstLevel.h"

namespace {

class WorstLevel : public support::ProgramTest {
 protected:
  WorstLevel() : ProgramTest("worst-level") {}
};

TEST_F(WorstLevel, TheDensestLevelTheBoundsAllowBuildsAndSteps) {
  const ObjectList level = support::worstLevel();
  ASSERT_EQ(level.size(), dataParsing::kMaxObjectsPerLevel);
  ASSERT_EQ(dataParsing::levelSizeProblem(level), std::nullopt);
  ObjectList over = level;
  over.push_back(level[2]);  // one more on the first pile
  EXPECT_NE(dataParsing::levelSizeProblem(over), std::nullopt);

  // Level 1 becomes the worst level once the data is loaded, then a run of it starts.
  engine::scenes::define("worstLevel", engine::scenes::Handlers{.show = [level](engine::scenes::SceneEvent& e) {
                           if (e.phase != engine::scenes::Phase::did) return;
                           gameVars.levelData[1].data = level;
                           levelData::init();
                           devRun::startRun(*devRun::parse("1:1"), {1});
                         }});
  ASSERT_TRUE(launch({"--scene", "worstLevel"}));
  ASSERT_TRUE(stepUntil([] { return gameVars.generatedLevel == 1 && !gameVars.levelObjects.empty(); }, 60 * 15));
  EXPECT_EQ(gameVars.levelObjects.size(), level.size()) << "every object built";
  const long from = program_->app().frameNumber();
  step(10);  // the first frames, while the piles push apart, are the dearest
  EXPECT_EQ(program_->app().frameNumber(), from + 10);
  EXPECT_GE(engine::physics::bodyCount(), int(level.size()) - 1) << "the bodies are still there";
  EXPECT_EQ(gameVars.generatedLevel, 1);
  for (const auto& line : engine::log::lines()) EXPECT_EQ(line.find("too large"), std::string::npos) << line;
}

}  // namespace
