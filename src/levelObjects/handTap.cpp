/*
 * Animates a tapping finger and supplies the parts that the swipe prompt shares with it:
 * `makeFinger`, `ripple` and `counts`. `loop` is a ring of three timers that sets the finger's
 * frame and starts a ripple at the press. `create` starts it whether or not the prompt is visible,
 * and the launch counter only switches visibility. It ends when `destroy` cancels the timers and
 * clears `finger`, which the callbacks test.
 */
#include "levelObjects/handTap.h"

#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace handTap {
namespace {

namespace timers = engine::timers;
namespace tweens = engine::tweens;
using engine::Prop;

void loop(const std::weak_ptr<HandTap>& weak) {
  auto t = weak.lock();
  if (!t || !t->finger) return;
  t->finger->setFrame(1);
  timers::performWithDelay(t, kPressAtMs, [weak] {
    auto t = weak.lock();
    if (!t || !t->finger) return;
    t->finger->setFrame(2);
    // The ripple waits 500 ms, so it starts to grow as the finger is raised, 1500 ms into the
    // cycle, and is due to end at 1600 ms, when the next cycle begins.
    ripple(t, kRippleGrowAfterMs);
    timers::performWithDelay(t, kRaiseAfterMs, [weak] {
      auto t = weak.lock();
      if (!t || !t->finger) return;
      t->finger->setFrame(1);
      timers::performWithDelay(t, kRepeatAfterMs, [weak] { loop(weak); });
    });
  });
}

}  // namespace

void ripple(const engine::GroupPtr& parent, double growAfterMs) {
  auto square = engine::display::newRect(parent, -7, -25, 15, 15);
  square->toBack();
  square->setAlpha(0.5f);
  std::weak_ptr<engine::Node> weak = square;
  // At scale 10 the 15 px square measures 150 px.
  tweens::to(square, {{Prop::xScale, 10}, {Prop::yScale, 10}, {Prop::alpha, 0.01f}},
             {.time = 100, .delay = growAfterMs, .onComplete = [weak] {
                if (auto s = weak.lock()) s->removeSelf();
              }});
}

engine::display::SpritePtr makeFinger(const engine::GroupPtr& parent) {
  return markerParts::sprite(parent, markerParts::UiSheet::uiGame, {"tutorialFingerFrame01", "tutorialFingerFrame02"});
}

bool counts(const markerParts::LaunchCounter& c) { return c.showAt && c.hideAt && !markerParts::inEditor(); }

HandTapPtr create(std::optional<int> showAt, std::optional<int> hideAt) {
  auto t = std::make_shared<HandTap>();
  t->name = "handTap";
  t->counter = {showAt, hideAt};
  t->finger = makeFinger(t);
  markerParts::text(t, "TAP", 15, 85, 25);
  markerParts::addSensor(*t, kDensity);
  t->bottomLayer = true;
  if (counts(t->counter)) {
    if (t->counter.hiddenAtStart()) t->setVisible(false);
    t->onPlayerJump = [](LevelObject& self, bool) {
      auto& t = static_cast<HandTap&>(self);
      // The counter advances on each request, even when it neither shows nor hides the prompt.
      const auto s = t.counter.step();
      if (s.show) t.setVisible(true);
      if (s.hide) t.setVisible(false);
    };
  }
  if (markerParts::inPlayback()) {
    t->setVisible(false);
    t->setAlpha(0.01f);
  }
  loop(t);
  t->destroy = [](LevelObject& self) {
    auto& t = static_cast<HandTap&>(self);
    timers::cancelAllOf(t.self());
    if (t.finger) t.finger->removeSelf();
    t.finger.reset();
  };
  return t;
}

}  // namespace handTap
