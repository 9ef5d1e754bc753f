// runFlow: what the run flow (gameLogic.cpp, the gameplay scene, the level
// relay) needs from units that sit beside or above the play core, and the
// stand-ins it uses while those units are not there yet.
//
//   links          services of the hero's recordings: the ghost lists a run
//                  starts with and the saving of the run's recordings. The
//                  unit that owns them installs the link; an empty link is
//                  skipped (a run then keeps no ghosts and saves nothing).
//   gameover       the game-over overlay shown over a level after a death.
//                  The results screens install `openGameover`; until they
//                  do, a plain stand-in ("GAME OVER", "TAP TO RETRY") takes
//                  its place, restarting on a tap or any controller button.
//   end of run     gui::openEndRunOverlay (playCore/gui.h) likewise gets a
//                  stand-in ("RUN COMPLETE" and the time) when nothing else
//                  installed one; a tap or any button goes back to the menu.
//                  The stand-in also ends the tutorial (as the end-of-run
//                  overlay does), so a fresh player gets past it.
//   scenes         the menus a level leaves for: "worldView" is the stage
//                  screen (frontEnd); entering a scene nobody defined falls
//                  back to it, so leaving a level always lands on something
//                  visible. "menu", the title, gets a plain placeholder
//                  ("TAP TO PLAY") while no other unit defines it.
//
// defineStandIns() installs the missing stand-ins only: a unit that defines
// its own scene or overlay, before or after, wins.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/app/scenes.h"
#include "engine/core/node.h"

namespace runFlow {

struct Links {
  std::function<void()> initGhostData;   // one empty ghost list per level of the run
  std::function<void()> saveRecordings;  // writes gameVars.recordings for levelOrder
};
inline Links links;

// ---- overlays ----------------------------------------------------------------

// The game-over overlay's handle as the gameplay scene keeps it.
class GameoverOverlay {
 public:
  virtual ~GameoverOverlay() = default;
  virtual void destroy() = 0;
};
using GameoverPtr = std::shared_ptr<GameoverOverlay>;

// The results screens' game-over overlay; empty: the stand-in.
inline std::function<GameoverPtr()> openGameover;
// openGameover, or the stand-in when it is empty.
GameoverPtr showGameover();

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
void enterScene(const std::string& name, engine::scenes::Params params = {});

// The placeholder title "menu" and the end-of-run stand-in, each only where
// nothing else is installed.
void defineStandIns();

// The names of the stand-ins' parts, for screens and tests.
inline constexpr const char* kGameoverName = "gameoverStandIn";
inline constexpr const char* kEndRunName = "endRunStandIn";

}  // namespace runFlow
