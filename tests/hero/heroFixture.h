// A level with a hero on the virtual clock: the physics world, the layers,
// colour scheme and sheets, and small stand-ins for the platforms and the end
// point (solid boxes and a sensor circle flagged like the real kinds) and for
// the collision dispatcher's end-point rule. Every test starts from a fresh
// gameVars, gameLogic and heroLinks.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/texture.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/mathlib.h"
#include "foundation/spriteManager.h"
#include "hero/deathData.h"
#include "hero/heroLinks.h"
#include "hero/player.h"
#include "playServices/gameLogic.h"
#include "support/harness.h"

class HeroLevel : public ::testing::Test {
 protected:
  support::Harness harness;
  engine::GroupPtr level;
  engine::ListenerId router = 0;
  int nextIndex = 1;

  void SetUp() override {
    static const bool sheets = [] {
      engine::display::setResourceDirectory(TUMBIT_RESOURCE_DIR);
      spriteManager.init();
      return true;
    }();
    (void)sheets;
    globals::gameSettings = {};
    globals::gameSettings.audioOn = false;
    gameVars = GameVars{};
    gameVars.init();
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);  // after gameVars, which keeps its name
    gameLogic = GameLogic{};
    heroLinks::reset();
    deathData::data.reset();
    groups::init();
    level = engine::Group::create();
    groups::get().background->insert(level);
    engine::physics::start();
    // The dispatcher's end-point rule: a hero touching an end point gets
    // hitPortal 1 ms later.
    router = engine::physics::addCollisionListener([](const engine::physics::ContactEvent& e) {
      if (e.phase != engine::physics::ContactPhase::began) return;
      auto a = levelObject::owning(e.object1), b = levelObject::owning(e.object2);
      if (!a || !b) return;
      for (auto [hero, goal] : {std::pair{a, b}, std::pair{b, a}})
        if (hero->isPlayer && goal->isEndPoint) {
          LevelObjectWeak h = hero, g = goal;
          engine::timers::performWithDelay(1, [h, g] {
            auto hh = h.lock();
            auto gg = g.lock();
            if (hh && gg) levelObject::call(hh->hitPortal, *hh, *gg);
          });
        }
    });
  }

  void TearDown() override {
    engine::physics::removeListener(router);
    for (auto& o : gameVars.levelObjects)
      if (o) levelObject::call(o->destroy, *o);
    gameVars = GameVars{};
    gameLogic = GameLogic{};
    heroLinks::reset();
    groups::destroy();
    engine::physics::stop();
  }

  // A solid box flagged as something to land on.
  LevelObjectPtr platform(double x, double y, double w = 120, double h = 20, double rotation = 0,
                          engine::physics::BodyType type = engine::physics::BodyType::staticBody) {
    auto o = LevelObject::create();
    o->name = "platform";
    engine::display::newRect(o, 0, 0, float(w), float(h));
    o->setPosition(float(x), float(y));
    o->setRotation(float(rotation));
    level->insert(o);
    engine::physics::addBody(o, type, {engine::physics::FixtureDef::box(float(w), float(h))});
    o->canBeGrabbed = true;
    o->index = nextIndex++;
    gameVars.levelObjects.push_back(o);
    return o;
  }

  // A sensor circle flagged as the end point of colour 1.
  LevelObjectPtr endPoint(double x, double y, double radius = 40) {
    auto o = LevelObject::create();
    o->name = "endPoint";
    engine::display::newCircle(o, 0, 0, float(radius));
    o->setPosition(float(x), float(y));
    level->insert(o);
    auto f = engine::physics::FixtureDef::circle(float(radius));
    f.isSensor = true;
    engine::physics::addBody(o, engine::physics::BodyType::staticBody, {f});
    o->isEndPoint = true;
    o->num = 1;
    o->index = nextIndex++;
    gameVars.levelObjects.push_back(o);
    gameVars.endPoint = o;
    return o;
  }

  // A hero built, reset and placed as the level builder does it.
  player::PlayerPtr spawn(double x, double y, double rotation = 0) {
    auto hero = player::create(1, true);
    level->insert(hero);
    hero->index = nextIndex++;
    gameVars.levelObjects.push_back(hero);
    hero->init();
    hero->setPosition(float(x), float(y));
    hero->setRotation(float(rotation));
    return hero;
  }

  // A hero that has spawned onto a platform and waited out its spawn and the
  // super-launch window.
  player::PlayerPtr spawnOn(const LevelObjectPtr& on, bool below = false) {
    auto hero = spawn(on->x(), on->y() + (below ? 25 : -25), below ? 180 : 0);
    harness.runFor(1100);
    EXPECT_EQ(hero->grabbedObject.lock(), on);
    return hero;
  }

  static JumpEvent request(double angle, bool tap = false, bool invalid = false) {
    JumpEvent e;
    e.angle = angle;
    e.isTap = tap;
    e.invalid = invalid;
    if (invalid) e.speed = 10;
    return e;
  }

  static double speedOf(const player::Player& hero) {
    Point v = hero.getLinearVelocity();
    return std::hypot(v.x, v.y);
  }

  // The hero's position in the object's own frame.
  static Point localTo(const LevelObject& object, const player::Player& hero) {
    Point c{object.x(), object.y()};
    Point p = math::rotateTo({hero.x(), hero.y()}, -object.rotation(), c);
    return {p.x - c.x, p.y - c.y};
  }
};
