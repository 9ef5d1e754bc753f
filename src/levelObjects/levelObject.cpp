/*
 * Reads and writes an object's motion through its physics body, and finds the object a node
 * belongs to. The accessors ask hasBody first, so without a usable body the getters give zero or
 * false.
 */
#include "levelObjects/levelObject.h"

#include "engine/physics/body.h"

LevelObjectPtr LevelObject::create() { return std::make_shared<LevelObject>(); }

// A body can be present yet no longer valid, so both are tested.
bool LevelObject::hasBody() const { return body && body->isValid(); }

Point LevelObject::linearVelocity() const {
  if (!hasBody()) return {};
  auto v = body->linearVelocity();
  return {v.x, v.y};
}

void LevelObject::setLinearVelocity(double vx, double vy) {
  if (hasBody()) body->setLinearVelocity(float(vx), float(vy));
}

double LevelObject::angularVelocity() const { return hasBody() ? body->angularVelocity() : 0.0; }

void LevelObject::setAngularVelocity(double degPerSec) {
  if (hasBody()) body->setAngularVelocity(float(degPerSec));
}

void LevelObject::setAngularDamping(double d) {
  if (hasBody()) body->setAngularDamping(float(d));
}

bool LevelObject::isSensor() const { return hasBody() && body->isSensor(); }

void LevelObject::setSensor(bool on) {
  if (hasBody()) body->setSensor(on);
}

namespace levelObject {

LevelObjectPtr owning(const engine::NodePtr& node) {
  // The walk starts at the node itself, so the innermost object wins; a null node skips the loop.
  for (engine::NodePtr n = node; n; n = n->parent())
    if (auto o = std::dynamic_pointer_cast<LevelObject>(n)) return o;
  return nullptr;
}

}  // namespace levelObject
