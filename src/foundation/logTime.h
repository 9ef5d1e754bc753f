// logTime: the total time the game has been running, across launches.
//
// The total lives in the settings store under "totalTimePlayed"
// (milliseconds). Where a per-user cloud store exists
// (engine::storage::cloudStore().isAvailable()), the cloud key of the same
// name holds a copy shared with the player's other devices: the larger of
// the two totals wins, and the cloud copy follows the local total whenever
// the local one is ahead.
//
// Who calls it: start-up calls init() after playerData.init(); the game-over
// and end-of-run overlays call saveTime(); the statistics screen getTime().
// Time in menus counts as play time.
#pragma once
#include <string>

namespace logTime {

// The engine clock (ms since the program started) at the last save; 0 after
// init, so the first save counts everything since start-up.
inline double timePlayed = 0;

// Writes "totalTimePlayed" = 0 (and saves) when the settings have none.
void init();
// Adds the time since the last save to the total, merges it with the cloud
// copy, saves the settings store and answers the new total in ms.
double saveTime();
// saveTime(), then the total as "hh:mm:ss" (three hour digits from 100 h).
std::string getTime();

}  // namespace logTime
