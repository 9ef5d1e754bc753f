/*
 * Ties bodies that enter a circular field to its centre with a spring and kills those that come
 * too close. The contact hooks `inField` and `outOfField` hand their work to `later`, which makes
 * or removes the joint once the contact report is over. Both set the body's `hasJoint`, and
 * `step`, registered by `laserInit` and stopped by `laserDestroy`, goes by that flag when it walks
 * `joinedObjects`.
 */
#include "levelObjects/grav.h"

#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"

namespace grav {
namespace {

// Runs fn(field, body) a frame later, if both still exist.
void later(LevelObject& field, LevelObject& body, std::function<void(Field&, LevelObject&)> fn) {
  // Weak pointers let either side be destroyed during the delay; the work is then dropped.
  std::weak_ptr<Field> wf = std::static_pointer_cast<Field>(field.self());
  LevelObjectWeak wb = body.self();
  engine::timers::performWithDelay(field.self(), 1, [wf, wb, fn = std::move(fn)] {
    auto f = wf.lock();
    auto b = wb.lock();
    if (f && b) fn(*f, *b);
  });
}

void inField(LevelObject& self, LevelObject& object) {
  later(self, object, [](Field& f, LevelObject& o) {
    if (!o.hasBody()) return;
    o.hasJoint = true;
    engine::physics::TouchJointDef def;
    def.anchorX = o.x();
    def.anchorY = o.y();
    def.target = engine::Vec2{f.x(), f.y()};
    def.frequency = kFrequency;
    def.dampingRatio = kDampingRatio;
    // A joint left from an earlier entry has to go first, or the body would be pulled by two
    // springs.
    if (o.touchJoint) o.touchJoint->remove();
    o.touchJoint = engine::physics::newTouchJoint(o.body, def);
    std::erase_if(f.joinedObjects, [](const LevelObjectWeak& w) { return w.expired(); });
    f.joinedObjects.push_back(o.self());
    levelObject::call(o.startDriftTimer, o);
  });
}

void outOfField(LevelObject& self, LevelObject& object) {
  later(self, object, [](Field&, LevelObject& o) {
    if (!o.touchJoint) return;
    o.hasJoint = false;
    o.touchJoint->remove();
    o.touchJoint.reset();
    levelObject::call(o.startDriftTimer, o);
  });
}

void laserInit(spikes::Spikes& s) {
  Field& f = static_cast<Field&>(s);
  f.isOn = true;
  spikes::everyFrame(f, f.stepListener, &Field::step);
}

void laserDestroy(spikes::Spikes& s) {
  Field& f = static_cast<Field&>(s);
  spikes::stopEveryFrame(f.stepListener);
}

}  // namespace

void Field::step() {
  // A dying body may remove itself from the level; walk a copy.
  const auto joined = joinedObjects;
  for (const auto& w : joined) {
    auto o = w.lock();
    // Leaving the field clears `hasJoint` but keeps the body on the list, so entries without a
    // joint are skipped here.
    if (!o || !o->hasJoint) continue;
    if (o->influencedByGravRotation) {
      const Point v = o->linearVelocity();
      o->setRotation(float(math::angleOf(v) + 90));
    }
    // The comparison is strict: a body exactly 40 px from the centre lives on, one at 39 px dies.
    if (helperFunctions::distance(o->x(), o->y(), x(), y()) < kKillRadius && o->die) {
      toFront();
      levelObject::call(o->die, *o, false, false);
    }
  }
}

FieldPtr create() {
  auto f = spikes::createAs<Field>(2, false, false, {.grav = true});
  f->name = "grav";
  f->setSensor(true);
  f->isGrav = true;
  f->inField = inField;
  f->outOfField = outOfField;
  f->laserInit = laserInit;
  f->laserDestroy = laserDestroy;
  return f;
}

}  // namespace grav
