// What the run-flow tests share: the HUD's headless set-up plus saved data in
// the harness's own documents folder, the run flow's scenes, and stub level
// objects: a hero that joins gameVars.players when it is built (as the real
// one does) and counts the pause calls it gets, and a plain platform.
//
// The hero's own part of a death or a win (its timers, its sounds) is not
// here: tests call the hooks the hero would call, in the hero's order.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "hudFixture.h"
#include "playCore/gameplay.h"
#include "playCore/levelData.h"
#include "playCore/objectData.h"
#include "playCore/pauseScreen.h"
#include "playCore/runFlow.h"
#include "playCore/stopwatch.h"

namespace runflowtest {

namespace scenes = engine::scenes;

inline ObjectRecord objectRecord(const std::string& kind, double x = 0, double y = 0) {
  ObjectRecord r;
  r.kind = kind;
  r.pos = {x, y};
  return r;
}

// The results screens live above the play core. These mark where the game
// over and the end-of-run overlay open; the end-of-run one leaves for the
// menus on a touch through the level's backToMenu, as the real one does.
inline constexpr const char* kGameoverName = "testGameover";
inline constexpr const char* kEndRunName = "testEndRun";

class MarkOverlay : public runFlow::GameoverOverlay, public gui::EndRunOverlay {
 public:
  engine::GroupPtr group;
  void destroy() override {
    if (group) group->removeSelf();
  }
};

inline void installOverlays() {
  runFlow::openGameover = [] {
    auto o = std::make_shared<MarkOverlay>();
    o->group = engine::display::newGroup(engine::stage());
    o->group->name = kGameoverName;
    return o;
  };
  gui::openEndRunOverlay = [](const gui::EndRunRequest&) {
    auto o = std::make_shared<MarkOverlay>();
    o->group = engine::display::newGroup(engine::stage());
    o->group->name = kEndRunName;
    auto veil = engine::display::newRect(o->group, float(globals::C.x), float(globals::C.y), float(globals::W),
                                         float(globals::H));
    std::weak_ptr<MarkOverlay> weak = o;
    veil->addTouchListener([weak](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::ended)
        levelObject::call(gameLogic.backToMenu, 0.0, std::function<void()>([weak] {
                            if (auto self = weak.lock()) self->destroy();
                          }));
      return true;
    });
    return std::shared_ptr<gui::EndRunOverlay>(o);
  };
}

// The run's scenes, and a bare stage screen to land on: the real one lives
// above the play core.
inline void defineScenes() {
  installOverlays();
  gameplay::define();
  if (!scenes::isDefined(runFlow::kMenuScene)) scenes::define(runFlow::kMenuScene, scenes::Handlers{});
}

class RunFlowTest : public hudtest::HudTest {
 protected:
  void SetUp() override {
    // Every field, not only those gameVars.init() owns: a run's modes
    // (tutorial, hardcore, developer) must not leak from one test to the next.
    gameVars = GameVars{};
    HudTest::SetUp();
    backgroundData::init();
    playerData.init();
    sounds::activeExpo.reset();
    objectData::init();
    levelData::data.clear();
    gameVars.levelData.clear();
    stub("shortPlatform");
    stub("player1", [this](LevelObject& o) {
      o.isPlayer = true;
      o.colorNumber = 1;
      gameVars.players.push_back(o.self());
      o.pause = [this](LevelObject&) { events.push_back("pause"); };
      o.resume = [this](LevelObject&) { events.push_back("resume"); };
    });
    stub("endPoint1", [](LevelObject& o) {
      o.isEndPoint = true;
      o.num = 1;
    });
    for (int id = 101; id <= 150; ++id)
      setLevel(id, {objectRecord("player1", 0, 0), objectRecord("shortPlatform", 0, 40), objectRecord("endPoint1", 0, -200)});
    gameVars.activeWorld = 2;
    gameVars.activeRun = 7;
    gameVars.playCredits = gameVars.startCredits;
    runFlow::links = {};
    gameLogic.init();
    defineScenes();
    harness.clearLog();  // the index's notes on the ids the tests leave out
  }

  void TearDown() override {
    // What the game said, when it may explain a failure.
    if (HasFailure())
      for (const auto& line : harness.logLines()) std::fprintf(stderr, "log: %s\n", line.c_str());

    scenes::reset();
    pauseScreen::destroy();
    runFlow::links = {};
    runFlow::openGameover = nullptr;
    gui::openEndRunOverlay = nullptr;
    gui::endRunGroup.reset();
    globals::backButtonFunction = nullptr;
    levelData::data.clear();
    gameVars.levelData.clear();
    objectData::init();
    HudTest::TearDown();
    gameVars = GameVars{};
  }

  void stub(const std::string& kind, std::function<void(LevelObject&)> setUp = {}) {
    objectData::data[kind].build = [kind, setUp](const ObjectRecord*) {
      auto o = LevelObject::create();
      o->name = kind;
      if (setUp) setUp(*o);
      return o;
    };
  }

  // A level with par time `par` seconds.
  void setLevel(int id, ObjectList objects, const std::string& par = "10") {
    LevelRecord r;
    r.id = std::to_string(id);
    r.time = par;
    r.rank = "-1";
    r.data = std::move(objects);
    gameVars.levelData[id] = std::move(r);
    levelData::init();
  }

  static std::vector<int> levels(int first, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(first + i);
    return v;
  }

  // The stage screen's part of a run start.
  void startRun(const std::vector<int>& order) {
    gameLogic.initRun(order, false, false);
    scenes::gotoScene(gameplay::kSceneName);
    harness.step();
  }

  // The hero reaches its end point.
  static void heroHome() { gameLogic.endPointsComplete(1); }

  // The hero's calls around a death, in its order and at its times: at once
  // atDeath, 250 ms later startDeath, 1000 ms after the death `death`.
  void heroDies() {
    if (auto c = clock()) c->pause();
    gameVars.runTries += 1;
    levelObject::call(gameLogic.atDeath);
    harness.runFor(250);
    levelObject::call(gameLogic.startDeath);
    harness.runFor(750);
    gameVars.dead = true;
    gameVars.deaths += 1;
    if (gameLogic.restart) levelObject::call(gameLogic.death);
  }

  static stopwatch::StopwatchPtr clock() { return gui::runClock(); }
  static int builtLevel() { return gameVars.generatedLevel.value_or(0); }
  static std::string scene() { return scenes::currentName(); }

  // Steps until the gameplay scene of run position `place` is playing.
  bool untilPlaying(int place, int maxFrames = 600) {
    return harness.stepUntil(
        [place] { return scene() == gameplay::kSceneName && gameplay::current() && gameVars.runCount == place; },
        maxFrames);
  }

  // The same for a level built after the one playing now (a restart of a
  // run on its first level comes back to position 1).
  bool untilNewLevel(int place, int maxFrames = 600) {
    std::weak_ptr<gameplay::Level> before = gameplay::current();
    return harness.stepUntil(
        [place, before] {
          auto now = gameplay::current();
          return now && now != before.lock() && scene() == gameplay::kSceneName && gameVars.runCount == place;
        },
        maxFrames);
  }

  std::vector<std::string> events;
};

}  // namespace runflowtest
