/*
 * Unhooks per-frame steps and builds the shared dynamic body.
 */
#include "levelObjects/rideParts.h"

namespace rideParts {

void stopEveryFrame(engine::enterFrame::Id& id) {
  if (id) engine::enterFrame::remove(id);
  id = 0;
}

engine::physics::BodyPtr addBody(const LevelObjectPtr& object, engine::physics::FixtureDef element, double density,
                                 bool sensor) {
  if (!engine::physics::isStarted()) return nullptr;
  // `element` is a copy, so these settings overwrite whatever the caller put there without
  // changing the caller's own definition.
  element.density = float(density);
  element.friction = 0.1f;
  element.bounce = 0.1f;
  element.isSensor = sensor;
  return engine::physics::addBody(object, engine::physics::BodyType::dynamicBody, {element});
}

}  // namespace rideParts
