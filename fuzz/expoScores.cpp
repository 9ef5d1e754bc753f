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
  // Whatever the reply held, every row drawn is one line of UTF-8.
  for (const auto& column : table->columns)
    for (size_t i = 1; column && i < column->children().size(); ++i) {
      auto row = std::dynamic_pointer_cast<engine::Group>(column->children()[i]);
      auto text = row ? std::dynamic_pointer_cast<engine::display::Text>(row->children().back()) : nullptr;
      if (!text) continue;
      const std::string& line = text->text();
      for (unsigned char c : line)
        if (c < 0x20 || c == 0x7F) __builtin_trap();
      if (engine::platform::utf8Repaired(line) != line) __builtin_trap();
    }

  table->removeSelf();
  table.reset();
  app.step();
  engine::net::reset();
  expoScores::serverAddress = saved;
  return 0;
}
