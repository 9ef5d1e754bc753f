// The converter against the reference level server, and the level 49
// fix-up scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devTools/dataTools.h"
#include "devTools/levelWrites.h"
#include "playCore/dataLoading.h"
#include "playCore/levelData.h"
#include "devToolsTesting.h"
#include "engine/app/scenes.h"
#include "engine/net/http.h"
#include "engine/platform/activity.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "support/harness.h"
#include "support/referenceLevelServer.h"

namespace {

using support::ReferenceLevelServer;
using support::ServerFault;

// Fills in only the kind, rotation and place of a record. The velocity, spin and the optional
// route, speed and link fields keep the defaults of ObjectRecord, so a test that needs one sets it
// on the result.
ObjectRecord object(std::string kind, double rotation = 0, double x = 0, double y = 0) {
  ObjectRecord o;
  o.kind = std::move(kind);
  o.rotation = rotation;
  o.pos = {x, y};
  return o;
}

// Runs dataChanger::change() against a live reference server. convert() plants a level, starts the
// change and pumps frames until the answer is in; the tests then read the log, the requests and
// the server's stored levels.
class Converter : public ::testing::Test {
 protected:
  static constexpr int kLevel = 7;  // a level the server holds
  // The server is started before its address is copied, and the level source is reset last, once
  // address and flag are in place.
  void SetUp() override {
    gameVars = GameVars{};
    ASSERT_TRUE(server.start());
    levelServer::address() = server.address();
    // The levels in play count as the server's: what is converted may go back.
    globals::hardCodedData = false;
    dataLoading::resetSource();
  }
  // hardCodedData is a global, so it goes back to true here; otherwise a later test in the same
  // process would start with the levels counted as the server's.
  void TearDown() override {
    globals::hardCodedData = true;
    server.stop();
  }
  // change() of kLevel holding `objects`; true when onDone ran (once).
  bool convert(ObjectList objects) {
    gameVars.levelData[kLevel] = LevelRecord{std::to_string(kLevel), "5", "-1", std::move(objects)};
    levelData::init();
    // Cleared after init(), so the log lines the tests compare begin with what change() writes.
    harness.clearLog();
    int done = 0;
    dataChanger::change(kLevel, [&] { ++done; });
    // Waits for both conditions: the callback has run and no request is still open, so the tests
    // can read the server's side at once.
    devtoolstest::pumpUntil([this] { harness.step(1); }, [&] { return done > 0 && engine::net::pendingCount() == 0; });
    // Two further frames give a second, wrong call of the callback the chance to show up before
    // the count is checked.
    harness.step(2);
    EXPECT_LE(done, 1);
    return done == 1;
  }
  std::vector<std::string> lines() const { return harness.logLines(); }

  support::Harness harness;
  ReferenceLevelServer server;
};

TEST_F(Converter, AnEmptyLevelNeedsNoConvertingAndSendsNothing) {
  ASSERT_TRUE(convert({}));
  // The whole log is compared, so the blank line, the rule and the order of the messages count
  // too.
  EXPECT_EQ(lines(), (std::vector<std::string>{" ", "----------------------", "Checking level 7",
                                               "Level 7 doesn't need converting", "Trying next level"}));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Converter, ALevelIsSentInTheCompactFormRoundedToTenthsWithoutTheIndicator) {
  auto hero = object("player1", 12.34, 100.25, -20.04);
  // Both velocity parts lie on a half: -0.05 goes up to 0 and 3.15 up to 3.2. The spin of -0.04
  // becomes a plain 0.
  hero.velocity = {-0.05, 3.15};
  hero.angularVelocity = -0.04;
  ASSERT_TRUE(convert({hero, object("shortPlatform", 90, 1, 2)}));
  EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
  EXPECT_EQ(lines(), (std::vector<std::string>{" ", "----------------------", "Checking level 7",
                                               "Level 7 needs converting", "Converting...", "Converted",
                                               "Saved to database", "Trying next level"}));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, levelServer::kSaveLevelPath);
  EXPECT_EQ(requests[0].header("Content-Type"), levelServer::kContentType);
  // An object travels as kind, rotation, x, y, velocity x, velocity y, spin. The route, speed and
  // link places at the end are left off when none of them is set.
  EXPECT_EQ(requests[0].form(),
            (std::map<std::string, std::string>{
                {"ID", "7"}, {"data", R"([["player1",12.3,100.3,-20,0,3.2,0],["shortPlatform",90,1,2,0,0,0]])"}}));
  // Reads the rotation back from the server's own store, which shows that the request was not only
  // received but applied.
  EXPECT_EQ(server.levels().at(kLevel).objects.at(0).at(1), 12.3);
}

TEST_F(Converter, RoundingToTenthsGoesHalvesUpwardAndNeverWritesMinusZero) {
  // Halves go toward plus infinity, not away from zero: -0.15 is -1.5 tenths and becomes -1, so
  // "-0.1", while 2.45 is 24.5 tenths and becomes 25, so "2.5". The two small negative values have
  // to print "0", not "-0".
  const std::vector<std::pair<double, std::string>> cases{
      {12.34, "12.3"}, {-0.05, "0"}, {-0.04, "0"}, {0.05, "0.1"}, {-0.15, "-0.1"}, {-1.25, "-1.2"}, {2.45, "2.5"},
      {7, "7"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(wireText::number(dataChanger::roundTenth(value)), text) << value;
}

TEST_F(Converter, ALevelWithRoutesOrLinksIsRefusedAndTheLoopGoesOn) {
  auto withWaypoints = object("shortPlatform");
  withWaypoints.waypoints = std::vector<Waypoint>{{10, 20, std::nullopt}};
  auto withSpeed = object("shortPlatform");
  withSpeed.wayPointSpeed = 2;
  auto withLinks = object("onOff");
  withLinks.linkedTo = std::vector<int>{1};
  // Each variant sets just one of the three optional fields and stands behind a plain hero, so a
  // single such object is enough to refuse the whole level.
  for (const auto& odd : {withWaypoints, withSpeed, withLinks}) {
    harness.clearLog();
    ASSERT_TRUE(convert({object("player1"), odd}));
    EXPECT_TRUE(harness.logContains("not converted"));
    // The search is case sensitive: "not converted" is in the log and must not count as
    // "Converted".
    EXPECT_FALSE(harness.logContains("Converted"));
    EXPECT_FALSE(harness.logContains("Saved to database"));
    EXPECT_EQ(lines().back(), "Trying next level");
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Converter, AFailedSaveIsNotReportedAsSavedAndTheLoopGoesOn) {
  // A copy from before the faults, compared at the end to show that neither attempt changed the
  // stored level.
  const auto before = server.levels().at(kLevel).objects;
  for (auto fault : {ServerFault::error500, ServerFault::refused}) {
    harness.clearLog();
    server.setFault(fault);
    // convert() returns true here as well, because the callback runs after a failed save too;
    // without that a loop over levels would stop at the first failure.
    ASSERT_TRUE(convert({object("player1", 12.34)}));
    EXPECT_FALSE(harness.logContains("Saved to database"));
    EXPECT_TRUE(harness.logContains("Network error!"));
    EXPECT_TRUE(harness.logContains("Level 7 was not saved to the database"));
    EXPECT_EQ(lines().back(), "Trying next level");
    EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
  }
  server.setFault(ServerFault::none);
  EXPECT_EQ(server.levels().at(kLevel).objects, before);
}

TEST_F(Converter, ALoopOverLevelsReachesTheEnd) {
  // Level 3 holds an object and level 4 is empty, so the chain passes through a level that needs
  // converting and one that does not.
  gameVars.levelData[3] = LevelRecord{"3", "5", "-1", {object("player1", 1)}};
  gameVars.levelData[4] = LevelRecord{"4", "5", "-1", {}};
  levelData::init();
  std::vector<int> dealt;
  // The step function has to call itself from a later callback, so it lives behind a shared
  // pointer that its own lambda captures. That makes an ownership cycle, which setting the
  // function to null at the end of the test breaks.
  auto next = std::make_shared<std::function<void(int)>>();
  *next = [&dealt, next](int n) {
    // Ends the chain: the callback of level 5 calls for 6, which returns without another change().
    if (n > 5) return;
    dataChanger::change(n, [&dealt, next, n] {
      dealt.push_back(n);
      (*next)(n + 1);
    });
  };
  (*next)(3);
  devtoolstest::pumpUntil([this] { harness.step(1); }, [&] { return dealt.size() == 3; });
  EXPECT_EQ(dealt, (std::vector<int>{3, 4, 5}));  // 5 is not in the data: nothing to convert
  *next = nullptr;
}

// ---- "dataFixer" ------------------------------------------------------------

class Fixer : public ::testing::Test {
 protected:
  // Both scenes get empty handlers, since the tests only look at which scene name is current. With
  // skipIntro unset the fixer has no start scene and leaves for "devMenu".
  void SetUp() override {
    gameVars = GameVars{};
    globals::gameSettings.skipIntro.reset();
    engine::scenes::define("devMenu", engine::scenes::Handlers{});
    engine::scenes::define("somewhere", engine::scenes::Handlers{});
    dataFixer::define();
  }
  void TearDown() override { globals::gameSettings.skipIntro.reset(); }
  // Object i carries i in its kind, rotation and place, so a kind that moved shows up against a
  // rotation and place that did not.
  ObjectList level(int n) {
    ObjectList l;
    for (int i = 1; i <= n; ++i) l.push_back(object("kind" + std::to_string(i), i, 10.0 * i, -i));
    return l;
  }
  support::Harness harness;
};

TEST_F(Fixer, Level49MovesItsKindsAlongFromObject20InMemory) {
  const ObjectList before = level(25);
  gameVars.levelData[49] = LevelRecord{"49", "5", "-1", before};
  // Level 48 gets the same objects, so a change made there by mistake would be seen.
  gameVars.levelData[48] = LevelRecord{"48", "5", "-1", before};
  levelData::init();
  engine::scenes::gotoScene("dataFixer");
  harness.step(2);
  const ObjectList& after = gameVars.levelData[49].data;
  ASSERT_EQ(after.size(), 25u);
  ASSERT_NE(levelData::objectsOf(49), nullptr);
  for (size_t i = 0; i < 25; ++i)
    EXPECT_EQ((*levelData::objectsOf(49))[i].kind, after[i].kind) << "the next build of level 49 has it too";
  for (size_t i = 0; i < 25; ++i) {
    SCOPED_TRACE(i + 1);
    // Index 19 is object 20 and becomes "onOff"; the ones behind it take their predecessor's kind.
    // Object 21 gets "kind20", object 25 gets "kind24", and "kind25" drops out.
    const std::string kind = i < 19 ? before[i].kind : i == 19 ? "onOff" : before[i - 1].kind;
    EXPECT_EQ(after[i].kind, kind);
    EXPECT_EQ(after[i].rotation, before[i].rotation);
    EXPECT_EQ(after[i].pos, before[i].pos);
  }
  EXPECT_EQ(gameVars.levelData[48].data[19].kind, "kind20") << "only level 49";
  EXPECT_EQ(engine::scenes::currentName(), "dataFixer");
  harness.runFor(dataFixer::kLeaveDelayMs);
  EXPECT_EQ(engine::scenes::currentName(), "devMenu") << "no start scene named";
}

TEST_F(Fixer, AShortLevelStaysAsItIsAndTheFixerGoesToTheStartScene) {
  const ObjectList before = level(19);
  gameVars.levelData[49] = LevelRecord{"49", "5", "-1", before};
  globals::gameSettings.skipIntro = "somewhere";
  engine::scenes::gotoScene("dataFixer");
  harness.step(2);
  ASSERT_EQ(gameVars.levelData[49].data.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(gameVars.levelData[49].data[i].kind, before[i].kind);
  harness.runFor(dataFixer::kLeaveDelayMs);
  EXPECT_EQ(engine::scenes::currentName(), "somewhere");

  ObjectList twenty = level(20);  // the shortest level that changes
  // Called directly, without the scene. With 20 objects only the last one changes, and its old
  // kind has no object behind it to move to.
  dataFixer::shiftKinds(twenty);
  EXPECT_EQ(twenty[18].kind, "kind19");
  EXPECT_EQ(twenty[19].kind, "onOff");
}

}  // namespace
