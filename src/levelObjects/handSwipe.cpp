/*
 * Animates a swiping finger as a chain of one-shot timers. `loop` presses, moves and raises the
 * finger, then schedules itself again, while a separate frame listener calls `dropTrail`, which
 * draws only while `loop` has `makeParticles` switched on. `create` either starts the loop at once
 * or leaves that to the launch counter in `onPlayerJump`. The callbacks hold weak pointers and
 * stop when the finger is gone, which is how `destroy` ends the chain.
 */
#include "levelObjects/handSwipe.h"

#include "engine/core/random.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "levelObjects/handTap.h"

namespace handSwipe {
namespace {

namespace timers = engine::timers;
namespace tweens = engine::tweens;
using engine::Prop;
using engine::tweens::Ease;

void fade(const HandSwipe& s, float to, double delay) {
  for (engine::NodePtr n : {engine::NodePtr(s.finger), engine::NodePtr(s.label)})
    tweens::to(n, {{Prop::alpha, to}}, {.time = kFadeMs, .delay = delay});
}

void loop(const std::weak_ptr<HandSwipe>& weak) {
  auto s = weak.lock();
  if (!s || !s->finger) return;
  s->looping = true;
  // The previous cycle left the group at the end of its swipe. The jump back is not seen: the
  // fade-out ends 1000 ms into a cycle and the next one starts at 1500 ms.
  s->inner->setPosition(0, 0);
  fade(*s, 1, 0);
  s->finger->setFrame(1);
  timers::performWithDelay(s, kPressAfterMs, [weak] {
    auto s = weak.lock();
    if (!s || !s->finger) return;
    s->finger->setFrame(2);
    // The ripple is a child of `inner` and travels with the finger. Its 250 ms wait outlasts the
    // 200 ms move, so it grows where the swipe ends.
    handTap::ripple(s->inner, kRippleGrowAfterMs);
    tweens::to(s->inner, {{Prop::x, float(kDistance * s->dx)}, {Prop::y, float(kDistance * s->dy)}},
               {.time = kMoveMs, .easing = Ease::inOutQuad});
    s->makeParticles = true;
    timers::performWithDelay(s, kRaiseAfterMs, [weak] {
      auto s = weak.lock();
      if (!s || !s->finger) return;
      s->finger->setFrame(1);
      fade(*s, 0.01f, kFadeMs);
      s->makeParticles = false;
      timers::performWithDelay(s, kRepeatAfterMs, [weak] { loop(weak); });
    });
  });
}

void dropTrail(HandSwipe& s) {
  // Frames are counted only while the trail runs; odd counts return and even ones drop a square.
  if (!s.makeParticles || ++s.frames % 2) return;
  const float size = float(engine::random::intRange(8, 15));
  const float x = s.inner->x() - 6 - (s.tilted ? 20 : 0), y = s.inner->y() - 16;
  // The square goes into the prompt itself, not into `inner`, so it stays behind while the finger
  // moves on.
  auto square = engine::display::newRect(s.self(), x, y, size, size);
  square->toBack();
  square->setAlpha(0.5f);
  std::weak_ptr<engine::Node> weak = square;
  tweens::to(square, {{Prop::alpha, 0.01f}, {Prop::y, y - float(engine::random::intRange(1, 4))}},
             {.time = 500, .easing = Ease::outQuad, .onComplete = [weak] {
                if (auto q = weak.lock()) q->removeSelf();
              }});
}

}  // namespace

HandSwipePtr create(double dx, double dy, std::optional<int> showAt, std::optional<int> hideAt, bool tilted) {
  auto s = std::make_shared<HandSwipe>();
  s->name = "handSwipe";
  s->dx = dx;
  s->dy = dy;
  s->tilted = tilted;
  s->counter = {showAt, hideAt};
  s->inner = engine::Group::create();
  s->insert(s->inner);
  if (tilted) s->inner->setRotation(-45);
  s->finger = handTap::makeFinger(s->inner);
  s->finger->setAlpha(0.01f);
  s->label = markerParts::text(s->inner, "SWIPE", 15, 85, 25);
  s->label->setAlpha(0.01f);
  markerParts::addSensor(*s, kDensity);
  s->bottomLayer = true;

  const bool counting = handTap::counts(s->counter);
  if (counting) {
    if (s->counter.hiddenAtStart()) s->setVisible(false);
    s->onPlayerJump = [](LevelObject& self, bool) {
      auto& s = static_cast<HandSwipe&>(self);
      const auto step = s.counter.step();
      if (step.show) {
        s.setVisible(true);
        // `looping` is not cleared once set, so a later show cannot start a second chain of timers
        // beside the first.
        if (!s.looping) loop(std::static_pointer_cast<HandSwipe>(s.self()));
      }
      if (step.hide) s.setVisible(false);
    };
  }
  if (markerParts::inPlayback()) {
    s->setVisible(false);
    s->setAlpha(0.01f);
  }
  std::weak_ptr<HandSwipe> weak = s;
  s->trail = engine::enterFrame::add(s, [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock()) dropTrail(*s);
  });
  if (!s->counter.showAt || *s->counter.showAt == 0) loop(s);

  s->destroy = [](LevelObject& self) {
    auto& s = static_cast<HandSwipe&>(self);
    engine::enterFrame::remove(s.trail);
    s.trail = 0;
    timers::cancelAllOf(s.self());
    if (s.finger) s.finger->removeSelf();
    s.finger.reset();
  };
  return s;
}

}  // namespace handSwipe
