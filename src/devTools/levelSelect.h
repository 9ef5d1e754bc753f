// levelSelect: the developer level list, the scene "levelSelect", and the
// grid of level cells it shares with the run editor's level picker
// (addLevelToRun, runSelect.h).
//
// Cells 1 to N (N: the entries of levelData) stand in ceil(N / 50) + 1 pages
// (the last is always empty), from (30, 80) in steps of 40, a new row once x
// passes W - 140. Badges: grey without objects, white with, light green
// with objects and a rank; a green bar for a par time, a yellow dot for a
// place in some run. NEXT and PREV wrap round; the list keeps its page
// under "visibleGroup" of the settings store. A released cell opens its
// level 100 ms later: in "levelEditor" in editor mode, else in "gameplay".
// "+" (editor mode only) asks for a new level ("newLevel").
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/node.h"

namespace levelSelect {

inline constexpr const char* kSceneName = "levelSelect";
inline constexpr const char* kEditorScene = "levelEditor";
inline constexpr int kCellsPerPage = 50;
inline constexpr double kOpenDelayMs = 100;

// gameVars.levelIndex for ids 1..N: used when the level has objects.
void rebuildLevelIndex();

struct GridOptions {
  bool rankTint = true;  // light green for ranked levels (the list; not the picker)
  bool timeBar = true;   // the par-time badge (the list; not the picker)
  bool storePage = true;  // the page lives in the settings store
  std::function<void(int level)> onRelease;
};

// The cell pages and their paging, built into `parent`.
class LevelGrid {
 public:
  int pageCount() const { return static_cast<int>(pages_.size()); }
  int page() const { return page_; }
  const engine::GroupPtr& pageGroup(int page1) const { return pages_[size_t(page1 - 1)]; }
  int cellsOn(int page1) const;
  // Moves by d pages, wrapping round; stores the page when asked to.
  void changePage(int d);

 private:
  friend std::shared_ptr<LevelGrid> buildGrid(const engine::GroupPtr&, GridOptions);
  std::vector<engine::GroupPtr> pages_;
  int page_ = 0;
  bool storePage_ = true;
};
using LevelGridPtr = std::shared_ptr<LevelGrid>;

// Also adds NEXT and PREV.
LevelGridPtr buildGrid(const engine::GroupPtr& parent, GridOptions options);

// The grid of the scene on screen (tests and the screenshots of the road).
LevelGridPtr currentGrid();

void define();

}  // namespace levelSelect
