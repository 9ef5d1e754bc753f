// What the boss tests share: the level objects' fixture (harness, sheets,
// colours, layers, the game's tables), the effect bank loaded on the null
// audio back-end so a test can ask what is playing, and the level's screen
// effects with a flash recorder in the intro story's hook.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/display/texture.h"
#include "engine/storage/files.h"
#include "foundation/sounds.h"
#include "levelObjects/kindsFixture.h"
#include "playServices/effects.h"

namespace bossTesting {

class BossTest : public kindsTesting::KindsTest {
 protected:
  void SetUp() override {
    engine::storage::setResourceDirectory(TUMBIT_RESOURCE_DIR);
    engine::display::setResourceDirectory(TUMBIT_RESOURCE_DIR);
    KindsTest::SetUp();
    globals::gameSettings.audioOn = true;
    sounds::init();
    sounds::loadSounds();
  }
  void TearDown() override {
    if (gameVars.fx) gameVars.fx->destroy();
    gameVars.fx.reset();
    sounds::reset();
    KindsTest::TearDown();
  }

  // The level's effects, every boss flash noted at its time.
  void recordFlashes() {
    gameVars.fx = effects::create();
    gameVars.fx->introFlash = [this] { flashTimes.push_back(harness.now() - t0); };
  }
  void startClock() { t0 = harness.now(); }
  double elapsed() const { return harness.now() - t0; }

  // The effects playing now, by name ("bossHurt02").
  static std::vector<std::string> playing() {
    std::vector<std::string> names;
    for (const auto& c : engine::audio::activeChannels()) {
      if (!c.sound) continue;
      std::string n = c.sound.name();
      const auto slash = n.find_last_of('/');
      if (slash != std::string::npos) n = n.substr(slash + 1);
      const auto dot = n.find('.');
      if (dot != std::string::npos) n = n.substr(0, dot);
      names.push_back(n);
    }
    return names;
  }
  static int countPlaying(const std::string& prefix) {
    int n = 0;
    for (const auto& p : playing()) n += p.rfind(prefix, 0) == 0;
    return n;
  }

  std::vector<double> flashTimes;
  double t0 = 0;
};

}  // namespace bossTesting
