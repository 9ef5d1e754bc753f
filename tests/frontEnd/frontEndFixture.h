// What the front-end tests share: a harness with fresh saved data in its own
// documents folder, the settings seam wired to the settings store as
// start-up wires it, the colour schemes, texts and sheets, a recording game
// network (a phone, so gc sends what it would send) and a stage table with
// twelve named, coloured runs per stage.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/display/sprite.h"
#include "engine/display/texture.h"
#include "engine/platform/fakes.h"
#include "engine/platform/services.h"
#include "engine/storage/cloud.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/menuButtons.h"
#include "foundation/playerData.h"
#include "foundation/settingsLink.h"
#include "foundation/spriteManager.h"
#include "playCore/gamepad.h"
#include "support/foundationUnits.h"
#include "support/harness.h"

namespace frontendtest {

inline const char* const kStageColors[5] = {"redBlack01", "yellowBlack01", "tronBlue01", "greenBlack01",
                                            "pinkPurple01"};

inline std::string runKey(int stage, int run) {
  return "world" + std::to_string(stage) + "run" + std::to_string(run);
}

// The frame name a sprite shows now.
inline std::string frameOf(const engine::display::SpritePtr& s) {
  if (!s || !s->sheet()) return {};
  return std::string(s->sheet()->frameName(s->sheetFrame()));
}

inline bool sameColor(const engine::display::Color& a, const colors::Rgb& b) {
  auto c = colors::toColor(b);
  return std::abs(a.r - c.r) < 1e-4 && std::abs(a.g - c.g) < 1e-4 && std::abs(a.b - c.b) < 1e-4;
}

inline void setTime(int stage, int run, double cs) { playerData.scores.set(runKey(stage, run), cs); }

class FrontEndTest : public ::testing::Test {
 protected:
  explicit FrontEndTest(const support::HarnessOptions& options = {}) : harness(options) {}

  void SetUp() override {
    support::forgetFoundationUnits();
    globals::Platform.iOS = true;  // a phone: the game network is used
    globals::gameSettings.musicOn = false;
    globals::updateScreen();
    net = std::make_shared<engine::platform::RecordingGameNetwork>();
    engine::platform::setGameNetwork(net);
    playerData = PlayerData{};
    playerData.init();
    globals::gameSettings.musicOn = false;  // no menu streams in these tests
    settingsLink::reader = [](std::string_view key) { return playerData.settings.get(std::string(key)); };
    settingsLink::writer = [](std::string_view key, const nlohmann::json& v) {
      playerData.settings.set(std::string(key), v);
    };
    settingsLink::saver = [] { playerData.settings.save(); };
    settingsLink::scoreReader = [](std::string_view k) { return playerData.getScore(std::string(k)); };
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);
    colorSchemes::setSchemeUI("stage01", true);
    languages::init();
    static const bool sheets = [] {
      engine::display::setResourceDirectory(TUMBIT_RESOURCE_DIR);
      spriteManager.init();
      return true;
    }();
    (void)sheets;
    gameVars.init();
    for (int stage = 1; stage <= 5; ++stage)
      for (int run = 1; run <= 12; ++run) {
        WorldRun r;
        r.name = run == 12 ? "hardcore" : "run " + std::to_string(run);
        r.color = run == 2 ? "redWhite01" : kStageColors[stage - 1];
        gameVars.worldRunData[stage][run] = r;
      }
    sounds.clear();
    menuButtons::setSoundPlayer([this](std::string_view n) { sounds.push_back(std::string(n)); });
  }

  void TearDown() override {
    engine::storage::setCloudStore(nullptr);
    gamepad::reset();
    menuButtons::resetSoundPlayer();
    support::forgetFoundationUnits();
    playerData = PlayerData{};
  }

  // The cloud platform with a fake store.
  std::shared_ptr<engine::storage::FakeCloudStore> useCloud() {
    auto cloud = std::make_shared<engine::storage::FakeCloudStore>();
    engine::storage::setCloudStore(cloud);
    globals::Platform.iCloud = true;
    return cloud;
  }

  // The percent an achievement was last reported with, none when not reported.
  std::optional<double> reported(const std::string& achievement) const {
    auto id = gc::achievementId(achievement);
    std::optional<double> v;
    for (const auto& c : net->calls)
      if (c.kind == "unlockAchievement" && id && c.key == *id) v = c.value;
    return v;
  }

  support::Harness harness;
  std::shared_ptr<engine::platform::RecordingGameNetwork> net;
  std::vector<std::string> sounds;  // clicks of the menu buttons
};

}  // namespace frontendtest
