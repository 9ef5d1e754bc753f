#include "levelObjects/rayTrace.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "levelObjects/levelObject.h"

namespace rayTrace {

namespace {

struct Hit {
  LevelObjectPtr object;
  double x, y;
};

// The bodies on the segment, nearest first, as level objects. A hit whose
// node is already gone (its body waits for removal at the next step) names
// nothing and is left out.
std::vector<Hit> castAll(const Point& start, const Point& end) {
  std::vector<Hit> out;
  auto hits = engine::physics::rayCastAll(float(start.x), float(start.y), float(end.x), float(end.y));
  out.reserve(hits.size());
  for (auto& h : hits) {
    if (auto o = levelObject::owning(h.object)) out.push_back({std::move(o), h.x, h.y});
  }
  return out;
}

Point farEnd(const Point& start, double angle, double length) {
  Point d = helperFunctions::getPower(angle + 90, length);
  return {start.x + d.x, start.y + d.y};
}

bool lasersAct() { return gameVars.gamemode == "play" || gameVars.isTestingLevel; }

// The laser's effects wait a frame: they may remove bodies and end the level,
// which must not happen in the middle of whatever cast the ray.
void later(const LevelObjectPtr& object, std::function<void(LevelObject&)> fn) {
  std::weak_ptr<LevelObject> weak = object;
  engine::timers::performWithDelay(object, 1, [weak, fn = std::move(fn)] {
    auto o = weak.lock();
    if (!o || !lasersAct()) return;
    fn(*o);
  });
}

}  // namespace

EndPoint getEndPoint(const Point& start, double angle, bool isLaser, bool isGrabProbe) {
  double length = (isGrabProbe ? kGrabProbeLengthW : kLaserLengthW) * globals::W;
  Point end = farEnd(start, angle, length);
  EndPoint result{end.x, end.y, false, {}};
  if (!std::isfinite(end.x) || !std::isfinite(end.y)) return result;

  for (auto& h : castAll(start, end)) {
    LevelObject& o = *h.object;
    if (isGrabProbe) {
      if (o.canBeGrabbed || o.isEndPoint) {
        result = {h.x, h.y, true, h.object};
        break;
      }
      continue;
    }
    if (isLaser && o.explodeOnLaser) {
      later(h.object, [](LevelObject& obj) { levelObject::call(obj.explode, obj); });
    }
    if (o.blocksLazer) {
      // The blocker itself was visited above, so a body that both explodes
      // on lasers and blocks them is blown up and ends the beam.
      result = {h.x, h.y, true, {}};
      break;
    }
    if (isLaser && o.isPlayer) {
      later(h.object, [](LevelObject& hero) { levelObject::call(hero.die, hero, false, true); });
    }
  }
  return result;
}

}  // namespace rayTrace

namespace nearestGrabpoint {

rayTrace::EndPoint getGrabPoint(const Point& start, double angle) {
  double length = rayTrace::kGrabPointLengthW * globals::W;
  Point d = helperFunctions::getPower(angle + 90, length);
  rayTrace::EndPoint result{start.x + d.x, start.y + d.y, false, {}};
  auto hits = engine::physics::rayCastAll(float(start.x), float(start.y), float(result.x), float(result.y));
  for (auto& h : hits) {
    auto o = levelObject::owning(h.object);
    if (o && o->canGrab) return {h.x, h.y, true, {}};
  }
  return result;
}

}  // namespace nearestGrabpoint
