// testing: test play of the level open in the level editor. The relay
// "openTestLevel" enters "testing" 10 ms later; "testing" builds the test
// play object (testingLevels::create) and a menu button back to
// "levelEditor", which works at any moment.
//
// The test play object builds gameVars.levelNumber in play mode with its
// own layer tree, camera, controller, collision dispatcher, clock
// (gameVars.replayWatch) and display, backdrop, background tiles and three
// light-shaft layers. It installs gameLogic's deathInTesting,
// loadNextreplayLevel and loadNextMenuLevel (each rebuilds the whole level:
// the hero calls deathInTesting 1000 ms after a death) and winInTesting
// (the clock stops, the time is measured in whole centiseconds and the par
// time and rank overlays open in the gui layer, each removing itself after
// its save). Every build counts in gameVars.currentReplayLevel, which the
// end point reads for its boss (kept within the boss's five looks), and
// restarts the clock 750 ms after the build. destroy() removes every hook,
// cancels gameVars.nextreplayLevelTimer and frees everything.
#pragma once
#include <array>
#include <memory>

#include "devTools/uploads.h"
#include "engine/core/node.h"
#include "engine/time/timers.h"
#include "foundation/crt.h"
#include "playCore/backgroundManager.h"
#include "playCore/levelBackground.h"
#include "playCore/camera.h"
#include "playCore/collision.h"
#include "playCore/controller.h"
#include "playCore/generateLevel.h"
#include "playCore/gui.h"
#include "playCore/lightShafts.h"
#include "playCore/stopwatch.h"


namespace testingLevels {

inline constexpr const char* kRelayScene = "openTestLevel";
inline constexpr const char* kSceneName = "testing";
inline constexpr double kRelayDelayMs = 10;
inline constexpr double kClockStartDelayMs = 750;

class TestPlay : public std::enable_shared_from_this<TestPlay> {
 public:
  engine::GroupPtr group;  // the caller inserts it
  int level = 1;
  int builds = 0;
  LevelBuilderPtr builder;
  camera::CameraPtr camera;
  controller::ControllerPtr controller;
  collision::DispatcherPtr dispatcher;
  stopwatch::StopwatchPtr watch;
  gui::ClockDisplayPtr clockDisplay;
  std::shared_ptr<levelBackground::Backdrop> backdrop;
  std::shared_ptr<backgroundManager::TileGrid> tiles;
  std::array<lightShafts::ShaftLayerPtr, 3> shafts;
  std::shared_ptr<addShaders::Handle> shader;
  saveLevelTime::LevelTimeEditorPtr timeEditor;
  saveLevelRank::LevelRankEditorPtr rankEditor;
  double measuredSeconds = 0;

  void loadNewLevel();
  void winInTesting();
  void addToGUI(const engine::NodePtr& object);
  engine::GroupPtr getGroup() const;
  void destroy();
  bool isDestroyed() const { return destroyed_; }

 private:
  friend std::shared_ptr<TestPlay> create();
  void build();
  bool destroyed_ = false;
  engine::timers::TimerId clockTimer_ = 0;
};
using TestPlayPtr = std::shared_ptr<TestPlay>;

TestPlayPtr create();

// The test play of the "testing" scene on screen, if any (tests).
TestPlayPtr current();

void define();

}  // namespace testingLevels
