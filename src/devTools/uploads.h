// uploads: the four small writers of the developer screens.
//
//   saveLevelTime::edit   the par-time overlay: proposes the measured time
//                         rounded to tenths plus 0.5 s, "+" / "-" by 0.1
//                         with no bounds, SAVE sends it (again at every tap)
//                         and runs onSaved after each successful save.
//   saveLevelRank::edit   the same for the rank, in steps of 1.
//   "newLevel"            asks the server for a new empty level; 300 ms
//                         after the answer it sets gameVars.gettingNewLevel
//                         and enters "getData", whose reload ends in the
//                         level list (the start-up's skipIntro is cleared,
//                         or a --scene start would end it there instead). After a failure it says so and offers
//                         the way back to "levelSelect".
//   saveRunData::saveData uploads one run (under the run's own id), logs the
//                         answer, reloads the run list and calls back.
//
// The overlays' groups are the caller's to place; the SAVE answer reaches
// an overlay only while it exists (the continuation holds it weakly), and
// the caller's onSaved is given only while the overlay is there.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "foundation/levelRecords.h"

namespace saveLevelTime {

struct LevelTimeEditor {
  engine::GroupPtr group;
  int level = 0;
  double value = 0;  // what SAVE sends
  // Removes the group if it is still there.
  void destroy();
};
using LevelTimeEditorPtr = std::shared_ptr<LevelTimeEditor>;

// The proposal for a measured time: round(t x 10) / 10 + 0.5.
double propose(double measuredSeconds);

LevelTimeEditorPtr edit(int level, double measuredSeconds, std::function<void()> onSaved);

}  // namespace saveLevelTime

namespace saveLevelRank {

struct LevelRankEditor {
  engine::GroupPtr group;
  int level = 0;
  int value = 0;
  void destroy();
};
using LevelRankEditorPtr = std::shared_ptr<LevelRankEditor>;

LevelRankEditorPtr edit(int level, std::function<void()> onSaved);

}  // namespace saveLevelRank

namespace saveRunData {

// `position` is the run's 1-based place in gameVars.runData; the upload
// names the run by its own id. onDone runs once the run list is reloaded.
// A failed upload or reload logs "Network error!", replaces nothing and
// does not call back.
void saveData(int position, const RunContent& run, std::function<void()> onDone);

// Reads the run list again: the built-in text while the game plays those,
// else the server's answer, used only when the run reader accepts it.
void reloadRuns(std::function<void()> onDone);

}  // namespace saveRunData

namespace newLevel {

inline constexpr const char* kSceneName = "newLevel";
inline constexpr double kReloadDelayMs = 300;
void define();

}  // namespace newLevel
