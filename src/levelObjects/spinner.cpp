/*
 * Runs a platform that makes an animated turn when a hero lands on it and can count down to an
 * explosion. `flip` handles the landing: it blocks the hero's jump, turns the platform and makes
 * it a sensor for a while. `startCountDown` grows a bar and schedules `shake` as a warning, and a
 * finished bar sets off the explosion and `onCrash`; `stopCountDown` shrinks the bar again. Tween
 * and timer ids on the object link these steps, so each one can cancel what an earlier one left
 * running.
 */
#include "levelObjects/spinner.h"

#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "levelObjects/explode.h"
#include "levelObjects/objectLook.h"

namespace spinner {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::randomInt;

Spinner& as(LevelObject& o) { return static_cast<Spinner&>(o); }
std::weak_ptr<Spinner> weakOf(Spinner& s) { return std::static_pointer_cast<Spinner>(s.self()); }

void flip(LevelObject& self, LevelObject& hero) {
  Spinner& s = as(self);
  // A landing during a turn is ignored, so turns never stack.
  if (tweens::exists(s.spinTimer)) return;
  hero.blockJump = true;
  // Taken from the rotation before the turn starts and held until it ends. At rotation 0 a landing
  // on top gives 90, any other side 270.
  s.forceTapAngle = s.rotation() + (s.landedSide == "top" ? 90 : 270);
  s.setSensor(true);
  auto weak = weakOf(s);
  LevelObjectWeak weakHero = hero.self();
  auto done = [weak, weakHero] {
    auto s = weak.lock();
    if (!s) return;
    s->spinTimer = 0;
    // The tween is relative, so each turn adds to the rotation; `absAngle` rewrites the sum once
    // the turn is over.
    if (!s->hasWaypoints) s->setRotation(float(helperFunctions::absAngle(s->rotation())));
    s->forceTapAngle.reset();
    if (auto h = weakHero.lock()) h->blockJump = false;
  };
  // With waypoints, the turn is played on the separate node and the object's own rotation is left
  // alone here.
  if (s.hasWaypoints) {
    s.spinTimer = tweens::to(s.fakeRotationNode, {{Prop::rotation, float(kFlipDegrees)}},
                             {.time = kFlipMs, .easing = Ease::inOutQuad, .delta = true, .onComplete = done});
  } else {
    s.spinTimer = tweens::to(s.self(), {{Prop::rotation, float(kFlipDegrees)}},
                             {.time = kFlipMs, .easing = Ease::inOutQuad, .delta = true, .onComplete = done});
  }
  // The flip is heard and lit as it starts, with the landing.
  sounds::play("spinner0" + std::to_string(randomInt(1, 3)));
  objectLook::tint(s.layers[2], "platformLayer05");
  // A timer left from the previous landing would otherwise end the new sensor phase too early.
  timers::cancel(s.solidAgain);
  s.solidAgain = timers::performWithDelay(s.self(), kSolidAgainMs, [weak] {
    if (auto s = weak.lock()) s->setSensor(false);
  });
}

void shake(Spinner& s) {
  sounds::play("countDown0" + std::to_string(randomInt(1, 3)));
  auto weak = weakOf(s);
  timers::cancel(s.shakeTimer);
  // Each tick moves the look one step, publishes that step in `jiggling` and toggles the bar,
  // which makes it blink. The sound above plays once, not per tick.
  s.shakeTimer = timers::performWithDelay(
      kShakeTickMs,
      [weak](const timers::TimerEvent& e) {
        auto s = weak.lock();
        if (!s) return;
        s->jiggling = objectLook::shakeStep(s->look);
        s->bar->setVisible(!s->bar->isVisible());
        // The last tick clears the id, as the timer is then used up.
        if (e.count >= kShakeTicks) s->shakeTimer = 0;
      },
      {.iterations = kShakeTicks, .owner = s.self()});
}

void startCountDown(LevelObject& self, LevelObject& hero) {
  Spinner& s = as(self);
  s.bar->setVisible(true);
  // This may be the shrinking tween of `stopCountDown`, whose completion would hide the bar in the
  // middle of the new countdown. The bar then grows from whatever width it has, still over the
  // full duration.
  tweens::cancel(s.countDown);
  auto weak = weakOf(s);
  LevelObjectWeak weakHero = hero.self();
  s.countDown = tweens::to(s.bar, {{Prop::xScale, 1.0f}}, {.time = s.countDownDuration, .onComplete = [weak, weakHero] {
                                                             auto s = weak.lock();
                                                             if (!s) return;
                                                             s->countDown = 0;
                                                             auto h = weakHero.lock();
                                                             // The bar can fill without an explosion: when there
                                                             // is no `onCrash`, when the setting forbids it, or
                                                             // when the hero is dead. A hero object that no
                                                             // longer exists does not prevent it.
                                                             if (!s->onCrash || globals::gameSettings.platformsDontExplode ||
                                                                 (h && h->isDead))
                                                               return;
                                                             // `W` and `H` are half sizes, so they are doubled to
                                                             // pass the full width and height.
                                                             explode::explode({s->x(), s->y(), 2 * s->W, 2 * s->H,
                                                                               s->rotation()});
                                                             levelObject::call(s->onCrash, *s);
                                                             // Clearing both hooks keeps a platform that has
                                                             // exploded from being counted down again.
                                                             s->startCountDown = nullptr;
                                                             s->stopCountDown = nullptr;
                                                           }});
  timers::cancel(s.beginShake);
  // The delay is a multiple of the countdown's length, so short and long platforms start shaking
  // at the same share of it.
  s.beginShake = timers::performWithDelay(
      kShakeAt * s.countDownDuration,
      [weak] {
        if (auto s = weak.lock()) {
          s->beginShake = 0;
          shake(*s);
        }
      },
      {.owner = s.self()});
}

// Reuses `countDown` for the shrinking, so cancelling that one id stops the bar in either
// direction. Cancelling the growing tween is also what prevents the explosion, which hangs on its
// completion.
void stopCountDown(LevelObject& self, LevelObject&) {
  Spinner& s = as(self);
  s.bar->setVisible(true);
  tweens::cancel(s.countDown);
  // The callback needs only the bar, so it holds that weakly and not the spinner.
  std::weak_ptr<engine::display::RectShape> bar = s.bar;
  s.countDown = tweens::to(s.bar, {{Prop::xScale, kBarGoneScale}}, {.time = kBarShrinkMs, .onComplete = [bar] {
                                                                      if (auto b = bar.lock()) b->setVisible(false);
                                                                    }});
  timers::cancel(s.shakeTimer);
  timers::cancel(s.beginShake);
  s.shakeTimer = s.beginShake = 0;
}

}  // namespace

SpinnerPtr create(const std::string& size) {
  using objectLook::Sheet;
  auto s = std::make_shared<Spinner>();
  s->name = "spinner" + size;
  s->size = size;
  // The measurements come from the ordinary platform frame of this size, not from the spinner's
  // own art. A 100 by 40 frame gives W = 50, H = 20 and a bar of 96 by 24.
  const Size frame = objectLook::frameSize(Sheet::objects, "platform" + size + "Layer01");
  s->W = frame.width / 2;
  s->H = frame.height / 2;
  s->shape = Size{2 * s->W, 2 * s->H};
  s->countDownDuration = size == "Short" ? kShortMs : kLongMs;

  s->look = engine::Group::create();
  s->insert(s->look);
  const std::string art = size == "Short" ? "platformSpinnerShortLayer0" : "platformSpinnerLayer0";
  s->layers.push_back(objectLook::sprite(s->look, Sheet::objects, art + "1", "platformLayer02"));
  // Made between the first and second art layers, so it is drawn over one and under the other. It
  // is not in `layers`, so `setWhite` does not tint it and layers[2] remains the third picture.
  s->bar = engine::display::newRect(s->look, 0, 0, float(2 * s->W - 4), float(2 * s->H - 16));
  s->bar->setFillColor(objectLook::scheme("platformLayer04"));
  s->bar->setXScale(kBarStartScale);
  s->bar->setVisible(false);
  s->layers.push_back(objectLook::sprite(s->look, Sheet::objects, art + "2", "platformLayer03"));
  s->layers.push_back(objectLook::sprite(s->look, Sheet::objects, art + "3", "platformLayer03"));

  objectLook::addBody(*s, engine::physics::FixtureDef::box(float(2 * s->W), float(2 * s->H)), kDensity);
  s->setAngularDamping(kAngularDamping);

  s->canBeGrabbed = true;
  s->blocksLazer = true;
  s->triggersExplosion = true;
  s->noWayPointRotation = true;
  s->forcedTopLandingPoint = Point{0, -kLandingOffset};
  s->forcedBottomLandingPoint = Point{0, kLandingOffset};
  s->forceTapAngleTop = -90;
  s->forceTapAngleBottom = -90;
  // A bare group that is not inserted here; it only carries a rotation for `flip` to animate.
  // `fakeRotation` points to the same node, so the turn can be read through either field.
  s->fakeRotationNode = engine::Group::create();
  s->fakeRotation = s->fakeRotationNode;

  s->functionOnLand = flip;
  // Undoes the tint set by `flip`, so the layer stays lit until the hero leaves, even after the
  // turn has ended.
  s->functionOnLeave = [](LevelObject& self, LevelObject&) { objectLook::tint(as(self).layers[2], "platformLayer03"); };
  s->startCountDown = startCountDown;
  s->stopCountDown = stopCountDown;
  s->setWhite = [](LevelObject& self) {
    for (auto& l : as(self).layers) objectLook::tint(l, "warp");
  };
  s->onCrash = [](LevelObject& self) {
    Spinner& s = as(self);
    objectLook::pop(s.self());
    levelObject::call(s.setWhite, s);
    // Whoever still holds on to the platform dies with it; the pointer is weak, so a holder that
    // is already gone is skipped.
    if (auto holder = s.grabbedObject.lock()) levelObject::call(holder->die, *holder, false, false);
  };
  s->destroy = [](LevelObject& self) {
    Spinner& s = as(self);
    // Stops the shake timers, but also starts a shrinking tween on the bar, so the cancels below
    // must come after it. The second argument only fills the hero's place, which `stopCountDown`
    // does not read.
    levelObject::call(s.stopCountDown, s, s);
    tweens::cancel(s.countDown);
    tweens::cancel(s.spinTimer);
    tweens::cancelAllOf(s.bar);
    timers::cancelAllOf(s.self());
    if (s.look) s.look->removeSelf();
  };
  return s;
}

}  // namespace spinner
