// A started world over a fresh stage, with helpers to make bodies quickly.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/physics/physics.h"

namespace engine::physics::testing {

// Test cases here use this class through aliases such as PhysicsWorld, so each case gets its own
// world and stage.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    // Frame hooks are global and would outlive a case, so they are cleared before start() here and
    // again after stop() in TearDown.
    frame::clearAll();
    resetStage();
    level = Group::create();
    stage()->insert(level);
    start();
  }

  void TearDown() override {
    // The world stops first, while the stage and its nodes still exist; only then are the
    // listeners, hooks and stage cleared.
    stop();
    removeAllListeners();
    frame::clearAll();
    resetStage();
    log::setEcho(true);
  }

  NodePtr node(float x, float y, float rotation = 0, const char* name = "") {
    auto n = Group::create();
    n->setPosition(x, y);
    n->setRotation(rotation);
    n->name = name;
    level->insert(n);
    return n;
  }

  BodyPtr ball(float x, float y, float r, BodyType type = BodyType::dynamicBody, bool sensor = false,
               const char* name = "ball") {
    auto f = FixtureDef::circle(r);
    f.isSensor = sensor;
    return addBody(node(x, y, 0, name), type, {f});
  }

  BodyPtr box(float x, float y, float w, float h, BodyType type = BodyType::staticBody, const char* name = "box") {
    return addBody(node(x, y, 0, name), type, {FixtureDef::box(w, h)});
  }

  // Calls step() directly and bypasses the frame hook, so pause and stepping mode play no part. 60
  // steps make one second.
  static void steps(int n, double seconds = 1.0 / 60) {
    for (int i = 0; i < n; ++i) step(seconds);
  }

  GroupPtr level;
};

}  // namespace engine::physics::testing
