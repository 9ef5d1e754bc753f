#include "levelObjects/cameraWeight.h"

#include "engine/display/shapes.h"
#include "foundation/gameVars.h"
#include "levelObjects/markerParts.h"

namespace cameraWeight {

CameraWeightPtr create(double scale) {
  auto o = std::make_shared<CameraWeight>();
  o->name = "cameraWeight";
  o->scale = scale;
  engine::display::newCircle(o, 0, 0, 20);
  o->setVisible(markerParts::inEditor());
  markerParts::addSensor(*o, kDensity);
  o->isLinker = true;
  o->noWarp = true;
  o->init = [](LevelObject& self) { self.setVisible(markerParts::inEditor()); };
  o->triggerLandingEvent = [](LevelObject& self) {
    gameVars.cameraWeight = Point{self.x(), self.y()};
    gameVars.cameraWeightScale = static_cast<CameraWeight&>(self).scale;
  };
  return o;
}

}  // namespace cameraWeight
