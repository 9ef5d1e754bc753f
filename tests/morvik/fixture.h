// A Morvik test: a headless harness with the foundation units fresh, the
// interface sheet and schemes the back buttons need, and the Morvik scenes
// defined beside the run flow's stand-ins and a bare "menu" standing in for
// the title (the front end's, which these tests do not build), where the
// bonus game's back buttons lead.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/scenes.h"
#include "engine/core/random.h"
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
 public:
  explicit MorvikTest(const support::HarnessOptions& options = {}) : h(options) {}

 protected:
  void SetUp() override {
    support::forgetFoundationUnits();
    globals::updateScreen();
    spriteManager.init();
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);
    colorSchemes::setSchemeUI("stage02", true);
    menuButtons::setSoundPlayer({});
    engine::scenes::define(morvik::kTitleScene, engine::scenes::Handlers{});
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

  // Random layouts may start a deadly girder on the square (the level then
  // restarts at once, as it should); these tests follow levels that do not,
  // so they seed the generator where the next `count` layouts keep every
  // deadly girder well away from the start.
  static void seedQuietLayouts(int count) {
    for (uint64_t seed = 1; seed < 10000; ++seed) {
      engine::random::seed(seed);
      bool quiet = true;
      for (int i = 0; i < count && quiet; ++i)
        for (auto& r : morvik::randomLevel::generate())
          if (r.kind == "deathGirder" && std::abs(r.pos.x) < 120 && std::abs(r.pos.y) < 120) quiet = false;
      if (quiet) {
        engine::random::seed(seed);
        return;
      }
    }
    FAIL() << "no quiet seed";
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
