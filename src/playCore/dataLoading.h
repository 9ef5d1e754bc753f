// Loading the content at start-up: the world text into gameVars.worldRunData
// (hardcore runs appended), the level text into gameVars.levelData with the
// level index and the catalogue, the run text into gameVars.runData and
// levelsInRuns. The two loading scenes (playCore/loadingScenes.h) run these
// in that order; the developer reload runs the level and run steps again.
//
// Where the texts come from: the built-in ones (hardcodedData) while
// globals::hardCodedData is on, as in every shipped build; otherwise the
// level server at levelServer::address(). A server answer is used only when
// it is a well-formed text of its kind with no row left out; a refused
// answer or a network error logs "Network error!", shows a message in the
// loading scene and retries. After the last attempt the loader falls back
// to the built-in texts for the rest of loading, and reloads from them
// whatever the server had already given, so the three texts always belong
// together.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/node.h"

namespace levelServer {

// "http://host:port" without a trailing slash. Loopback by default; the
// environment variable TUMBIT_LEVEL_SERVER overrides it at start.
std::string& address();

inline constexpr const char* kWorldPath = "/tumbitRunCreator/getRunData.php";
inline constexpr const char* kLevelPath = "/quorLevels/level.php";
inline constexpr const char* kRunPath = "/quorLevels/runs.php";

// Tries per text before the built-in texts are used, and the pause between.
inline int attempts = 3;
inline double retryDelayMs = 2000;
// All attempts at one text together, in real time in every mode (a headless
// run's virtual clock says nothing of a server): past it the built-in texts
// are used.
inline double totalLimitMs = 15000;

}  // namespace levelServer

namespace dataLoading {

enum class Text { world, level, run };

// True when the text is a well-formed text of its kind with at least one
// row and none left out: the test a server answer must pass.
bool acceptable(Text which, std::string_view text);

// Parse one text into gameVars (bad rows skipped and logged). loadLevels
// also runs the developer aids, then levelData::init and objectData::init.
void loadWorld(std::string_view text);
void loadLevels(std::string_view text);
void loadRuns(std::string_view text);

// Whether texts are fetched from the server (hardCodedData off and no
// fall-back yet). resetSource() forgets an earlier fall-back (tests).
bool usingServer();
void resetSource();

// Gets one text (built-in or from the server, with retries) and calls
// onText with it. Messages about a failing server go into `view` when
// given; timers and requests are tied to `owner` and stop with it.
void fetch(Text which, const std::shared_ptr<void>& owner, const engine::GroupPtr& view,
           std::function<void(std::string_view text)> onText);

// The scene that follows loading: globals::gameSettings.skipIntro when set,
// else "levelSelect" while gameVars.gettingNewLevel is set, else "splash".
std::string nextScene();

}  // namespace dataLoading

namespace getRunData {

// Loads the run text into gameVars.runData and levelsInRuns, then calls
// onDone when given. Also called by the developer run editor after a save.
void getData(std::function<void()> onDone = {});

}  // namespace getRunData
