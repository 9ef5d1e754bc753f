// endPoint: the goal of every level, catalogue kind "endPoint1": a portal
// with the virus boss inside it. A hero of the matching colour touching it
// wins (the collision dispatcher calls the hero's hitPortal 1 ms later and
// the hero decides); the end point only supplies its flags and the
// reaction to the win, `closePortal`:
//   1. the boss is punched, or explodes on the last level of a run (boss
//      level 5);
//   2. every object of the level, in list order, gets `overload` if it has
//      one, else `onCrash`, and then `removeVisualWaypoints`, so killers
//      switch off, platforms crash and every waypoint motion stops.
//
// The boss level comes from the level's place in the run (bossLevel()).
// The boss itself is drawn by the boss unit, which installs `makeBoss`;
// until it does, the end point shows a simple portal (PortalLook) whose
// boss operations do nothing.
//
// Body: a dynamic sensor circle of radius 80 (density 3); the end point is
// in the builder's bottom layer, and in play keeps its upright rotation.
#pragma once
#include <functional>
#include <memory>

#include "levelObjects/levelObject.h"

namespace endPoint {

inline constexpr double kRadius = 80;
inline constexpr double kDensity = 3;

// What the end point asks of the boss it holds.
class BossLook : public engine::Group {
 public:
  int level = 1;
  virtual void setTarget(const LevelObjectWeak&) {}
  virtual void instantActivate() {}
  virtual void punch(bool /*noSound*/) {}
  virtual void explode() {}
  virtual void pause() {}
  virtual void resume() {}
  virtual void destroy() { removeSelf(); }
};
using BossLookPtr = std::shared_ptr<BossLook>;

// The stand-in: rings of the level's colours, turning slowly; the boss
// operations do nothing.
BossLookPtr makePortal(int level);
// The boss unit's factory; empty: makePortal.
inline std::function<BossLookPtr(int level)> makeBoss;

class EndPoint : public LevelObject {
 public:
  int bossLevel = 1;
  engine::GroupPtr inner;
  BossLookPtr boss;
  bool closed = false;
};
using EndPointPtr = std::shared_ptr<EndPoint>;

// The boss level for the level being built: its place in the run
// (currentReplayLevel while a replay builds, else runCount); in a hardcore
// run a tenth of it rounded up, with 5 kept for the fiftieth level only;
// always within 1 to 5.
int bossLevel();

EndPointPtr create(int num = 1);

}  // namespace endPoint
