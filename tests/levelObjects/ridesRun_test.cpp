// The rides' test levels (ids 311 to 315, played as a run of their own) through the real
// program on the virtual clock: each is built by the gameplay scene and
// played for a few seconds by the small player program. Left alone for the
// first second no drifter or rocket is set off by where it was placed, and
// nothing the levels use is missing (frames, sequences, sounds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "levelObjects/drifter.h"
#include "levelObjects/rocket.h"
#include "levelObjects/veskel.h"
#include "playCore/gameplay.h"
#include "runFixture.h"

namespace {

namespace scenes = engine::scenes;

class RidesRun : public runTesting::RunFromStart {
 protected:
  // The run at `place`, entered as the stage screen enters a run, from a
  // scene of no consequence.
  void enter(int place, const std::vector<int>& order) {
    scenes::gotoScene("ridesIdle");
    step(5);
    gameLogic.initRun(order, false, false);
    gameVars.runCount = place;
    scenes::gotoScene(gameplay::kSceneName);
  }
};

bool setOff(const LevelObjectPtr& o) {
  if (auto d = std::dynamic_pointer_cast<drifter::Drifter>(o)) return d->exploded || d->wrecked;
  if (auto r = std::dynamic_pointer_cast<rocket::Rocket>(o)) return r->explosions > 0 || r->armed;
  return false;
}

TEST_F(RidesRun, EachTestLevelBuildsAndPlaysWithoutSettingItselfOff) {
  ASSERT_TRUE(startLevels("2:3", {311, 312, 313, 314, 315}));
  scenes::define("ridesIdle", scenes::Handlers{});

  ASSERT_TRUE(levelBuilt(1));
  const std::vector<int> order = gameVars.levelOrder;
  ASSERT_EQ(order, (std::vector<int>{311, 312, 313, 314, 315}));
  for (int place = 1; place <= 5; ++place) {
    if (place > 1) enter(place, order);
    ASSERT_TRUE(levelBuilt(place)) << "level " << order[size_t(place - 1)];
    const int id = order[size_t(place - 1)];
    engine::log::clear();
    bool kinds = false;
    for (int frame = 0; frame < 60; ++frame) {
      step();
      for (const auto& o : gameVars.levelObjects) {
        EXPECT_FALSE(setOff(o)) << "level " << id << ": " << o->kind << " set off at frame " << frame;
        kinds = kinds || std::dynamic_pointer_cast<drifter::Drifter>(o) || std::dynamic_pointer_cast<rocket::Rocket>(o) ||
                std::dynamic_pointer_cast<veskel::Veskel>(o) || o->kind == "bubble";
      }
      if (HasFailure()) break;
    }
    EXPECT_TRUE(kinds) << "level " << id << " holds a ride";
    player_->playLevel(3);
    step(60);
    for (const auto& line : engine::log::lines())
      for (const char* bad : {"has no frame", "no sequence", "no effect", "rror", "###"})
        EXPECT_EQ(line.find(bad), std::string::npos) << "level " << id << ": " << line;
  }
}

}  // namespace
