/*
 * Assembles a hidden marker from a circle, a digit and a sensor body; its empty `init` changes
 * nothing that was set here or by the code that places it.
 */
#include "levelObjects/cameraTracker.h"

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/languages.h"
#include "levelObjects/markerParts.h"

namespace cameraTracker {

LevelObjectPtr create() {
  auto o = LevelObject::create();
  o->name = "cameraTracker";
  engine::display::newCircle(o, 0, 0, 20);
  auto one = engine::display::newText(o, "1", 0, 0, languages::font.bold, 30);  // a mark, not a phrase
  one->setFillColor(0, 0, 0);
  one->setRotation(-90);
  // Hiding the parent hides the circle and the digit with it.
  o->setVisible(false);
  markerParts::addSensor(*o, kDensity);
  o->isCameraTracker = true;
  o->forcedStartPoint = kStartPoint;
  o->init = [](LevelObject&) {};
  return o;
}

}  // namespace cameraTracker
