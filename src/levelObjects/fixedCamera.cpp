/*
 * Builds a marker that stays passive until its init, which copies its own position and scale into
 * gameVars as the camera request.
 */
#include "levelObjects/fixedCamera.h"

#include "foundation/gameVars.h"
#include "levelObjects/markerParts.h"

namespace fixedCamera {

FixedCameraPtr create(double scale) {
  auto o = markerParts::scaledMarker("fixedCamera", scale);
  o->init = [](LevelObject& self) {
    if (!markerParts::inEditor()) self.setVisible(false);
    gameVars.fixedCamera = Point{self.x(), self.y()};
    gameVars.fixedCameraScale = static_cast<FixedCamera&>(self).scale;
  };
  return o;
}

}  // namespace fixedCamera
