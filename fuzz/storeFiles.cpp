// Fuzz target: the saved stores' files, as the game opens them at start-up.
//
// The input is written as the file of every one of the ten stores; then
// playerData.init() opens them with their integrity checks, and the typed
// reads of every key the game uses run over them (best times, splits, par
// and pickup flags, settings, deaths, recordings). Round trip: each store is
// saved, the stores are opened again, and they must hold the same entries,
// with the same untrusted ones.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/files.h"
#include "foundation/playerData.h"
#include "fuzzHost.h"
#include "hero/recordings.h"

namespace {

// The keys the game reads, beside whatever the file holds.
const std::vector<std::string>& gameKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {"credits", "activeWorld", "cheatCode", "cheatTracks", "explodingPlatforms",
                                  "gameSpeed", "hardcore", "invertedControls", "playedLevels", "shuffleMusic",
                                  "useHQmusic", "bgMusic", "sfx", "graphicLevel", "screenFlashes"};
    for (int s = 1; s <= 5; ++s) {
      k.push_back("world" + std::to_string(s) + "ParHardcore");
      k.push_back("world" + std::to_string(s) + "GameboyHardcore");
      for (int r = 1; r <= 12; ++r) {
        k.push_back("world" + std::to_string(s) + "run" + std::to_string(r));
        k.push_back("runw" + std::to_string(s) + "r" + std::to_string(r));
      }
    }
    for (int n = 1; n <= 10; ++n) k.push_back("recording" + std::to_string(n));
    return k;
  }();
  return keys;
}

void readEverything(const SaveStore& store) {
  std::vector<std::string> keys = store.keys();
  keys.insert(keys.end(), gameKeys().begin(), gameKeys().end());
  for (const auto& key : keys) {
    (void)store.get(key);
    (void)store.getNumber(key);
    (void)store.getBool(key);
    (void)store.getText(key);
    (void)store.number(key, 0);
    (void)store.isTrusted(key);
  }
}

struct Snapshot {
  std::vector<std::pair<std::string, nlohmann::json>> entries;
  std::set<std::string> untrusted;
  bool operator==(const Snapshot&) const = default;
};

std::vector<Snapshot> snapshot() {
  std::vector<Snapshot> out;
  for (SaveStore* s : playerData.allStores()) {
    Snapshot shot;
    for (const auto& key : s->keys()) shot.entries.emplace_back(key, *s->get(key));
    shot.untrusted = s->untrustedKeys();
    out.push_back(std::move(shot));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzzHost::kMaxInput) return -1;
  fuzzHost::boot();
  fuzzHost::freshState();
  const std::string boxes = fuzzHost::documents() + "/boxes";
  std::error_code ec;
  std::filesystem::remove_all(boxes, ec);
  std::filesystem::create_directories(boxes, ec);
  for (const char* name : PlayerData::storeNames())
    std::ofstream(boxes + "/" + name + ".box", std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));

  playerData = PlayerData{};
  playerData.init();
  for (SaveStore* s : playerData.allStores()) readEverything(*s);
  for (int s = 1; s <= 5; ++s)
    for (int r = 1; r <= 12; ++r) {
      const std::string runId = "w" + std::to_string(s) + "r" + std::to_string(r);
      const std::string key = "world" + std::to_string(s) + "run" + std::to_string(r);
      (void)playerData.getScore(key);
      (void)playerData.getRun(runId);
      for (int level = 0; level <= 6; ++level) (void)playerData.isSplitFaster(runId, level, 1234);
    }
  for (int n = 0; n <= 11; ++n) (void)playerData.getRecording(n);
  recordings::init();
  (void)recordings::getLevelNumbers();

  // What was opened, saved and opened again is what was there.
  const auto before = snapshot();
  bool saved = true;
  for (SaveStore* s : playerData.allStores()) saved = s->save() && saved;
  if (saved) {
    playerData = PlayerData{};
    playerData.init();
    if (snapshot() != before) __builtin_trap();
  }
  playerData = PlayerData{};
  return 0;
}
