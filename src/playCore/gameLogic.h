// gameLogic: the hook table through which the parts of play reach each
// other. The run flow installs its run functions, the gameplay scene its
// level-end and death hooks, the level builder `restart`, the camera
// `resetCamera`. A caller tests that a hook is present and calls it through
// a copy (levelObject::call does both); the installer removes it on
// teardown. The table lives as long as the program.
//
// This header holds the table only. The run functions themselves (initRun,
// checkForCompletion, ...) come with the run flow, which fills these
// fields in its own init; until then they are empty and callers skip them.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/time/timers.h"

class LevelObject;

// The run clock as the table holds it. The clock unit derives from this
// (or replaces it with a class of the same name offering these calls).
class Stopwatch {
 public:
  virtual ~Stopwatch() = default;
  virtual void init() = 0;   // back to 0, not running
  virtual void start() = 0;
  virtual void pause() = 0;
};

struct GameLogic {
  // ---- run flow ------------------------------------------------------------
  std::function<void()> startRun;
  std::function<void(const std::vector<int>& levels, bool fromMenu, bool keepMusic)> initRun;
  std::function<void()> setActivePortal, switchPlayer, checkForCompletion;
  std::function<void(int heroesHome)> endPointsComplete;
  std::function<void()> endLevel, pauseObjects, resumeObjects, endRun;
  std::function<void(const std::shared_ptr<LevelObject>& object)> pop;

  // ---- gameplay scene --------------------------------------------------------
  std::function<void(bool isPlaying)> changeGameState;
  std::function<void()> globalPause, atDeath, startDeath, death, retryLevel, endOfLevel, retryRun;
  std::function<void(double delayMs, std::function<void()> beforeLeave)> backToMenu;
  std::function<void()> openReplay;

  // ---- others -------------------------------------------------------------------
  std::function<void()> restart;      // the level builder's reset (not forced)
  std::function<void()> resetCamera;  // the camera
  std::function<void()> loadNextMenuLevel, deathInTesting, winInTesting;

  // The pending step from a won level to the next (700 ms); 0 when none.
  engine::timers::TimerId levelEndTimer = 0;
  bool isPaused = false;
  std::shared_ptr<Stopwatch> stopwatch;  // the clock of the current run
};

inline GameLogic gameLogic;
