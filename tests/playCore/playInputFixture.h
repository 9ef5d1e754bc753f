// What the tests of the dispatcher, the controller, the gamepad layer, the
// rays, the camera and the run clock share: a headless harness, the game's
// tables at their start-up defaults, the layer tree, and stub level objects
// (a hero and things to land on) whose hooks note what they were asked.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/stage.h"
#include "engine/physics/physics.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/playerData.h"
#include "levelObjects/levelObject.h"
#include "playCore/controller.h"
#include "playServices/gameLogic.h"
#include "playCore/gamepad.h"
#include "support/harness.h"

namespace playinput {

inline support::HarnessOptions atFps(int fps) {
  support::HarnessOptions o;
  o.fps = fps;
  return o;
}

// A stub hero: what the controller and the camera call on it is noted.
struct HeroLog {
  std::vector<JumpEvent> jumps;
  int badJumps = 0;
  int setGrabs = 0;
};

class PlayInputTest : public ::testing::Test {
 protected:
  explicit PlayInputTest(const support::HarnessOptions& options = {}) : harness(options) {}

  void SetUp() override {
    globals::reset();
    globals::gameSettings = {};
    globals::Platform = {};
    globals::fps = harness.app().fps();
    globals::dt = 1;
    // The game's own per-frame dt and key routing, as start-up installs them.
    globals::init();
    globals::Platform.desktop = true;  // Linux
    colorSchemes::init();
    gameVars = GameVars{};
    gameVars.init();
    gameLogic = GameLogic{};
    playerData.settings = SaveStore{};
    gamepad::reset();
    controller::angle.reset();
    controller::yDiff.reset();
    controller::showPauseScreen = nullptr;
    controller::soundPlayer = [this](std::string_view n) { sounds.emplace_back(n); };
    gamepad::setSoundPlayer([this](std::string_view n) { sounds.emplace_back(n); });
    groups::init();
    engine::stage()->insert(groups::get().globalGroup);
  }

  void TearDown() override {
    gamepad::reset();
    controller::soundPlayer = nullptr;
    controller::showPauseScreen = nullptr;
    controller::angle.reset();
    controller::yDiff.reset();
    gameVars = GameVars{};
    gameLogic = GameLogic{};
    groups::destroy();
    globals::reset();
    globals::fps = 60;
  }

  // A hero at (x, y) facing `rotation` - 90, in the level's space (the
  // background layer), registered as the active player.
  LevelObjectPtr makeHero(double x, double y, double rotation = 0) {
    auto h = LevelObject::create();
    h->name = "hero";
    h->isPlayer = true;
    h->setPosition(float(x), float(y));
    h->setRotation(float(rotation));
    h->jump = [this](LevelObject&, const JumpEvent& e) { hero.jumps.push_back(e); };
    h->badJump = [this](LevelObject&) { ++hero.badJumps; };
    h->setGrab = [this](LevelObject&, bool) { ++hero.setGrabs; };
    groups::get().background->insert(h);
    gameVars.players = {h};
    gameVars.activePlayer = 1;
    return h;
  }

  // Something the hero holds.
  LevelObjectPtr makeHeld(const LevelObjectPtr& h) {
    auto p = LevelObject::create();
    p->name = "held";
    p->canBeGrabbed = true;
    groups::get().background->insert(p);
    h->grabbedObject = p;
    p->grabbedObject = h;
    return p;
  }

  support::Harness harness;
  HeroLog hero;
  std::vector<std::string> sounds;
};

}  // namespace playinput
