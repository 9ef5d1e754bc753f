// levelStage: a level shown outside play, in the whole layer tree. What the
// title's backdrop (frontEnd/menuLevels.h), the replays (results/
// replayLevels.h) and the level screenshot tool (devTools/screenshots.h)
// share, so that each of them only says what it adds.
//
// LevelStage owns the layer tree it opens (groups::init, a physics world
// with no gravity) and, in it, the shown level (one alive at a time: the
// old one goes before the next is built, and nobody plays it, so the
// controller's restart stays unbound), the parallax tiles and the collision
// dispatcher. addToGUI and getGroup reach guiTop while the stage lives.
//
// ReplayStage adds what a replayed level is seen with: the level backdrop,
// the replay camera (0.75 of the play zoom), the three light-shaft sets
// (parallax1, background, foreground), the scan lines and the filter handle,
// and the leave wipe between levels: startLeaveWipe puts a group named as
// asked into the stage and wipes it out from the right (no creature
// silhouettes, cleared when done); when the wipe reports, loadNewLevel runs
// if the stage is still alive, and the new level's enter wipe comes from the
// left on the gui layer.
//
// Each owner keeps its own steps and their order: these are the pieces, and
// closeLayers (the layer tree, then the physics world) comes last in a
// teardown.
#pragma once
#include <array>
#include <memory>

#include "engine/core/node.h"
#include "foundation/crt.h"
#include "foundation/groups.h"
#include "playCore/backgroundManager.h"
#include "playCore/camera.h"
#include "playCore/collision.h"
#include "playCore/generateLevel.h"
#include "playCore/levelBackground.h"
#include "playCore/lightShafts.h"

namespace levelStage {

class LevelStage : public engine::Group {
 public:
  // Shows the owner's next level.
  virtual void loadNewLevel() = 0;
  // Puts an object into the top GUI layer, above the level and its effects.
  void addToGUI(const engine::NodePtr& object);
  // That layer (guiTop); nothing once destroyed.
  engine::GroupPtr getGroup() const;
  bool isDestroyed() const { return destroyed_; }

  LevelBuilderPtr level;
  backgroundManager::TileGridPtr tiles;
  collision::DispatcherPtr dispatcher;

 protected:
  // A new layer tree and a physics world with no gravity.
  static groups::Layers& openLayers();
  // Fresh parallax tiles in parallax1.
  void addTiles();
  // globalGroup into the stage.
  void showLayers();
  // The level of id in the background layer, in place of the one shown.
  void buildLevel(int id);
  void startDispatcher();
  // The layer tree and the physics world go.
  static void closeLayers();

  bool destroyed_ = false;
};

class ReplayStage : public LevelStage {
 public:
  camera::CameraPtr camera;
  levelBackground::BackdropPtr background;
  std::array<lightShafts::ShaftLayerPtr, 3> shafts;
  std::shared_ptr<crtEffect::Overlay> scanLines;
  std::shared_ptr<addShaders::Handle> shader;
  // The leave wipe between the hook and the level change.
  engine::GroupPtr leaveTrans;

 protected:
  // The level backdrop in mainBackground (not coloured yet).
  void addBackground();
  // The scan lines in guiTop.
  void addScanLines();
  // The three light-shaft sets.
  void addShafts();
  // The "splashCRT" filter request over the layers.
  void addShader();
  // The leave wipe's group goes and the enter wipe of the next level starts.
  void enterNextLevel();
  // buildLevel, with a fresh replay camera.
  void buildReplayedLevel(int id);
  void startLeaveWipe(const char* name);
  // Destroys the tiles, the camera, the level, the shafts, the dispatcher,
  // the backdrop and the leave wipe, in that order.
  void destroyParts();
  // Lets go of them all, scan lines and filter handle too.
  void resetParts();
};

}  // namespace levelStage
