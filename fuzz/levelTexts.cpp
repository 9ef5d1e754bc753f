// Fuzz target: the three content texts (world, level and run), as the
// loading scenes take them from the level server or the built-in data.
//
// Input: the world text, a line "====", the level text, a line "====", the
// run text. Each goes through dataLoading::acceptable (the test a server
// answer must pass) and its loader; then the first level with objects is
// built headless and run for a few frames. The level wire text the
// developer tools send is checked to round trip: the first level read,
// written, read back and written again gives the same text.
#include <cstdlib>
#include <string>

#include "devTools/levelWrites.h"
#include "foundation/gameVars.h"
#include "fuzzHost.h"
#include "playCore/dataLoading.h"

namespace {

void wireTextRoundTrip() {
  auto first = gameVars.levelData.begin();
  while (first != gameVars.levelData.end() && first->second.data.empty()) ++first;
  if (first == gameVars.levelData.end()) return;
  const int id = first->first;
  const std::string once = wireText::level(first->second.data);
  // Loading replaces the table: nothing of it is held past this line.
  dataLoading::loadLevels("[[" + std::to_string(id) + ",1,-1,[" + once + "]],[0,0,0]]");
  auto again = gameVars.levelData.find(id);
  // What the writer wrote, the reader must take, and give back as it was.
  if (again == gameVars.levelData.end() || wireText::level(again->second.data) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzzHost::kMaxInput) return -1;
  fuzzHost::boot();
  fuzzHost::freshState();
  const auto parts = fuzzHost::split(std::string_view(reinterpret_cast<const char*>(data), size), 3);
  dataLoading::acceptable(dataLoading::Text::world, parts[0]);
  dataLoading::acceptable(dataLoading::Text::level, parts[1]);
  dataLoading::acceptable(dataLoading::Text::run, parts[2]);
  dataLoading::loadWorld(parts[0]);
  dataLoading::loadLevels(parts[1]);
  dataLoading::loadRuns(parts[2]);
  if (int id = fuzzHost::firstNonEmptyLevel()) fuzzHost::buildAndRun(id, 3);
  wireTextRoundTrip();
  return 0;
}
