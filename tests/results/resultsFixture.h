// What the results tests share: the run flow's fixture (the real gameplay
// scene on stub levels, saved data in the harness's own folder, a bare
// "worldView"), with the results screens installed in place of its marks,
// a phone's game network (recording, so unlocks and scores can be read back)
// and the overlays' sounds recorded with the time they were played.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/fakes.h"
#include "engine/platform/services.h"
#include "foundation/gc.h"
#include "foundation/menuButtons.h"
#include "playCore/gamepad.h"
#include "results/endRun.h"
#include "results/gameover.h"
#include "results/results.h"
#include "runFlowFixture.h"

namespace resultstest {

namespace scenes = engine::scenes;

struct Heard {
  double at;
  std::string name;
};

class ResultsTest : public runflowtest::RunFlowTest {
 protected:
  void SetUp() override {
    RunFlowTest::SetUp();
    globals::Platform.desktop = false;
    globals::Platform.iOS = true;  // a phone: the game network is used
    net = std::make_shared<engine::platform::RecordingGameNetwork>();
    engine::platform::setGameNetwork(net);
    results::install();
    results::setSoundPlayer([this](std::string_view n) { heard.push_back({harness.now(), std::string(n)}); });
    menuButtons::setSoundPlayer({});
    for (int stage = 1; stage <= 5; ++stage)
      for (int run = 1; run <= 12; ++run) {
        WorldRun r;
        r.data = levels(101 + (run - 1) % 10 * 5, 5);
        r.color = run == 2 ? "" : "redWhite01";
        gameVars.worldRunData[stage][run] = r;
      }
  }
  void TearDown() override {
    results::setSoundPlayer({});
    menuButtons::resetSoundPlayer();
    gamepad::reset();
    engine::platform::setGameNetwork(nullptr);
    RunFlowTest::TearDown();
  }

  bool unlocked(const std::string& achievement) const {
    auto id = gc::achievementId(achievement);
    for (const auto& c : net->calls)
      if (c.kind == "unlockAchievement" && id && c.key == *id) return true;
    return false;
  }
  std::optional<double> submitted(const std::string& board) const {
    auto id = gc::leaderboardId(board);
    std::optional<double> v;
    for (const auto& c : net->calls)
      if (c.kind == "submitScore" && id && c.key == *id) v = c.value;
    return v;
  }
  int heardCount(const std::string& prefix) const {
    int n = 0;
    for (const auto& h : heard)
      if (h.name.starts_with(prefix)) ++n;
    return n;
  }
  static void press(const engine::NodePtr& n) {
    menuButtons::padTouch(n, engine::TouchPhase::began);
    menuButtons::padTouch(n, engine::TouchPhase::ended);
  }
  void tapAt(float x, float y) { harness.tap(x, y); }
  void tapCentre() { harness.tap(float(globals::C.x), float(globals::C.y)); }

  // A run playing position `place` (the levels before it skipped).
  void playAt(int place, const std::vector<int>& order) {
    gameLogic.initRun(order, false, false);
    gameVars.runCount = place;
    scenes::gotoScene(gameplay::kSceneName);
    harness.step();
  }
  // Plays the level now shown to its end: the clock runs `playMs`, the hero
  // gets home and the level end is skipped.
  void winLevel(double playMs = 1000) {
    harness.runFor(playMs);
    heroHome();
    harness.step();
    tapCentre();
  }

  std::shared_ptr<engine::platform::RecordingGameNetwork> net;
  std::vector<Heard> heard;
};

}  // namespace resultstest
