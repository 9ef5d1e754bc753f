// Round trip: the real program plays a run with the small player program of
// tests/support, the run's recordings are saved, and every level is played
// back, from its file and from the run's own list. Frame for frame the
// replayed hero must make the recorded launches, land on the recorded
// objects, stand at every recorded position and win or die on the recorded
// frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/playerData.h"
#include "game/devRun.h"
#include "game/options.h"
#include "game/program.h"
#include "hero/player.h"
#include "hero/recorder.h"
#include "hero/recordings.h"
#include "playServices/gameLogic.h"
#include "playCore/gameplay.h"
#include "playCore/objectData.h"
#include "playCore/stopwatch.h"
#include "support/autoPlayer.h"
#include "support/foundationUnits.h"
#include "support/harness.h"
#include "support/programFixture.h"

using nlohmann::json;

namespace {

using support::AutoPlayer;

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

std::vector<std::pair<long, json>> eventsOf(const json& recording, int kind) {
  std::vector<std::pair<long, json>> out;
  for (const auto& [key, e] : recording.items())
    if (e.is_array() && !e.empty() && e[0] == kind) out.emplace_back(std::stol(key), e);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// What a played-back hero did, frame by frame of its own counter.
struct Observed {
  json events;                                     // its own recorder's table
  std::vector<std::pair<long, int>> landings;      // frame, object index
  std::optional<long> wonAt, diedAt;
  int launches = 0;
};

class Replay : public support::ProgramTest {
 protected:
  Replay() : ProgramTest("replay") {}
  void TearDown() override {
    if (watcher_) engine::enterFrame::remove(watcher_);
    ProgramTest::TearDown();
  }
  void start(const std::string& run) { ASSERT_TRUE(startRun(run, {"--headless", "--width", "1280", "--height", "720"})); }
  player::PlayerPtr hero() const { return player::from(gameVars.player.lock()); }

  // Plays level `id` back (from its file, or entry `place` of `run` when
  // given) until it has ended and a few frames more.
  Observed playBack(int id, const json& recorded, std::optional<int> place = std::nullopt,
                    const std::vector<std::shared_ptr<json>>& run = {}) {
    Observed seen;
    auto before = hero();
    std::function<void()> host = [id, place, run] {
      if (!place) {
        EXPECT_TRUE(devRun::startPlayback(id));
      } else {
        // The replay of the run just played reads the run's own list.
        gameLogic.initRun({id}, false, false);
        gameVars.recordings = run;
        gameVars.usePlayback = true;
        gameVars.replayMode = true;
        EXPECT_TRUE(engine::scenes::gotoScene(gameplay::kSceneName));
        gameLogic.endOfLevel = [] {};
      }
      // Stay on the level to the end of its recording.
      gameLogic.loadNextMenuLevel = [] {};
    };
    engine::scenes::define("replayHost", engine::scenes::Handlers{.show = [host](engine::scenes::SceneEvent& e) {
                             if (e.phase == engine::scenes::Phase::did) host();
                           }});
    // The gameplay scene starts every level as live play, so the replay's
    // flags are set as its hero is built, as a replay scene does.
    auto& entry = objectData::data["player1"];
    const auto build = entry.build;
    if (place)
      entry.build = [build, place](const ObjectRecord* record) {
        gameVars.gameoverReplayMode = true;
        gameVars.currentReplayLevel = *place;
        return build(record);
      };
    engine::scenes::gotoScene("replayHost");
    const bool built = stepUntil([&] { return hero() && hero() != before && hero()->playback; }, 120);
    objectData::data["player1"].build = build;
    if (!built) {
      ADD_FAILURE() << "no played-back hero for level " << id;
      return seen;
    }
    EXPECT_TRUE(hero()->playback->isActive()) << "level " << id << " has a recording to play";
    auto h = hero();
    auto watch = stopwatch::create({});
    gameVars.replayWatch = watch;
    std::weak_ptr<player::Player> weak = h;
    // After the hero's own frame step, so it sees each frame's result.
    if (watcher_) engine::enterFrame::remove(watcher_);
    watcher_ = engine::enterFrame::add(h, [weak, &seen](const engine::frame::FrameInfo&) {
      auto p = weak.lock();
      if (!p) return;
      const long n = p->recorder->frame();
      if (p->isDead && !seen.diedAt) seen.diedAt = n;
      seen.launches = p->jumpsTaken();
    });
    const auto runHook = gameLogic.endPointsComplete;
    gameLogic.endPointsComplete = [weak, &seen, runHook](int n) {
      if (auto p = weak.lock(); p && !seen.wonAt) seen.wonAt = p->recorder->frame();
      if (runHook) runHook(n);
    };
    const bool ended = stepUntil(
        [&] {
          auto end = seen.wonAt ? seen.wonAt : seen.diedAt;
          return end && h->recorder->frame() > *end + 10;
        },
        60 * 30);
    gameLogic.endPointsComplete = runHook;
    engine::enterFrame::remove(watcher_);
    watcher_ = 0;
    EXPECT_TRUE(ended) << "level " << id << " never ended";
    seen.events = h->recorder->getData();
    for (const auto& [n, e] : eventsOf(seen.events, recorder::grab)) seen.landings.emplace_back(n, e[7].get<int>());
    if (auto e = eventsOf(recorded, recorder::win); !e.empty() && e[0].second[1].is_number()) {
      EXPECT_DOUBLE_EQ(watch->getClock(), e[0].second[1].get<double>()) << "the replay clock shows the recorded time";
    }
    if (auto e = eventsOf(recorded, recorder::death); !e.empty() && e[0].second[4].is_number()) {
      EXPECT_DOUBLE_EQ(watch->getClock(), e[0].second[4].get<double>()) << "the replay clock shows the recorded time";
    }
    return seen;
  }

  static void expectSamePlay(const json& recorded, const Observed& seen, const std::string& what,
                             bool byPositions = false) {
    SCOPED_TRACE(what);
    EXPECT_EQ(seen.launches, int(eventsOf(recorded, recorder::jump).size())) << "every recorded launch, no other";
    // Landings: the recorded objects in order, on the recorded frame (never
    // before it; one frame late where the whole-pixel pose leaves the reach
    // a fraction short).
    const auto grabs = eventsOf(recorded, recorder::grab);
    ASSERT_EQ(seen.landings.size(), grabs.size());
    for (size_t i = 0; i < grabs.size(); ++i) {
      EXPECT_EQ(seen.landings[i].second, grabs[i].second[7].get<int>()) << "landing " << i;
      EXPECT_GE(seen.landings[i].first, grabs[i].first) << "landing " << i;
      EXPECT_LE(seen.landings[i].first, grabs[i].first + 1) << "landing " << i;
    }
    const auto wins = eventsOf(recorded, recorder::win);
    const auto deaths = eventsOf(recorded, recorder::death);
    const long end = !wins.empty() ? wins[0].first : !deaths.empty() ? deaths[0].first : LONG_MAX;
    for (const auto& [n, e] : eventsOf(recorded, recorder::position)) {
      if (n > end) break;  // the win's fly-out is the hero's own
      // The replay's own record of that frame: its position, or a landing
      // (one frame late) that took the frame and carries the pose before it.
      auto at = seen.events.find(std::to_string(n));
      ASSERT_NE(at, seen.events.end()) << "frame " << n;
      const json pose = {(*at)[1], (*at)[2], (*at)[3]};
      EXPECT_EQ(pose, json({e[1], e[2], e[3]})) << "frame " << n << ": " << at->dump();
    }
    if (!wins.empty()) {
      ASSERT_TRUE(seen.wonAt) << "the recorded win";
      // The run's replay moves the hero only by its recorded positions, the
      // poses before each physics step: it enters the end point one step
      // after the live hero did.
      EXPECT_EQ(*seen.wonAt, wins[0].first + (byPositions ? 1 : 0));
      EXPECT_FALSE(seen.diedAt);
    }
    if (!deaths.empty()) {
      ASSERT_TRUE(seen.diedAt) << "the recorded death";
      EXPECT_EQ(*seen.diedAt, deaths[0].first);
      EXPECT_FALSE(seen.wonAt);
    }
  }

  engine::enterFrame::Id watcher_ = 0;
};

TEST_F(Replay, ThePlaybackOptionNamesALevel) {
  EXPECT_EQ(game::parseOptions({"--playback", "12"}).options.playback, 12);
  for (const char* bad : {"", "0", "-3", "x", "12a", "100001"})
    EXPECT_NE(game::parseOptions({"--playback", bad}).error, "") << bad;
  EXPECT_FALSE(game::parseOptions({}).options.playback) << "off unless given";
}

TEST_F(Replay, ARunPlaysBackFromItsFilesAndFromMemory) {
  start("1:1");
  ASSERT_TRUE(levelBuilt(1));
  // A release during the spawn is refused, and so not recorded.
  player_->launch(-90);
  const std::vector<int> order = gameVars.levelOrder;
  for (int place = 1; place <= 5; ++place) {
    ASSERT_TRUE(levelBuilt(place)) << "level " << place << joined(player_->trace);
    ASSERT_EQ(player_->playLevel(), AutoPlayer::Outcome::won) << "level " << place << joined(player_->trace);
  }
  ASSERT_TRUE(stepUntil([&] { return playerData.savedRecordings.has(order.back()); }, 60 * 10)) << "the run is saved";
  const auto run = gameVars.recordings;
  ASSERT_EQ(run.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(std::filesystem::exists(docs_ + "/" + recordings::fileName(order[i])));
    EXPECT_FALSE(eventsOf(*run[i], recorder::jump).empty());
  }
  EXPECT_EQ(recordings::getLevelNumbers(), (std::vector<int>(order.begin(), order.end())));

  for (size_t i = 0; i < 5; ++i) {
    const int id = order[i];
    auto fromFile = recordings::getData(id);
    ASSERT_TRUE(fromFile) << id;
    EXPECT_EQ(*fromFile, *run[i]) << "the file holds the run's recording";
    expectSamePlay(*run[i], playBack(id, *run[i]), "level " + std::to_string(id) + " from its file");
    expectSamePlay(*run[i], playBack(id, *run[i], int(i + 1), run), "level " + std::to_string(id) + " from memory",
                   true);
  }

  // The recorded poses are whole pixels and degrees, so the replayed hero
  // may come within reach of its object a frame before the player's hero
  // did. A landing is played on its recorded frame all the same: here the
  // recording holds the run's first landing after a launch back a frame,
  // with the hero already at the pose it landed from.
  size_t place = 0;
  std::optional<std::pair<long, json>> landing;
  for (size_t i = 0; i < run.size() && !landing; ++i) {
    const auto jumps = eventsOf(*run[i], recorder::jump);
    for (const auto& grab : eventsOf(*run[i], recorder::grab))
      if (!jumps.empty() && grab.first > jumps[0].first && !landing) {
        place = i;
        landing = grab;
      }
  }
  ASSERT_TRUE(landing) << "the run lands after a launch";
  const auto& [at, event] = *landing;
  auto held = std::make_shared<json>(*run[place]);
  (*held)[std::to_string(at)] = json{recorder::position, event[1], event[2], event[3]};
  (*held)[std::to_string(at + 1)] = event;
  auto heldRun = run;
  heldRun[place] = held;
  const Observed seen = playBack(order[place], *held, int(place + 1), heldRun);
  const auto byRecording = eventsOf(*held, recorder::grab);
  ASSERT_EQ(seen.landings.size(), byRecording.size());
  for (size_t i = 0; i < byRecording.size(); ++i) {
    if (byRecording[i].first != at + 1) continue;
    EXPECT_EQ(seen.landings[i], std::make_pair(at + 1, event[7].get<int>())) << "on the recorded frame";
  }
}

TEST_F(Replay, ADeathAndARideOnAMovingPlatformPlayBack) {
  start("1:7");  // level 71: the second platform moves up and down
  ASSERT_TRUE(levelBuilt(1));
  ASSERT_TRUE(player_->waitUntilHolding());
  {
    const auto level = support::readLevel();
    LevelObjectPtr mover;
    for (const auto& o : level.landable)
      if (std::abs(o->x() - 170) < 1) mover = o;
    ASSERT_TRUE(mover);
    player_->launch(AutoPlayer::angleTo(*level.hero, mover->x(), mover->y()));
    ASSERT_TRUE(stepUntil([&] { return hero()->grabbedObject.lock() == mover; }, 90)) << "onto the moving platform";
  }
  step(20);  // riding: a position event every frame
  ASSERT_EQ(player_->playLevel(), AutoPlayer::Outcome::won) << joined(player_->trace);
  ASSERT_TRUE(levelBuilt(2)) << joined(player_->trace);
  ASSERT_TRUE(player_->waitUntilHolding());
  // Straight up, into empty space: a drift death.
  player_->launch(-90);
  ASSERT_TRUE(stepUntil([&] { return hero() && hero()->isDead; }, 120));
  const auto run = gameVars.recordings;
  ASSERT_EQ(run.size(), 2u);
  // Every launch made by a release on the moving platform kept its record,
  // though the hero's position is logged on every frame it rides.
  const auto& first = *run[0];
  EXPECT_GE(eventsOf(first, recorder::jump).size(), 2u);
  EXPECT_EQ(eventsOf(*run[1], recorder::death).size(), 1u);
  const std::vector<int> order = gameVars.levelOrder;
  expectSamePlay(first, playBack(order[0], first, 1, run), "the level with the moving platform", true);
  expectSamePlay(*run[1], playBack(order[1], *run[1], 2, run), "the death", true);
}

// A blast gate launches the hero by itself and the launch is recorded like
// any other: the replayed hero makes it once, on its own, as the player's
// hero did (level 307: two gates on the way to the end point).
TEST_F(Replay, ABlastGateLaunchesOnceInAReplay) {
  ASSERT_TRUE(startLevels("1:1", {307}));
  ASSERT_TRUE(levelBuilt(1));
  auto live = hero();
  ASSERT_TRUE(player_->waitUntilHolding());
  LevelObjectPtr second;
  for (const auto& o : gameVars.levelObjects)
    if (o && std::abs(o->x() - 560) < 1) second = o;
  ASSERT_TRUE(second);
  // Into the first gate, which fires the hero on to the second platform.
  player_->launch(AutoPlayer::angleTo(*live, 200, -100));
  ASSERT_TRUE(stepUntil([&] { return live->grabbedObject.lock() == second; }, 180)) << "through the gate";
  step(30);
  // Then away into empty space: a drift death ends the attempt.
  player_->launch(90);
  ASSERT_TRUE(stepUntil([&] { return live->isDead; }, 180));
  step(10);
  const auto run = gameVars.recordings;
  ASSERT_EQ(run.size(), 1u);
  const auto& recorded = *run[0];
  EXPECT_EQ(int(eventsOf(recorded, recorder::jump).size()), live->jumpsTaken()) << "every launch is recorded";
  EXPECT_EQ(live->jumpsTaken(), 3) << "two of the player's and the gate's own";
  saveRecordings::save();
  ASSERT_TRUE(recordings::getData(307));
  // From the file the hero moves by its own physics between positions, so
  // it lands on the gate itself; the recording holds no such landing, as
  // the gate's launch 1 ms later took the landing's frame.
  const Observed fromFile = playBack(307, recorded);
  EXPECT_EQ(fromFile.launches, 3) << "the recorded launches, and the gate's once";
  std::vector<int> landedOn;
  for (const auto& [n, index] : fromFile.landings) landedOn.push_back(index);
  EXPECT_EQ(landedOn, (std::vector<int>{2, 3, 4}));
  ASSERT_TRUE(fromFile.diedAt);
  EXPECT_EQ(*fromFile.diedAt, eventsOf(recorded, recorder::death).at(0).first);
  expectSamePlay(recorded, playBack(307, recorded, 1, run), "level 307 from memory", true);
}

}  // namespace
