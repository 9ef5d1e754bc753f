/*
 * Builds the tree of display layers as one shared set of handles and later takes it down again.
 * Each group joins its parent as it is created, so the order of the creation calls sets the
 * stacking among siblings. Callers work on that same set by reference, with handles that are empty
 * outside the span between setup and teardown. Tear down before building again: three layers hang
 * on the stage itself, and overwriting their handles would not take them off it.
 */
#include "foundation/groups.h"

#include "engine/core/stage.h"
#include "foundation/globals.h"

namespace groups {
namespace {
Layers g_layers;

engine::GroupPtr named(const char* name, const engine::GroupPtr& parent = nullptr) {
  auto g = engine::Group::create();
  g->name = name;
  if (parent) parent->insert(g);
  return g;
}
}  // namespace

Layers& get() { return g_layers; }

Layers& init() {
  Layers& L = g_layers;
  L.globalGroup = named("globalGroup");
  L.mainBackground = named("mainBackground", L.globalGroup);
  L.masterGroup = named("masterGroup", L.globalGroup);
  L.masterGroup->setPosition(globals::C.x, globals::C.y);
  L.cameraShake = named("cameraShake", L.masterGroup);
  L.cameraShake->setPosition(-globals::C.x, -globals::C.y);
  L.parallax1 = named("parallax1", L.cameraShake);
  L.parallax2 = named("parallax2", L.cameraShake);
  L.stageCamera = named("stageCamera", L.cameraShake);
  L.camera = named("camera", L.stageCamera);
  // The two offsets above cancel out and this one adds the centre back: with C.x = 160, world x =
  // 0 lands at 160 - 160 + 160 = 160. C is read once here, so a later change to it does not move
  // these groups.
  L.camera->setPosition(globals::C.x, globals::C.y);
  L.backgroundDetailsOuter = named("backgroundDetailsOuter", L.camera);
  L.backgroundDetails = named("backgroundDetails", L.backgroundDetailsOuter);
  L.backgroundShadows = named("backgroundShadows", L.camera);
  L.backgroundShadows->setPosition(0, 16);
  L.backgroundShadows->setAlpha(0.1f);
  L.backgroundGhosts = named("backgroundGhosts", L.camera);
  L.background = named("background", L.camera);
  L.foreground = named("foreground", L.camera);
  L.gameplay = named("gameplay", L.camera);
  L.flashes = named("flashes", L.globalGroup);
  // Above every scene's view: straight on the stage, in drawing order.
  auto stage = engine::stage();
  L.gui = named("gui", stage);
  L.transitions = named("transitions", stage);
  L.guiTop = named("guiTop", stage);
  return L;
}

void destroy() {
  Layers& L = g_layers;
  // Every layer leaves the screen, wherever a scene may have moved it, and no
  // field keeps a removed layer (and the level inside it) alive afterwards.
  engine::GroupPtr* all[] = {&L.globalGroup, &L.mainBackground, &L.masterGroup, &L.cameraShake, &L.parallax1,
                             &L.parallax2, &L.stageCamera, &L.camera, &L.backgroundDetailsOuter, &L.backgroundDetails,
                             &L.backgroundShadows, &L.backgroundGhosts, &L.background, &L.foreground, &L.gameplay,
                             &L.flashes, &L.gui, &L.transitions, &L.guiTop};
  // Empty handles are skipped, so calling this before init or twice in a row does nothing.
  for (auto* g : all)
    if (*g) (*g)->removeSelf();
  L = Layers{};
}

}  // namespace groups
