// recordings: the levels that have a recording to show, and their files.
//
// At the end of every finished run each level's recording (recorder.h) is
// written to "recording_<id>.json" in the documents directory and the level
// joins the pool. The title's background levels pick a level from the pool
// and play it back; the stage screen's replay of a run reads the files too.
//
//   recordings       the pool (init at start-up, addLevelToPool,
//                    getLevelNumbers) and getData, which reads a level's file
//   saveRecordings   save: writes the run's recordings (gameVars.recordings
//                    entry i belongs to gameVars.levelOrder entry i), sets
//                    their keys in playerData.savedRecordings and saves that
//                    store once
//   recordingData    a table of ten empty recordings that nothing reads
//
// The pool starts as the built-in table {427: the built-in recording}, so a
// fresh game has one level to show: assets/data/recording427.json, a real
// play of level 427 by the test player program (tools/recording makes it;
// make it again whenever level 427 changes), compiled into the program.
// init scans the store for ids 1 to 1000; once a level has been saved, every
// built-in entry whose id the store does not hold leaves the pool.
//
// Files. The documents folder is the player's to change, so a file is
// checked before anything is taken from it (isValidRecording): an object
// whose member names are decimal frame numbers from 1, each value an event
// of a known kind with that kind's length and finite numbers, a launch
// request with a finite angle and speed and boolean flags, object indices
// whole and from 1. Anything else (or a file over kMaxFileBytes, or not a
// regular file) reads as no recording, with one log line naming the file.
//
// Saving never writes a level that has no recording (an older good file of
// that level stays), and a key and a pool entry are set only for a file that
// was written.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace recordings {

inline constexpr int kScanLast = 1000;
inline constexpr long kMaxFileBytes = 8L << 20;
inline constexpr int kBuiltInLevel = 427;

// "recording_" + id + ".json".
std::string fileName(int levelId);

// Fills the pool from playerData.savedRecordings (the stores must be open).
void init();
void addLevelToPool(int levelId);
// The pool's ids, ascending.
std::vector<int> getLevelNumbers();
// The level's recording: the built-in text while nothing has been saved,
// else the checked file; nothing when there is none or it does not check.
std::optional<nlohmann::json> getData(int levelId);

// True when `recording` is a recording playback may read every element of;
// otherwise false with the reason.
bool isValidRecording(const nlohmann::json& recording, std::string* why = nullptr);

}  // namespace recordings

namespace saveRecordings {

// Writes every level of gameVars.levelOrder that has a recording.
void save();

}  // namespace saveRecordings

namespace recordingData {

// Ten empty recordings after init.
extern std::vector<nlohmann::json> recordings;
void init();

}  // namespace recordingData
