// gameLogic: the hook table through which the parts of play reach each
// other. The run flow installs its run functions, the gameplay scene its
// level-end and death hooks, the level builder `restart`, the camera
// `resetCamera`. A caller tests that a hook is present and calls it through
// a copy (levelObject::call does both); the installer removes it on
// teardown. The table lives as long as the program.
//
// This header holds the table. The run functions themselves (initRun,
// checkForCompletion, ...) are installed by init() (playCore/gameLogic.cpp, the run
// flow); until it runs they are empty and callers skip them.
#pragma once
#include <functional>
#include <memory>
#include <optional>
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
  virtual void setClock(double units) = 0;  // in frames of 1/60 s
};

struct GameLogic {
  // Installs the run functions below (startRun .. pop and a `death` that does
  // nothing); may be called again and then installs them afresh. Touches no
  // other hook or field. Defined by the run flow (playCore/gameLogic.cpp).
  void init();

  // ---- run flow ------------------------------------------------------------
  std::function<void()> startRun;
  // deferMusic: leave the gameplay music to the caller (the menu music stops
  // unless keepMenuMusic too).
  std::function<void(const std::vector<int>& levels, bool deferMusic, bool keepMenuMusic)> initRun;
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
  std::function<void()> loadNextMenuLevel, loadNextreplayLevel, deathInTesting, winInTesting;

  // The pending step from a won level to the next (700 ms); 0 when none.
  engine::timers::TimerId levelEndTimer = 0;
  // The level end's automatic advance (5000 ms); 0 when none.
  engine::timers::TimerId levelCompleteTimer = 0;
  bool isPaused = false;
  std::shared_ptr<Stopwatch> stopwatch;  // the clock of the current run
};

inline GameLogic gameLogic;

// Two colour numbers name the same colour only when both are set: an end
// point without a colour number is nobody's, whatever the hero's colour (the
// hero's portal check and the active portal both ask here).
inline bool coloursMatch(const std::optional<int>& a, const std::optional<int>& b) { return a && b && *a == *b; }
