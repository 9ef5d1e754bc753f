// Shared set-up of the play-core tests: a headless harness, the game's own
// tables back at their defaults, and stub kinds whose builds count what the
// builder does to them.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gameVars.h"
#include "foundation/groups.h"
#include "playServices/gameLogic.h"
#include "playCore/gamepad.h"
#include "playCore/levelData.h"
#include "playCore/objectData.h"
#include "support/harness.h"

namespace playCoreTesting {

// What happened to the objects of one kind, in call order.
struct Calls {
  std::vector<std::string> events;  // "init", "place", "waypointsOff", "destroy", "trigger"
  int count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += x == e;
    return n;
  }
};

inline ObjectRecord record(const std::string& kind, double x = 0, double y = 0, double rotation = 0) {
  ObjectRecord r;
  r.kind = kind;
  r.pos = {x, y};
  r.rotation = rotation;
  return r;
}

class PlayCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gameVars = GameVars{};
    gameLogic = GameLogic{};
    groups::destroy();
    gamepad::resetButtonMaps();
    objectData::init();
    levelData::data.clear();
  }
  void TearDown() override {
    gameVars = GameVars{};
    gameLogic = GameLogic{};
    groups::destroy();
    gamepad::resetButtonMaps();
    levelData::data.clear();
    objectData::init();
  }

  // Gives a kind a stub build: a LevelObject named after the kind whose
  // hooks note every call in calls[kind]; `setUp` adds flags.
  void stubKind(const std::string& kind, std::function<void(LevelObject&)> setUp = {}) {
    objectData::data[kind].build = [this, kind, setUp](const ObjectRecord*) {
      auto o = LevelObject::create();
      o->name = kind;
      auto note = [this, kind](const char* what) { return [this, kind, what](LevelObject&) { calls[kind].events.push_back(what); }; };
      o->init = note("init");
      o->removeVisualWaypoints = note("waypointsOff");
      o->destroy = note("destroy");
      o->triggerLandingEvent = note("trigger");
      if (setUp) setUp(*o);
      return o;
    };
  }

  // Stores a level and rebuilds the index.
  void setLevel(int id, ObjectList objects) {
    LevelRecord r;
    r.id = std::to_string(id);
    r.time = "10";
    r.rank = "-1";
    r.data = std::move(objects);
    gameVars.levelData[id] = std::move(r);
    levelData::init();
  }

  std::map<std::string, Calls> calls;  // before the harness: it outlives every object
  support::Harness harness;
};

}  // namespace playCoreTesting
