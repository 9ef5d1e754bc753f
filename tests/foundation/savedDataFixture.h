// A fresh documents folder and default switches for the saved-data, play-time,
// game-network and analytics tests, and a few helpers to restart the game's
// saved data or edit a store file behind its back.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/platform.h"
#include "engine/storage/cloud.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/logTime.h"
#include "foundation/playerData.h"

class SavedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbit-saved-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    unsetenv("TUMBIT_INTEGRITY_KEY");
    resetAll();
    engine::storage::setDocumentsDirectory(dir);
  }
  void TearDown() override {
    resetAll();
    engine::storage::setDocumentsDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  static void resetAll() {
    engine::storage::testing::failWritesAfter(-1);
    engine::storage::setCloudStore(nullptr);
    engine::platform::reset();
    gc::reset();
    engine::log::setEcho(false);
    engine::log::clear();
    engine::clock::setVirtual(true);
    engine::clock::reset();
    globals::Platform = {};
    globals::Platform.desktop = true;
    globals::gameSettings = {};
    globals::game = {};
    globals::iPhone4 = false;
    engine::screen::set(engine::screen::compute(640, 960));
    PlayerData::setIntegrityKey(std::nullopt);
    playerData = PlayerData{};
    logTime::timePlayed = 0;
  }

  // A restart as far as saved data goes: the stores are read again from disk.
  static void restart() {
    playerData = PlayerData{};
    playerData.init();
  }

  // Delivers the answers the platform services posted.
  static void deliver() { engine::platform::update(engine::frame::FrameInfo{}); }

  std::string boxPath(const std::string& name) const { return dir + "/boxes/" + name + ".box"; }

  // Replaces one entry's value in a store file, leaving its hash as it was;
  // an entry the file lacks is added with no hash (as a hand-edited file would).
  void tamper(const std::string& store, const std::string& key, const nlohmann::json& value) {
    auto text = engine::storage::readFile(boxPath(store));
    ASSERT_TRUE(text) << store;
    auto doc = engine::storage::decodeJson(*text);
    ASSERT_TRUE(doc && doc->contains("entries")) << store;
    (*doc)["entries"][key]["v"] = value;
    ASSERT_TRUE(engine::storage::writeFile(boxPath(store), engine::storage::encodeJson(*doc)));
  }

  std::string dir;
};
