#include "levelObjects/fixedCamera.h"

#include "engine/display/shapes.h"
#include "foundation/gameVars.h"
#include "levelObjects/markerParts.h"

namespace fixedCamera {

FixedCameraPtr create(double scale) {
  auto o = std::make_shared<FixedCamera>();
  o->name = "fixedCamera";
  o->scale = scale;
  engine::display::newCircle(o, 0, 0, 20);
  markerParts::addSensor(*o, kDensity);
  o->noWarp = true;
  o->init = [](LevelObject& self) {
    if (!markerParts::inEditor()) self.setVisible(false);
    gameVars.fixedCamera = Point{self.x(), self.y()};
    gameVars.fixedCameraScale = static_cast<FixedCamera&>(self).scale;
  };
  return o;
}

}  // namespace fixedCamera
