// gameVars: the one shared record of game state. Selected stage and run, the
// run in progress, the level being played, play modes, camera requests, the
// credit economy, layout constants and the level editor's state. Any unit
// reads and writes its fields; `init` sets the defaults once at start-up,
// `initRun` of gameLogic resets the run fields and the gameplay scene the
// level fields.
//
// Fields that refer to display objects or timers hold them weakly (the owner
// of the object clears or outlives them), with three exceptions that hold
// strongly because this record is where their holder keeps them: the built
// level's `levelObjects`, the screen effects `fx` and the `wobbler`. The
// gameplay scene's teardown (and wobbler::destroy) clears them.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/node.h"
#include "foundation/helperFunctions.h"
#include "foundation/levelRecords.h"  // header-only record types of the loaded data

class LevelObject;  // levelObjects: every placeable thing, the hero included
class Stopwatch;    // playServices/gameLogic.h: the run clock's interface
namespace effects {
class ScreenEffects;  // playServices/effects.h
}
namespace hardcoreMap {
class HardcoreStrip;  // playServices/hardcoreMap.h
}

struct EndRunData {
  bool completed = false;
  bool parred = false;
  bool gameBoy = false;
};

// The fields that init sets, with their start-up defaults, in init's order.
struct GameVarsDefaults {
  bool isPlaying = true;
  double playerStartDelay = 750;
  int levelNumber = 1;
  int activePlayer = 1;
  int activeObject = 1;
  int activeWaypoint = 0;
  double nextLevelDelay = 5000;
  // Before the first level is built there are no heroes; the level builder
  // fills this with the level's heroes.
  std::vector<std::weak_ptr<LevelObject>> players;
  int selectedWorld = 1;
  int runTries = 0;
  bool pauseAnimations = false;
  int playersHome = 0;
  std::string editMode = "position";
  std::string gamemode = "play";
  double editorSensitivity = 0.3;
  int newBlockNumber = 1;
  double levelEditorZoom = 0.5;
  bool levelEditorLockOnObject = true;
  Point newBlockPos{0, 0};
  double newBlockRot = 0;
  bool isTestingLevel = false;
  std::vector<int> levelOrder;
  std::vector<int> runScores;
  // One recording per attempt of the run, in play order. Each is the hero's
  // live table (shared with its recorder), so what the recorder stores after
  // the death or win (the win's fly-out) belongs to it too. An entry may be
  // empty: that level has no recording.
  std::vector<std::shared_ptr<nlohmann::json>> recordings;
  int runCount = 0;
  int retries = 0;
  double buttonGap = 2;
  double buttonMargin = 7;
  int frameGap = 2;
  bool warpCam = false;
  // Pickups collected in the run; nothing until the first run starts.
  std::optional<int> gotGameboy;
  double gameBoyTimeBonus = 2000;
  bool dead = false;
  EndRunData endRunData;
  bool levelWon = false;
  int availableWorlds = 5;
  double creditsWaitTime = 10;
  int waitCredits = 20;
  int adCredits = 10;
  int startCredits = 21;
  bool takeCreditOnPlayButton = true;
  int endRunBonusCredits = 2;
  double gameSpeed = 1;
};

struct GameVars : GameVarsDefaults {
  // Puts the fields of GameVarsDefaults back to their defaults; fields that
  // other units own (the scheme names, the loaded data, ...) are left alone.
  void init();

  // ---- set elsewhere -------------------------------------------------------------
  std::optional<int> activeWorld, activeRun;  // unset until a stage and run are chosen
  std::optional<int> activePortal;
  std::string runID;
  std::vector<double> runTimes;
  int deaths = 0;
  bool hasRetry = false;
  bool dontAdvanceLevel = false;
  bool hardcoreMode = false;
  bool hardcoreIsParred = false, hardcoreIsGameboyed = false;
  bool hardcoreHighScore = false;
  bool tutorialMode = false;
  bool showTutorialComplete = false, unlockNewTrack = false, replayAtEndOfRun = false;
  bool isLastLevel = false;
  std::vector<std::shared_ptr<LevelObject>> levelObjects;
  std::weak_ptr<LevelObject> endPoint;
  std::optional<int> generatedLevel;
  std::optional<int> levelHasGameboy;
  bool canRestart = false;
  bool hasStarted = false;
  std::weak_ptr<LevelObject> player;
  double jumpBaseSpeed = 10;
  double jumpMultiplier = 0.75;
  bool forceSquat = false;
  bool aiming = false;
  double arrowLength = 0;
  bool pauseMenu = false;
  std::optional<double> gamepadAngle;
  engine::NodeWeak cameraOverride;
  std::optional<Point> cameraWeight;
  std::optional<double> cameraWeightScale;
  std::optional<Point> fixedCamera;
  std::optional<double> fixedCameraScale;
  bool extraCameraSpeed = false;
  bool insideVESKEL = false;
  std::weak_ptr<LevelObject> torch;
  engine::NodeWeak gameplayCreditsUI;
  bool skippedGameover = false, takeOffCredit = false;
  int playCredits = 0;
  engine::NodeWeak playCreditsUI;
  bool gameoverReplayMode = false;
  bool usePlayback = false;
  std::optional<int> currentReplayLevel;
  // The clock a replay scene shows: playback pauses it and sets it to the
  // recorded run clock at the recorded death or win.
  std::weak_ptr<Stopwatch> replayWatch;
  bool screenShots = false;
  // The intro story's way out to the title (story/introScene.h); empty
  // outside the story. Call it through a local copy.
  std::function<void()> nextScene;
  std::optional<int> lastDeathNum;
  std::string trackTitle;
  bool shuffleMusic = false;
  std::string colorScheme, colorSchemeUI;
  bool fromDevMenu = false, gettingNewLevel = false;
  // Test play's pending level rebuild, cancelled at its teardown (0: none).
  long nextreplayLevelTimer = 0;
  std::vector<Point> levelEditorGhosts;
  // Mirror factors per run count ({x, y}, each 1 or -1); nothing sets it.
  std::map<int, Point> flippage;
  // The run last picked, and the run order its pick cleared (nothing reads
  // them yet): the trade-show menu writes "w1r7", the developer run list
  // the run's place in runData ("3").
  std::string runNumber;
  std::vector<int> cachedOrder;
  engine::NodePtr wobbler;  // on the stage, outside the level's layers; held until wobbler::destroy

  // ---- loaded data (playCore/dataParsing.h) -------------------------------------
  WorldRunData worldRunData;                 // stage -> run -> run, hardcore runs appended
  std::vector<RunRecord> runData;            // ascending by numeric id
  std::set<int> levelsInRuns;
  std::map<int, LevelRecord> levelData;      // by numeric level id
  std::map<int, LevelIndexEntry> levelIndex;  // every id 1..N
  // The level the developer tools opened last; built when no id is given.
  std::optional<int> testingLevel;
  // Level editor: touching an object selects it while this is set.
  bool levelEditorSelectObject = false;
  std::function<void()> afterSelect;
  // Level editor: the free view target the camera follows with the lock off.
  engine::NodeWeak levelEditorView;

  // ---- HUD (playServices/effects.h, playServices/hardcoreMap.h) -------------------------
  // The screen effects of the level being shown; empty while none is shown,
  // so every caller tests it before asking for a flash or a shake.
  std::shared_ptr<effects::ScreenEffects> fx;
  // The hardcore strip while one exists (the pickup and the par bar call it).
  std::weak_ptr<::hardcoreMap::HardcoreStrip> hardcoreMap;

  // Dormant: read by the game, never set.
  bool replayMode = false, unlimitedReties = false, robotTime = false, animationsPause = false;
};

// The one instance. `init` puts every field back to its start-up default.
inline GameVars gameVars;
