/*
 * Assembles the surroundings of the story level and takes them apart again. create() makes the
 * layer tree first, because the parts built after it are placed in those layers, and starts
 * physics before the level is generated. destroy() goes the other way: the parts first, then the
 * layers and the physics world.
 */
#include "story/introLevels.h"

#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "foundation/groups.h"
#include "playServices/effects.h"
#include "playCore/gui.h"

namespace introLevels {

IntroLevelsPtr create() {
  auto g = std::make_shared<IntroLevels>();
  auto& layers = groups::init();
  gui::init();
  engine::physics::start();
  engine::physics::setGravity(0, 0);
  g->insert(layers.globalGroup);

  g->backdrop = levelBackground::create();
  g->backdrop->setGroup(layers.mainBackground);
  g->backdrop->setColor();
  g->tiles = backgroundManager::create();
  layers.parallax1->insert(g->tiles);
  g->bands[0] = movingBackground::create(
      {.group = layers.backgroundDetails, .sze = 0.5, .color = "bgLayer01", .alpha = 0.85, .offset = -100, .count = 1});
  g->bands[1] = movingBackground::create(
      {.group = layers.parallax2, .sze = 1, .color = "bgLayer01", .alpha = 0.6, .offset = 50, .count = 1});
  g->bands[2] = movingBackground::create(
      {.group = layers.parallax2, .sze = 4, .color = "bgLayer01", .alpha = 0.4, .offset = 75, .count = 1});

  // Zero or a negative level number falls back to level 1; a number such as 3 is used as it
  // stands.
  g->level = generateLevel::generate(gameVars.levelNumber > 0 ? gameVars.levelNumber : 1);
  g->level->setGroup(layers.background);

  g->camera = camera::create();
  g->camera->init();

  g->shafts[0] = lightShafts::create({.group = layers.parallax1});
  g->shafts[1] = lightShafts::create({.group = layers.background, .foreground = true});
  g->shafts[2] = lightShafts::create({.group = layers.foreground, .foreground = true});
  return g;
}

void IntroLevels::destroy() {
  // The flag is set before any work, so a second call, even one made during the teardown, returns
  // at once.
  if (destroyed) return;
  destroyed = true;
  for (auto& b : bands)
    if (b) b->destroy();
  if (tiles) tiles->destroy();
  if (camera) camera->destroy();
  if (level) level->destroy();
  for (auto& s : shafts)
    if (s) s->destroy();
  if (backdrop) backdrop->destroy();
  // The cut-scene made the level's screen effects; they go with the level.
  if (gameVars.fx) gameVars.fx->destroy();
  // Clearing the shared pointer lets later null checks on gameVars.fx see that the effects are
  // gone.
  gameVars.fx.reset();
  groups::destroy();
  engine::physics::stop();
  bands = {};
  shafts = {};
  tiles.reset();
  camera.reset();
  level.reset();
  backdrop.reset();
  removeSelf();
}

}  // namespace introLevels
