/*
 * Builds the developer's level list and turns a released cell into a scene change. When the scene
 * is created, the index of used levels is rebuilt first, because the cells read it for their
 * colour, and then the grid is laid out page by page. The pages stay in memory and paging only
 * switches their visibility. The choice of level travels through gameVars: the cell's number is
 * stored there at once and the next scene is entered after a short delay. The grid is owned by its
 * NEXT and PREV handlers, while the global reference to it is weak.
 */
#include "devTools/levelSelect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "devTools/devUi.h"
#include "engine/app/scenes.h"
#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/colors.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/playerData.h"
#include "playServices/gameLogic.h"
#include "playCore/levelData.h"
#include "playCore/runFlow.h"

namespace levelSelect {

namespace display = engine::display;
namespace scenes = engine::scenes;

namespace {

constexpr float kFirstX = 30, kFirstY = 80, kStep = 40;
constexpr float kRowEndMargin = 140;
constexpr float kCell = 30, kCellRadius = 5, kNumberSize = 18;
constexpr float kBadgeOffset = 12, kBadgeRadius = 4;
constexpr float kPressDepth = 2;
constexpr const char* kPageKey = "visibleGroup";

// Weak, so it does not prolong the grid's life; currentGrid() gives null once the grid is gone.
std::weak_ptr<LevelGrid> g_current;

// A rank or time counts as given only when it is neither empty nor the marker passed as unset,
// "-1" for ranks and "99" for times.
bool hasText(const std::string& s, const char* unset) { return !s.empty() && s != unset; }

// Builds one cell in two layers: the square and number go into the face, the badges directly into
// the cell. A press moves only the face, so the badges stay where they are. Levels missing from
// levelIndex are drawn as unused, so the index must be filled before this runs.
void addCell(const engine::GroupPtr& page, int n, float x, float y, const GridOptions& options) {
  auto cell = display::newGroup(page);
  cell->name = "cell" + std::to_string(n);
  cell->setPosition(x, y);
  auto face = display::newGroup(cell);
  auto square = display::newRoundedRect(face, 0, 0, kCell, kCell, kCellRadius);
  const auto rec = gameVars.levelData.find(n);
  const bool used = gameVars.levelIndex.count(n) && gameVars.levelIndex.at(n).used;
  const bool ranked = rec != gameVars.levelData.end() && hasText(rec->second.rank, "-1");
  if (!used)
    square->setFillColor(colors::toColor(colors::darkGrey()));
  else if (ranked && options.rankTint)
    square->setFillColor(0.5f, 1, 0.5f);
  else
    square->setFillColor(1, 1, 1);
  square->name = "square";
  auto number = devUi::label(face, std::to_string(n), 0, 0, kNumberSize);
  number->setFillColor(0, 0, 0);
  if (options.timeBar && rec != gameVars.levelData.end() && hasText(rec->second.time, "99")) {
    auto bar = display::newCircle(cell, 0, kBadgeOffset, kBadgeRadius);
    bar->setXScale(2);
    bar->setFillColor(colors::toColor(colors::green()));
    bar->name = "timeBadge";
  }
  if (gameVars.levelsInRuns.count(n)) {
    auto dot = display::newCircle(cell, 0, -kBadgeOffset, kBadgeRadius);
    dot->setFillColor(colors::toColor(colors::yellow()));
    dot->name = "runBadge";
  }
  // Held weakly because the square lies inside the face, and a strong reference in its handler
  // would make the group hold itself.
  std::weak_ptr<engine::Group> weakFace = face;
  auto onRelease = options.onRelease;
  devUi::pressable(
      square, [weakFace] { if (auto f = weakFace.lock()) f->setY(kPressDepth); },
      [weakFace, n, onRelease] {
        // The face goes back up before the callback, which may start leaving the screen.
        if (auto f = weakFace.lock()) f->setY(0);
        if (onRelease) onRelease(n);
      });
}

void openLevel(int n) {
  gameVars.levelNumber = n;
  gameVars.testingLevel = n;
  // The mode is read at the release and carried into the timer, so a change of gamemode during the
  // delay does not alter the target scene.
  const bool editor = gameVars.gamemode == "editor";
  engine::timers::performWithDelay(kOpenDelayMs, [editor] {
    // Skipped when the list was left meanwhile.
    if (scenes::currentName() != kSceneName) return;
    runFlow::enterScene(editor ? kEditorScene : "gameplay");
  });
}

void create(scenes::SceneEvent& e) {
  scenes::removeHidden();
  gameVars.levelEditorGhosts.clear();
  rebuildLevelIndex();
  devUi::background(e.view, 0, 0, 0);
  devUi::control(e.view, "<", devUi::kSquare / 2, devUi::kSquare / 2, devUi::kSquare, devUi::kSquare, 30,
                 [] { runFlow::enterScene("devMenu"); });
  if (gameVars.gamemode == "editor")
    devUi::control(e.view, "+", float(globals::W) - devUi::kSquare / 2, devUi::kSquare / 2, devUi::kSquare,
                   devUi::kSquare, 30, [] { runFlow::enterScene("newLevel"); });
  devUi::label(e.view, "LEVEL SELECT", float(globals::C.x), 25, 30);
  g_current = buildGrid(e.view, {.onRelease = openLevel});
}

void show(scenes::SceneEvent& e) {
  if (e.phase == scenes::Phase::will && globals::game.storeVersion) e.view->setVisible(false);
}

}  // namespace

void rebuildLevelIndex() {
  gameVars.levelIndex.clear();
  const int n = static_cast<int>(levelData::data.size());
  for (int i = 1; i <= n; ++i) {
    const ObjectList* objects = levelData::objectsOf(i);
    gameVars.levelIndex[i].used = objects && !objects->empty();
  }
}

// Counts the page's children, which works because addCell puts exactly one group per level on it.
// A page number out of range gives 0 instead of reaching pageGroup, which does not check its
// index.
int LevelGrid::cellsOn(int page1) const {
  if (page1 < 1 || page1 > pageCount()) return 0;
  return pageGroup(page1)->numChildren();
}

// Overshoot is not carried over: any step past the last page lands on page 1, any step before the
// first on the last. With 4 pages, page 3 plus 5 gives 1.
void LevelGrid::changePage(int d) {
  page_ += d;
  if (page_ > pageCount()) page_ = 1;
  if (page_ < 1) page_ = pageCount();
  for (int i = 1; i <= pageCount(); ++i) pageGroup(i)->setVisible(i == page_);
  if (storePage_) {
    playerData.settings.set(kPageKey, page_);
    playerData.settings.save();
  }
}

LevelGridPtr buildGrid(const engine::GroupPtr& parent, GridOptions options) {
  auto grid = std::make_shared<LevelGrid>();
  grid->storePage_ = options.storePage;
  const int n = static_cast<int>(levelData::data.size());
  // The division rounds up and one page is added, so 120 levels give 3 + 1 = 4 pages. Even with no
  // levels there is one page, which changePage needs to have a valid page to show.
  const int pages = (n + kCellsPerPage - 1) / kCellsPerPage + 1;
  auto holder = display::newGroup(parent);
  holder->name = "levelGrid";
  for (int p = 0; p < pages; ++p) {
    auto page = display::newGroup(holder);
    page->name = "page" + std::to_string(p + 1);
    page->setVisible(p == 0);
    grid->pages_.push_back(page);
  }
  float x = kFirstX, y = kFirstY;
  for (int i = 1; i <= n; ++i) {
    const int page = (i - 1) / kCellsPerPage;
    if ((i - 1) % kCellsPerPage == 0) {
      x = kFirstX;
      y = kFirstY;
    }
    addCell(grid->pages_[size_t(page)], i, x, y, options);
    x += kStep;
    // The test is made on the next cell's x. With a width of 480 the limit is 340, so cells stand
    // at 30 to 310, eight in a row, and 350 starts a new one.
    if (x > float(globals::W) - kRowEndMargin) {
      x = kFirstX;
      y += kStep;
    }
  }
  // The start page: the stored one, or page 1 when it is out of range.
  double stored = options.storePage ? playerData.settings.number(kPageKey, 1) : 1;
  // A stored value that is not finite must be replaced before the cast to int below, which would
  // be undefined for it.
  if (!std::isfinite(stored) || stored < 1) stored = 1;
  // Set one page short, since changePage(1) then does the final step, the wrap and the visibility.
  // With 4 pages a stored 3 becomes 2 and then 3, while a stored 9 is capped to 5, becomes 4 and
  // wraps to 1.
  grid->page_ = static_cast<int>(std::min<double>(stored, pages + 1)) - 1;
  grid->changePage(1);

  std::weak_ptr<LevelGrid> weak = grid;
  auto step = [weak](int d) {
    if (auto g = weak.lock()) g->changePage(d);
  };
  auto next = devUi::control(parent, "NEXT", float(globals::W) - 50, float(globals::H) - 20, 100, 40, 30,
                             [step] { step(1); });
  auto prev = devUi::control(parent, "PREV", 50, float(globals::H) - 20, 100, 40, 30, [step] { step(-1); });
  // The buttons keep the grid alive as long as they are on screen.
  next->onRelease = [grid, step] { step(1); };
  prev->onRelease = [grid, step] { step(-1); };
  return grid;
}

LevelGridPtr currentGrid() { return g_current.lock(); }

void define() {
  scenes::define(kSceneName, scenes::Handlers{.create = create, .show = show});
}

}  // namespace levelSelect
