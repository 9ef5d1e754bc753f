/*
 * Turns raw drags, angles and velocities into the stepped values the editor keeps, finds linkers
 * and writes the object list out as records. The functions keep no state, and only activeObject()
 * reads gameVars. Links are renumbered twice: from record to list positions after the builder
 * places objects, and from list to saved positions in records().
 */
#include "devTools/levelEditorModel.h"

#include <cmath>
#include <numbers>

#include "foundation/gameVars.h"
#include "foundation/mathlib.h"
#include "playCore/generateLevel.h"

namespace levelEditor {

// 30 in steps of 20 gives 40, and -30 gives -20, since halves go upward. The step must not be 0.
double roundTo(double value, double step) { return std::floor(value / step + 0.5) * step; }

// The number is 1-based, so 0 means no object. The slot itself may also be empty, so callers must
// test the result.
LevelObjectPtr activeObject() {
  const int a = gameVars.activeObject;
  if (a < 1 || a > int(gameVars.levelObjects.size())) return nullptr;
  return gameVars.levelObjects[size_t(a - 1)];
}

Point drag(Point touch, Point start, double sensitivity, double zoom) {
  const double k = sensitivity / (kDragDivisorBase + zoom);
  return {(touch.x - start.x) * k, (touch.y - start.y) * k};
}

double snapRotation(double degrees) { return roundTo(helperFunctions::absAngle(degrees), kRotationSnap); }

Point snapPosition(Point p) { return {roundTo(p.x, kGridPitch), roundTo(p.y, kGridPitch)}; }

Point quantiseVelocity(Point v) {
  // The length is stepped first, since below 12.5 it becomes 0 and no direction is left. (60, 10)
  // has length 60.8 and angle 9.5, which become 50 and 11.25, giving about (49.0, 9.8).
  const double length = roundTo(std::hypot(v.x, v.y), kLengthSnap);
  if (length == 0) return {0, 0};
  const double angle = roundTo(math::angleOf(v), kDirectionSnap) * std::numbers::pi / 180;
  Point q{length * std::cos(angle), length * std::sin(angle)};
  // cos(90 degrees) is not quite 0 in doubles: keep the axes clean.
  if (std::abs(q.x) < 1e-9) q.x = 0;
  if (std::abs(q.y) < 1e-9) q.y = 0;
  return q;
}

double snapSpin(double spin) { return roundTo(spin, kSpinSnap); }

double nextDoubleTapRotation(double degrees) {
  // Always moves on, even from an exact multiple: 10 gives 45, 45 gives 90, 350 gives 360, and 360
  // counts as 0 and gives 45.
  return std::floor(helperFunctions::absAngle(degrees) / kDoubleTapStep) * kDoubleTapStep + kDoubleTapStep;
}

int nextLinker(const std::vector<LevelObjectPtr>& objects, int cursor) {
  const int n = int(objects.size());
  if (n == 0) return 0;
  int at = cursor;
  for (int step = 0; step < kLinkSearchSteps; ++step) {
    // A cursor beyond the end, as after the list has shrunk, also goes back to 1. A lone linker is
    // found again after a full round.
    at = at >= n ? 1 : at + 1;
    const auto& o = objects[size_t(at - 1)];
    if (o && o->isLinker) return at;
  }
  return 0;
}

namespace {

int listPosition(const std::vector<LevelObjectPtr>& objects, const LevelObject* o) {
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].get() == o) return int(i) + 1;
  return 0;
}

}  // namespace

int listPositionOfRecord(const LevelBuilder& builder, const std::vector<LevelObjectPtr>& objects, int record) {
  auto target = builder.objectAtRecord(record);
  return target ? listPosition(objects, target.get()) : 0;
}

// Must run just once after each filling by the builder: a second pass would read list positions as
// record positions and link to the wrong objects.
void toListLinks(const LevelBuilder& builder, std::vector<LevelObjectPtr>& objects, LevelObject& one) {
  if (!one.linkedTo) return;
  std::vector<int> links;
  for (int record : *one.linkedTo)
    if (int p = listPositionOfRecord(builder, objects, record)) links.push_back(p);
  if (links.empty())
    one.linkedTo.reset();
  else
    one.linkedTo = std::move(links);
}

void toListLinks(const LevelBuilder& builder, std::vector<LevelObjectPtr>& objects) {
  for (const auto& o : objects)
    if (o) toListLinks(builder, objects, *o);
}

ObjectList records(const std::vector<LevelObjectPtr>& objects, bool erase,
                   const std::function<bool(const LevelObject&)>& hasSpeed) {
  ObjectList out;
  if (erase) return out;
  // List position (1-based) -> saved position, 0 for an object left out.
  std::vector<int> savedAt(objects.size() + 1, 0);
  int next = 0;
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i] && !objects[i]->markForDelete) savedAt[i + 1] = ++next;

  for (size_t i = 0; i < objects.size(); ++i) {
    const auto& o = objects[i];
    if (!o || o->markForDelete) continue;
    ObjectRecord r;
    r.kind = o->kind;
    r.pos = {o->x(), o->y()};
    r.rotation = o->rotation();
    r.velocity = {o->linear.x, o->linear.y};
    r.angularVelocity = o->angular;
    if (o->waypoints && !o->waypoints->empty()) r.waypoints = o->waypoints;
    // Without hasSpeed, a speed of 1 counts as not given and is left out.
    if (hasSpeed ? hasSpeed(*o) : o->wayPointSpeed != 1) r.wayPointSpeed = o->wayPointSpeed;
    if (o->linkedTo) {
      std::vector<int> links;
      for (int p : *o->linkedTo)
        if (p >= 1 && p < int(savedAt.size()) && savedAt[size_t(p)]) links.push_back(savedAt[size_t(p)]);
      if (!links.empty()) r.linkedTo = std::move(links);
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace levelEditor
