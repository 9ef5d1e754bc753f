// menuLevels: the level that plays by itself behind the title. A backdrop
// builds one of the levels the player has a recording of (the built-in
// level 427 on a fresh installation), lets its hero replay the recording
// with the whole level machinery (physics, collisions, camera, backgrounds,
// light shafts), and when the replayed hero wins or dies wipes to another
// level of the pool, chosen at random, for as long as it lives. The owner
// puts its own interface above it with addToGUI.
//
// Who calls it: the title scene (frontEnd/menu.h); the trade-show screens
// would too.
//
// Building (create), in this order: the layer tree (groups::init), the
// physics world with no gravity, gameVars.usePlayback and
// gameSettings.platformsDontExplode on, the level background in
// mainBackground, the parallax tiles in parallax1, the layer tree into the
// backdrop, the level pool (recordings::getLevelNumbers, read once and not
// refreshed; ids the level data does not have are left out, and with none
// left the built-in level stands in), the first level, the scan lines in guiTop, the hook
// gameLogic.loadNextMenuLevel, three light-shaft sets (parallax1,
// background, foreground), the collision dispatcher and the "splashCRT"
// filter request (an empty handle in this build). platformsDontExplode is
// left on: every gameplay level sets it again from the settings.
//
// A level change: the played-back hero calls the hook 2000 ms after its win
// (hero/win.cpp) or nextLevelDelay (5000) ms after its death
// (hero/death.cpp). The hook starts a leave wipe (no creature silhouettes,
// from the right) held in leaveTrans inside the backdrop; 300 ms later, if
// the backdrop is still alive, loadNewLevel removes that wipe, starts an
// enter wipe from the left on the gui layer and, under it, destroys the
// level and camera and builds the next level with an attract-mode camera
// (0.75 of the play zoom). Only one level is ever alive.
//
// Teardown (destroy, safe to call again): the filter handle, usePlayback
// off, the tiles, the camera, the level, the shafts, the dispatcher, the
// level background, the layer tree (the owner's GUI objects with it), the
// physics world, the hook. The hero's pending call of the hook is one of
// the hero's own timers, so it goes with the level; a wipe's report or a
// hook call that still comes finds the backdrop dead and builds nothing.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "playCore/levelStage.h"

namespace menuLevels {

// The layer tree, its parts (level, camera, background, tiles, shafts,
// dispatcher, scanLines, shader, leaveTrans), addToGUI, getGroup (the
// owner's leave wipe goes there) and isDestroyed are the ReplayStage's
// (playCore/levelStage.h).
class MenuBackdrop : public levelStage::ReplayStage {
 public:
  // Changes to a level of the pool chosen at random (the same one may come
  // again).
  void loadNewLevel() override;
  void destroy();

  const std::vector<int>& pool() const { return pool_; }
  int levelId() const { return levelId_; }
  // How many levels were built, the first included (tests).
  int levelsBuilt() const { return levelsBuilt_; }

 private:
  friend std::shared_ptr<MenuBackdrop> create();
  void build();
  void loadNextMenuLevel();

  std::vector<int> pool_;
  int levelId_ = 0;
  int levelsBuilt_ = 0;
};
using MenuBackdropPtr = std::shared_ptr<MenuBackdrop>;

// A backdrop whose first level is built and playing; not in any group yet.
MenuBackdropPtr create();

}  // namespace menuLevels
