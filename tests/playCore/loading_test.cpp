// Start-up loading through the two scenes: the built-in texts, the level
// server with its checks, retries and fall-back, and the developer aids.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/net/fake.h"
#include "engine/net/http.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "foundation/globals.h"
#include "playCore/dataExport.h"
#include "playCore/dataLoading.h"
#include "playCore/dataParsing.h"
#include "playCore/levelData.h"
#include "playCore/hardcodedData.h"
#include "playCore/loadingScenes.h"
#include "engine/physics/physics.h"
#include "foundation/colorSchemes.h"
#include "foundation/spriteManager.h"
#include "playCore/generateLevel.h"
#include "playCoreTesting.h"

using nlohmann::json;

namespace {

// Small texts of the three kinds; `tag` marks which source they came from.
std::string worldText(const std::string& tag) {
  // Three runs of world 1, each listing levels 2 and 3. The list is itself a string inside the
  // row, and numbers are strings too. The tag shows up in the run names, as in "built-in 1".
  json rows = json::array();
  for (int r = 1; r <= 3; ++r)
    rows.push_back({{"id", std::to_string(r)}, {"world", "1"}, {"level", std::to_string(r)},
                    {"color", "redBlack01"}, {"name", tag + std::to_string(r)}, {"data", "[2,3]"}});
  // The closing row carries nothing but an id and adds no run.
  rows.push_back({{"id", "end"}});
  return engine::storage::encodeJson(rows);
}
// Rows come in the order 3, 1, 2 to show that order does not matter. Level 1 has no object list,
// level 2 has two objects, and the row [0] ends the text. The par goes in as a number and is read
// back as text, 7.5 as "7.5" and 9 as "9".
std::string levelText(double par) {
  json hero = json::array({"player1", 0, 0, -18, 0, 0, 0, nullptr, nullptr});
  json rows = json::array({json::array({3, par, -1, json::array({json::array({hero})})}), json::array({1, 5, -1}),
                           json::array({2, 4, -1, json::array({json::array({hero, hero})})}), json::array({0})});
  return engine::storage::encodeJson(rows);
}
// Run 2 stands before run 1, and the tests find it at runData[1], so loading has to sort by id.
// The given name belongs to run 2, and the row with id 0 ends the text.
std::string runText(const std::string& name) {
  json rows = json::array({{{"id", "2"}, {"data", {{"name", name}, {"data", {3, 1}}}}},
                           {{"id", "1"}, {"data", {{"name", "first"}, {"data", {2}}}}},
                           {{"id", "0"}}});
  return engine::storage::encodeJson(rows);
}

class LoadingTest : public playCoreTesting::PlayCoreTest {
 protected:
  void SetUp() override {
    PlayCoreTest::SetUp();
    // The order is world, run, level, unlike the loading order of world, level, run. All three are
    // strings, so a swap would still compile.
    hardcodedData::setTexts(worldText("built-in "), runText("built-in"), levelText(7.5));
    dataLoading::resetSource();
    globals::hardCodedData = true;
    globals::gameSettings.skipIntro.reset();
    // These three are globals that some tests change, so they are set afresh here. The waits in
    // the tests are worked out from them: a retry after 2000 ms, three attempts, 15 s in all.
    levelServer::retryDelayMs = 2000;
    levelServer::attempts = 3;
    levelServer::totalLimitMs = 15000;
    // This does not define the scenes that follow loading. A test that wants to arrive at splash,
    // menu or levelSelect defines it itself.
    loadingScenes::define();
  }
  void TearDown() override {
    // Without a substitute the program's own built-in texts apply again.
    hardcodedData::setTexts(std::nullopt, std::nullopt, std::nullopt);
    globals::hardCodedData = true;
    globals::gameSettings.skipIntro.reset();
    globals::gameSettings.saveParsedData = false;
    dataExport::findObject.reset();
    dataLoading::resetSource();
    PlayCoreTest::TearDown();
  }
  // Switches loading from the built-in texts to the level server and puts a fake network under it.
  // Call it before entering a loading scene; the answers are then queued on `fake`, which also
  // records the requests.
  void useServer() {
    globals::hardCodedData = false;
    fake = std::make_shared<engine::net::FakeBackend>();
    engine::net::setBackend(fake);
  }
  std::string url(const char* path) { return levelServer::address() + path; }
  std::shared_ptr<engine::net::FakeBackend> fake;
};

TEST_F(LoadingTest, StartUpLoadsTheThreeTextsAndMovesOn) {
  // Empty handlers are enough: the scene merely has to exist for loading to end in it.
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  harness.step(3);
  EXPECT_EQ(engine::scenes::currentName(), "splash");

  ASSERT_EQ(gameVars.worldRunData[1].size(), 4u);  // three runs and the hardcore run
  EXPECT_EQ(gameVars.worldRunData[1][1].name, "built-in 1");
  // The row lists 2 and 3, and the run is filled up to five levels with 11.
  EXPECT_EQ(gameVars.worldRunData[1][1].data, (std::vector<int>{2, 3, 11, 11, 11}));
  EXPECT_EQ(gameVars.worldRunData[1][4].name, "hardcore");
  // Ten levels are two runs of five, not the fifteen of all three runs.
  EXPECT_EQ(gameVars.worldRunData[1][4].data.size(), 10u);
  ASSERT_EQ(gameVars.levelData.size(), 3u);
  EXPECT_EQ(gameVars.levelData[3].time, "7.5");
  ASSERT_EQ(gameVars.levelIndex.size(), 3u);
  // Level 1 came without an object list, so it has a record but does not count as used.
  EXPECT_FALSE(gameVars.levelIndex[1].used);
  EXPECT_TRUE(gameVars.levelIndex[2].used);
  EXPECT_EQ(levelData::objectsOf(2)->size(), 2u);
  EXPECT_EQ(objectData::data.size(), 101u);
  ASSERT_EQ(gameVars.runData.size(), 2u);
  EXPECT_EQ(gameVars.runData[0].id, "1");
  // The union of the run text's lists, {2} and {3, 1}. The 11 that fills up the world's runs is
  // not in it.
  EXPECT_EQ(gameVars.levelsInRuns, (std::set<int>{1, 2, 3}));
}

// Checks the precedence: splash by default, levelSelect while gettingNewLevel is set, and
// skipIntro above both.
TEST_F(LoadingTest, LoadingEndsInTheSceneTheSwitchesName) {
  EXPECT_EQ(dataLoading::nextScene(), "splash");
  gameVars.gettingNewLevel = true;
  EXPECT_EQ(dataLoading::nextScene(), "levelSelect");
  globals::gameSettings.skipIntro = "menu";
  EXPECT_EQ(dataLoading::nextScene(), "menu");

  engine::scenes::define("menu", engine::scenes::Handlers{});
  // gettingNewLevel is still set here, so arriving in menu shows that skipIntro wins in a real
  // load as well.
  engine::scenes::gotoScene("getWorldData");
  harness.step(3);
  EXPECT_EQ(engine::scenes::currentName(), "menu");
}

// No test scene is defined, so the change to splash cannot happen. getData stays current, the log
// names the scene that was wanted, and the data is loaded all the same.
TEST_F(LoadingTest, ASceneThatDoesNotExistEndsLoadingWithALogLine) {
  engine::scenes::gotoScene("getWorldData");
  harness.step(5);
  EXPECT_EQ(engine::scenes::currentName(), "getData");  // nor is there a title
  EXPECT_TRUE(harness.logContains("splash"));
  EXPECT_EQ(gameVars.runData.size(), 2u);
}

TEST_F(LoadingTest, ANormalStartEndsInTheSplashAndASkipInItsScene) {
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::define("menu", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  harness.step(5);
  EXPECT_EQ(engine::scenes::currentName(), "splash");
  EXPECT_FALSE(harness.logContains("no scene"));
  globals::gameSettings.skipIntro = "menu";
  // Entering the first scene a second time runs the whole loading again, now with the new
  // destination.
  engine::scenes::gotoScene("getWorldData");
  harness.step(5);
  EXPECT_EQ(engine::scenes::currentName(), "menu");
  globals::gameSettings.skipIntro.reset();
}

TEST_F(LoadingTest, EnteringGetDataAgainReloadsLevelsAndRuns) {
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::define("levelSelect", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  harness.step(3);
  // A copy, taken before the texts change, to compare with after the second load.
  auto world = gameVars.worldRunData;
  // All three texts change, yet getData reads two of them: the par becomes 9 and run 2 is renamed,
  // while the world keeps its old names.
  hardcodedData::setTexts(worldText("changed "), runText("changed"), levelText(9));
  // Sends this load to levelSelect instead of splash, so the scene name proves that the second
  // pass ran to its end.
  gameVars.gettingNewLevel = true;
  engine::scenes::gotoScene("getData");
  harness.step(3);
  EXPECT_EQ(engine::scenes::currentName(), "levelSelect");
  EXPECT_EQ(gameVars.levelData[3].time, "9");
  EXPECT_EQ(gameVars.runData[1].data->name, "changed");
  EXPECT_EQ(gameVars.worldRunData[1][1].name, world[1][1].name);  // the world stays as it was
}

TEST_F(LoadingTest, ABrokenBuiltInTextLoadsWhatItCanWithoutStopping) {
  // The world text is no JSON at all. In the level text the second row is unreadable and is
  // skipped, rows 1 and 3 give two levels, and a bare 0 ends the list just as [0] does.
  hardcodedData::setTexts("not json", runText("x"), "[[1, 5, -1], [\"bad\"], [2, 5, -1], 0]");
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  harness.step(3);
  EXPECT_EQ(engine::scenes::currentName(), "splash");
  EXPECT_TRUE(gameVars.worldRunData.empty());
  EXPECT_EQ(gameVars.levelData.size(), 2u);
  EXPECT_TRUE(harness.logContains("World text: not JSON"));
  EXPECT_TRUE(harness.logContains("Level text: row 2 skipped"));
}

TEST_F(LoadingTest, TheLevelServerGivesTheTextsWhenItAnswersWell) {
  useServer();
  fake->respond(url(levelServer::kWorldPath), {.body = worldText("server ")});
  fake->respond(url(levelServer::kLevelPath), {.body = levelText(3.2)});
  fake->respond(url(levelServer::kRunPath), {.body = runText("server")});
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  harness.step(10);
  EXPECT_EQ(engine::scenes::currentName(), "splash");
  EXPECT_EQ(gameVars.worldRunData[1][1].name, "server 1");
  EXPECT_EQ(gameVars.levelData[3].time, "3.2");
  EXPECT_EQ(gameVars.runData[1].data->name, "server");
  // One request per text, in the order world, level, run, with no repeats when the answers are
  // good.
  ASSERT_EQ(fake->requests().size(), 3u);
  EXPECT_EQ(fake->requests()[0].request.url, url(levelServer::kWorldPath));
  EXPECT_EQ(fake->requests()[1].request.url, url(levelServer::kLevelPath));
  EXPECT_EQ(fake->requests()[2].request.url, url(levelServer::kRunPath));
  EXPECT_EQ(levelServer::address().rfind("http://127.0.0.1:", 0), 0u);  // loopback by default
}

TEST_F(LoadingTest, ANetworkErrorShowsAMessageAndRetries) {
  useServer();
  // Answers queued for one address are handed out in turn: the first request fails without any
  // HTTP status, the retry gets the good text.
  fake->respond(url(levelServer::kWorldPath), {.status = 0, .error = "Connection refused"});
  fake->respond(url(levelServer::kWorldPath), {.body = worldText("server ")});
  fake->respond(url(levelServer::kLevelPath), {.body = levelText(3.2)});
  fake->respond(url(levelServer::kRunPath), {.body = runText("server")});
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  harness.step(3);
  EXPECT_TRUE(harness.logContains("Network error!"));
  auto view = engine::scenes::viewOf("getWorldData");
  ASSERT_TRUE(view);
  ASSERT_EQ(view->numChildren(), 1);
  // Children are counted from 1, so this is the one child the view has.
  EXPECT_EQ(view->child(1)->name, "networkMessage");
  // The retry is still waiting for its 2000 ms, so a single request has gone out.
  EXPECT_EQ(fake->requests().size(), 1u);
  // Just past the retry delay, with 100 ms of frames left for the three texts to load.
  harness.runFor(2100);
  EXPECT_EQ(engine::scenes::currentName(), "splash");
  EXPECT_EQ(gameVars.worldRunData[1][1].name, "server 1");
  EXPECT_EQ(view->numChildren(), 0);  // the message goes once the server answers
}

TEST_F(LoadingTest, AServerThatNeverAnswersWellFallsBackToTheBuiltInTexts) {
  useServer();
  fake->respond(url(levelServer::kWorldPath), {.body = worldText("server ")});
  // Not a level text: decodes, but as an object.
  fake->respond(url(levelServer::kLevelPath), {.body = "{\"levels\": []}"});
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  harness.step(3);
  EXPECT_EQ(gameVars.worldRunData[1][1].name, "server 1");
  // Three attempts have two waits of 2000 ms between them; the 500 ms on top leaves room for the
  // requests themselves.
  harness.runFor(2 * 2000 + 500);
  EXPECT_EQ(engine::scenes::currentName(), "splash");
  // One message for each of the three attempts.
  EXPECT_EQ(harness.logCount("Network error!"), 3);
  EXPECT_TRUE(harness.logContains("using the built-in levels"));
  // One set of texts: the world that came from the server is reloaded too.
  EXPECT_EQ(gameVars.worldRunData[1][1].name, "built-in 1");
  EXPECT_EQ(gameVars.levelData[3].time, "7.5");
  EXPECT_EQ(gameVars.runData[1].data->name, "built-in");
  // The run text was never asked of the server.
  for (const auto& r : fake->requests()) EXPECT_NE(r.request.url, url(levelServer::kRunPath));
}

TEST_F(LoadingTest, AServerLevelTextNamingAnIdFarOutOfBoundsFallsBackToTheBuiltInLevels) {
  useServer();
  // With a single attempt the first bad answer leads straight to the built-in texts, so 500 ms is
  // enough and no retry delay has to pass.
  levelServer::attempts = 1;
  fake->respond(url(levelServer::kWorldPath), {.body = worldText("server ")});
  // The row for level 1 is sound, but one id out of bounds makes the whole text unacceptable.
  fake->respond(url(levelServer::kLevelPath), {.body = "[[1000000000, 5, -1], [1, 5, -1], [0]]"});
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  harness.runFor(500);
  EXPECT_EQ(engine::scenes::currentName(), "splash");
  EXPECT_TRUE(harness.logContains("Network error!"));
  EXPECT_TRUE(harness.logContains("level id 1000000000 is above"));
  EXPECT_EQ(gameVars.levelData[3].time, "7.5") << "the built-in levels";
  // The built-in text ends at level 3, so nothing of the huge id has reached the level table.
  EXPECT_EQ(levelData::highestId(), 3);
}

TEST(LevelIds, AreBoundedByAFixedCeilingAndByTheRowsOfTheText) {
  // Few rows still allow ids up to 1000, 500 rows allow 5000, ten per row, and a very long text
  // stops at kMaxLevelId.
  EXPECT_EQ(dataParsing::levelIdBound(2), 1000);
  EXPECT_EQ(dataParsing::levelIdBound(500), 5000);
  EXPECT_EQ(dataParsing::levelIdBound(1000000), dataParsing::kMaxLevelId);
  // Returns the accepted ids followed by the number of skipped rows, negated. {1, -1} therefore
  // means that level 1 was kept and one row skipped.
  auto ids = [](const char* text) {
    ParseReport r;
    std::vector<int> out;
    for (const auto& [id, level] : dataParsing::parseLevels(json::parse(text), &r)) out.push_back(id);
    out.push_back(-r.skippedRows);
    return out;
  };
  // The bound itself is still allowed: 1000 passes, 1001 on the next line does not.
  EXPECT_EQ(ids("[[1, 5, -1], [1000, 5, -1], [0]]"), (std::vector<int>{1, 1000, 0}));
  EXPECT_EQ(ids("[[1, 5, -1], [1001, 5, -1], [0]]"), (std::vector<int>{1, -1}));
  EXPECT_EQ(ids("[[1, 5, -1], [200000, 5, -1], [0]]"), (std::vector<int>{1, -1}));
}

TEST_F(LoadingTest, AServerThatTricklesItsAnswerGivesWayToTheBuiltInTextsInTime) {
  useServer();
  // Five minutes, far more real time than the test itself takes.
  levelServer::totalLimitMs = 300000;
  // The answer is a good one but lies a million polls away, so the time limit has to end the wait,
  // not a failed check.
  fake->respond(url(levelServer::kWorldPath), {.body = worldText("server "), .delayPolls = 1000000});
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  // The limit is real time: frames for longer than the limit, run headless,
  // take next to no real time at all.
  harness.runFor(400000);
  EXPECT_EQ(engine::scenes::currentName(), "getWorldData") << "still waiting within the limit";
  // 200 s of the 300 s limit are used up now; the further 100 s below reach it.
  engine::clock::skipWallTime(200000);
  harness.step(2);
  EXPECT_EQ(engine::scenes::currentName(), "getWorldData") << "still waiting within the limit";
  engine::clock::skipWallTime(100000);
  harness.step(2);
  EXPECT_EQ(engine::scenes::currentName(), "splash");
  EXPECT_TRUE(harness.logContains("no usable World text within 300 s"));
  // The request still under way is cancelled, so its late answer cannot arrive after the built-in
  // texts are in use.
  EXPECT_EQ(fake->cancelled().size(), 1u) << "the trickle is cut off";
  EXPECT_EQ(gameVars.worldRunData[1][1].name, "built-in 1");
}

TEST_F(LoadingTest, AHeadlessRunWaitsForASlowServerAsLongAsTheLimitInRealTime) {
  useServer();
  // Each text comes after 20 s of frames, far past the 15 s limit on the
  // virtual clock, but at once in real time.
  const int late = 20 * 60;
  fake->respond(url(levelServer::kWorldPath), {.body = worldText("server "), .delayPolls = late});
  fake->respond(url(levelServer::kLevelPath), {.body = levelText(3.2), .delayPolls = late});
  fake->respond(url(levelServer::kRunPath), {.body = runText("server"), .delayPolls = late});
  engine::scenes::define("splash", engine::scenes::Handlers{});
  engine::scenes::gotoScene("getWorldData");
  // The texts are asked for one after another, and each takes 1200 polls, or 20 s at 60 frames a
  // second. That gives three times 20 s, with a second to spare for each.
  harness.runFor(3 * 21000);
  EXPECT_EQ(engine::scenes::currentName(), "splash");
  EXPECT_FALSE(harness.logContains("Network error!"));
  EXPECT_EQ(gameVars.worldRunData[1][1].name, "server 1");
  EXPECT_EQ(gameVars.levelData[3].time, "3.2");
  EXPECT_EQ(gameVars.runData[1].data->name, "server");
  // Nothing was cut off, although the virtual clock ran far past the 15 s that SetUp allows.
  EXPECT_TRUE(fake->cancelled().empty());
}

TEST_F(LoadingTest, ServerTextsAreCheckedBeforeUse) {
  using dataLoading::Text;
  // The helper texts have to pass here, as the server tests above hand them out as good answers.
  EXPECT_TRUE(dataLoading::acceptable(Text::world, worldText("x")));
  EXPECT_TRUE(dataLoading::acceptable(Text::level, levelText(3)));
  EXPECT_TRUE(dataLoading::acceptable(Text::run, runText("x")));
  EXPECT_FALSE(dataLoading::acceptable(Text::world, ""));
  EXPECT_FALSE(dataLoading::acceptable(Text::world, "<html>502 Bad Gateway</html>"));
  EXPECT_FALSE(dataLoading::acceptable(Text::level, "[0]"));  // the terminator alone: no rows
  // Stricter than loading a built-in text, where a bad row is skipped and the rest is kept: here
  // one bad object refuses the whole text.
  EXPECT_FALSE(dataLoading::acceptable(Text::level, "[[1, 5, -1, [[[\"x\"]]]], 0]"));  // an unreadable object
  EXPECT_FALSE(dataLoading::acceptable(Text::run, "[{\"data\": {}}, 0]"));  // a run without id
}

TEST_F(LoadingTest, TheRunEditorReloadsRunsAndHearsWhenDone) {
  int done = 0;
  getRunData::getData([&] { ++done; });
  // With built-in texts the callback has already run when getData returns. With the server, below,
  // it comes some frames later.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(gameVars.runData.size(), 2u);

  useServer();
  fake->respond(url(levelServer::kRunPath), {.body = runText("saved")});
  getRunData::getData([&] { ++done; });
  harness.step(3);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(gameVars.runData[1].data->name, "saved");
}

// ---- developer aids ---------------------------------------------------------

class ExportTest : public LoadingTest {
 protected:
  // Gives a JSON null both for a file that is missing and for one that does not decode, so a test
  // can check is_null for either.
  json readDocument(const std::string& name) {
    auto text = engine::storage::readFile(harness.documentsDirectory() + "/" + name);
    if (!text) return nullptr;
    return engine::storage::decodeJson(*text).value_or(nullptr);
  }
};

TEST_F(ExportTest, TheParsedDataIsWrittenOutInCompactForm) {
  // The hero at (100, 200) stands second on purpose: the bumper before it must come out relative
  // to it as well, (10, 10) becoming (-90, -190).
  json objects = json::array({
      json::array({"bumper", 0, 10, 10, 0, 0, 0, nullptr, nullptr}),
      json::array({"player1", 90, 100, 200, 0, 5, 0, nullptr, nullptr}),
      json::array({"mysteryBox", 0, 100, 150, 0, 0, 30, json::array({json::array({110, 250, 45})}), 2,
                   json::array({1})}),
  });
  json levels = json::array({json::array({1, 5, -1, json::array({objects})}),
                             json::array({2, 6, 3, json::array({json::array({json::array({"shortPlatform", 0, 7, 8})})})}),
                             json::array({3, 5, -1})});
  // Plain rows fill the ids up to 470, so the table reaches the tutorial levels that start at 468.
  for (int id = 4; id <= 470; ++id) levels.push_back(json::array({id, 99, -1}));
  levels.push_back(0);
  // The runs list levels 1 and 3 and leave out 2, which lets the test see how an unlisted level is
  // written.
  json world = json::array({{{"world", "1"}, {"level", "1"}, {"color", "c"}, {"name", "n"}, {"data", "[1]"}},
                            {{"world", "1"}, {"level", "2"}, {"color", "c"}, {"name", "n"}, {"data", "[3]"}},
                            0});
  hardcodedData::setTexts(engine::storage::encodeJson(world), runText("x"), engine::storage::encodeJson(levels));
  // Has to be on before the loading scenes run, since the export happens during loading. TearDown
  // switches it off again.
  globals::gameSettings.saveParsedData = true;
  engine::scenes::gotoScene("getWorldData");
  harness.step(3);

  for (const char* f : {"worldRunData.json", "replaceIndex.json", "flippedData.json", "flippedObjectData.json",
                        "objectsReplaceIndex.json", "levelData.json"})
    EXPECT_FALSE(readDocument(f).is_null()) << f;
  // The replace tables lead from the long name to the short one, the flipped tables back from
  // short to long.
  EXPECT_EQ(readDocument("replaceIndex.json")["linkedTo"], "l");
  EXPECT_EQ(readDocument("flippedData.json")["wp"], "waypoints");
  EXPECT_EQ(readDocument("objectsReplaceIndex.json")["bumper"], "bmpr");
  EXPECT_EQ(readDocument("flippedObjectData.json")["p"], "player1");
  // Counted from 0 in the file: the third entry of the first world, after its two runs.
  EXPECT_EQ(readDocument("worldRunData.json")[0][2]["name"], "hardcore");

  json table = readDocument("levelData.json");
  // One entry per id up to the highest, with level n at index n - 1. Levels that are not written
  // keep an empty entry, so the positions hold.
  ASSERT_EQ(table.size(), 470u);
  const json& one = table[0];
  EXPECT_EQ(one["id"], "1");
  EXPECT_EQ(one["t"], "5");
  EXPECT_EQ(one["r"], "-1");
  ASSERT_EQ(one["d"].size(), 3u);
  EXPECT_EQ(one["d"][0]["k"], "bmpr");
  EXPECT_EQ(one["d"][0]["p"], json::array({-90, -190}));  // relative to the hero
  // A speed of zero is left out to keep the file small, and so is a zero "av". The hero's (0, 5)
  // is written whole because one part is not zero.
  EXPECT_FALSE(one["d"][0].contains("v"));
  EXPECT_FALSE(one["d"][0].contains("av"));
  EXPECT_EQ(one["d"][1]["v"], json::array({0, 5}));
  EXPECT_EQ(one["d"][2]["k"], "mysteryBox");
  EXPECT_EQ(one["d"][2]["av"], 30);
  // Waypoints are made relative to the hero too: (110, 250) less (100, 200) is (10, 50). The third
  // number, 45, is kept as it is.
  EXPECT_EQ(one["d"][2]["wp"], json::array({json::array({10, 50, 45})}));
  EXPECT_EQ(one["d"][2]["ws"], 2);
  EXPECT_EQ(one["d"][2]["l"], json::array({1}));
  // This kind has no short name, so its full name is written and the log mentions it.
  EXPECT_TRUE(harness.logContains("mysteryBox"));
  // Level 2: no run lists it.
  EXPECT_TRUE(table[1].empty());
  EXPECT_EQ(table[2]["id"], "3");
  EXPECT_EQ(table[467]["id"], "468");  // tutorial levels are always written
  EXPECT_EQ(table[469]["id"], "470");
  EXPECT_TRUE(table[466].empty());
  // The export works on copies: the records stay as parsed.
  EXPECT_EQ(gameVars.levelData[1].data[0].pos, (Point{10, 10}));
}

TEST_F(ExportTest, ALevelWithoutAHeroKeepsItsPositions) {
  gameVars.levelData[1] = LevelRecord{"1", "5", "-1", {playCoreTesting::record("shortPlatform", 7, 8)}};
  // The level has to be in a run, or its entry in the table would be empty.
  gameVars.worldRunData[1][1].data = {1};
  json table = dataExport::compactLevels();
  EXPECT_EQ(table[0]["d"][0]["p"], json::array({7, 8}));
}

TEST_F(ExportTest, AFailedWriteIsReportedAsAFailure) {
  gameVars.levelData[1] = LevelRecord{"1", "5", "-1", {}};
  // Makes writes fail from the very first one; -1 below ends that.
  engine::storage::testing::failWritesAfter(0);
  EXPECT_FALSE(dataExport::saveLevelTables());
  EXPECT_FALSE(dataExport::saveWorldRunData());
  engine::storage::testing::failWritesAfter(-1);
  // Five level tables and the world runs make six. A failed write therefore does not keep the
  // remaining tables from being tried.
  EXPECT_EQ(harness.logCount("File error: "), 6);
  EXPECT_TRUE(dataExport::saveWorldRunData());
}

TEST_F(ExportTest, ASavedFileSaysSoAndAFolderThatCannotBeWrittenSaysWhy) {
  EXPECT_TRUE(dataExport::saveFile(json::object({{"a", 1}}), "some.json"));
  EXPECT_EQ(harness.logCount("File saved"), 1);
  EXPECT_EQ(readDocument("some.json"), json::object({{"a", 1}}));

  // Folders nothing can be written into: a read-only one (not for root,
  // whom permissions do not stop) and a "folder" that is a plain file.
  const std::string base = harness.documentsDirectory();
  std::vector<std::string> folders;
  if (::geteuid() != 0) {
    std::filesystem::create_directories(base + "/readOnly");
    // Read and enter but no write permission, so creating a file in it fails.
    std::filesystem::permissions(base + "/readOnly", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    folders.push_back(base + "/readOnly");
  }
  // A path below a plain file can never be opened, which covers the failure for root as well.
  ASSERT_TRUE(engine::storage::writeFile(base + "/plainFile", "x"));
  folders.push_back(base + "/plainFile");
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder);
    // Cleared for each folder so that the counts below cover one attempt alone.
    harness.clearLog();
    engine::storage::setDocumentsDirectory(folder);
    EXPECT_FALSE(dataExport::saveFile(json::array(), "levelData.json"));
    ASSERT_EQ(harness.logCount("File error: "), 1);
    for (const auto& line : harness.logLines()) {
      if (line.find("File error: ") != std::string::npos) {
        // A line longer than the bare prefix must carry some text after it, whatever the system's
        // wording is.
        EXPECT_GT(line.size(), std::string("File error: levelData.json: ").size()) << "a reason follows: " << line;
      }
    }
    EXPECT_EQ(harness.logCount("File saved"), 0);
  }
  engine::storage::setDocumentsDirectory(base);
  std::error_code ignored;
  // Gives the permissions back so the folder can be cleared away. The form with an error code does
  // not throw when the folder was never made, as for root.
  std::filesystem::permissions(base + "/readOnly", std::filesystem::perms::owner_all, ignored);
}

TEST_F(ExportTest, TheKindSearchNamesEveryPlaceOfTheKind) {
  gameVars.levelData[5] = LevelRecord{"5", "5", "-1", {playCoreTesting::record("warp"), playCoreTesting::record("warp")}};
  // Level 5 stands second in the list, and the log's "Level:2" is that position in the run, not
  // the id.
  gameVars.worldRunData[2][3].data = {1, 5, 11, 11, 11};
  dataExport::searchKind("warp");
  // Two lines, because the level holds two objects of the kind and each is reported.
  EXPECT_EQ(harness.logCount("World:2 Run:3 Level:2 contains warp"), 2);
}

}  // namespace

namespace {

// Every authored level builds with the kinds that exist, under the real
// physics world and layer tree, and tears down cleanly.
TEST_F(LoadingTest, EveryAuthoredLevelBuildsAndTearsDown) {
  // Drops the small texts that SetUp put in, so the real built-in levels are loaded.
  hardcodedData::setTexts(std::nullopt, std::nullopt, std::nullopt);
  colorSchemes::init();
  colorSchemes::setScheme("redBlack01", true);
  colorSchemes::setSchemeUI("redBlack01", true);  // the tutorial prompts take interface colours
  spriteManager.init();
  dataLoading::loadWorld(hardcodedData::getWorldData());
  dataLoading::loadLevels(hardcodedData::getData());
  std::vector<int> ids = gameVars.worldRunData[1][12].data;  // stage 1's hardcore run: runs 1 to 10
  // The hardcore run covers runs 1 to 10, so run 11 is added here and the tutorial levels 468 to
  // 472 after it.
  for (int p : gameVars.worldRunData[1][11].data) ids.push_back(p);
  for (int id = 468; id <= 472; ++id) ids.push_back(id);
  for (int id : ids) {
    // Layers and physics are started anew for each level and taken down in the reverse order once
    // the level is destroyed, so nothing carries over to the next one.
    auto& layers = groups::init();
    engine::physics::start();
    auto b = generateLevel::generate(id);
    b->setGroup(layers.background);
    harness.step(30);
    EXPECT_FALSE(b->objects().empty()) << id;
    // Looked up while the level still stands, as gameVars holds the end point through a weak
    // handle.
    EXPECT_TRUE(gameVars.endPoint.lock()) << "level " << id << " has its end point placed";
    b->destroy();
    engine::physics::stop();
    groups::destroy();
    // Two more frames with the level gone, so that anything left running gets its chance to show
    // up in the log.
    harness.step(2);
  }
  // Loading, building and tearing down have to pass without a single log line; each one found is a
  // failure of its own.
  for (const auto& line : harness.logLines()) ADD_FAILURE() << "unexpected log line: " << line;
  colorSchemes::reset();
}

}  // namespace
