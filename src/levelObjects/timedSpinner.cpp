/*
 * Turns a deadly bar in quarter steps, driven by one repeating timer. Each tick raises a counter
 * in the object, and the counter picks the step: show a light frame, hide the light, turn, or
 * start over. The angle to reach is kept apart from the body's real rotation; init sets it from
 * the current rotation and each turn then adds to it. destroy cancels both the timer and a turn
 * still running.
 */
#include "levelObjects/timedSpinner.h"

#include <string>

#include "foundation/gameVars.h"
#include "levelObjects/objectLook.h"

namespace timedSpinner {
namespace {

using engine::Prop;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::Sheet;

constexpr const char* kSizeFrame = "platformOnOffLayer02";

TimedSpinner& as(LevelObject& o) { return static_cast<TimedSpinner&>(o); }

void tick(TimedSpinner& s) {
  if (gameVars.gamemode == "editor") return;
  // The count is raised before it is tested, so the branches see 1 to 6 and the sixth tick sets it
  // back to 0. One round takes 6 * 250 = 1500 ms.
  ++s.count;
  if (s.count <= 3) {
    s.light->setFrame(s.count);
    s.light->setVisible(true);
  } else if (s.count == 4) {
    s.light->setVisible(false);
  } else if (s.count == 5) {
    // Adding to the stored target instead of rotation() keeps an unfinished turn from shifting all
    // later ones. From 30 with direction false the targets are 120, 210, 300, 390: the value is
    // not wrapped, because a tween from 300 to 30 would turn the bar backwards.
    s.targetAngle += s.direction ? -kQuarter : kQuarter;
    objectLook::tint(s.layers[2], "platformLayer04");
    std::weak_ptr<TimedSpinner> weak = std::static_pointer_cast<TimedSpinner>(s.self());
    tweens::cancel(s.turn);
    s.turn = tweens::to(s.self(), {{Prop::rotation, float(s.targetAngle)}},
                        {.time = kTurnMs, .easing = tweens::Ease::inOutQuad, .onComplete = [weak] {
                           auto s = weak.lock();
                           if (!s) return;
                           // The turn ends 150 ms after tick 5, before tick 6 at 250 ms. The
                           // light's first frame therefore comes on early and stays through tick 1
                           // until tick 2, 600 ms in all.
                           s->turn = 0;
                           s->light->setFrame(1);
                           s->light->setVisible(true);
                         }});
  } else {
    s.count = 0;
    objectLook::tint(s.layers[2], "platformLayer05");
  }
}

}  // namespace

TimedSpinnerPtr create(bool direction) {
  auto s = std::make_shared<TimedSpinner>();
  s->name = "timedSpinner";
  s->direction = direction;
  const Size size = objectLook::frameSize(Sheet::objects, kSizeFrame);
  s->shape = size;

  s->inner = engine::Group::create();
  s->insert(s->inner);
  const char* colours[] = {"platformLayer02", "platformLayer03", "platformLayer05"};
  for (int n = 1; n <= 3; ++n)
    s->layers.push_back(
        objectLook::sprite(s->inner, Sheet::objects, "platformTimedSpinnerLayer0" + std::to_string(n), colours[n - 1]));
  s->light = objectLook::sequence(
      s->inner, Sheet::objects, {"timerBlock01Layer03Frame01", "timerBlock01Layer03Frame02", "timerBlock01Layer03Frame03"},
      kTickMs, 1, "platformLayer05");

  objectLook::addFrameBody(s, size, kDensity, false);
  s->setAngularDamping(kAngularDamping);

  s->kills = true;
  s->blocksLazer = true;
  s->triggersExplosion = true;
  s->canBeGrabbed = false;

  if (gameVars.gamemode != "editor") {
    std::weak_ptr<TimedSpinner> weak = s;
    // The callback holds only a weak pointer, so the endless timer does not keep the bar alive
    // through it.
    s->looper = timers::performWithDelay(
        kTickMs,
        [weak] {
          if (auto s = weak.lock()) tick(*s);
        },
        {.iterations = 0, .owner = s});
  }
  s->init = [](LevelObject& self) { as(self).targetAngle = self.rotation(); };
  s->functionOnLeave = [](LevelObject&, LevelObject&) {};
  s->onCrash = [](LevelObject& self) { objectLook::pop(self.self()); };
  s->destroy = [](LevelObject& self) {
    TimedSpinner& s = as(self);
    timers::cancel(s.looper);
    tweens::cancel(s.turn);
    s.looper = 0;
    s.turn = 0;
    for (auto& l : s.layers) l->removeSelf();
    if (s.light) s.light->removeSelf();
  };
  return s;
}

}  // namespace timedSpinner
