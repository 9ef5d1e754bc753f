/*
 * Builds a tap prompt from a ring and a finger sprite and keeps it moving with chained tweens.
 * create makes the parts and, outside playback, starts loop; the last finger tween calls loop
 * again, so the animation restarts itself until destroy cancels its timers and tweens.
 */
#include "levelObjects/instructions.h"

#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "levelObjects/handTap.h"
#include "levelObjects/markerParts.h"

namespace instructions {
namespace {

namespace tweens = engine::tweens;
using engine::Prop;
using engine::tweens::Ease;

// The callbacks capture the object weakly and return once it is gone. The finger paces the cycle,
// 500 + 510 + 200 + 250 = 1460 ms, while the ring is done at 1100 + 200 = 1300 ms, before the next
// reset.
void loop(const std::weak_ptr<Instructions>& weak) {
  auto o = weak.lock();
  if (!o) return;
  o->ring->setAlpha(0.01f);
  o->ring->setScale(1, 1);
  o->finger->setAlpha(0.01f);
  o->finger->setPosition(6, 40);
  o->finger->setFrame(1);
  tweens::to(o->ring, {{Prop::xScale, 0.7f}, {Prop::yScale, 0.7f}, {Prop::alpha, 1}},
             {.time = 10, .delay = 1000, .easing = Ease::outSine});
  tweens::to(o->ring, {{Prop::xScale, 3}, {Prop::yScale, 3}, {Prop::alpha, 0.01f}},
             {.time = 200, .delay = 1100, .easing = Ease::outSine});
  tweens::to(o->finger, {{Prop::y, 30}, {Prop::alpha, 1}},
             {.time = 510, .delay = 500, .easing = Ease::outQuad, .onComplete = [weak] {
                auto o = weak.lock();
                if (!o) return;
                o->finger->setFrame(2);
                // Started under the object itself, which is the key destroy uses to cancel it.
                engine::timers::performWithDelay(o, 200, [weak] {
                  auto o = weak.lock();
                  if (!o) return;
                  o->finger->setFrame(1);
                  tweens::to(o->finger, {{Prop::y, 40}, {Prop::alpha, 0.01f}},
                             {.time = 250, .easing = Ease::outQuad, .onComplete = [weak] { loop(weak); }});
                });
              }});
}

}  // namespace

InstructionsPtr create() {
  auto o = std::make_shared<Instructions>();
  o->name = "instructions";
  o->ring = markerParts::sprite(o, markerParts::UiSheet::uiGame, {"tutorialCircle01"});
  o->finger = handTap::makeFinger(o);
  markerParts::addSensor(*o, kDensity);
  if (markerParts::inPlayback())
    o->setVisible(false);
  else
    loop(o);
  // Nothing of it outlives the level, but a loop step must not find it again.
  o->destroy = [](LevelObject& self) {
    auto& o = static_cast<Instructions&>(self);
    engine::timers::cancelAllOf(o.self());
    tweens::cancelAllOf(o.ring);
    tweens::cancelAllOf(o.finger);
  };
  return o;
}

}  // namespace instructions
