// The end point: its flags, the boss level it picks from the level's place
// in the run, and what a win does to every other object of the level.
#include <gtest/gtest.h>

#include "engine/time/tweens.h"
#include "levelObjects/endPoint.h"
#include "levelObjects/kinds.h"
#include "levelObjects/platform.h"
#include "levelObjects/spikes.h"
#include "kindsFixture.h"

namespace {

using endPoint::EndPoint;
using endPoint::EndPointPtr;
using kindsTesting::KindsTest;

class EndPoints : public KindsTest {
 protected:
  // Goes through the table of kinds by name, with a null record, so the tests also cover the entry
  // for endPoint1. The cast relies on that entry making an EndPoint.
  EndPointPtr make() {
    return place(std::static_pointer_cast<EndPoint>(levelObjects::builds().at("endPoint1")(nullptr)));
  }
};

// A boss that notes what the end point asks of it.
struct BossLog {
  std::vector<std::string> calls;
  // Weak, so that the log does not keep the hero alive.
  std::weak_ptr<LevelObject> target;
};
// Writes each call into a log that the test owns. The log is held by reference, so it must outlive
// every call made on the boss.
class NotingBoss : public endPoint::BossLook {
 public:
  explicit NotingBoss(BossLog& log) : log_(log) {}
  void setTarget(const LevelObjectWeak& t) override {
    log_.calls.push_back("target");
    log_.target = t;
  }
  void instantActivate() override { log_.calls.push_back("activate"); }
  void punch(bool noSound) override { log_.calls.push_back(noSound ? "quiet punch" : "punch"); }
  void explode() override { log_.calls.push_back("explode"); }
  void pause() override { log_.calls.push_back("pause"); }
  void resume() override { log_.calls.push_back("resume"); }
  void destroy() override {
    log_.calls.push_back("destroy");
    removeSelf();
  }

 private:
  BossLog& log_;
};

TEST_F(EndPoints, IsABottomLayerSensorGoalOfColourOne) {
  auto e = make();
  EXPECT_TRUE(e->isEndPoint);
  EXPECT_EQ(e->num, 1);
  EXPECT_TRUE(e->bottomLayer);
  ASSERT_TRUE(e->hasBody());
  EXPECT_TRUE(e->isSensor());
  EXPECT_FALSE(e->canBeGrabbed);
  EXPECT_FALSE(e->kills);
  EXPECT_TRUE(e->closePortal && e->init && e->explode && e->pause && e->resume && e->destroy);
  EXPECT_FALSE(e->overload) << "a win leaves the end point itself alone";
  EXPECT_FALSE(e->onCrash);
  // Its circle reaches 80 px.
  harness.step();
  // The ray starts 200 pixels to the left and runs to the centre, so it meets the circle's edge at
  // x = -80.
  auto hit = engine::physics::rayCastClosest(-200, 0, 0, 0);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->x, -80, 0.05);
}

struct BossCase {
  int runCount;
  // Empty means that no single level is being replayed.
  std::optional<int> replay;
  bool hardcore;
  int level;
};
class BossLevels : public EndPoints, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossLevels, FollowThePlaceOfTheLevelInTheRun) {
  const BossCase& c = GetParam();
  // The run state has to be in place before make(), because the end point picks its boss level
  // while it is built.
  gameVars.runCount = c.runCount;
  gameVars.currentReplayLevel = c.replay;
  gameVars.hardcoreMode = c.hardcore;
  EXPECT_EQ(make()->bossLevel, c.level);
}

// A replayed level wins over the run count: count 4 with replay 2 gives 2. A count of 0 still
// gives level 1. In hardcore mode 10 gives 1 but 11 already gives 2, while 45 and 49 share level 4
// and 50 gives 5.
INSTANTIATE_TEST_SUITE_P(Runs, BossLevels,
                         ::testing::Values(BossCase{1, {}, false, 1}, BossCase{3, {}, false, 3},
                                           BossCase{5, {}, false, 5}, BossCase{4, 2, false, 2},
                                           BossCase{10, {}, true, 1}, BossCase{11, {}, true, 2},
                                           BossCase{45, {}, true, 4}, BossCase{49, {}, true, 4},
                                           BossCase{50, {}, true, 5}, BossCase{0, {}, false, 1}));

TEST_F(EndPoints, InitTargetsTheActiveHeroAndPauseReachesTheBoss) {
  BossLog log;
  endPoint::makeBoss = [&log](int level) {
    auto b = std::make_shared<NotingBoss>(log);
    b->level = level;
    return b;
  };
  auto e = make();
  // The factory is global and its lambda refers to a local log, so it is cleared as soon as the
  // end point has its boss. Left in place, it would reach later tests with a dangling reference.
  endPoint::makeBoss = nullptr;
  auto hero = makeHero();
  levelObject::call(e->init, *e);
  levelObject::call(e->pause, *e);
  levelObject::call(e->resume, *e);
  levelObject::call(e->explode, *e);
  // The target is set before the boss is activated. The list ends at resume although the explode
  // hook was called last, so that hook asks nothing of the boss.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"target", "activate", "pause", "resume"}));
  EXPECT_EQ(log.target.lock(), hero);
  levelObject::call(e->destroy, *e);
  EXPECT_EQ(log.calls.back(), "destroy");
}

TEST_F(EndPoints, TheLastLevelOfARunExplodesTheBossAndEarlierOnesPunchIt) {
  // Count 5 is the last level of a normal run and count 4 is one before it. Each round has its own
  // log, so no call carries over.
  for (auto [count, expected] : {std::pair{4, "punch"}, {5, "explode"}}) {
    BossLog log;
    endPoint::makeBoss = [&log](int) { return std::make_shared<NotingBoss>(log); };
    gameVars.runCount = count;
    auto e = make();
    endPoint::makeBoss = nullptr;
    auto hero = makeHero();
    levelObject::call(e->closePortal, *e, *hero);
    EXPECT_EQ(log.calls.back(), expected);
  }
}

TEST_F(EndPoints, AWinOverloadsKillersCrashesTheRestAndStopsEveryPath) {
  auto e = make();
  auto hero = makeHero();
  auto spike = place(spikes::create(1), 100, 0);
  auto plat = place(platform::create("Long"), 200, 0);
  auto plain = place(LevelObject::create());  // neither hook: left alone
  int crashes = 0, overloads = 0, stops = 0;
  // The spike gets a crash hook it could answer, so a count of zero shows that overload takes
  // precedence over onCrash.
  spike->onCrash = [&](LevelObject&) { ++crashes; };
  // The kind's own hook is copied before it is replaced. The counting version passes the call on,
  // which is why the check that the spike is no longer alive still means something.
  auto realOverload = spike->overload;
  spike->overload = [&, realOverload](LevelObject& s) {
    ++overloads;
    realOverload(s);
  };
  for (auto& o : std::vector<LevelObjectPtr>{spike, plat, plain})
    o->removeVisualWaypoints = [&](LevelObject&) { ++stops; };
  // The hero and the end point are in the list too, so the win has to pass over them; the death
  // count at the end confirms it for the hero.
  gameVars.levelObjects = {hero, spike, plat, e, plain};
  plat->grabbedObject.reset();

  levelObject::call(e->closePortal, *e, *hero);
  EXPECT_EQ(overloads, 1);
  EXPECT_EQ(crashes, 0) << "a killer overloads and is not crashed";
  EXPECT_FALSE(spike->isAlive);
  EXPECT_FALSE(plat->canBeGrabbed) << "a platform crashes";
  // Three stops include the plain object, so paths are stopped even where there is nothing to
  // overload or crash.
  EXPECT_EQ(stops, 3);
  EXPECT_EQ(heroLog.deaths, 0);
}

TEST_F(EndPoints, AWinWithNoObjectListStillReachesTheBoss) {
  BossLog log;
  endPoint::makeBoss = [&log](int) { return std::make_shared<NotingBoss>(log); };
  auto e = make();
  endPoint::makeBoss = nullptr;
  auto hero = makeHero();
  gameVars.levelObjects.clear();
  levelObject::call(e->closePortal, *e, *hero);
  // The boss notes a silent punch under another name, so this also shows that the punch is made
  // with its sound.
  EXPECT_EQ(log.calls.back(), "punch");
}

TEST_F(EndPoints, ThePortalStandInTurnsAndIsGoneWithItsEndPoint) {
  auto e = make();
  ASSERT_TRUE(e->boss);
  // Ten frames run after init so that the boss is in motion at teardown. A timer or tween still
  // holding the end point would keep this pointer from expiring.
  const LevelObjectWeak weak = e;
  levelObject::call(e->init, *e);
  harness.step(10);
  levelObject::call(e->destroy, *e);
  e->removeSelf();
  e.reset();
  harness.step(2);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
