// introLevels: the level part of the intro story scene. create() sets up
// what a gameplay level has around it (the layer tree afresh, the HUD
// functions, a physics world with no gravity, the level background, the
// background manager, three moving background layers and three light-shaft
// layers), builds the story level (gameVars.levelNumber, or 1) in play mode
// into the `background` layer and makes a camera that follows the level's
// camera tracker. There is no hero, no collision handling and no level end:
// the story is the level's cut-scene object (story/introSequenceObject.h).
//
// destroy() takes all of it down again, once: the layers, the level (and
// with it the cut-scene), the camera, the screen effects the cut-scene made,
// and stops the physics world.
#pragma once
#include <array>
#include <memory>

#include "engine/core/node.h"
#include "playCore/backgroundManager.h"
#include "playCore/camera.h"
#include "playCore/generateLevel.h"
#include "playCore/levelBackground.h"
#include "playCore/lightShafts.h"
#include "playCore/movingBackground.h"

namespace introLevels {

class IntroLevels : public engine::Group {
 public:
  levelBackground::BackdropPtr backdrop;
  backgroundManager::TileGridPtr tiles;
  std::array<movingBackground::BandLayerPtr, 3> bands;
  std::array<lightShafts::ShaftLayerPtr, 3> shafts;
  LevelBuilderPtr level;
  camera::CameraPtr camera;
  bool destroyed = false;

  void destroy();
};
using IntroLevelsPtr = std::shared_ptr<IntroLevels>;

// Builds the story level; the group holds the layer tree's root.
IntroLevelsPtr create();

}  // namespace introLevels
