// What the HUD tests share: a headless harness with the game's services that
// the HUD draws with (colour schemes, fonts and texts, the sprite sheets'
// tables, gameVars, the layer tree), and a few readers for what it drew.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/display/sprite.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/spriteManager.h"
#include "playCore/backgroundData.h"
#include "playServices/gameLogic.h"
#include "support/harness.h"

namespace hudtest {

inline void useScreen(int pixelWidth, int pixelHeight) {
  engine::screen::set(engine::screen::compute(pixelWidth, pixelHeight));
  globals::updateScreen();
}

// The frame name a sprite shows now.
inline std::string frameOf(const engine::display::SpritePtr& s) {
  if (!s || !s->sheet()) return {};
  return std::string(s->sheet()->frameName(s->sheetFrame()));
}

inline bool sameColor(const engine::display::Color& a, const engine::display::Color& b) {
  return std::abs(a.r - b.r) < 1e-4 && std::abs(a.g - b.g) < 1e-4 && std::abs(a.b - b.b) < 1e-4;
}

class HudTest : public ::testing::Test {
 protected:
  explicit HudTest(const support::HarnessOptions& options = {}) : harness(options) {}

  void SetUp() override {
    globals::gameSettings = {};
    globals::graphics = {};
    globals::Platform = {};
    globals::Platform.desktop = true;
    globals::updateScreen();
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);
    colorSchemes::setSchemeUI("stage01", true);
    languages::init();
    spriteManager.init();
    gameVars.init();
    gameLogic = GameLogic{};
    groups::init();
  }

  void TearDown() override {
    groups::destroy();
    gameLogic = GameLogic{};
    gameVars.init();
    backgroundData::reset();
    globals::gameSettings = {};
    globals::graphics = {};
  }

  // A run of `levels` levels now playing its level `runCount`.
  void playRun(int levels, int runCount) {
    gameVars.levelOrder.clear();
    for (int i = 1; i <= levels; ++i) gameVars.levelOrder.push_back(100 + i);
    gameVars.runCount = runCount;
  }

  support::Harness harness;
};

}  // namespace hudtest
