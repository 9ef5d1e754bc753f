// The drift rule: 750 ms of flight towards nothing (or too slowly) kills.
#include "heroFixture.h"

namespace {

TEST_F(HeroLevel, ALaunchIntoEmptySpaceDies750msLater) {
  auto a = platform(0, 0);
  auto hero = spawnOn(a);
  std::vector<std::string> calls;
  gameLogic.atDeath = [&] { calls.push_back("atDeath"); };
  gameLogic.pauseObjects = [&] { calls.push_back("pause"); };
  const double launched = harness.now();
  ASSERT_TRUE(hero->jump(request(-90)));
  harness.runFor(733);
  EXPECT_FALSE(hero->isDead);
  ASSERT_TRUE(harness.stepUntil([&] { return hero->isDead; }, 5));
  EXPECT_GE(harness.now() - launched, 750);
  EXPECT_LT(harness.now() - launched, 750 + 17);
  // A drift death does not freeze the scene.
  EXPECT_EQ(calls, std::vector<std::string>{"atDeath"});
  ASSERT_TRUE(deathData::data);
  EXPECT_TRUE(deathData::data->driftDeath);
  EXPECT_FALSE(deathData::data->grabbed.has_value());
}

struct DriftCase {
  const char* name;
  std::optional<double> slowTo;  // px/s, set half a second into the flight
  bool dies;
};

const DriftCase kDrift[] = {
    {"FastTowardsABodyWithinAScreenWidth", {}, false},
    {"SlowedToTheThresholdWithABodyAhead", 200, true},
    {"JustFasterThanTheThreshold", 210, false},
};

class DriftRule : public HeroLevel, public ::testing::WithParamInterface<DriftCase> {};

// The far platform is 570 px ahead: out of the drift ray's screen width at
// the launch, within it after about half a second, reached after more than
// 750 ms.
TEST_P(DriftRule, HoldsOffOnlyWhileFastTowardsSomething) {
  const DriftCase& c = GetParam();
  auto a = platform(0, 0);
  auto far = platform(0, -600, 200);
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  harness.runFor(600);
  ASSERT_FALSE(hero->isDead);
  EXPECT_TRUE(hero->headingForSomething);
  if (c.slowTo) hero->setLinearVelocity(0, -*c.slowTo);
  harness.runFor(c.slowTo ? 800 : 1000);
  EXPECT_EQ(hero->isDead, c.dies);
  if (!c.dies && !c.slowTo) {
    EXPECT_EQ(hero->grabbedObject.lock(), far);
  }
}

INSTANTIATE_TEST_SUITE_P(Hero, DriftRule, ::testing::ValuesIn(kDrift),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroLevel, APausedGameNeverKillsByDrifting) {
  auto a = platform(0, 0);
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  gameVars.isPlaying = false;
  harness.runFor(2000);
  EXPECT_FALSE(hero->isDead);
  gameVars.isPlaying = true;
  harness.runFor(800);
  EXPECT_TRUE(hero->isDead);
}

TEST_F(HeroLevel, TheRecorderKeepsLaunchesLandingsAndChangedPositions) {
  auto a = platform(0, 0);
  auto b = platform(0, -100);
  auto hero = spawnOn(a);
  const auto& events = hero->recorder->getData();
  auto count = [&](int kind) {
    int n = 0;
    for (const auto& [frame, e] : events.items())
      if (e[0] == kind) ++n;
    return n;
  };
  // Standing still after the spawn: one position event, not one per frame.
  EXPECT_EQ(count(recorder::position), 1);
  ASSERT_TRUE(hero->jump(request(-90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == b; }, 30));
  EXPECT_EQ(count(recorder::jump), 1);
  EXPECT_EQ(count(recorder::grab), 2);
  for (const auto& [frame, e] : events.items())
    if (e[0] == recorder::jump) {
      ASSERT_EQ(e.size(), 6u);  // the landed object's index appended
      EXPECT_EQ(e[5], b->index);
      EXPECT_DOUBLE_EQ(e[4]["angle"].get<double>(), -90);
    }
}

}  // namespace
