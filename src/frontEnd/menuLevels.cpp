#include "frontEnd/menuLevels.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "hero/recordings.h"
#include "playServices/gameLogic.h"
#include "playCore/levelData.h"

namespace menuLevels {
namespace {

// The backdrop that installed the hook; the hook is taken out only by it.
std::weak_ptr<MenuBackdrop> g_hookOwner;

}  // namespace

MenuBackdropPtr create() {
  auto b = std::make_shared<MenuBackdrop>();
  b->name = "menuBackdrop";
  b->build();
  return b;
}

void MenuBackdrop::build() {
  // 1. and 2.
  openLayers();
  // 3.
  gameVars.usePlayback = true;
  globals::gameSettings.platformsDontExplode = true;
  // 4. and 5.
  addBackground();
  background->setColor();
  addTiles();
  // 6.
  showLayers();
  // 7. The pool is never empty: the built-in level stands in for saved ones.
  // A saved list may name a level the loaded data no longer has (a store
  // from another version of the levels): that level is skipped as a missing
  // recording is, since building it would leave an empty level for good.
  pool_.clear();
  for (int id : recordings::getLevelNumbers()) {
    if (levelData::entry(id))
      pool_.push_back(id);
    else
      engine::log::printf("menuLevels: level %d of the saved recordings does not exist; skipped", id);
  }
  if (pool_.empty()) pool_.push_back(recordings::kBuiltInLevel);
  // 8.
  loadNewLevel();
  // 9.
  addScanLines();
  // 10.
  std::weak_ptr<MenuBackdrop> weak = std::static_pointer_cast<MenuBackdrop>(shared_from_this());
  g_hookOwner = weak;
  gameLogic.loadNextMenuLevel = [weak] {
    if (auto b = weak.lock(); b && !b->destroyed_) b->loadNextMenuLevel();
  };
  // 11.
  addShafts();
  // 12.
  startDispatcher();
  // 13.
  addShader();
}

void MenuBackdrop::loadNewLevel() {
  if (destroyed_) return;
  // 1. and 2.
  enterNextLevel();
  // 3.
  levelId_ = pool_[size_t(engine::random::intRange(0, int(pool_.size()) - 1))];
  // 4. to 6. One level alive at a time: the old one goes before the next is built.
  buildReplayedLevel(levelId_);
  ++levelsBuilt_;
}

void MenuBackdrop::loadNextMenuLevel() { startLeaveWipe("menuLevelsLeave"); }

void MenuBackdrop::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (shader) shader->destroy();
  shader.reset();
  gameVars.usePlayback = false;
  destroyParts();
  closeLayers();
  if (g_hookOwner.lock().get() == this) {
    gameLogic.loadNextMenuLevel = nullptr;
    // The level builder's restart reached the level that is gone.
    gameLogic.restart = nullptr;
    g_hookOwner.reset();
  }
  resetParts();
  removeSelf();
}

}  // namespace menuLevels
