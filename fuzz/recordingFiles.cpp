// Fuzz target: a recording file in the documents folder, as the title's
// backdrop and the replays read it (recordings::getData), then played back
// into the hero over a small level for the frames it covers.
//
// Input: the file's bytes.
#include <algorithm>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage/files.h"
#include "foundation/gameVars.h"
#include "foundation/playerData.h"
#include "fuzzHost.h"
#include "hero/recordings.h"
#include "playCore/dataLoading.h"

namespace {

constexpr int kLevel = 11;
// A platform to start from, two to land on and the end point.
constexpr const char* kLevelText = R"([
 [11,3,-1,[[
   ["player1",0,0,-18,0,0,0,null,null],
   ["longPlatform",0,0,0,0,0,0,null,null],
   ["longPlatform",0,0,-190,0,0,0,null,null],
   ["longPlatform",0,180,-120,0,0,0,null,null],
   ["endPoint1",0,200,-60,0,0,0,null,null]
 ]]],
 [0]
])";
// Past the hero's start and a few launches; later frames are never reached.
constexpr long kMaxFrames = 240;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzzHost::kMaxInput) return -1;
  fuzzHost::boot();
  fuzzHost::freshState();
  static const bool stores = [] {
    playerData = PlayerData{};
    playerData.init();
    playerData.savedRecordings.set(kLevel, true);  // in memory: the file is what is read
    recordings::init();
    return true;
  }();
  (void)stores;
  const std::string path = *engine::storage::pathFor(recordings::fileName(kLevel));
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));

  auto recording = recordings::getData(kLevel);
  if (!recording) return 0;
  long last = 0;
  for (const auto& [key, event] : recording->items()) last = std::max(last, std::stol(key));

  dataLoading::loadLevels(kLevelText);
  gameVars.usePlayback = true;
  fuzzHost::buildAndRun(kLevel, int(std::min(last + 2, kMaxFrames)));
  return 0;
}
