// A Morvik test: a headless harness with the foundation units fresh, the
// interface sheet and schemes the back buttons need, and the Morvik scenes
// defined beside the run flow's stand-ins (its "worldView" is where "menu"
// lands while the title scene is not built).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "foundation/spriteManager.h"
#include "morvik/morvik_layers.h"
#include "morvik/morvik_objects.h"
#include "morvik/morvik_scenes.h"
#include "morvik/morvik_state.h"
#include "playCore/runFlow.h"
#include "support/foundationUnits.h"
#include "support/harness.h"

namespace morviktest {

class MorvikTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::forgetFoundationUnits();
    globals::updateScreen();
    spriteManager.init();
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);
    colorSchemes::setSchemeUI("stage02", true);
    menuButtons::setSoundPlayer({});
    runFlow::defineStandIns();
    morvik::define();
    morvik::colors::init();
    morvik::objectData::init();
    morvik::gameVars.init();
    morvik::gameLogic = {};
  }
  void TearDown() override {
    morvik::gameLogic = {};
    morvik::groups::destroy();
    menuButtons::resetSoundPlayer();
  }

  // Texts now shown in the gui layer.
  static std::vector<std::string> guiTexts() {
    std::vector<std::string> out;
    if (auto gui = morvik::groups::layers.gui)
      for (auto& c : gui->children())
        if (auto t = std::dynamic_pointer_cast<engine::display::Text>(c)) out.push_back(t->text());
    return out;
  }
  static bool showing(const std::string& text) {
    for (auto& t : guiTexts())
      if (t == text) return true;
    return false;
  }
  // The level's end point of `color`, found among the built pieces.
  static morvik::PiecePtr endPoint(const morvik::LevelPtr& level, const std::string& color = "blue") {
    for (auto& p : level->pieces())
      if (p->isEndPoint && p->color == color) return p;
    return nullptr;
  }

  support::Harness h;
};

}  // namespace morviktest
