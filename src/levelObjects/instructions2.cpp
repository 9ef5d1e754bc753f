/*
 * Builds an aiming prompt, a ring and a dot that is dragged aside and let go, from delayed tweens
 * that are all started at once. create tints the sprites and starts loop outside playback; the
 * ring's last tween restarts it after 1950 ms, and destroy ends the chain.
 */
#include "levelObjects/instructions2.h"

#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "levelObjects/markerParts.h"

namespace instructions2 {
namespace {

namespace tweens = engine::tweens;
using engine::Prop;
using engine::tweens::Ease;

void loop(const std::weak_ptr<Instructions2>& weak) {
  auto o = weak.lock();
  if (!o || o->stopped) return;
  auto& ring = o->ring;
  auto& dot = o->dot;
  // The last cycle left both sprites at scale 2 and the dot at (60, -80), so all of it is put back
  // first.
  for (auto& s : {ring, dot}) s->setScale(1, 1);
  dot->setPosition(0, 0);
  ring->setAlpha(0.01f);
  dot->setAlpha(0.01f);
  dot->setScale(0.1f, 0.1f);
  tweens::to(ring, {{Prop::alpha, 1}}, {.time = 200, .delay = 1000});
  tweens::to(dot, {{Prop::alpha, 1}, {Prop::xScale, 1}, {Prop::yScale, 1}}, {.time = 200, .delay = 1000});
  tweens::to(dot, {{Prop::x, 90}, {Prop::y, -20}}, {.time = 300, .delay = 1250, .easing = Ease::inOutSine});
  tweens::to(dot, {{Prop::x, 60}, {Prop::y, -80}}, {.time = 200, .delay = 1550, .easing = Ease::inOutSine});
  tweens::to(dot, {{Prop::xScale, 2}, {Prop::yScale, 2}, {Prop::alpha, 0.01f}}, {.time = 100, .delay = 1850});
  tweens::to(ring, {{Prop::xScale, 2}, {Prop::yScale, 2}, {Prop::alpha, 0.01f}},
             {.time = 100, .delay = 1850, .onComplete = [weak] { loop(weak); }});
}

}  // namespace

Instructions2Ptr create() {
  auto o = std::make_shared<Instructions2>();
  o->name = "instructions2";
  const auto tint = colorSchemes::colorUI("gameUi");
  o->ring = markerParts::sprite(o, markerParts::UiSheet::uiGame, {"tutorialCircle03"});
  o->dot = markerParts::sprite(o, markerParts::UiSheet::uiGame, {"tutorialCircle02"});
  o->ring->setFillColor(tint);
  o->dot->setFillColor(tint);
  markerParts::addSensor(*o, kDensity);
  // Only hides the prompt: the loop goes on unseen, since it sets alpha but not visibility.
  o->onPlayerJump = [](LevelObject& self, bool) { self.setVisible(false); };
  if (markerParts::inPlayback())
    o->setVisible(false);
  else
    loop(o);
  o->destroy = [](LevelObject& self) {
    auto& o = static_cast<Instructions2&>(self);
    // Set before the cancels, so that a loop call still to come returns at its first check.
    o.stopped = true;
    tweens::cancelAllOf(o.ring);
    tweens::cancelAllOf(o.dot);
  };
  return o;
}

}  // namespace instructions2
