/*
 * Builds a shimmering platform that breaks when it is left. `create` hangs the layers in a
 * separate `look` group and wires the level object's hooks: `init` starts the per-frame shimmer,
 * landing tints the layers and leaving runs `shatter`. The `smashed` flag set there is read again
 * by the death hook, while `pause` and `resume` merely flip a flag that the frame listener tests.
 */
#include "levelObjects/glass.h"

#include "engine/time/tweens.h"
#include "foundation/sounds.h"
#include "levelObjects/objectLook.h"

namespace glass {
namespace {

using engine::Prop;
namespace tweens = engine::tweens;
using objectLook::randomInt;

Glass& as(LevelObject& o) { return static_cast<Glass&>(o); }

void startShimmer(Glass& g) {
  // `init` can run again on a reset; without this removal a second listener would shimmer the same
  // layers and the first id would be lost.
  if (g.shimmer) engine::enterFrame::remove(g.shimmer);
  std::weak_ptr<Glass> weak = std::static_pointer_cast<Glass>(g.self());
  g.shimmer = engine::enterFrame::add(g.self(), [weak](const engine::frame::FrameInfo&) {
    auto g = weak.lock();
    if (!g || !g->shimmering) return;
    for (auto& l : g->layers) {
      // One draw serves both axes, so a layer keeps its proportions: a draw of 97 gives a scale of
      // 0.97.
      const float k = float(randomInt(kShimmerMinHundredths, kShimmerMaxHundredths)) / 100;
      l->setScale(k, k);
    }
    g->layers[0]->setAlpha(float(objectLook::randomTenths(kShimmerMinAlpha, kShimmerMaxAlpha)));
  });
}

void shatter(LevelObject& self, LevelObject&) {
  Glass& g = as(self);
  if (g.smashed) return;
  g.smashed = true;
  g.canBeGrabbed = false;
  g.blocksLazer = false;
  sounds::play("glassSmash0" + std::to_string(randomInt(1, 3)));
  std::weak_ptr<engine::Group> look = g.look;
  // The stretch acts on the group while the shimmer scales the layers inside it, so the two do not
  // overwrite each other's scale.
  tweens::to(g.look, {{Prop::xScale, kShatterXScale}, {Prop::yScale, kShatterYScale}},
             {.time = kShatterMs, .onComplete = [look] {
                if (auto l = look.lock()) l->setVisible(false);
              }});
}

}  // namespace

GlassPtr create(const std::string& size, bool twoLayers, bool) {
  using objectLook::Sheet;
  auto g = std::make_shared<Glass>();
  g->name = "glass" + size;
  g->size = size;
  const Size frame = objectLook::frameSize(Sheet::objects, "platform" + size + "Layer01");
  g->shape = frame;
  g->look = engine::Group::create();
  g->insert(g->look);
  const std::string art = "platform" + size + "GlassLayer0";
  g->layers.push_back(objectLook::sprite(g->look, Sheet::objects, art + "1", "glass"));
  if (twoLayers) g->layers.push_back(objectLook::sprite(g->look, Sheet::objects, art + "2", "glass"));

  objectLook::addBody(*g, engine::physics::FixtureDef::box(float(frame.width), float(frame.height)), kDensity);
  g->canBeGrabbed = true;
  g->noLandingSound = true;
  g->blocksLazer = true;
  g->triggersExplosion = true;
  g->jumpAngleOveride = kAimCone;

  g->init = [](LevelObject& self) { startShimmer(as(self)); };
  g->functionOnLand = [](LevelObject& self, LevelObject&) {
    sounds::play("glass0" + std::to_string(randomInt(1, 4)));
    for (auto& l : as(self).layers) objectLook::tint(l, "glassGlow");
  };
  g->functionOnLeave = shatter;
  g->functionOnDeath = [](LevelObject& self, LevelObject&) {
    if (as(self).smashed) self.setVisible(false);
  };
  g->pause = [](LevelObject& self) { as(self).shimmering = false; };
  g->resume = [](LevelObject& self) { as(self).shimmering = true; };
  g->onCrash = [](LevelObject& self) { objectLook::pop(self.self()); };
  g->destroy = [](LevelObject& self) {
    Glass& g = as(self);
    // The listener and the tween are stopped before the look they work on is removed.
    if (g.shimmer) engine::enterFrame::remove(g.shimmer);
    g.shimmer = 0;
    tweens::cancelAllOf(g.look);
    if (g.look) g.look->removeSelf();
  };
  return g;
}

}  // namespace glass
