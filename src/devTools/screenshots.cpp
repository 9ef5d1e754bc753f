/*
 * Puts levels on screen one at a time without normal play, either saving a picture of each or
 * waiting for a tap between them. create() builds the tool and loads the first level; after that
 * the batch step, the tap handler and the two gameLogic hooks all go through loadNewLevel. In
 * batch mode each load schedules a save and each save schedules the next step, so the chain drives
 * itself. The file-level pointers are weak: the tool lives through its parent group and whoever
 * holds it. Delayed callbacks check destroyed_ before they act, and destroy() hands the shared
 * game state back.
 */
#include "devTools/screenshots.h"

#include "devTools/runSelect.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/display/display_object.h"
#include "engine/display/snapshot.h"
#include "engine/input/touch.h"
#include "engine/storage/files.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "playServices/gameLogic.h"
#include "playCore/levelData.h"

namespace screenshots {
namespace {

namespace display = engine::display;
namespace scenes = engine::scenes;

std::weak_ptr<ScreenshotTool> g_current;
// The tool that installed the two hooks; only it takes them out.
std::weak_ptr<ScreenshotTool> g_hookOwner;
// The batch tool of the scene (its view owns it), destroyed when the scene
// hides.
std::weak_ptr<ScreenshotTool> g_sceneTool;

}  // namespace

std::string imageName(int id) { return std::to_string(id) + ".jpg"; }

// A destroyed tool can still be held by someone, so being alive in memory is not enough to count
// as current.
ScreenshotPtr current() {
  auto t = g_current.lock();
  return t && !t->isDestroyed() ? t : nullptr;
}

// Building is a separate step after make_shared, since build() calls shared_from_this, which needs
// an owning pointer to exist already.
ScreenshotPtr create(bool listMode, std::vector<int> levelList) {
  auto t = std::make_shared<ScreenshotTool>();
  t->name = "levelScreenShots";
  t->listMode_ = listMode;
  t->list_ = std::move(levelList);
  if (listMode && t->list_.empty()) {
    // A run without levels: nothing to show, and nothing is built.
    engine::log::print("screenshots: the list is empty; nothing to preview");
    // Marked closed by hand instead of through destroy(), which would close layers that were never
    // opened and overwrite the game mode with the empty previousMode_.
    t->destroyed_ = true;
    return t;
  }
  t->build();
  return t;
}

void ScreenshotTool::build() {
  g_current = std::static_pointer_cast<ScreenshotTool>(shared_from_this());
  // Read before the next line overwrites it; destroy() writes it back.
  previousMode_ = gameVars.gamemode;
  gameVars.gamemode = "play";
  // 1.
  auto& layers = openLayers();
  gameVars.screenShots = true;
  // 2.
  backdrop = levelBackground::create();
  backdrop->setGroup(layers.mainBackground);
  backdrop->setColor();
  addTiles();
  showLayers();
  // 3.
  display::TextOptions o;
  o.text = "1";
  o.font = display::Font(languages::font.bold);
  o.fontSize = kLabelSize;
  label = display::newText(layers.globalGroup, o);
  label->name = "screenshotLabel";
  label->setAnchor(0, 0);
  label->setPosition(kLabelX, kLabelY);
  label->setFillColor(1, 1, 1);
  // 4. and 5.
  currentId_ = kFirstId;
  // Zeroed before the first load, because loadNewLevel raises it first and then uses it as a
  // position counted from 1.
  loaded_ = 0;
  loadNewLevel();
  // 6.
  std::weak_ptr<ScreenshotTool> weak = std::static_pointer_cast<ScreenshotTool>(shared_from_this());
  if (listMode_) {
    // The catcher goes into the tool itself, not into the layer tree, so it is absent from
    // anything drawn from globalGroup. It is invisible, and has to be made hit testable to receive
    // touches.
    catcher = display::newRect(std::static_pointer_cast<engine::Group>(shared_from_this()), float(globals::C.x),
                               float(globals::C.y), float(globals::W), float(globals::H));
    catcher->name = "screenshotCatcher";
    catcher->setVisible(false);
    catcher->setHitTestable(true);
    // Only the began phase counts, so one press moves on by one level however long it lasts or
    // moves.
    catcher->addTouchListener([weak](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::began)
        if (auto t = weak.lock(); t && !t->destroyed_) t->tapped();
      return true;
    });
  }
  // 7.
  g_hookOwner = weak;
  auto next = [weak] {
    if (auto t = weak.lock(); t && !t->destroyed_) t->loadNewLevel();
  };
  gameLogic.loadNextreplayLevel = next;
  gameLogic.loadNextMenuLevel = next;
  startDispatcher();
}

// Batch mode shows currentId_, which only batchStep moves on. List mode takes the entry at loaded_
// - 1, so the first call shows entry 0.
void ScreenshotTool::loadNewLevel() {
  if (destroyed_) return;
  // 1.
  ++loaded_;
  int id = currentId_;
  if (listMode_) {
    // A hook can ask for more levels than the list holds; the level on screen then stays.
    if (loaded_ > int(list_.size())) return;
    id = list_[size_t(loaded_ - 1)];
  }
  // 2.
  shownId_ = id;
  label->setText(std::to_string(id));
  // 3. One level alive at a time, and its restart button stays unbound.
  buildLevel(id);
  // 4.
  auto& layers = groups::get();
  // The first hero found decides, and empty entries are skipped. A hero at (500, 300) puts the
  // layer at (-500, -300), which cancels the hero's own offset.
  for (const auto& o : level->objects())
    if (o && o->isPlayer) {
      layers.background->setPosition(-o->x(), -o->y());
      layers.camera->setScale(kCameraScale, kCameraScale);
      break;
    }
  // 5.
  if (!listMode_) scheduleSave();
}

// Two timers in a row: the save after 10 ms, then the step after the remaining 20 - 10 = 10 ms.
// The second is started only from inside the first, which keeps their order.
void ScreenshotTool::scheduleSave() {
  std::weak_ptr<ScreenshotTool> weak = std::static_pointer_cast<ScreenshotTool>(shared_from_this());
  // The id and the level are taken now: the picture is of this level, under
  // this name, or it is not taken at all.
  const int id = shownId_;
  std::weak_ptr<LevelBuilder> built = level;
  saveTimer_ = engine::timers::performWithDelay(kSaveDelayMs, [weak, id, built] {
    auto t = weak.lock();
    if (!t || t->destroyed_) return;
    t->saveTimer_ = 0;
    auto b = built.lock();
    // The picture is skipped if the level was replaced or destroyed in the meantime, but the step
    // below is still scheduled, so one missed picture does not stop the batch.
    if (b && b == t->level && !b->isDestroyed()) {
      auto path = engine::storage::pathFor(imageName(id));
      if (path) {
        // Called through a copy, so the callback may replace or clear beforeSave while it runs.
        if (auto fn = beforeSave) fn(id, *path);
        display::saveNodeOnScreen(groups::get().globalGroup, *path);
      }
    }
    // Checked again because beforeSave runs outside code that may have closed the tool; a step
    // timer started now would miss the cancelling in destroy().
    if (t->destroyed_) return;
    // The next level only after this one's picture.
    t->stepTimer_ = engine::timers::performWithDelay(kStepMs - kSaveDelayMs, [weak] {
      if (auto s = weak.lock(); s && !s->destroyed_) s->batchStep();
    });
  });
}

// Ends at whichever limit comes first. With a highest id of 120, the step after level 120 finds
// 121, logs and returns; the tool stays open on level 120 until its scene hides.
void ScreenshotTool::batchStep() {
  stepTimer_ = 0;
  const int next = currentId_ + 1;
  if (next > kLastId || next > levelData::highestId()) {
    engine::log::printf("screenshots: done at level %d", currentId_);
    return;
  }
  currentId_ = next;
  loadNewLevel();
}

// With the list {4, 9}, 4 is shown at once, the first tap shows 9, and the second makes taps_
// equal to the size and closes the tool.
void ScreenshotTool::tapped() {
  ++taps_;
  if (taps_ < int(list_.size())) {
    loadNewLevel();
    return;
  }
  destroy();
}

void ScreenshotTool::destroy() {
  if (destroyed_) return;
  // Set before anything is torn down, so a callback or a nested call during the teardown returns
  // at once.
  destroyed_ = true;
  // 1.
  if (stepTimer_) engine::timers::cancel(stepTimer_);
  if (saveTimer_) engine::timers::cancel(saveTimer_);
  stepTimer_ = saveTimer_ = 0;
  if (catcher) catcher->removeSelf();
  // 2.
  if (tiles) tiles->destroy();
  if (level) level->destroy();
  if (dispatcher) dispatcher->destroy();
  if (backdrop) backdrop->destroy();
  // Closed after the parts that live in the layers have been destroyed.
  closeLayers();
  // 3.
  if (g_hookOwner.lock().get() == this) {
    gameLogic.loadNextreplayLevel = nullptr;
    gameLogic.loadNextMenuLevel = nullptr;
    // The level builder's restart reached the level that is gone.
    gameLogic.restart = nullptr;
    g_hookOwner.reset();
  }
  if (gameVars.nextreplayLevelTimer) {
    engine::timers::cancel(gameVars.nextreplayLevelTimer);
    gameVars.nextreplayLevelTimer = 0;
  }
  gameVars.gamemode = previousMode_;
  tiles.reset();
  level.reset();
  dispatcher.reset();
  backdrop.reset();
  catcher.reset();
  label.reset();
  // 4.
  removeSelf();
}

void define() {
  scenes::define(kSceneName,
                 scenes::Handlers{.create =
                                      [](scenes::SceneEvent& e) {
                                        scenes::removeHidden();
                                        auto tool = create();
                                        e.view->insert(tool);
                                        g_sceneTool = tool;
                                      },
                                  .hide =
                                      [](scenes::SceneEvent& e) {
                                        // Waits for the did phase, so the level remains in place
                                        // while the scene is still leaving.
                                        if (e.phase != scenes::Phase::did) return;
                                        if (auto tool = g_sceneTool.lock()) tool->destroy();
                                        g_sceneTool.reset();
                                      }});
  runSelect::previewLevels = [](const std::vector<int>& levels) {
    auto tool = create(true, levels);
    // Previews belong to no scene, so the tool goes straight onto the stage and removes itself
    // after the last tap. A tool from an empty list is already closed and is not inserted.
    if (!tool->isDestroyed()) engine::stage()->insert(tool);
  };
}

}  // namespace screenshots
