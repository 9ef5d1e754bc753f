// Fuzz target: the trade-show score board's reply, through the real request
// path (expoScores::create over the network fake): the status and body of
// the one list reply, parsed and, when it is accepted, drawn as the columns
// of the three boards.
//
// Input: a first line holding the reply's status (digits; anything else
// means 200), then the reply's body.
#include <memory>

#include "engine/core/node.h"
#include "engine/net/fake.h"
#include "engine/net/http.h"
#include "fuzzHost.h"
#include "results/expoLeaderboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzzHost::kMaxInput) return -1;
  engine::App& app = fuzzHost::boot();
  fuzzHost::freshState();
  const auto input = fuzzHost::reply(data, size);
  const int status = input.status();
  const std::string_view body = input.body;

  auto fake = std::make_shared<engine::net::FakeBackend>();
  engine::net::setBackend(fake);
  const std::string saved = expoScores::serverAddress;
  expoScores::serverAddress = "http://scores.fuzz";
  fake->respond(expoScores::serverAddress + expoScores::kListPath, {.status = status, .body = std::string(body)});

  auto table = expoScores::create();
  engine::stage()->insert(table);
  for (int i = 0; i < 4; ++i) app.step();

  table->removeSelf();
  table.reset();
  app.step();
  engine::net::reset();
  expoScores::serverAddress = saved;
  return 0;
}
