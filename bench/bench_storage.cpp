// Saved stores: the cost of a save with the integrity check on, which the
// game pays right after most sets (target: a 2,000-entry store in under
// 10 ms, fsyncs included), and of opening and verifying one at start-up.
// BM_DecodeManySmallObjects: decodeJson of an 8 MiB text of small objects,
// the shape a hostile store, score reply or level-server text takes (target:
// well under a second; the time must grow with the text, not its square).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "benchReport.h"
#include "engine/core/log.h"
#include "engine/storage/json.h"
#include "engine/storage/store.h"

using engine::storage::Store;
using nlohmann::json;

namespace {

const std::string kKey = "b3nchK3y0123456z";
constexpr int kEntries = 2000;

// A folder on the same disk the documents directory would use.
struct TempFolder {
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbit-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

// Entries shaped like the game's: best times, flags, split lists.
json valueFor(int i, int round) {
  switch (i % 3) {
    case 0: return 4213.37 + i + round;
    case 1: return (i + round) % 2 == 0;
    default: return json::array({12.5 + round, 30.25, 61.0 + i, 95.75});
  }
}

void fill(Store& s, int round) {
  for (int i = 0; i < kEntries; ++i) s.set("world" + std::to_string(i / 12 + 1) + "run" + std::to_string(i), valueFor(i, round));
}

// Every entry changed since the last save: 2,000 fresh hashes, then the write.
void BM_SaveStoreAllChanged(benchmark::State& state) {
  engine::log::setEcho(false);
  TempFolder dir;
  Store s = Store::open(dir.path + "/boxes/scores.box", {.integrityKey = kKey});
  int round = 0;
  for (auto _ : state) {
    fill(s, ++round);
    if (!s.save()) state.SkipWithError("save failed");
  }
  state.counters["entries"] = kEntries;
}
BENCHMARK(BM_SaveStoreAllChanged)->Unit(benchmark::kMillisecond);

// What the game does most: one set, then a save of the whole store.
void BM_SaveStoreOneChanged(benchmark::State& state) {
  engine::log::setEcho(false);
  TempFolder dir;
  Store s = Store::open(dir.path + "/boxes/scores.box", {.integrityKey = kKey});
  fill(s, 0);
  int round = 0;
  for (auto _ : state) {
    s.set("world1run1", ++round);
    if (!s.save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveStoreOneChanged)->Unit(benchmark::kMillisecond);

// Start-up: read, parse and verify every entry's hash.
void BM_OpenAndVerifyStore(benchmark::State& state) {
  engine::log::setEcho(false);
  TempFolder dir;
  std::string path = dir.path + "/boxes/scores.box";
  {
    Store s = Store::open(path, {.integrityKey = kKey});
    fill(s, 0);
    s.save();
  }
  for (auto _ : state) {
    Store s = Store::open(path, {.integrityKey = kKey});
    auto failing = s.verify();
    if (s.size() != kEntries || !failing.empty()) state.SkipWithError("store did not verify");
    benchmark::DoNotOptimize(failing);
  }
}
BENCHMARK(BM_OpenAndVerifyStore)->Unit(benchmark::kMillisecond);

// {"entries": [{"k0": 0}, {"k1": 1}, ...]} with every object also inside one
// wide object, so both kinds of parent hold hundreds of thousands of children.
std::string manySmallObjects(size_t bytes) {
  std::string list = "[", members = "{";
  for (size_t i = 0; list.size() + members.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    if (i) list += ',', members += ',';
    list += "{\"k" + n + "\":" + n + "}";
    members += "\"m" + n + "\":{\"v\":[" + n + "]}";
  }
  return "{\"entries\":" + list + "],\"byName\":" + members + "}}";
}

void BM_DecodeManySmallObjects(benchmark::State& state) {
  const std::string text = manySmallObjects(size_t(state.range(0)) << 20);
  for (auto _ : state) {
    auto v = engine::storage::decodeJson(text);
    if (!v) state.SkipWithError("the text did not decode");
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
// 1 MiB beside 8 MiB: eight times the text should take about eight times as long.
BENCHMARK(BM_DecodeManySmallObjects)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchreport::main(argc, argv); }
