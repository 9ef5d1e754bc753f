// Fuzz target: the three content texts (world, level and run), as the
// loading scenes take them from the level server or the built-in data.
//
// Input: the world text, a line "====", the level text, a line "====", the
// run text. Each goes through dataLoading::acceptable (the test a server
// answer must pass) and its loader; then the first level with objects is
// built headless and run for a few frames.
#include "fuzzHost.h"

#include "playCore/dataLoading.h"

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
  return 0;
}
