// gameplay: the scene that plays one level of the current run, and the level
// end and death sequences that run inside it.
//
// Every level is a fresh instance: entering "gameplay" removes every other
// scene first, so the create step always runs. The create step builds, in
// a fixed order, the layer tree, the physics world, the backdrops, the HUD,
// the level, the collision dispatcher, the controller and the camera,
// installs the scene's hooks in gameLogic and starts the run clock 750 ms
// later. The teardown takes all of it down again, once.
//
// Who enters it: the stage screen (after gameLogic.initRun) and the level
// relay "nextLevel" between two levels. It leaves for the relay (a won
// level, a run restart), for the menus (backToMenu: "devMenu", "expoMenu"
// or "worldView"), for the staged game over or for the end credits.
//
// Hooks it installs in gameLogic: changeGameState, globalPause, backToMenu,
// atDeath, startDeath, death, retryLevel, endOfLevel, retryRun; and
// globals::backButtonFunction, controller::showPauseScreen and the hero's
// effect and aim links. Its teardown removes every one of them and `restart` (the
// level builder's), so no caller can reach a level that is gone; and every
// delayed step (the clock start, the level end's advance and relay step,
// the run-end overlay, the staged game over, the menu change, the restart
// wipe, the game's ending) is a timer of the level's own tag, cancelled by
// the teardown, and checks the level is still alive besides.
//
// Garbage collection: the game stops its collector for a level's lifetime
// and forces a collection when the scene is hidden. Ownership through
// shared_ptr frees everything as the teardown drops it, so there is nothing
// to stop or force; the heavy frees simply happen in the teardown, which
// the scene's hide runs.
//
// Leaving a paused level: the teardown destroys the pause overlay, clears
// gameLogic.isPaused and resumes the tweens the pause held, so the next
// level starts unpaused with no veil left over it.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "playCore/backgroundManager.h"
#include "playCore/camera.h"
#include "playCore/collision.h"
#include "playCore/compass.h"
#include "playCore/controller.h"
#include "playCore/generateLevel.h"
#include "playCore/gui.h"
#include "playServices/hardcoreMap.h"
#include "playCore/levelBackground.h"
#include "playCore/lightShafts.h"
#include "playCore/map.h"
#include "playCore/movingBackground.h"
#include "playCore/parTimer.h"
#include "playCore/runFlow.h"

namespace gameplay {

inline constexpr const char* kSceneName = "gameplay";

// ---- tunables (ms unless named otherwise) -----------------------------------------
inline constexpr int kPositionIterations = 16;
inline constexpr double kBaseStepSeconds = 1.0 / 60.0;
inline constexpr double kSkipPromptMs = 1500;     // "TAP TO SKIP" shows after this
inline constexpr double kSkipByItselfMs = 50;     // instantCompleteSkipEnd
inline constexpr double kRelayDelayMs = 700;      // continue step -> "nextLevel"
inline constexpr double kRunEndOverlayMs = 1000;  // run's last level -> overlay or ending
inline constexpr double kStagedGameoverMs = 2000;
inline constexpr int kStagedGameoverAfter = 3;    // from the fourth level of a run on
inline constexpr double kQuickDeathMs = 1000;     // "dieUnderOneSecond" below this run time
inline constexpr double kInstantPickupMs = 500, kInstantEndMs = 1000;
inline constexpr double kCreditsDropMs = 500, kCreditsBlinkMs = 50;
inline constexpr int kCreditsBlinks = 10;
inline constexpr float kSkipPromptSize = 12, kSkipPromptRaise = 10;
// The game's ending: fades and the change to the credits.
inline constexpr double kEndingFadeDelayMs = 2500, kEndingFadeMs = 3000;
inline constexpr double kEndingMusicDelayMs = 2000, kEndingMusicFadeMs = 3000;
inline constexpr double kEndingMs = kEndingFadeDelayMs + kEndingFadeMs;
// The game's last level: stage 5, run 10, level 5.
inline constexpr int kLastWorld = 5, kLastRun = 10, kLastLevel = 5;
inline constexpr int kLevelsPerSchemeRun = 5;  // hardcore: each five levels take the next run's colours

inline constexpr const char* kBackRectName = "gameplayBackRect";
inline constexpr const char* kSkipCatcherName = "levelEndSkipCatcher";
inline constexpr const char* kSkipPromptName = "levelEndSkipPrompt";
inline constexpr const char* kEndingVeilName = "gameEndingVeil";

// ---- the rules of the create step, on their own --------------------------------------

// Step 5: how the physics world steps and at what game speed.
struct TimeStep {
  bool timeBased = false;  // by the real time since the previous frame
  double gameSpeed = 1;
  // Frame-based step length; 0 means one frame at the app's rate.
  double stepSeconds = 0;
};
// speedSetting is the settings value "gameSpeed" (3, 2 or 1), when stored.
TimeStep timeStepFor(int graphicLevel, bool android, std::optional<double> speedSetting, double previousSpeed);

// Step 21: stage 5, run 10, level 5 is the game's last level.
bool isLastLevelOfGame(std::optional<int> world, std::optional<int> run, int runCount);

// Step 10: the run of the stage whose colours a hardcore level takes.
int hardcoreSchemeRun(int runCount);

// ---- one level ------------------------------------------------------------------------

class Level : public std::enable_shared_from_this<Level> {
 public:
  Level();
  ~Level();
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  // The create step (the scene's create calls it with its view).
  void create(const engine::GroupPtr& view);
  // Runs once; later calls do nothing.
  void teardown();
  bool isAlive() const { return alive_; }

  // ---- the hooks, as gameLogic calls them ---------------------------------------------
  void changeGameState(bool isPlaying);
  void globalPause();
  void backToMenu(double delayMs, std::function<void()> beforeLeave);
  void endOfLevel(bool isRetry);
  void atDeath();
  void startDeath();
  void death();
  void retryLevel();
  void retryRun();

  // ---- what the level owns, for the sequences and for tests ---------------------------
  engine::GroupPtr view;
  // Closes the par-time overlay of a test-played run's end, when one opened.
  std::function<void()> closeTimeEditor;
  engine::display::RectShapePtr backRect;
  double levelStartTime = 0;
  levelBackground::BackdropPtr backdrop;
  backgroundManager::TileGridPtr tiles;
  std::array<movingBackground::BandLayerPtr, 3> bands;
  std::array<lightShafts::ShaftLayerPtr, 3> shafts;
  map::ProgressStripPtr strip;
  hardcoreMap::HardcoreStripPtr hardcoreStrip;
  LevelBuilderPtr level;
  int levelId = 0;
  parTimer::ParBarPtr parBar;
  bool isLastLevel = false;
  gui::ClockDisplayPtr clockDisplay;
  collision::DispatcherPtr dispatcher;
  controller::ControllerPtr controller;
  camera::CameraPtr camera;
  compass::CompassPtr compass;
  runFlow::GameoverPtr gameover;
  engine::display::RectShapePtr skipCatcher;
  engine::display::TextPtr skipPrompt;

  // The level end's findings.
  bool parred = false;
  double splitDifference = 0;
  bool moreLevels = false;

  // The scene's named timers (0 when none).
  engine::timers::TimerId clockStartTimer = 0, runEndTimer = 0, menuTimer = 0, stagedGameoverTimer = 0;
  // Every timer and tween of this level carries this tag.
  const std::string& tag() const { return tag_; }

 private:
  void installHooks();
  void removeHooks();
  void continueStep(bool isRetry);
  void removeSkipCatcher();
  void gameEnding();
  void creditsLabel();
  void instantComplete();
  // A timer of the level's tag that runs fn only while the level is alive.
  engine::timers::TimerId later(double ms, std::function<void(Level&)> fn);

  std::string tag_;
  bool alive_ = false;
  bool tornDown_ = false;
  bool continued_ = false;
  bool endRunOpened_ = false;
  // An exit (the menu, a run restart) is under way: the other exits and the
  // death's overlay stand back.
  bool leaving_ = false;
};
using LevelPtr = std::shared_ptr<Level>;

// The level being played, nullptr when none.
LevelPtr current();

// Called first thing as each level's create step begins, before anything of
// it is built or drawn from the random generator; empty in the game. The
// headless player (tools/player) puts its random draws there, so that a
// level is built and played alike wherever a run places it.
inline std::function<void()> onLevelBuild;

// Defines "gameplay" and "nextLevel", installs the pause screen's link and
// the run flow's stand-ins (runFlow.h). Start-up calls it once, after
// gameLogic.init(); calling it again redefines the scenes.
void define();

}  // namespace gameplay
