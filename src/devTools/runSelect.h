// runSelect: the developer run list (scene "runSelect"), the run editor
// overlay (editRun), its level picker (addLevelToRun) and the stub scene
// "runEditor".
//
// The list shows runs 1 to count - 1 of gameVars.runData as tiles (name, a
// level count on a red square unless the run has the usual five levels, a
// pickup mark, alpha 0.2 for an empty run); rows end past W - 100 and after
// a run named "New6", pages after nine rows stand side by side to the
// right, and ">" / "<" move them a screen width at a time. In the playing
// mode a tile plays its run and the game comes back to "devMenu"; such a
// run stores no results and submits no score (gameplay leaves the player's
// stores alone while gameVars.fromDevMenu is set, see devTools.h). In the
// editing mode a tile opens the run editor: chips to switch levels off,
// ADD (through the picker, saved at once), SAVE, and the rebuild from the
// reloaded run; a failed upload leaves the chips as they are. PREVIEW
// hands the run's whole list to the screenshot tool's list mode
// (screenshots.h), which previewLevels reaches.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace runSelect {

inline constexpr const char* kSceneName = "runSelect";
inline constexpr const char* kStubScene = "runEditor";
inline constexpr int kRowsPerPage = 9;
// Runs whose tiles are dark green (compared ignoring case); none as delivered.
inline std::vector<std::string> highlighted;

// The tile group of the list on screen (tests).
engine::GroupPtr currentTiles();

// How the screenshot tool's list mode is reached (screenshots::define sets
// it; while it is empty PREVIEW logs the list).
inline std::function<void(const std::vector<int>& levels)> previewLevels;

void define();

}  // namespace runSelect

namespace editRun {

struct Chip {
  int level = 0;
  bool isOn = true;
  engine::GroupPtr group;
};

// The overlay on screen, while there is one (tests).
struct Editor {
  int position = 0;
  engine::GroupPtr group, chipsGroup;
  std::vector<std::shared_ptr<Chip>> chips;
  std::vector<int> levels;  // the run as opened (or as reloaded)
  // The ids of the chips that are on, then `extra` when given.
  std::vector<int> selection(std::optional<int> extra = std::nullopt) const;
  void save(std::optional<int> extra = std::nullopt);
  void buildChips();
};
std::shared_ptr<Editor> current();

// Opens the run editor for the run at `position` (1-based) of runData.
void openEditor(int position);

}  // namespace editRun

namespace addLevelToRun {

// Opens the level picker; a released cell calls onPick with its level and
// closes the picker.
void add(std::function<void(int level)> onPick);

}  // namespace addLevelToRun
