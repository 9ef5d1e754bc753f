/*
 * Assembles a bomb block with a short fuse: three stacked sprites in a `look` group, a body the
 * size of the first sprite's frame, and hooks that hand the explosion and the teardown to the bomb
 * code. The only behaviour of its own is the landing hook, which starts the fuse.
 */
#include "levelObjects/shortBomb.h"

#include "foundation/sounds.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/platformBounce.h"

namespace shortBomb {

ShortBombPtr create() {
  using objectLook::Sheet;
  auto b = std::make_shared<ShortBomb>();
  b->name = "shortBomb";
  b->look = engine::Group::create();
  b->insert(b->look);
  const char* keys[3] = {"platformLayer02", "platformLayer03", "platformLayer04"};
  for (int i = 0; i < 3; ++i)
    b->layers.push_back(objectLook::sprite(b->look, Sheet::objects,
                                           "timerBlock02Layer0" + std::to_string(i + 1) + "Frame01", keys[i]));
  b->layers[2]->setVisible(false);
  const Size frame = objectLook::frameSize(Sheet::objects, "timerBlock02Layer01Frame01");
  objectLook::addBody(*b, engine::physics::FixtureDef::box(float(frame.width), float(frame.height)), kDensity);
  b->canBeGrabbed = true;
  b->blocksLazer = true;

  bomb::startJiggle(*b);
  b->functionOnLand = [](LevelObject& self, LevelObject&) {
    auto& b = static_cast<ShortBomb&>(self);
    // Landings after the blast do nothing. Before it, each landing adds a fuse and none is
    // restarted: landings at 0 and 200 ms queue timers for 300 and 500 ms, and the earlier one
    // sets the block off.
    if (b.exploded) return;
    b.jiggleAmount = bomb::kJiggle;
    sounds::play("countDown0" + std::to_string(objectLook::randomInt(1, 3)));
    b.layers[2]->setVisible(true);
    // The fuse must not keep the block alive, so it locks a weak pointer when it fires.
    std::weak_ptr<ShortBomb> weak = std::static_pointer_cast<ShortBomb>(b.self());
    b.timers["countDown"].push_back(engine::timers::performWithDelay(b.self(), kFuseMs, [weak] {
      if (auto b = weak.lock()) bomb::explodeBlock(*b);
    }));
  };
  platformBounce::add(*b, {bomb::kBounceAmount});
  b->destroy = [](LevelObject& self) { bomb::destroyBlock(static_cast<ShortBomb&>(self)); };
  return b;
}

}  // namespace shortBomb
