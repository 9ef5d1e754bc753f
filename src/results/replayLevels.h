// replayLevels: recorded levels played back one after the other in the
// normal level view. The levels are rebuilt with the whole level machinery
// (physics, collisions, camera, backgrounds, light shafts, wipes) and their
// heroes follow their recordings instead of the player.
//
// Who calls it:
//   - the scene "replay" (defined here), entered by the game-over and the
//     end-of-run overlays' replay buttons: it plays the current attempt
//     (the first n ids of levelOrder, n the attempt's recordings, taken
//     from gameVars.recordings since gameoverReplayMode is set) and goes
//     back to "stagingEndRun" when replayAtEndOfRun is set, else to
//     "stagingGameover";
//   - the stage screen, through worldMenu::openReplay (installed by
//     results::install): a saved run, with a level list, inside the
//     screen, with its own menu button and its own controller map (that
//     button alone); onDone comes 10 ms after destroy, and the stage
//     screen makes its own map and back key again there.
//
// One level's life: built under an enter wipe from the left in the run's
// colours with the replay camera (0.75 of the play zoom); the replay clock
// (replayWatch) goes on 750 ms after the build from the value the last
// recorded win or death left; the played-back hero calls
// gameLogic.loadNextMenuLevel 2000 ms after its win or 5000 ms after its
// death (hero/win.cpp, hero/death.cpp), which starts the leave wipe from the
// right, and 300 ms later the next level is built. After the last level the
// list is exhausted: with a level list the replay destroys itself, else the
// scene goes back to the staged overlay.
//
// What it owns while it lives: the layer tree (groups), the physics world,
// the replay clock and its display, the camera, the level, the tiles, the
// light shafts, the collision dispatcher, the ghost player, the hook
// loadNextMenuLevel (which checks that the replay is still alive).
// destroy() is safe to call again; the hero's pending call of the hook is
// one of its own timers and goes with the level.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/node.h"
#include "foundation/menuButtons.h"
#include "frontEnd/videoBorder.h"
#include "hero/ghosts.h"
#include "playCore/gamepad.h"
#include "playCore/gui.h"
#include "playCore/levelStage.h"
#include "playCore/stopwatch.h"

namespace replayLevels {

inline constexpr const char* kSceneName = "replay";
inline constexpr const char* kDefaultScheme = "blueOrange01";
inline constexpr double kClockStartMs = 750;
inline constexpr double kDoneDelayMs = 10;

// The layer tree, its parts (level, camera, background, tiles, shafts,
// dispatcher, scanLines, shader, leaveTrans), addToGUI (into guiTop),
// getGroup and isDestroyed are the ReplayStage's (playCore/levelStage.h).
class LevelReplay : public levelStage::ReplayStage {
 public:
  // Builds the next level of the list, or finishes when it is exhausted.
  void loadNewLevel() override;
  void destroy();

  const std::vector<int>& levelList() const { return list_; }
  // How many levels were built, the first included (tests).
  int levelsBuilt() const { return levelsBuilt_; }

  videoBorder::VideoBorderPtr border;
  std::shared_ptr<stopwatch::Stopwatch> watch;
  gui::ClockDisplayPtr clockDisplay;
  ghostPlayer::GhostPlayerPtr ghosts;
  menuButtons::MenuButtonPtr menuButton;  // only with a level list
  gamepad::GamepadPtr pad;                // only with a level list: the menu button's map
  engine::GroupPtr blocker;

 private:
  friend std::shared_ptr<LevelReplay> create(std::optional<std::vector<int>>, bool, std::function<void()>);
  void build();
  void applyScheme();
  void loadNextMenuLevel();

  std::vector<int> list_;
  bool withList_ = false, noGhost_ = false;
  int levelsBuilt_ = 0;
  std::function<void()> onDone_;
};
using LevelReplayPtr = std::shared_ptr<LevelReplay>;

// levelList absent: the current attempt. The first level is built at once;
// the returned group is in no parent yet.
LevelReplayPtr create(std::optional<std::vector<int>> levelList = std::nullopt, bool noGhost = false,
                      std::function<void()> onDone = {});

// The replay alive now (the last create's, until its destroy).
LevelReplayPtr current();

// The scene "replay".
void defineScene();

}  // namespace replayLevels
