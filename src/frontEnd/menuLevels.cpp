#include "frontEnd/menuLevels.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/display_object.h"
#include "engine/physics/physics.h"
#include "foundation/composerTransition.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "hero/recordings.h"
#include "playCore/gameLogic.h"
#include "playCore/gamepad.h"

namespace menuLevels {
namespace {

namespace display = engine::display;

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
  auto& layers = groups::init();
  engine::physics::start();
  engine::physics::setGravity(0, 0);
  // 3.
  gameVars.usePlayback = true;
  globals::gameSettings.platformsDontExplode = true;
  // 4. and 5.
  background = levelBackground::create();
  background->setGroup(layers.mainBackground);
  background->setColor();
  tiles = backgroundManager::create();
  layers.parallax1->insert(tiles);
  // 6.
  insert(layers.globalGroup);
  // 7. The pool is never empty: the built-in level stands in for saved ones.
  pool_ = recordings::getLevelNumbers();
  if (pool_.empty()) pool_.push_back(recordings::kBuiltInLevel);
  // 8.
  loadNewLevel();
  // 9.
  scanLines = crtEffect::create();
  layers.guiTop->insert(scanLines);
  // 10.
  std::weak_ptr<MenuBackdrop> weak = std::static_pointer_cast<MenuBackdrop>(shared_from_this());
  g_hookOwner = weak;
  gameLogic.loadNextMenuLevel = [weak] {
    if (auto b = weak.lock(); b && !b->destroyed_) b->loadNextMenuLevel();
  };
  // 11.
  shafts[0] = lightShafts::create({.group = layers.parallax1});
  shafts[1] = lightShafts::create({.group = layers.background, .foreground = true});
  shafts[2] = lightShafts::create({.group = layers.foreground, .foreground = true});
  // 12.
  dispatcher = collision::create();
  dispatcher->start();
  // 13.
  shader = addShaders::create(layers.gui, layers.globalGroup, "splashCRT");
}

void MenuBackdrop::loadNewLevel() {
  if (destroyed_) return;
  auto& layers = groups::get();
  // 1.
  if (leaveTrans) leaveTrans->removeSelf();
  leaveTrans.reset();
  // 2.
  composerTransition::enterScene({.group = layers.gui, .direction = composerTransition::kFromLeft});
  // 3.
  levelId_ = pool_[size_t(engine::random::intRange(0, int(pool_.size()) - 1))];
  // 4. One level alive at a time: the old one goes before the next is built.
  if (camera) camera->destroy();
  camera.reset();
  if (level) level->destroy();
  level.reset();
  // 5. and 6.
  level = generateLevel::generate(levelId_);
  level->setGroup(layers.background);
  // Nobody plays here: the controller's restart button, which the level
  // builder binds for play, stays with the owner's map.
  gamepad::buttonFunctions()[gamepad::kSlotRestart].up = nullptr;
  camera = camera::create({.replay = true});
  camera->init();
  ++levelsBuilt_;
}

void MenuBackdrop::loadNextMenuLevel() {
  if (leaveTrans) leaveTrans->removeSelf();
  leaveTrans = display::newGroup(std::static_pointer_cast<engine::Group>(shared_from_this()));
  leaveTrans->name = "menuLevelsLeave";
  std::weak_ptr<MenuBackdrop> weak = std::static_pointer_cast<MenuBackdrop>(shared_from_this());
  composerTransition::leaveScene({.group = leaveTrans,
                                  .direction = composerTransition::kFromRight,
                                  .noTumbit = true,
                                  .autoClear = true,
                                  .onLeave = [weak] {
                                    if (auto b = weak.lock(); b && !b->destroyed_) b->loadNewLevel();
                                  }});
}

void MenuBackdrop::addToGUI(const engine::NodePtr& object) {
  if (auto top = getGroup()) top->insert(object);
}

engine::GroupPtr MenuBackdrop::getGroup() const { return destroyed_ ? nullptr : groups::get().guiTop; }

void MenuBackdrop::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (shader) shader->destroy();
  shader.reset();
  gameVars.usePlayback = false;
  if (tiles) tiles->destroy();
  if (camera) camera->destroy();
  if (level) level->destroy();
  for (auto& s : shafts)
    if (s) s->destroy();
  if (dispatcher) dispatcher->destroy();
  if (background) background->destroy();
  if (leaveTrans) leaveTrans->removeSelf();
  groups::destroy();
  engine::physics::stop();
  if (g_hookOwner.lock().get() == this) {
    gameLogic.loadNextMenuLevel = nullptr;
    // The level builder's restart reached the level that is gone.
    gameLogic.restart = nullptr;
    g_hookOwner.reset();
  }
  tiles.reset();
  camera.reset();
  level.reset();
  shafts = {};
  dispatcher.reset();
  background.reset();
  scanLines.reset();
  leaveTrans.reset();
  removeSelf();
}

}  // namespace menuLevels
