/*
 * Runs a block through an endless cycle of safe and deadly phases. The cycle is a chain, not a
 * repeating timer: startCycle grows the bar, the end of that tween calls spikesOut, its timer
 * calls spikesIn, and that calls startCycle again. The pending steps are known only by the ids
 * kept in the object, so they must be cancelled through stopCycle before a new chain starts or the
 * object goes away. The callbacks hold weak pointers and do nothing once the object is gone.
 */
#include "levelObjects/timedSpike.h"

#include <algorithm>
#include <string>

#include "levelObjects/objectLook.h"

namespace timedSpike {
namespace {

using engine::Prop;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::Sheet;

constexpr const char* kSizeFrame = "spikeyOnoffLayer01Frame01";

TimedSpike& as(LevelObject& o) { return static_cast<TimedSpike&>(o); }
std::weak_ptr<TimedSpike> weakOf(TimedSpike& s) { return std::static_pointer_cast<TimedSpike>(s.self()); }

// Cancels each pending step, whichever phase the cycle is in. A surviving bar tween or deadly
// timer would schedule its successor and keep an old chain running beside the new one.
void stopCycle(TimedSpike& s) {
  tweens::cancel(s.barTween);
  timers::cancel(s.warnTimer);
  timers::cancel(s.deadlyTimer);
  timers::cancel(s.flashTimer);
  s.barTween = 0;
  s.warnTimer = s.deadlyTimer = s.flashTimer = 0;
}

void showSpikes(TimedSpike& s, bool out) {
  s.spikesSprite->setVisible(out);
  // Frame 1 is the normal look, so this also ends the warning frame that startCycle's timer set.
  s.layer1->setFrame(1);
}

void startCycle(TimedSpike& s);

void spikesIn(TimedSpike& s) {
  s.spikesOut = false;
  s.kills = false;
  s.canBeGrabbed = true;
  s.spikesSprite->setVisible(false);
  s.bar->setXScale(kBarEmpty);
  s.layer1->setFrame(2);
  auto weak = weakOf(s);
  // The flash overlaps the start of the next cycle but ends 50 ms into it, well before that
  // cycle's own warning at 1950 ms, so the two timers do not compete for layer 1.
  s.flashTimer = timers::performWithDelay(s.self(), kWarnFlashMs, [weak] {
    if (auto s = weak.lock()) s->layer1->setFrame(1);
  });
  startCycle(s);
}

void spikesOut(TimedSpike& s) {
  s.barTween = 0;
  showSpikes(s, true);
  s.spikesOut = true;
  // The flags change before the hero's die is called, so code run by that call already finds the
  // block deadly and not grabbable.
  s.canBeGrabbed = false;
  s.kills = true;
  // From here the dispatcher kills whoever touches it; the one already
  // standing on it touched it while it was safe, so it is told here.
  if (auto hero = s.grabbedObject.lock()) levelObject::call(hero->die, *hero, false, false);
  auto weak = weakOf(s);
  s.deadlyTimer = timers::performWithDelay(s.self(), kDeadlyMs, [weak] {
    if (auto s = weak.lock()) spikesIn(*s);
  });
}

// The bar's tween is the clock of the safe phase: kSafeMs sets both how fast the bar grows and
// when the spikes come out. The warning has a timer of its own, so a change to kSafeMs needs
// kWarnAtMs changed with it to keep the 50 ms of warning.
void startCycle(TimedSpike& s) {
  auto weak = weakOf(s);
  s.warnTimer = timers::performWithDelay(s.self(), kWarnAtMs, [weak] {
    if (auto s = weak.lock()) s->layer1->setFrame(2);
  });
  s.bar->setXScale(kBarEmpty);
  s.barTween = tweens::to(s.bar, {{Prop::xScale, 1.0f}}, {.time = kSafeMs, .onComplete = [weak] {
                                                            if (auto s = weak.lock()) spikesOut(*s);
                                                          }});
}

}  // namespace

TimedSpikePtr create() {
  auto s = std::make_shared<TimedSpike>();
  s->name = "timedSpike";
  const Size size = objectLook::frameSize(Sheet::objects, kSizeFrame);
  s->shape = size;

  s->inner = engine::Group::create();
  s->insert(s->inner);
  s->spikesSprite = objectLook::sequence(s->inner, Sheet::objects,
                                         {"spikey03Layer01Frame01", "spikey03Layer01Frame02", "spikey03Layer01Frame03"},
                                         kSpikeCycleMs, 0, "spikeyLayer01");
  // The animation is started once here; later phases only show or hide the sprite.
  s->spikesSprite->play();
  s->spikesSprite->setVisible(false);
  s->layer1 = objectLook::sequence(s->inner, Sheet::objects, {"spikeyOnoffLayer01Frame01", "spikeyOnoffLayer01Frame02"},
                                   kSpikeCycleMs, 1, "platformLayer02");
  s->layer2 = objectLook::sprite(s->inner, Sheet::objects, "spikeyOnoffLayer02Frame01", "platformLayer03");
  // The bar is 2 px narrower than the frame, but at least 1 px: a width of 40 gives 38, and a
  // width of 2 gives 1 instead of an empty rectangle.
  s->bar = engine::display::newRect(s->inner, 0, 0, float(std::max(1.0, size.width - 2)), 2);
  s->bar->setFillColor(objectLook::scheme("platformLayer04"));
  s->bar->setXScale(kBarEmpty);

  objectLook::addFrameBody(s, size, kDensity, true);

  s->bottomLayer = true;
  s->blocksLazer = true;
  s->triggersExplosion = true;
  s->canBeGrabbed = true;
  s->kills = false;

  s->init = [](LevelObject& self) {
    TimedSpike& s = as(self);
    stopCycle(s);
    s.spikesOut = false;
    s.kills = false;
    s.canBeGrabbed = true;
    showSpikes(s, false);
    startCycle(s);
  };
  s->pause = [](LevelObject& self) { as(self).spikesSprite->pause(); };
  // The spikes-out state without its kill (the death-moment picture holds
  // no hero that could die).
  s->runOneFrame = [](LevelObject& self) {
    TimedSpike& s = as(self);
    s.spikesOut = true;
    s.kills = true;
    s.canBeGrabbed = false;
    showSpikes(s, true);
    s.bar->setXScale(1);
  };
  s->destroy = [](LevelObject& self) {
    TimedSpike& s = as(self);
    stopCycle(s);
    s.inner->removeAll();
  };
  return s;
}

}  // namespace timedSpike
