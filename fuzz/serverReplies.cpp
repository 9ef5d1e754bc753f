// Fuzz target: the level server's replies, through the real fetch path
// (dataLoading::fetch over the network fake): the status and body of one
// reply to one of the three lists, checked, retried and loaded or refused
// as the loading scenes do, the other two texts built in.
//
// Input: a first line naming the list ("world", "level" or "run"; anything
// else means "level"), then the reply's body.
#include <memory>

#include "engine/net/fake.h"
#include "engine/net/http.h"
#include "foundation/globals.h"
#include "fuzzHost.h"
#include "playCore/dataLoading.h"
#include "playCore/hardcodedData.h"

namespace {

using dataLoading::Text;

void load(Text which, std::string_view text) {
  switch (which) {
    case Text::world: dataLoading::loadWorld(text); break;
    case Text::level: dataLoading::loadLevels(text); break;
    case Text::run: dataLoading::loadRuns(text); break;
  }
}

std::string_view builtIn(Text which) {
  switch (which) {
    case Text::world: return hardcodedData::getWorldData();
    case Text::level: return hardcodedData::getData();
    case Text::run: return hardcodedData::getRunData();
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzzHost::kMaxInput) return -1;
  engine::App& app = fuzzHost::boot();
  fuzzHost::freshState();
  const auto [name, body] = fuzzHost::reply(data, size);
  const Text which = name == "world" ? Text::world : name == "run" ? Text::run : Text::level;

  auto fake = std::make_shared<engine::net::FakeBackend>();
  engine::net::setBackend(fake);
  for (const char* path : {levelServer::kWorldPath, levelServer::kLevelPath, levelServer::kRunPath})
    fake->respond(levelServer::address() + path, {.status = 200, .body = std::string(body)});
  globals::hardCodedData = false;
  dataLoading::resetSource();
  levelServer::attempts = 2;
  levelServer::retryDelayMs = 20;

  // The two other texts as a shipped build has them, so the one under test
  // is read beside real data.
  for (Text t : {Text::world, Text::level, Text::run})
    if (t != which) load(t, builtIn(t));

  auto owner = std::make_shared<int>(0);
  bool done = false;
  dataLoading::fetch(which, owner, nullptr, [&](std::string_view text) {
    load(which, text);
    done = true;
  });
  for (int i = 0; i < 30 && !done; ++i) app.step();

  owner.reset();
  app.step();
  engine::net::reset();
  globals::hardCodedData = true;
  dataLoading::resetSource();
  return 0;
}
