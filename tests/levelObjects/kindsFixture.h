// What the tests of the level object kinds share: a headless harness with
// the physics world running, the sheets, colours and layer tree the kinds
// draw with, the game's tables at their defaults, and a stub hero whose
// hooks note what the objects ask of it.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/stage.h"
#include "engine/physics/physics.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/playerData.h"
#include "foundation/spriteManager.h"
#include "levelObjects/kinds.h"
#include "levelObjects/levelObject.h"
#include "playCore/collision.h"
#include "playServices/gameLogic.h"
#include "playCore/generateLevel.h"
#include "playCore/levelData.h"
#include "playCore/objectData.h"
#include "support/harness.h"

namespace kindsTesting {

struct HeroLog {
  int deaths = 0;
  bool lastFry = false;
  int portals = 0;
};

class KindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globals::reset();
    globals::gameSettings = {};
    globals::updateScreen();
    globals::fps = harness.app().fps();
    globals::dt = 1;
    spriteManager.init();
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);
    gameVars = GameVars{};
    gameVars.init();
    gameLogic = GameLogic{};
    playerData.gameboys = SaveStore{};
    groups::init();
    engine::stage()->insert(groups::get().globalGroup);
    engine::physics::start();
  }

  void TearDown() override {
    gameVars = GameVars{};
    gameLogic = GameLogic{};
    playerData.gameboys = SaveStore{};
    groups::destroy();
    globals::reset();
    globals::gameSettings = {};
  }

  // Puts an object into the level's layer at (x, y), as the builder would.
  template <class T>
  std::shared_ptr<T> place(const std::shared_ptr<T>& o, double x = 0, double y = 0) {
    groups::get().background->insert(o);
    o->setPosition(float(x), float(y));
    return o;
  }

  // A hero stand-in: a small sensor body that notes its deaths and wins.
  LevelObjectPtr makeHero(double x = 0, double y = -200) {
    auto h = LevelObject::create();
    h->name = "hero";
    h->isPlayer = true;
    h->canHit = true;
    place(h, x, y);
    auto f = engine::physics::FixtureDef::circle(8);
    f.isSensor = true;
    engine::physics::addBody(h, engine::physics::BodyType::dynamicBody, {f});
    h->die = [this](LevelObject&, bool, bool fry) {
      ++heroLog.deaths;
      heroLog.lastFry = fry;
    };
    h->hitPortal = [this](LevelObject&, LevelObject&) { ++heroLog.portals; };
    gameVars.players = {h};
    gameVars.activePlayer = 1;
    return h;
  }

  // The hero lands on o: what the hero's landing does to the object.
  void land(const LevelObjectPtr& o, const LevelObjectPtr& hero, const std::string& side = "top") {
    o->grabbedObject = hero;
    o->landedSide = side;
    hero->landedSide = side;
    levelObject::call(o->functionOnLand, *o, *hero);
    levelObject::call(o->startCountDown, *o, *hero);
    levelObject::call(o->onBounce, *o, *hero, false);
  }
  // ... and leaves it again.
  void leave(const LevelObjectPtr& o, const LevelObjectPtr& hero) {
    o->grabbedObject.reset();
    levelObject::call(o->functionOnLeave, *o, *hero);
    levelObject::call(o->stopCountDown, *o, *hero);
    levelObject::call(o->onBounce, *o, *hero, true);
  }

  // Frames until pred holds; the ms of engine time that took.
  double msUntil(const std::function<bool()>& pred, int maxFrames = 1200) {
    const double start = harness.now();
    EXPECT_TRUE(harness.stepUntil(pred, maxFrames));
    return harness.now() - start;
  }

  support::Harness harness;
  HeroLog heroLog;
};

// A fixture (on top of Base, a KindsTest) that builds a level from object
// records through the catalogue, with this folder's builds, and the builder.
template <class Base>
class BuiltLevel : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    objectData::init();
    for (auto& [kind, build] : levelObjects::builds()) objectData::data[kind].build = build;
    levelData::data.clear();
  }
  void TearDown() override {
    if (builder) builder->destroy();
    builder.reset();
    levelData::data.clear();
    objectData::init();
    Base::TearDown();
  }
  void level(ObjectList objects) {
    LevelRecord r;
    r.id = "1";
    r.time = "10";
    r.rank = "-1";
    r.data = std::move(objects);
    gameVars.levelData[1] = std::move(r);
    levelData::init();
    builder = generateLevel::generate(1);
    builder->setGroup(groups::get().background);
  }
  static ObjectRecord at(const std::string& kind, double x, double y, std::optional<std::vector<int>> links = {}) {
    ObjectRecord r;
    r.kind = kind;
    r.pos = {x, y};
    r.linkedTo = std::move(links);
    return r;
  }
  LevelBuilderPtr builder;
};

// The same with the collision dispatcher of the level running.
class InPlayTest : public KindsTest {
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
  collision::DispatcherPtr dispatcher;
};

}  // namespace kindsTesting
