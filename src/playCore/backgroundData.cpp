/*
 * Keeps the parsed background drawings in one list, where an empty entry marks a file that did not
 * load.
 */
#include "playCore/backgroundData.h"

#include <string>

#include <nlohmann/json.hpp>

#include "foundation/globals.h"
#include "foundation/helperFunctions.h"

namespace backgroundData {
namespace {
std::vector<std::optional<nlohmann::json>> g_data;
}

void init() {
  g_data.clear();
  int n = std::max(0, globals::backgroundCount);
  g_data.resize(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i)
    g_data[static_cast<size_t>(i - 1)] = helperFunctions::loadTable("backgrounds/background" + std::to_string(i) + ".json");
}

// The pointer leads into the list itself, so a later init(), set() or reset() can leave it
// dangling.
const nlohmann::json* get(int n) {
  if (n < 1 || n > static_cast<int>(g_data.size())) return nullptr;
  const auto& e = g_data[static_cast<size_t>(n - 1)];
  return e ? &*e : nullptr;
}

int count() { return static_cast<int>(g_data.size()); }

// Setting entry 8 of a list of 6 also creates entry 7, empty; numbers below 1 are ignored.
void set(int n, std::optional<nlohmann::json> drawing) {
  if (n < 1) return;
  if (static_cast<int>(g_data.size()) < n) g_data.resize(static_cast<size_t>(n));
  g_data[static_cast<size_t>(n - 1)] = std::move(drawing);
}

void reset() { g_data.clear(); }

}  // namespace backgroundData
