// runFlow: what the run flow (gameLogic.cpp, the gameplay scene, the level
// relay) needs from units that sit beside or above the play core, and the
// stand-ins it uses while those units are not there yet.
//
//   links          services of the hero's recordings: the ghost lists a run
//                  starts with and the saving of the run's recordings. The
//                  unit that owns them installs the link; an empty link is
//                  skipped (a run then keeps no ghosts and saves nothing).
//   gameover       the game-over overlay shown over a level after a death.
//                  The results screens install `openGameover`; while it is
//                  empty a death shows nothing over the level (a tap or any
//                  controller button still restarts through the level).
//   end of run     gui::openEndRunOverlay (playCore/gui.h), likewise
//                  installed by the results screens; `results.storeRunResults`
//                  keeps a finished run's first-time results and unlocks for
//                  the one run whose end shows no overlay (the game's last).
//   leaving        backToMenu: the one way from a run (a level, or a results
//                  screen shown after the level is gone) to the menus.
//   scenes         the menus a level leaves for: "worldView" is the stage
//                  screen and "menu" the title (frontEnd); entering a scene
//                  nobody defined falls back to the stage screen, so leaving
//                  a level always lands on something visible.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/core/node.h"
#include "engine/time/timers.h"

namespace runFlow {

struct Links {
  std::function<void()> initGhostData;   // one empty ghost list per level of the run
  std::function<void()> saveRecordings;  // writes gameVars.recordings for levelOrder
};
inline Links links;

// Services of the results screens.
struct ResultLinks {
  // The stores and unlocks of a finished run, as its end-of-run overlay
  // makes them, without the screen: the game's last run goes to the end
  // credits instead of the overlay. timeMs: the run clock's reading;
  // data: gameVars.runScores; highScore: the run is a new best.
  std::function<void(double timeMs, const std::vector<int>& data, bool highScore)> storeRunResults;
};
inline ResultLinks results;

// ---- overlays ----------------------------------------------------------------

// The game-over overlay's handle as the gameplay scene keeps it.
class GameoverOverlay {
 public:
  virtual ~GameoverOverlay() = default;
  virtual void destroy() = 0;
};
using GameoverPtr = std::shared_ptr<GameoverOverlay>;

// The results screens' game-over overlay.
inline std::function<GameoverPtr()> openGameover;
// openGameover's overlay; nullptr (logged) while nothing is installed.
GameoverPtr showGameover();

// ---- leaving for the menus -----------------------------------------------------

// Stops the menu channels 1 and 2 (their volume back at 1) and plays a
// "transition0" 1 to 3 sound; after delayMs runs `teardown` (the level's,
// when one still stands), then beforeLeave, enters "devMenu" (a run from the
// developer menu), "expoMenu" (a trade-show run) or "worldView" through
// enterScene and starts the menu music on menu track 2. The timer carries
// `tag`, so whoever owns the tag can cancel the change. Answers the timer.
engine::timers::TimerId backToMenu(double delayMs, std::function<void()> beforeLeave,
                                   std::function<void()> teardown = {}, const std::string& tag = {});

// The developer tools' par-time overlay, for a test-played run that ends in
// the gameplay scene: opened for the level with its measured time in
// seconds, placed into `parent`; what it answers closes it (the scene calls
// that at its teardown). Empty: nothing opens.
inline std::function<std::function<void()>(int level, double seconds, const engine::GroupPtr& parent)>
    openLevelTimeEditor;

// ---- scenes ------------------------------------------------------------------

inline constexpr const char* kMenuScene = "worldView";
inline constexpr const char* kTitleScene = "menu";

// Enters `name`, or kMenuScene (logged) when nobody defined `name`.
void enterScene(const std::string& name, engine::scenes::Params params);
void enterScene(const std::string& name);

}  // namespace runFlow
