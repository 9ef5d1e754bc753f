// Fuzz target: the saved stores' files, as the game opens them at start-up.
//
// The input is written as the file of every one of the ten stores; then
// playerData.init() opens them with their integrity checks, and the typed
// reads of every key the game uses run over them (best times, splits, par
// and pickup flags, settings, deaths, recordings). Round trip: each store is
// saved, the stores are opened again, and they must hold the same entries as
// the file writes them (numbers to 15 digits), with the same untrusted ones.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/files.h"
#include "engine/storage/json.h"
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
  std::vector<std::pair<std::string, std::string>> entries;
  std::set<std::string> untrusted;
  bool operator==(const Snapshot&) const = default;
};

std::vector<Snapshot> snapshot() {
  std::vector<Snapshot> out;
  for (SaveStore* s : playerData.allStores()) {
    Snapshot shot;
    // A value as the file holds it: numbers keep 15 significant digits
    // (engine/storage/json.h), so a longer number read from a file comes
    // back rounded to them, and is the same from then on.
    for (const auto& key : s->keys()) shot.entries.emplace_back(key, engine::storage::encodeJson(*s->get(key)));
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
    const auto after = snapshot();
    if (after != before) {
      for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) {
          std::string was, now;
          for (const auto& [k, v] : before[i].entries) was += k + "=" + v + " ";
          for (const auto& [k, v] : after[i].entries) now += k + "=" + v + " ";
          std::fprintf(stderr, "store %s: opened %s(untrusted %zu), saved and opened again %s(untrusted %zu)\n",
                       PlayerData::storeNames()[i], was.c_str(), before[i].untrusted.size(), now.c_str(),
                       after[i].untrusted.size());
        }
      __builtin_trap();
    }
  }
  playerData = PlayerData{};
  return 0;
}
