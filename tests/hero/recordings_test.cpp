// Recordings: what the hero records of an attempt, the files a finished run
// leaves and the pool of levels that have one, playback of a recording into a
// hero, and the ghosts of earlier attempts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "foundation/playerData.h"
#include "heroFixture.h"
#include "hero/ghosts.h"
#include "hero/playback.h"
#include "hero/recordings.h"

using nlohmann::json;

namespace {

// Events of one kind in a recording, in frame order.
std::vector<std::pair<long, json>> eventsOf(const json& recording, int kind) {
  std::vector<std::pair<long, json>> out;
  for (const auto& [key, e] : recording.items())
    if (e.is_array() && !e.empty() && e[0] == kind) out.emplace_back(std::stol(key), e);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// The hero on the virtual clock, with a fresh documents folder and stores.
class RecordingsTest : public HeroLevel {
 protected:
  std::string dir;

  void SetUp() override {
    HeroLevel::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbit-rec-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    engine::storage::setDocumentsDirectory(dir);
    playerData = PlayerData{};
    playerData.init();
    recordings::init();
    globals::recordGhosts = false;
    engine::log::clear();
  }
  void TearDown() override {
    engine::storage::testing::failWritesAfter(-1);
    globals::recordGhosts = false;
    ghostData::levels.clear();
    HeroLevel::TearDown();
    playerData = PlayerData{};
    engine::storage::setDocumentsDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string file(int id) const { return dir + "/" + recordings::fileName(id); }
  void writeText(int id, const std::string& text) const { std::ofstream(file(id)) << text; }

  // An attempt's hero taken out of the level, as a restart does.
  void discard(const player::PlayerPtr& hero) {
    hero->destroy();
    hero->removeSelf();
    std::erase(gameVars.levelObjects, std::static_pointer_cast<LevelObject>(hero));
  }

  // A run of the given levels, each with a recording of one position event.
  void runOf(const std::vector<int>& ids, size_t withRecording) {
    gameVars.levelOrder = ids;
    gameVars.recordings.clear();
    for (size_t i = 0; i < withRecording; ++i)
      gameVars.recordings.push_back(std::make_shared<json>(json{{"2", {6, int(i), 0, 0}}}));
  }
};

// ---- the recorder -------------------------------------------------------------------

TEST_F(RecordingsTest, AWonAttemptKeepsRecordingItsFlyOut) {
  auto a = platform(0, 0);
  endPoint(0, -200);
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->completed; }, 60));
  ASSERT_EQ(gameVars.recordings.size(), 1u);
  const auto& kept = *gameVars.recordings[0];
  const auto wins = eventsOf(kept, recorder::win);
  ASSERT_EQ(wins.size(), 1u);
  const size_t positionsAtWin = eventsOf(kept, recorder::position).size();
  harness.runFor(500);
  const auto positions = eventsOf(kept, recorder::position);
  EXPECT_GT(positions.size(), positionsAtWin) << "the run's copy is the live table";
  EXPECT_GT(positions.back().first, wins[0].first);
}

TEST_F(RecordingsTest, OnlyRequestsTheHeroTakesAreRecorded) {
  auto a = platform(0, 0);
  platform(0, -150);
  auto launches = [](const player::Player& h) { return eventsOf(h.recorder->getData(), recorder::jump).size(); };

  // During the spawn: refused.
  auto hero = spawn(0, -25);
  harness.runFor(300);
  EXPECT_FALSE(hero->jump(request(-90)));
  EXPECT_EQ(launches(*hero), 0u);
  harness.runFor(800);
  ASSERT_EQ(hero->grabbedObject.lock(), a);

  // Under the jump block: refused.
  hero->blockJump = true;
  EXPECT_FALSE(hero->jump(request(-90)));
  EXPECT_EQ(launches(*hero), 0u);
  hero->blockJump = false;

  // Two releases in one frame: the second waits on the first and is refused.
  EXPECT_TRUE(hero->jump(request(-90)));
  EXPECT_FALSE(hero->jump(request(-80)));
  ASSERT_EQ(launches(*hero), 1u);
  EXPECT_EQ(eventsOf(hero->recorder->getData(), recorder::jump)[0].second[4]["angle"], -90);
}

// A recording stops growing at its bound, says so once, and keeps room for
// the attempt's end; what it holds is a recording the reader takes.
TEST_F(RecordingsTest, ARecordingStopsAtItsBoundAndStillEnds) {
  constexpr long kBound = 1000;
  auto r = recorder::create(kBound);
  r->init();
  int taken = 0;
  for (int i = 0; i < 200 && !r->isFull(); ++i) {
    harness.step(1);
    r->logEvent({recorder::position, 1000 + i, -2000 - i, 90});
    if (!r->isFull()) ++taken;
  }
  ASSERT_TRUE(r->isFull());
  EXPECT_GT(taken, 10);
  for (int i = 0; i < 5; ++i) {
    harness.step(1);
    r->logEvent({recorder::position, 7, 7, 7});
  }
  harness.step(1);
  r->logEvent({recorder::death, 7, 7, 7, 1234.5});
  const json& table = r->getData();
  EXPECT_EQ(eventsOf(table, recorder::position).size(), size_t(taken)) << "nothing after the bound";
  EXPECT_EQ(eventsOf(table, recorder::death).size(), 1u) << "the end still fits";
  EXPECT_LE(long(table.dump().size()), kBound);
  EXPECT_LE(long(table.dump().size()), r->bytes());
  EXPECT_TRUE(recordings::isValidRecording(table));
  EXPECT_EQ(engine::log::count("recorder: the recording reached"), 1) << "said once";
}

// ---- files and the pool ---------------------------------------------------------------

// The built-in recording is a real play of level 427 (the title's tests
// play it back to the end point): it checks, launches and wins.
TEST_F(RecordingsTest, AFreshGameShowsTheBuiltInLevel) {
  EXPECT_EQ(recordings::getLevelNumbers(), std::vector<int>{427});
  auto data = recordings::getData(427);
  ASSERT_TRUE(data);
  EXPECT_TRUE(recordings::isValidRecording(*data));
  EXPECT_FALSE(eventsOf(*data, recorder::jump).empty());
  EXPECT_EQ(eventsOf(*data, recorder::win).size(), 1u);
  EXPECT_TRUE(eventsOf(*data, recorder::death).empty());
  EXPECT_FALSE(recordings::getData(12));
}

TEST_F(RecordingsTest, AFinishedRunWritesOneFileAndKeyPerLevel) {
  runOf({12, 13, 14, 15, 16}, 5);
  saveRecordings::save();
  for (int id : {12, 13, 14, 15, 16}) {
    EXPECT_TRUE(std::filesystem::exists(file(id))) << id;
    EXPECT_EQ(playerData.savedRecordings.get(id), json(true)) << id;
  }
  EXPECT_EQ(recordings::getLevelNumbers(), (std::vector<int>{12, 13, 14, 15, 16})) << "the built-in level left";
  auto data = recordings::getData(13);
  ASSERT_TRUE(data);
  EXPECT_EQ((*data)["2"], json({6, 1, 0, 0}));

  // A fresh start finds them through the store; an id past the scan does not
  // come back, though it stays in this program's pool.
  runOf({2000}, 1);
  saveRecordings::save();
  EXPECT_EQ(recordings::getLevelNumbers().back(), 2000);
  playerData.init();
  recordings::init();
  EXPECT_EQ(recordings::getLevelNumbers(), (std::vector<int>{12, 13, 14, 15, 16}));
}

TEST_F(RecordingsTest, ALevelWithoutARecordingKeepsItsOlderFile) {
  runOf({12, 13, 14, 15, 16}, 5);
  saveRecordings::save();
  const auto before = engine::storage::readFile(file(16));
  runOf({12, 13, 14, 15, 16}, 4);
  (*gameVars.recordings[0])["3"] = json{6, 9, 9, 9};
  saveRecordings::save();
  EXPECT_EQ(engine::storage::readFile(file(16)), before);
  EXPECT_TRUE(engine::log::contains("level 16 of the run has no recording"));
  EXPECT_TRUE((*recordings::getData(12)).contains("3"));
}

TEST_F(RecordingsTest, AFailedWriteIsNotEnteredAsSaved) {
  runOf({12, 13}, 2);
  engine::storage::testing::failWritesAfter(0);
  saveRecordings::save();
  engine::storage::testing::failWritesAfter(-1);
  EXPECT_FALSE(playerData.savedRecordings.has(12));
  EXPECT_FALSE(playerData.savedRecordings.has(13));
  EXPECT_EQ(recordings::getLevelNumbers(), std::vector<int>{427});
  EXPECT_TRUE(engine::log::contains("recording_12.json could not be written"));
  EXPECT_TRUE(engine::log::contains("recording_13.json could not be written")) << "the others still go through";
}

TEST_F(RecordingsTest, BrokenFilesReadAsNoRecording) {
  // A good file first, so the pool reads files.
  runOf({20}, 1);
  saveRecordings::save();
  const std::vector<std::pair<const char*, std::string>> broken = {
      {"not JSON", "{\"2\": [6, 1"},
      {"an array", "[[6, 1, 2, 3]]"},
      {"null", "null"},
      {"member abc", R"({"abc": [6, 1, 2, 3]})"},
      {"member 0", R"({"0": [6, 1, 2, 3]})"},
      {"member 02", R"({"02": [6, 1, 2, 3]})"},
      {"kind 9", R"({"2": [9, 1, 2, 3]})"},
      {"kind 5 of eight", R"({"2": [5, 1, 2, 3, 4, 5, 6, 7]})"},
      {"too large for a double", R"({"2": [6, 1e999, 2, 3]})"},
      {"text for a number", R"({"2": [6, "1", 2, 3]})"},
      {"request without angle", R"({"2": [1, 1, 2, 3, {"speed": 50}]})"},
      {"request flag not boolean", R"({"2": [1, 1, 2, 3, {"angle": 0, "speed": 50, "isTap": 1}]})"},
      {"index -1", R"({"2": [1, 1, 2, 3, {"angle": 0, "speed": 50}, -1]})"},
      {"index 1.5", R"({"2": [5, 1, 2, 3, 4, 5, 6, 1.5, 9, 10]})"},
  };
  for (const auto& [what, text] : broken) {
    engine::log::clear();
    writeText(20, text);
    EXPECT_FALSE(recordings::getData(20)) << what;
    EXPECT_EQ(engine::log::count("recording_20.json"), 1) << what;
  }
  writeText(20, R"({"2": [1, 1, 2, 3, {"angle": -90, "speed": 50, "isTap": true}, 4], "9": [5, 1, 2, 3, 4, 5, 6, 4, 9, 10],
                   "30": [3, 1, 2, 3, 120.5], "31": [4, null]})");
  EXPECT_TRUE(recordings::getData(20)) << "every kind at its length";
  std::filesystem::remove(file(20));
  std::filesystem::create_directory(file(20));
  EXPECT_FALSE(recordings::getData(20)) << "a folder in its place";
}

TEST_F(RecordingsTest, AnEmptiedStoreReadsNoFile) {
  runOf({12}, 1);
  saveRecordings::save();
  playerData.savedRecordings.clear();
  playerData.savedRecordings.save();
  recordings::init();
  EXPECT_EQ(recordings::getLevelNumbers(), std::vector<int>{427});
  auto data = recordings::getData(12);
  EXPECT_FALSE(data) << "the built-in table answers while nothing is saved";
}

// ---- playback -----------------------------------------------------------------------------

class RecordingClock : public Stopwatch {
 public:
  std::vector<std::string> calls;
  double clock = 0;
  void init() override {}
  void start() override {}
  void pause() override { calls.push_back("pause"); }
  void setClock(double units) override { clock = units; }
};

TEST_F(RecordingsTest, AnEmptyRecordingPlaysNothing) {
  auto a = platform(0, 0);
  int nextLevel = 0;
  gameLogic.loadNextMenuLevel = [&] { ++nextLevel; };
  // A recording with no events, as the run's own list holds it.
  gameVars.recordings = {std::make_shared<json>(json::object())};
  gameVars.gameoverReplayMode = true;
  gameVars.currentReplayLevel = 1;
  gameVars.usePlayback = true;
  auto hero = spawn(0, -25);
  ASSERT_TRUE(hero->playback);
  EXPECT_TRUE(hero->playback->isActive());
  harness.runFor(8000);
  EXPECT_EQ(hero->grabbedObject.lock(), a) << "the hero stays where it spawned";
  EXPECT_FALSE(hero->isDead);
  EXPECT_EQ(nextLevel, 0);
}

TEST_F(RecordingsTest, PlaybackDrivesTheHeroOnTheRecordedFrames) {
  auto a = platform(0, 0);
  auto b = platform(0, -150);
  auto watch = std::make_shared<RecordingClock>();
  gameVars.replayWatch = watch;
  // The run's own list: decimal member names, a launch at frame 80 that is
  // to land on object 2, two positions (the second within reach of it), a
  // death. The run's replay moves the hero only by its recorded positions.
  gameVars.recordings = {std::make_shared<json>(json{
      {"80", {1, 0, -25, 0, {{"angle", -90}, {"speed", 50}}, b->index}},
      {"100", {6, 0, -60, 180}},
      {"120", {6, 0, -125, 180}},
      {"160", {3, 0, -132, 180, 99.5}},
  })};
  gameVars.gameoverReplayMode = true;
  gameVars.currentReplayLevel = 1;
  gameVars.usePlayback = true;
  auto hero = spawn(0, -25);
  ASSERT_TRUE(hero->playback && hero->playback->isActive());
  EXPECT_EQ(hero->playback->getData().count(80), 1u) << "the keys became numbers";

  auto stepTo = [&](long frame) {
    while (hero->playback->frame() < frame) harness.step();
  };
  stepTo(79);
  EXPECT_EQ(hero->jumpsTaken(), 0);
  EXPECT_EQ(hero->grabbedObject.lock(), a);
  stepTo(80);
  EXPECT_EQ(hero->jumpsTaken(), 0);
  harness.step();
  EXPECT_EQ(hero->jumpsTaken(), 1) << "the launch plays at the start of the next frame, as a release comes";
  stepTo(100);
  EXPECT_EQ(hero->x(), 0);
  EXPECT_EQ(hero->y(), -60);
  EXPECT_FALSE(hero->grabbedObject.lock());
  stepTo(122);
  EXPECT_EQ(hero->grabbedObject.lock(), b) << "its own grab search lands on the recorded object";
  stepTo(159);
  EXPECT_FALSE(hero->isDead);
  stepTo(160);
  EXPECT_TRUE(hero->isDead) << "requestdeath on the death's frame";
  EXPECT_EQ(watch->calls, std::vector<std::string>{"pause"});
  EXPECT_DOUBLE_EQ(watch->clock, 99.5);
}

// The recorded poses are whole pixels, so the replayed hero may be within
// reach of its object before the player's hero was: it lands on the frame of
// the recorded landing all the same, not when its search first reaches it.
TEST_F(RecordingsTest, APlayedBackLandingWaitsForItsRecordedFrame) {
  platform(0, 0);
  auto b = platform(0, -150);
  gameVars.recordings = {std::make_shared<json>(json{
      {"80", {1, 0, -25, 0, {{"angle", -90}, {"speed", 50}}, b->index}},
      {"120", {6, 0, -125, 180}},
      {"130", {5, 0, -125, 180, 0, -150, 0, b->index, 0, -140}},
  })};
  gameVars.gameoverReplayMode = true;
  gameVars.currentReplayLevel = 1;
  gameVars.usePlayback = true;
  auto hero = spawn(0, -25);
  ASSERT_TRUE(hero->playback && hero->playback->isActive());
  while (hero->playback->frame() < 129) harness.step();
  EXPECT_FALSE(hero->grabbedObject.lock()) << "within reach since frame 120";
  harness.step();
  EXPECT_EQ(hero->playback->frame(), 130);
  EXPECT_EQ(hero->grabbedObject.lock(), b) << "on the landing's frame";
}

TEST_F(RecordingsTest, ABrokenEntryOfTheRunIsNotPlayed) {
  platform(0, 0);
  gameVars.recordings = {std::make_shared<json>(json{{"80", {1, 0, -25, 0, {{"speed", 50}}}}})};
  gameVars.gameoverReplayMode = true;
  gameVars.currentReplayLevel = 1;
  gameVars.usePlayback = true;
  auto hero = spawn(0, -25);
  EXPECT_FALSE(hero->playback->isActive());
  harness.runFor(2000);
  EXPECT_EQ(hero->jumpsTaken(), 0);
}

// ---- ghosts ---------------------------------------------------------------------------------

TEST_F(RecordingsTest, WithGhostsOffEveryAttemptAddsAnEmptyTable) {
  ghostData::init();
  gameVars.runCount = 1;
  auto a = platform(0, 0);
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto hero = spawnOn(a);
    hero->die(true, false);
    harness.runFor(100);
    discard(hero);
  }
  ASSERT_EQ(ghostData::levels.size(), 5u);
  ASSERT_EQ(ghostData::levels[0].size(), 2u);
  for (const auto& samples : ghostData::levels[0]) EXPECT_TRUE(samples->empty());
  auto ghosts = ghostPlayer::create(1);
  ghosts->play();
  EXPECT_EQ(ghosts->ghosts().size(), 1u) << "the player itself shows what the store holds";
  ghosts->destroy();
}

TEST_F(RecordingsTest, GhostsReplayEarlierAttempts) {
  globals::recordGhosts = true;
  gameVars.hardcoreMode = true;
  ghostData::init();
  EXPECT_EQ(ghostData::levels.size(), 50u);
  gameVars.hardcoreMode = false;
  ghostData::init();
  gameVars.runCount = 1;
  auto a = platform(0, 0);
  // Attempt 1 dies where it stands; attempt 2 flies off and dies; attempt 3
  // is the one being replayed.
  auto attempt = [&](std::optional<double> launch, double flyMs) {
    auto hero = spawnOn(a);
    if (launch) {
      ASSERT_TRUE(hero->jump(request(*launch)));
    }
    harness.runFor(flyMs);
    hero->die(true, false);
    harness.runFor(50);
    discard(hero);
  };
  attempt(std::nullopt, 0);
  attempt(0, 400);
  attempt(-90, 200);
  ASSERT_EQ(ghostData::levels[0].size(), 3u);
  const auto& flown = *ghostData::levels[0][1];
  ASSERT_FALSE(flown.empty());
  for (const auto& [frame, s] : flown) EXPECT_EQ(frame % 2, 0) << "one sample per frame gap";

  auto player = ghostPlayer::create(1);
  player->play();
  ASSERT_EQ(player->ghosts().size(), 2u) << "three attempts, two ghosts";
  for (const auto& g : player->ghosts()) {
    EXPECT_FALSE(g.group->isVisible());
    EXPECT_FLOAT_EQ(g.group->alpha(), ghostPlayer::kAlpha);
  }
  // Half a gap after a sample, the pose lies half way to the next one: a
  // pair of samples in flight.
  auto at = flown.begin();
  while (std::next(at) != flown.end() && std::next(at)->second[0] == at->second[0]) ++at;
  ASSERT_NE(std::next(at), flown.end());
  const auto& s0 = at->second;
  const auto& s1 = std::next(at)->second;
  ASSERT_EQ(std::next(at)->first, at->first + 2);
  while (player->frame() < at->first + 1) harness.step();
  const auto& g = player->ghosts()[1];
  EXPECT_NEAR(g.group->x(), (s0[0] + s1[0]) / 2, 1e-3);
  EXPECT_NEAR(g.group->y(), (s0[1] + s1[1]) / 2, 1e-3);
  harness.runFor(ghostPlayer::kAppearMs);
  EXPECT_TRUE(player->ghosts()[0].group->isVisible()) << "shown 720 ms after they are made";
  // A lost attempt stays at its last sample.
  harness.runFor(3000);
  const auto& last = flown.rbegin()->second;
  EXPECT_EQ(g.group->x(), float(last[0]));
  EXPECT_TRUE(g.group->isVisible());
  player->destroy();
  EXPECT_TRUE(player->ghosts().empty());
}

TEST_F(RecordingsTest, AWonAttemptsGhostFlashesOut) {
  globals::recordGhosts = true;
  ghostData::init();
  gameVars.runCount = 2;
  auto a = platform(0, 0);
  endPoint(0, -200);
  auto hero = spawnOn(a);
  ASSERT_TRUE(hero->jump(request(-90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->completed; }, 60));
  harness.runFor(100);
  ghostData::levels[1].push_back(std::make_shared<const ghostRecord::Samples>());  // the replayed attempt
  ASSERT_EQ(ghostData::levels[1].size(), 2u);
  const auto& samples = *ghostData::levels[1][0];
  long doneAt = 0;
  for (const auto& [frame, s] : samples)
    if (s[7] == 1) {
      doneAt = frame;
      break;
    }
  ASSERT_GT(doneAt, 0) << "samples go on after the win, marked done";

  auto player = ghostPlayer::create(2);
  player->play();
  const auto& g = player->ghosts()[0];
  while (player->frame() < doneAt - 1) harness.step();
  EXPECT_TRUE(g.alive);
  const int before = groups::get().backgroundGhosts->numChildren();
  harness.step();
  EXPECT_FALSE(g.alive);
  EXPECT_FALSE(g.group->isVisible());
  EXPECT_EQ(groups::get().backgroundGhosts->numChildren(), before + 1) << "the flash";
  harness.runFor(100);
  EXPECT_EQ(groups::get().backgroundGhosts->numChildren(), before);
  EXPECT_FALSE(g.group->isVisible()) << "and it stays gone";
  player->destroy();
}

}  // namespace
