// Developer aids on the parsed data, both off in the shipped game: the
// export of what the loaders parsed (globals::gameSettings.saveParsedData)
// and the kind search (dataExport::findObject). The loaders call them
// (playCore/dataLoading.h); they work on copies and never change the
// loaded records.
//
// Files go to the documents directory as JSON. A file that cannot be
// written is logged ("File error: " and the reason) and reported as a
// failure; the other files are still written and loading goes on.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dataExport {

// A kind name to search the runs for after the level text is loaded.
inline std::optional<std::string> findObject;

// Writes value as JSON text under name in the documents directory and logs
// "File saved"; a failure logs "File error: " and the reason instead.
bool saveFile(const nlohmann::json& value, const std::string& name);

// "worldRunData.json": gameVars.worldRunData, hardcore runs included, as an
// array over stages of arrays over runs (null where a number is missing).
bool saveWorldRunData();

// "replaceIndex.json", "flippedData.json", "flippedObjectData.json",
// "objectsReplaceIndex.json" and "levelData.json", in this order. True
// when every file was written.
bool saveLevelTables();

// The compact level table: an array over level ids 1..N; a level that no
// run of worldRunData lists and that is not a tutorial level (468 to 472)
// is an empty object. Object kinds without a code are written by name and
// logged.
nlohmann::json compactLevels();

// Logs "World:<s> Run:<r> Level:<p> contains <kind>" for every object of
// that kind in stages 1-5, runs 1-11, places 1-5 of worldRunData.
void searchKind(const std::string& kind);

}  // namespace dataExport
