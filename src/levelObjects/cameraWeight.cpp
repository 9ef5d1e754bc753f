/*
 * Makes a marker whose landing event copies its position and scale into `gameVars`, where the next
 * marker's event overwrites both.
 */
#include "levelObjects/cameraWeight.h"

#include "foundation/gameVars.h"
#include "levelObjects/markerParts.h"

namespace cameraWeight {

CameraWeightPtr create(double scale) {
  auto o = markerParts::scaledMarker("cameraWeight", scale);
  o->setVisible(markerParts::inEditor());
  o->isLinker = true;
  // Checks the editor state again, as it may differ from that at creation.
  o->init = [](LevelObject& self) { self.setVisible(markerParts::inEditor()); };
  o->triggerLandingEvent = [](LevelObject& self) {
    gameVars.cameraWeight = Point{self.x(), self.y()};
    gameVars.cameraWeightScale = static_cast<CameraWeight&>(self).scale;
  };
  return o;
}

}  // namespace cameraWeight
