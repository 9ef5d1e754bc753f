/*
 * Assembles a shown level from parts that all hang in the one shared layer tree reached through
 * groups::get(). openLayers therefore has to run before any step that inserts something, and
 * closeLayers after the parts are destroyed. Steps that replace a part take the old one down
 * first, so they can run again for each level. The wipe closes the loop: when it reports, it calls
 * the owner's loadNewLevel.
 */
#include "playCore/levelStage.h"

#include "engine/display/display_object.h"
#include "engine/physics/physics.h"
#include "foundation/composerTransition.h"
#include "playCore/gamepad.h"

namespace levelStage {

namespace display = engine::display;

void LevelStage::addToGUI(const engine::NodePtr& object) {
  if (auto top = getGroup()) top->insert(object);
}

// The flag is tested before the layer tree is looked up, so after destruction this yields null and
// addToGUI quietly does nothing.
engine::GroupPtr LevelStage::getGroup() const { return destroyed_ ? nullptr : groups::get().guiTop; }

groups::Layers& LevelStage::openLayers() {
  auto& layers = groups::init();
  engine::physics::start();
  engine::physics::setGravity(0, 0);
  return layers;
}

void LevelStage::addTiles() {
  if (tiles) tiles->destroy();
  tiles = backgroundManager::create();
  groups::get().parallax1->insert(tiles);
}

void LevelStage::showLayers() { insert(groups::get().globalGroup); }

void LevelStage::buildLevel(int id) {
  if (level) level->destroy();
  // Cleared before generate runs, so nothing can reach the destroyed level through this member
  // while the new one is being built.
  level.reset();
  level = generateLevel::generate(id);
  level->setGroup(groups::get().background);
  // Nobody plays here: the controller's restart button, which the level
  // builder binds for play, stays with the owner's map.
  gamepad::buttonFunctions()[gamepad::kSlotRestart].up = nullptr;
}

void LevelStage::startDispatcher() {
  dispatcher = collision::create();
  dispatcher->start();
}

void LevelStage::closeLayers() {
  groups::destroy();
  engine::physics::stop();
}

void ReplayStage::addBackground() {
  background = levelBackground::create();
  background->setGroup(groups::get().mainBackground);
}

void ReplayStage::addScanLines() {
  scanLines = crtEffect::create();
  groups::get().guiTop->insert(scanLines);
}

void ReplayStage::addShafts() {
  auto& layers = groups::get();
  // Only this set draws from every shaft kind; the two marked foreground leave out the thinnest
  // ones, 3 and 7 wide.
  shafts[0] = lightShafts::create({.group = layers.parallax1});
  shafts[1] = lightShafts::create({.group = layers.background, .foreground = true});
  shafts[2] = lightShafts::create({.group = layers.foreground, .foreground = true});
}

void ReplayStage::addShader() {
  auto& layers = groups::get();
  shader = addShaders::create(layers.gui, layers.globalGroup, "splashCRT");
}

void ReplayStage::enterNextLevel() {
  if (leaveTrans) leaveTrans->removeSelf();
  leaveTrans.reset();
  composerTransition::enterScene({.group = groups::get().gui, .direction = composerTransition::kFromLeft});
}

void ReplayStage::buildReplayedLevel(int id) {
  if (camera) camera->destroy();
  camera.reset();
  buildLevel(id);
  // Made after the level, so init already finds the new one in place. The name before :: is looked
  // up as a namespace, which is why the member called camera does not get in the way.
  camera = camera::create({.replay = true});
  camera->init();
}

void ReplayStage::startLeaveWipe(const char* name) {
  if (leaveTrans) leaveTrans->removeSelf();
  leaveTrans = display::newGroup(std::static_pointer_cast<engine::Group>(shared_from_this()));
  leaveTrans->name = name;
  // The callback holds the stage weakly, so a running wipe does not keep it alive. The destroyed_
  // test covers a stage that was torn down while someone still holds a pointer to it. The stage
  // must already be owned by a shared_ptr, so this cannot be called from a constructor.
  std::weak_ptr<ReplayStage> weak = std::static_pointer_cast<ReplayStage>(shared_from_this());
  composerTransition::leaveScene({.group = leaveTrans,
                                  .direction = composerTransition::kFromRight,
                                  .noTumbit = true,
                                  .autoClear = true,
                                  .onLeave = [weak] {
                                    if (auto s = weak.lock(); s && !s->destroyed_) s->loadNewLevel();
                                  }});
}

void ReplayStage::destroyParts() {
  if (tiles) tiles->destroy();
  // The level (with the hero and its pending call of the hook) goes before
  // the layers that hold it.
  if (camera) camera->destroy();
  if (level) level->destroy();
  for (auto& s : shafts)
    if (s) s->destroy();
  if (dispatcher) dispatcher->destroy();
  if (background) background->destroy();
  if (leaveTrans) leaveTrans->removeSelf();
}

// Belongs after destroyParts, which leaves the pointers set: with them cleared first, its null
// tests would skip every part and nothing would be destroyed.
void ReplayStage::resetParts() {
  shader.reset();
  tiles.reset();
  camera.reset();
  level.reset();
  shafts = {};
  dispatcher.reset();
  background.reset();
  scanLines.reset();
  leaveTrans.reset();
}

}  // namespace levelStage
