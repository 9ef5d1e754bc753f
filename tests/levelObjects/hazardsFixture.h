// What the tests of the shooting and chasing hazards share: the kinds'
// fixture with the collision dispatcher running, the catalogue's builds, a
// stub hero that counts its drift timer restarts, the death freeze, and
// the times at which shots and missiles are made.
#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/physics/physics.h"
#include "engine/time/tweens.h"
#include "levelObjects/kinds.h"
#include "levelObjects/projectiles.h"
#include "kindsFixture.h"

namespace hazardsTesting {

class HazardsTest : public kindsTesting::InPlayTest {
 protected:
  template <class T>
  std::shared_ptr<T> build(const std::string& kind, double x = 0, double y = 0, double rotation = 0) {
    auto o = std::static_pointer_cast<T>(levelObjects::builds().at(kind)(nullptr));
    place(o, x, y);
    o->setRotation(float(rotation));
    return o;
  }

  // The stub hero, pulled by fields like the real one.
  LevelObjectPtr makePulledHero(double x, double y) {
    auto h = makeHero(x, y);
    h->influencedByGrav = true;
    h->influencedByGravRotation = true;
    h->startDriftTimer = [this](LevelObject&) { ++driftRestarts; };
    return h;
  }

  // The 250 ms freeze of a hero's death, as the run logic does it.
  void freeze(const std::vector<LevelObjectPtr>& objects) {
    for (auto& o : objects) {
      levelObject::call(o->pauseAnimations, *o);
      levelObject::call(o->pause, *o);
    }
    engine::tweens::pauseAll();
    engine::physics::pause();
  }
  void thaw(const std::vector<LevelObjectPtr>& objects) {
    for (auto& o : objects) levelObject::call(o->resumeAnimations, *o);
    engine::tweens::resumeAll();
    engine::physics::resume();
  }

  // Engine times (ms after `from`) at which projectiles joined the list
  // over the next `ms`; those already in it do not count.
  std::vector<double> newProjectiles(const projectiles::List& list, double ms, double from) {
    for (auto& w : list) seen.insert(w.lock());
    std::vector<double> times;
    for (int i = 0; i < int(ms / (1000.0 / 60)); ++i) {
      harness.step();
      for (auto& w : list)
        if (auto p = w.lock(); p && seen.insert(p).second) times.push_back(harness.now() - from);
    }
    return times;
  }

  std::set<LevelObjectPtr> seen;  // kept alive, so no address repeats
  int driftRestarts = 0;
};

}  // namespace hazardsTesting
