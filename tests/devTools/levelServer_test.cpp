// The writers against the reference level server: what arrives, and how a
// failure is met (logged, indicator off, no continuation, nothing replaced).
#include <gtest/gtest.h>

#include <string>

#include "devTools/levelWrites.h"
#include "devTools/uploads.h"
#include "devToolsTesting.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/display/text.h"
#include "engine/net/http.h"
#include "engine/platform/activity.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "playCore/dataLoading.h"
#include "playCore/hardcodedData.h"
#include "support/harness.h"
#include "support/referenceLevelServer.h"

namespace {

using support::ReferenceLevelServer;
using support::ServerFault;

// The game data, the server address and the hard-coded flag are globals that outlive a test, so
// SetUp fills them again before every test. GoogleTest builds a new fixture per test, which gives
// each one its own harness and server, and so its own list of requests.
class LevelServerWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    gameVars = GameVars{};
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown. The address
    // is read only after start() has succeeded.
    ASSERT_TRUE(server.start());
    levelServer::address() = server.address();
    globals::hardCodedData = false;
    dataLoading::resetSource();
    // The game starts from the built-in levels and runs, so a test can tell a reload or a save
    // from what was there before.
    dataLoading::loadLevels(hardcodedData::getData());
    dataLoading::loadRuns(hardcodedData::getRunData());
  }
  void TearDown() override {
    globals::hardCodedData = true;
    dataLoading::resetSource();
    server.stop();
  }
  // Steps the harness until pred holds or the time runs out. Callers wrap it in ASSERT_TRUE, so an
  // answer that does not come ends the test instead of hanging it.
  bool pump(const std::function<bool()>& pred, double seconds = 5) {
    return devtoolstest::pumpUntil([this] { harness.step(1); }, pred, seconds);
  }
  // For tests where the continuation must not run, and which so have no flag to wait for. They
  // step the harness a little more afterwards, so that a late call would still be seen.
  bool settled() { return engine::net::pendingCount() == 0; }

  support::Harness harness;
  ReferenceLevelServer server;
};

TEST_F(LevelServerWrites, ParTimeArrivesAsAFormWithBothHeaders) {
  bool done = false;
  // In doubles 3.7 + 0.1 is 3.8000000000000003, so the form below also proves that the time is
  // written to one decimal.
  levelServer::saveTime(7, 3.7 + 0.1, [&](const engine::net::Event&) { done = true; });
  // Checked before any step: the indicator must be on as soon as the call returns.
  EXPECT_TRUE(engine::platform::isActivityIndicatorOn());
  ASSERT_TRUE(pump([&] { return done; }));
  EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/quorLevels/saveTime.php");
  EXPECT_EQ(r.form(), (std::map<std::string, std::string>{{"ID", "7"}, {"time", "3.8"}}));
  EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.header("Accept-Language"), "en-US");
  EXPECT_EQ(server.levels().at(7).time, "3.8");
}

TEST_F(LevelServerWrites, NewLevelGoesToThePathWithItsQuestionMark) {
  // The map is ordered by id, so its last key is the highest. The form carries no id, and the
  // server is expected to give the new level highest + 1.
  const int highest = server.levels().rbegin()->first;
  bool done = false;
  levelServer::newLevel([&](const engine::net::Event&) { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));
  const auto r = server.requests().at(0);
  EXPECT_EQ(r.target, "/quorLevels/saveLevel.php?");
  EXPECT_EQ(r.form(), (std::map<std::string, std::string>{{"data", "[]"}}));
  const auto levels = server.levels();
  ASSERT_TRUE(levels.count(highest + 1));
  EXPECT_EQ(levels.at(highest + 1).time, "99");
  EXPECT_EQ(levels.at(highest + 1).rank, "-1");
  EXPECT_TRUE(levels.at(highest + 1).objects.empty());
}

TEST_F(LevelServerWrites, RunUploadKeepsItsNameWholeLogsTheAnswerAndReloads) {
  // Sent raw, the & would end the field, the + would be read as a space and the % would start an
  // escape. The last two bytes are one UTF-8 letter.
  const std::string name = "A&B+C%=\xc3\xa9";
  bool called = false;
  saveRunData::saveData(1, {name, {11, 12}}, [&] { called = true; });
  // The continuation runs after the reload and not after the upload's own answer, which is why two
  // requests are already there to check.
  ASSERT_TRUE(pump([&] { return called; }));
  EXPECT_TRUE(harness.logContains("RESPONSE: ok"));
  EXPECT_EQ(server.runs().at(1).name, name);
  EXPECT_EQ(server.runs().at(1).data, (std::vector<int>{11, 12}));
  // The reload: a GET with no headers of ours and no body, then the list.
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].target, "/quorLevels/runs.php");
  EXPECT_EQ(requests[1].header("Content-Type"), "");
  EXPECT_EQ(requests[1].header("Accept-Language"), "");
  EXPECT_EQ(requests[1].body, "");
  ASSERT_TRUE(gameVars.runData.at(0).data);
  EXPECT_EQ(gameVars.runData.at(0).data->name, name);
}

// saveData takes a place counted from 1. Place 3 is index 2, whose id is 4 once the ids are
// spread. With ids equal to places a mix-up of the two would not show.
TEST_F(LevelServerWrites, RunUploadNamesTheRunByItsOwnId) {
  server.spreadRunIds();  // ids 1, 2, 4, 7, ...
  dataLoading::loadRuns(server.runText());
  ASSERT_EQ(gameVars.runData.at(2).id, "4");
  bool called = false;
  saveRunData::saveData(3, {"third", {1}}, [&] { called = true; });
  ASSERT_TRUE(pump([&] { return called; }));
  EXPECT_EQ(server.requests().at(0).form().at("ID"), "4");
  EXPECT_EQ(server.runs().at(4).name, "third");
  EXPECT_FALSE(server.runs().count(3)) << "the place is not an id";
}

TEST_F(LevelServerWrites, FailuresAreReportedAndChangeNothing) {
  struct Case {
    ServerFault fault;
    bool writeFails;  // else the upload is answered and its reload refused
  };
  const std::vector<Case> cases = {
      {ServerFault::refused, true},
      {ServerFault::error500, true},
      {ServerFault::malformed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fault));
    // Every pass starts from the built-in runs, so one case cannot hide or cause a change in the
    // next.
    dataLoading::loadRuns(hardcodedData::getRunData());
    const auto before = gameVars.runData;
    server.setFault(c.fault);
    harness.clearLog();
    bool called = false;
    saveRunData::saveData(1, {"renamed", {1}}, [&] { called = true; });
    // A malformed reply takes two requests, the upload and then its reload, so an empty queue is
    // not enough: the error must be in the log too.
    ASSERT_TRUE(pump([&] { return settled() && harness.logContains("Network error!"); }));
    harness.step(2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
    // The answer is logged only when the upload itself succeeded, so of the three cases only the
    // malformed one has this line.
    EXPECT_EQ(harness.logContains("RESPONSE: "), !c.writeFails);
    ASSERT_EQ(gameVars.runData.size(), before.size());
    EXPECT_EQ(gameVars.runData.at(0).data->name, before.at(0).data->name);
    server.setFault(ServerFault::none);
  }
}

// The run reload and the start-up loader take and refuse the same run
// lists: a list whose terminator is missing loses its last run to both.
TEST_F(LevelServerWrites, TheRunReloadReadsAListAsTheStartUpLoaderDoes) {
  struct Case {
    ServerFault fault;
    bool taken;
    size_t runsLost;
  };
  for (const Case& c : {Case{ServerFault::none, true, 0}, Case{ServerFault::noTerminator, true, 1},
                        Case{ServerFault::malformed, false, 0}}) {
    SCOPED_TRACE(int(c.fault));
    dataLoading::loadRuns(hardcodedData::getRunData());
    server.setFault(c.fault);
    if (c.fault != ServerFault::malformed)
      EXPECT_EQ(dataLoading::acceptable(dataLoading::Text::run, server.runText()), c.taken) << "the start-up test";
    harness.clearLog();
    bool reloaded = false;
    // Called directly, without an upload before it, so an error in the log can only come from the
    // reload.
    saveRunData::reloadRuns([&] { reloaded = true; });
    ASSERT_TRUE(pump([&] { return settled(); }));
    harness.step(2);
    EXPECT_EQ(reloaded, c.taken);
    EXPECT_EQ(harness.logContains("Network error!"), !c.taken);
    // Without the terminator the list is still taken but comes out one run shorter than the
    // server's.
    if (c.taken) EXPECT_EQ(gameVars.runData.size(), server.runs().size() - c.runsLost);
    server.setFault(ServerFault::none);
  }
}

TEST_F(LevelServerWrites, AnErrorPageIsNoSavedTime) {
  server.setFault(ServerFault::error500);
  bool done = false;
  levelServer::saveTime(7, 4, [&](const engine::net::Event&) { done = true; });
  ASSERT_TRUE(pump([&] { return settled(); }));
  harness.step(1);
  EXPECT_FALSE(done);
  EXPECT_TRUE(harness.logContains("Network error! (status 500)"));
  EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
}

TEST_F(LevelServerWrites, ALateAnswerFindsItsOverlayGoneAndActsOnNothing) {
  server.setFault(ServerFault::lateReply);
  int saved = 0;
  auto ed = saveLevelTime::edit(7, 3.24, [&] { ++saved; });
  engine::stage()->insert(ed->group);
  // The overlay's middle lies 65 above the screen's, and SAVE 30 below that middle.
  harness.tap(float(globals::C.x), float(globals::C.y) - 65 + 30);  // SAVE
  // Proves that the tap hit SAVE and that the answer is still outstanding when the overlay goes.
  ASSERT_EQ(engine::net::pendingCount(), 1);
  ed->destroy();
  ed.reset();
  ASSERT_TRUE(pump([&] { return settled(); }));
  harness.step(2);
  EXPECT_EQ(saved, 0);
  EXPECT_FALSE(engine::platform::isActivityIndicatorOn());
  // 3.7 is the value the overlay opened with and sent, as 3.24 plus a half is 3.74, or 3.7 to a
  // tenth.
  EXPECT_EQ(server.levels().at(7).time, "3.7");
}

TEST_F(LevelServerWrites, AReloadRefusesALevelIdOfAThousandMillion) {
  server.setFault(ServerFault::hugeLevelId);
  EXPECT_FALSE(dataLoading::acceptable(dataLoading::Text::level, server.levelText()));
  server.setFault(ServerFault::none);
  // The same text without the fault passes, so it is the id that gets the list refused.
  EXPECT_TRUE(dataLoading::acceptable(dataLoading::Text::level, server.levelText()));
  EXPECT_TRUE(dataLoading::acceptable(dataLoading::Text::run, server.runText()));
}

}  // namespace

namespace {

// Looks at direct children only and gives the first with that name, or null if there is none.
engine::NodePtr child(const engine::GroupPtr& g, const std::string& name) {
  for (const auto& c : g->children())
    if (c->name == name) return c;
  return nullptr;
}

class Overlays : public LevelServerWrites {
 protected:
  // A tap on the overlay's piece at (dx, dy) from its middle.
  void tapOn(const engine::GroupPtr& g, float dx, float dy) { harness.tap(g->x() + dx, g->y() + dy); }
};

TEST_F(Overlays, TimeStepsByATenthAndEverySaveSends) {
  gameVars.levelData[7].time = "3.5";
  int saved = 0;
  auto ed = saveLevelTime::edit(7, 3.24, [&] { ++saved; });
  engine::stage()->insert(ed->group);
  EXPECT_NE(child(ed->group, "Saved time: 3.5"), nullptr);
  // The start value comes from the time passed in and not from the saved 3.5.
  EXPECT_NEAR(ed->value, 3.7, 1e-12);
  tapOn(ed->group, 100, 0);  // "+"
  EXPECT_NEAR(ed->value, 3.8, 1e-12);
  tapOn(ed->group, 0, 30);  // SAVE
  ASSERT_TRUE(pump([&] { return saved == 1; }));
  EXPECT_EQ(server.requests().at(0).form().at("time"), "3.8");
  EXPECT_EQ(gameVars.levelData[7].time, "3.8");
  // The value has not changed since the last save, yet a second request must go out.
  tapOn(ed->group, 0, 30);  // again
  ASSERT_TRUE(pump([&] { return saved == 2; }));
  EXPECT_EQ(server.requests().size(), 2u);

  // No lower bound.
  for (int i = 0; i < 40; ++i) tapOn(ed->group, -100, 0);
  // Forty steps of a tenth down from 3.8 give -0.2. The tolerance absorbs the rounding error the
  // steps add up, and the text below must not show it.
  EXPECT_NEAR(ed->value, -0.2, 1e-12);
  EXPECT_EQ(std::dynamic_pointer_cast<engine::display::Text>(child(ed->group, "value"))->text(), "-0.2");
}

TEST_F(Overlays, ALevelWithoutATimeHasNoSavedLine) {
  gameVars.levelData[7].time.clear();
  auto ed = saveLevelTime::edit(7, 3.26, {});
  bool any = false;
  // rfind from position 0 can match only at the start, so this asks whether the name begins with
  // the words.
  for (const auto& c : ed->group->children()) any = any || c->name.rfind("Saved time", 0) == 0;
  EXPECT_FALSE(any);
  EXPECT_NEAR(ed->value, 3.8, 1e-12);
  EXPECT_NE(child(ed->group, "SAVE"), nullptr);
  EXPECT_NE(child(ed->group, "+"), nullptr);
}

TEST_F(Overlays, RankStepsByOneBelowTheMiddle) {
  gameVars.levelData[7].rank = "-1";
  int saved = 0;
  auto ed = saveLevelRank::edit(7, [&] { ++saved; });
  engine::stage()->insert(ed->group);
  EXPECT_GT(ed->group->y(), float(globals::C.y));
  // The rank starts from the level's saved one, so two taps on plus lead from -1 over 0 to 1.
  EXPECT_EQ(ed->value, -1);
  tapOn(ed->group, 100, 0);
  tapOn(ed->group, 100, 0);
  tapOn(ed->group, 0, 50);
  ASSERT_TRUE(pump([&] { return saved == 1; }));
  EXPECT_EQ(server.requests().at(0).target, "/quorLevels/saveRank.php");
  EXPECT_EQ(server.requests().at(0).form().at("rank"), "1");
  EXPECT_EQ(server.levels().at(7).rank, "1");
}

}  // namespace

namespace {

TEST_F(LevelServerWrites, ALevelSaveReplacesItsObjectsAndTheServerChecksWhatItIsSent) {
  ObjectRecord platform;
  platform.kind = "longPlatform";
  platform.pos = {10.4, -20.5};
  bool done = false;
  levelServer::saveLevel(11, {platform}, [&](const engine::net::Event&) { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));
  // Positions go out as whole numbers: 10.4 becomes 10, and -20.5 becomes -20, not -21. The fields
  // left unset are sent as zeros.
  EXPECT_EQ(server.requests().at(0).form().at("data"), R"([["longPlatform",0,10,-20,0,0,0]])");
  EXPECT_EQ(server.levels().at(11).objects.dump(), R"([["longPlatform",0,10,-20,0,0,0]])");

  // Ids and values the server refuses (400): reported, nothing stored.
  struct Case {
    const char* path;
    engine::net::Form form;
  };
  const std::vector<Case> cases = {
      {levelServer::kSaveTimePath, {{"ID", "0"}, {"time", "3"}}},
      {levelServer::kSaveTimePath, {{"ID", "-1"}, {"time", "3"}}},
      {levelServer::kSaveTimePath, {{"ID", "1.5"}, {"time", "3"}}},
      {levelServer::kSaveTimePath, {{"ID", "../11"}, {"time", "3"}}},
      {levelServer::kSaveTimePath, {{"ID", "11"}, {"time", "soon"}}},
      {levelServer::kSaveRankPath, {{"ID", "11"}, {"rank", "2.5"}}},
      {levelServer::kSaveLevelPath, {{"ID", "11"}, {"data", "[[1,2]]"}}},
      {levelServer::kSaveRunPath, {{"ID", "1"}, {"data", R"({"name":1,"data":[]})"}}},
  };
  // Taken after the good save, so the checks at the end compare level 11 with the platform already
  // in it.
  const auto levels = server.levels();
  for (const auto& c : cases) {
    harness.clearLog();
    bool answered = false;
    // Goes through send() because the typed writers could not express forms such as a time of
    // "soon".
    levelServer::send(c.path, c.form, [&](const engine::net::Event&) { answered = true; });
    ASSERT_TRUE(pump([&] { return settled(); }));
    harness.step(1);
    EXPECT_FALSE(answered) << c.path << " " << c.form[0].second;
    EXPECT_TRUE(harness.logContains("Network error! (status 400)")) << c.path;
  }
  EXPECT_EQ(server.levels().at(11).time, levels.at(11).time);
  EXPECT_EQ(server.levels().at(11).objects, levels.at(11).objects);
}

}  // namespace
