// The seam between the units that read and write stored settings (sounds,
// colour schemes) and the saved data that holds them. The saved stores are
// built elsewhere; until start-up wires them here, the seam keeps the values
// in memory, which is also what the tests use.
//
// Start-up replaces the function objects once, before `sounds::init` and
// `colorSchemes::init`:
//
//   settingsLink::reader = [](std::string_view key) { return playerData.settings.get(key); };
//   settingsLink::writer = [](std::string_view key, const nlohmann::json& v) { playerData.settings.set(key, v); };
//   settingsLink::saver  = [] { playerData.settings.save(); };
//   settingsLink::scoreReader = [](std::string_view runKey) { return playerData.getScore(runKey); };
//
// Keys used through here: "bgMusic", "sfx", "currentTrack", "unlockedTracks"
// (read and written by sounds), "scheme" and "schemeUI" (written by
// colorSchemes, "scheme" read at start-up), and best times by run key
// ("world" stage "run" run) through scoreReader.
//
// Until start-up wires them, the hooks point at an in-memory store. Any hook
// may also be emptied: reads then answer nothing, writes and saves do
// nothing. Values come back as JSON because the stores keep whatever was put
// in them; the typed helpers below turn a wrong kind into the fallback.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace settingsLink {

using Reader = std::function<std::optional<nlohmann::json>(std::string_view key)>;
using Writer = std::function<void(std::string_view key, const nlohmann::json& value)>;
using Saver = std::function<void()>;
// A run's best time (centiseconds), 0 when it has none.
using ScoreReader = std::function<double(std::string_view runKey)>;
// The per-user cloud store where the platform has one (iCloud of Platform).
using CloudReader = std::function<std::optional<nlohmann::json>(std::string_view key)>;
using CloudWriter = std::function<void(std::string_view key, const nlohmann::json& value)>;

// The in-memory store behind the default hooks.
std::optional<nlohmann::json> memoryRead(std::string_view key);
void memoryWrite(std::string_view key, const nlohmann::json& value);
void memorySave();

// The hooks; they start on the in-memory store.
extern Reader reader;
extern Writer writer;
extern Saver saver;
extern ScoreReader scoreReader;
extern CloudReader cloudReader;
extern CloudWriter cloudWriter;

// Points every hook at a fresh in-memory store (no scores, no cloud).
void useMemoryStore();
// The in-memory store's contents, and how often it was saved.
nlohmann::json& memoryStore();
int memorySaves();

// Typed reads through `reader`; a missing entry or one of the wrong kind
// (a text where a number belongs) answers the fallback.
std::optional<nlohmann::json> get(std::string_view key);
int getInt(std::string_view key, int fallback);
std::string getString(std::string_view key, const std::string& fallback);
void set(std::string_view key, const nlohmann::json& value);
void save();
double getScore(std::string_view runKey);

}  // namespace settingsLink
