// What the tests of the shooting and chasing hazards share: the kinds'
// fixture with the collision dispatcher running, a stub hero that counts
// its drift timer restarts, and the catalogue's builds.
#pragma once
#include <memory>
#include <string>

#include "engine/physics/physics.h"
#include "engine/time/tweens.h"
#include "levelObjects/kinds.h"
#include "playCore/collision.h"
#include "kindsFixture.h"

namespace hazardsTesting {

class HazardsTest : public kindsTesting::KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    dispatcher = collision::create();
    dispatcher->start();
  }
  void TearDown() override {
    dispatcher->destroy();
    KindsTest::TearDown();
  }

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

  collision::DispatcherPtr dispatcher;
  int driftRestarts = 0;
};

}  // namespace hazardsTesting
