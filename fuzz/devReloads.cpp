// Fuzz target: the developer tools' reload of the run list from the level
// server (saveRunData::reloadRuns over the network fake), as the run editor
// does after an upload; then every run reloaded is written back as the run
// wire text the editor sends, which must be a JSON object.
//
// Input: a first line holding the reply's status (digits; anything else
// means 200), then the reply's body.
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "devTools/levelWrites.h"
#include "devTools/uploads.h"
#include "engine/net/fake.h"
#include "engine/net/http.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "fuzzHost.h"
#include "playCore/dataLoading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzzHost::kMaxInput) return -1;
  engine::App& app = fuzzHost::boot();
  fuzzHost::freshState();
  const auto input = fuzzHost::reply(data, size);
  const int status = input.status();
  const std::string_view body = input.body;

  auto fake = std::make_shared<engine::net::FakeBackend>();
  engine::net::setBackend(fake);
  fake->respond(levelServer::address() + levelServer::kRunPath, {.status = status, .body = std::string(body)});
  globals::hardCodedData = false;
  dataLoading::resetSource();

  bool reloaded = false;
  saveRunData::reloadRuns([&] { reloaded = true; });
  for (int i = 0; i < 4 && !reloaded; ++i) app.step();
  if (reloaded)
    for (const auto& run : gameVars.runData)
      if (run.data && !nlohmann::json::parse(wireText::run(*run.data), nullptr, false).is_object()) std::abort();

  engine::net::reset();
  globals::hardCodedData = true;
  dataLoading::resetSource();
  return 0;
}
