// The camera override circle of a built level: a hidden circle the camera
// follows while its isActive is set. The level builder (playCore/
// generateLevel.h) makes one per level and keeps it in
// gameVars.cameraOverride; the warp steers it.
#pragma once
#include "engine/display/shapes.h"

class CameraOverride : public engine::display::CircleShape {
 public:
  CameraOverride() : CircleShape(1) {}
  bool isActive = false;
};
