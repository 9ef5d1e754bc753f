/*
 * Routes reads, writes and saves of settings through replaceable function objects, with a JSON
 * object and a save counter as the default backing. The typed reads build on get, so replacing
 * reader changes them all at once. Best times go through a hook of their own, which starts empty.
 */
#include "foundation/settingsLink.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace settingsLink {
namespace {
nlohmann::json g_store = nlohmann::json::object();
int g_saves = 0;
}  // namespace

Reader reader = memoryRead;
Writer writer = memoryWrite;
Saver saver = memorySave;
ScoreReader scoreReader;
CloudReader cloudReader;
CloudWriter cloudWriter;

std::optional<nlohmann::json> memoryRead(std::string_view key) {
  auto it = g_store.find(std::string(key));
  if (it == g_store.end()) return std::nullopt;
  return *it;
}
void memoryWrite(std::string_view key, const nlohmann::json& value) { g_store[std::string(key)] = value; }
void memorySave() { ++g_saves; }

void useMemoryStore() {
  // Assigning into the same object keeps a reference from memoryStore valid, though the old
  // contents are gone.
  g_store = nlohmann::json::object();
  g_saves = 0;
  reader = memoryRead;
  writer = memoryWrite;
  saver = memorySave;
  scoreReader = nullptr;
  cloudReader = nullptr;
  cloudWriter = nullptr;
}

nlohmann::json& memoryStore() { return g_store; }
int memorySaves() { return g_saves; }

std::optional<nlohmann::json> get(std::string_view key) {
  // Calls a copy, so the running function stays alive even if the hook is replaced during the
  // call.
  auto fn = reader;
  if (!fn) return std::nullopt;
  return fn(key);
}

int getInt(std::string_view key, int fallback) {
  auto v = get(key);
  if (!v || !v->is_number()) {
    // Toggles may be stored as booleans by older saves.
    if (v && v->is_boolean()) return v->get<bool>() ? 1 : 0;
    return fallback;
  }
  double d = v->get<double>();
  if (!std::isfinite(d)) return fallback;
  // Rounds to nearest with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int>(std::lround(d));
}

std::string getString(std::string_view key, const std::string& fallback) {
  auto v = get(key);
  if (!v || !v->is_string()) return fallback;
  return v->get<std::string>();
}

void set(std::string_view key, const nlohmann::json& value) {
  auto fn = writer;
  if (fn) fn(key, value);
}

void save() {
  auto fn = saver;
  if (fn) fn();
}

double getScore(std::string_view runKey) {
  auto fn = scoreReader;
  if (!fn) return 0;
  double v = fn(runKey);
  return std::isfinite(v) ? v : 0;
}

}  // namespace settingsLink
