/*
 * Builds the block, runs its tick counts and drives the spike, overload and explosion sequences.
 * `create` wires the callbacks; a landing or, in spike mode, creation itself calls `startCount`,
 * whose tick handler hands on to `explodeBlock` or `spikesOut`, and `spikesOut` leads back to
 * `startCount`. The steps share `exploded`, `jiggleAmount` and the `layers` vector, which is
 * addressed by fixed index. Deferred callbacks hold weak pointers and lock them again, so a
 * pending one does not itself keep the block alive.
 */
#include "levelObjects/bomb.h"

#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/sounds.h"
#include "levelObjects/explode.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/platformBounce.h"

namespace bomb {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::randomInt;
using objectLook::Sheet;

Bomb& as(LevelObject& o) { return static_cast<Bomb&>(o); }
std::weak_ptr<Bomb> weakOf(Bomb& b) { return std::static_pointer_cast<Bomb>(b.self()); }

// Runs `fn` after `ms` unless the block is gone by then. The id is appended under `name`, so calls
// with the same name add up instead of replacing each other, and `destroyBlock` can cancel them
// all.
void later(Bomb& b, const std::string& name, double ms, std::function<void(Bomb&)> fn) {
  auto weak = weakOf(b);
  b.timers[name].push_back(timers::performWithDelay(b.self(), ms, [weak, fn] {
    if (auto b = weak.lock()) fn(*b);
  }));
}

// `activePlayer` counts from 1, so 1 reads players[0]. An index out of range or an expired entry
// gives null, which callers must expect.
LevelObjectPtr activeHero() {
  const int i = gameVars.activePlayer;
  if (i < 1 || i > int(gameVars.players.size())) return nullptr;
  return gameVars.players[size_t(i - 1)].lock();
}

// An expired or empty grab locks to null, which can't equal the block's address, so it counts as
// not holding.
bool holdsBlock(const LevelObjectPtr& hero, const LevelObject& block) {
  return hero && hero->grabbedObject.lock().get() == &block;
}

void spikesOut(Bomb& b);

// Earlier counts are left running. After landings at 0 and 200 ms the first count explodes the
// block at 625 ms, and the second finds `exploded` set on its tick at 700 ms and returns.
void startCount(Bomb& b) {
  auto weak = weakOf(b);
  b.timers["countDown"].push_back(timers::performWithDelay(
      kTickMs,
      [weak](const timers::TimerEvent& e) {
        auto b = weak.lock();
        if (!b || b->exploded) return;
        const bool spike = b->mode == "timedSpike";
        switch (e.count) {
          case 1:
            b->layers[2]->setFrame(2);
            break;
          case 2:
            b->layers[2]->setFrame(1);
            break;
          case kSoundTick:
            sounds::play("countDown0" + std::to_string(randomInt(1, 3)));
            // The frame listener from `startJiggle` reads this value, so the shaking lasts from
            // 375 ms to the blast at 625 ms.
            if (!spike) b->jiggleAmount = kJiggle;
            break;
          case kSpikesTick:
            // In spike mode the ticks after this one do nothing. The count's own timer ends at 8 *
            // 125 = 1000 ms, well before the next count starts.
            if (spike) {
              b->jiggleAmount = kJiggle;
              spikesOut(*b);
            }
            break;
          case kExplodeTick:
            if (!spike) explodeBlock(*b);
            break;
          default:
            break;
        }
      },
      {.iterations = kTicks, .owner = b.self()}));
}

// Both outer delays run from this call: the spikes show at 30 ms and hide at 1000 ms. The nested
// ones run from the hiding, so layer 0 returns to frame 1 at 1030 ms and the next count starts at
// 1300 ms.
void spikesOut(Bomb& b) {
  b.layers[0]->setFrame(2);
  b.kills = true;
  later(b, "spikesOut", kSpikeStepMs, [](Bomb& b) {
    b.spikes->setVisible(true);
    b.spikes->play();
    b.canBeGrabbed = false;
    auto hero = activeHero();
    // The grab is tested once, at the moment the spikes appear.
    if (holdsBlock(hero, b)) levelObject::call(hero->die, *hero, false, false);
  });
  later(b, "reset", kSpikesOutMs, [](Bomb& b) {
    b.canBeGrabbed = true;
    b.spikes->setVisible(false);
    b.spikes->pause();
    b.kills = false;
    b.layers[2]->setVisible(true);
    b.layers[2]->setFrame(1);
    // Starting almost transparent lets the light fade in from 100 to 300 ms, so it is fully lit
    // just as the next count begins.
    b.layers[2]->setAlpha(0.01f);
    tweens::to(b.layers[2], {{Prop::alpha, 1.0f}}, {.time = 200, .delay = 100});
    // The look is centred by hand and `jiggling` cleared, which leaves the frame listener nothing
    // to undo.
    b.jiggleAmount = 0;
    b.look->setPosition(0, 0);
    b.look->setRotation(0);
    b.jiggling.reset();
    later(b, "reset", kSpikeStepMs, [](Bomb& b) { b.layers[0]->setFrame(1); });
    later(b, "reset", kRestMs, [](Bomb& b) { startCount(b); });
  });
}

void overload(LevelObject& self) {
  Bomb& b = as(self);
  for (auto& l : b.layers) {
    objectLook::tint(l, "lightDust");
    l->pause();
  }
  if (b.spikes) {
    objectLook::tint(b.spikes, "lightDust");
    b.spikes->pause();
  }
  tweens::to(b.self(), {{Prop::alpha, 0.01f}}, {.time = kOverloadFadeMs, .delay = kOverloadFadeAtMs});
  // The random wait staggers blocks that overload at the same moment. The blink then makes 21
  // toggles of 16 ms, 336 ms in all; the odd number leaves a block that was visible hidden.
  later(b, "reset", randomInt(50, 150), [](Bomb& b) {
    std::weak_ptr<Bomb> weak = weakOf(b);
    timers::performWithDelay(
        b.self(), kOverloadBlinkMs,
        [weak] {
          if (auto b = weak.lock()) b->setVisible(!b->isVisible());
        },
        kOverloadBlinks);
  });
  tweens::cancel(b.waypointAnimation);
  b.waypointAnimation = 0;
}

}  // namespace

// Shakes only `look`, so the body stays where it is. An amount of 2 gives offsets from -2 to 2 px
// on each axis, drawn afresh each frame. `jiggling` remembers that the look is displaced: when the
// amount falls to 0, one frame centres it and clears the mark, and later frames do nothing. `look`
// must exist before the listener first runs.
void startJiggle(Block& b) {
  std::weak_ptr<Block> weak = std::static_pointer_cast<Block>(b.self());
  b.jiggleListener = engine::enterFrame::add(b.self(), [weak](const engine::frame::FrameInfo&) {
    auto b = weak.lock();
    if (!b) return;
    if (b->jiggleAmount > 0) {
      const int a = b->jiggleAmount;
      const Point offset{double(randomInt(-a, a)), double(randomInt(-a, a))};
      b->look->setPosition(float(offset.x), float(offset.y));
      b->look->setRotation(float(randomInt(-2, 2)));
      b->jiggling = offset;
    } else if (b->jiggling) {
      b->look->setPosition(0, 0);
      b->look->setRotation(0);
      b->jiggling.reset();
    }
  });
}

// A count and a crash can both call this, so the flag is set before anything else happens. It
// needs all three entries of `layers`.
void explodeBlock(Block& b) {
  if (b.exploded) return;
  b.exploded = true;
  sounds::play("explode0" + std::to_string(randomInt(1, 4)));
  b.canBeGrabbed = false;
  b.setSensor(true);
  b.blocksLazer = false;
  // With the amount at 0 the frame listener puts the look back at its centre, so the blast grows
  // from there.
  b.jiggleAmount = 0;
  auto blast = b.layers[0];
  objectLook::tint(blast, "explosions");
  blast->setAlpha(kBlastAlpha);
  b.layers[1]->setVisible(false);
  b.layers[2]->setVisible(false);

  std::weak_ptr<Block> weak = std::static_pointer_cast<Block>(b.self());
  b.timers["explode"].push_back(timers::performWithDelay(b.self(), kKillCheckMs, [weak] {
    auto b = weak.lock();
    if (!b) return;
    auto hero = activeHero();
    if (holdsBlock(hero, *b)) levelObject::call(hero->die, *hero, false, false);
    auto blast = b->layers[0];
    // From scale 1 the blast jumps to 0.7, eases to 0.5 in 50 ms and then bursts to 16 in 300 ms.
    blast->setScale(blast->xScale() * kKillShrink, blast->yScale() * kKillShrink);
    std::weak_ptr<engine::display::Sprite> weakBlast = blast;
    // The position is copied because the effects start 50 ms later, when the block may have moved
    // or gone; the tween's callback depends on the sprite alone.
    const double x = b->x(), y = b->y();
    tweens::to(blast, {{Prop::xScale, kSnapScale}, {Prop::yScale, kSnapScale}},
               {.time = kSnapMs, .easing = Ease::outQuad, .onComplete = [weakBlast, x, y] {
                  auto blast = weakBlast.lock();
                  if (!blast || !gameVars.fx) return;
                  objectLook::flashAndShake();
                  explode::darkDust(x, y);
                  tweens::to(blast, {{Prop::xScale, kBurstScale}, {Prop::yScale, kBurstScale}, {Prop::alpha, 0.01f}},
                             {.time = kBurstMs, .easing = Ease::inOutQuad});
                }});
  }));
}

// Ends everything that could still call back, then removes the art. The block itself is left for
// the caller to remove.
void destroyBlock(Block& b) {
  if (b.jiggleListener) engine::enterFrame::remove(b.jiggleListener);
  b.jiggleListener = 0;
  for (auto& [name, ids] : b.timers)
    for (auto id : ids) timers::cancel(id);
  b.timers.clear();
  // The blink in `overload` is not recorded in `timers`, so this call by owner is what reaches it.
  timers::cancelAllOf(b.self());
  // Tweens run on single layers (blast, light) as well as on the block (overload fade), so both
  // kinds of target are cancelled.
  for (auto& l : b.layers) tweens::cancelAllOf(l);
  tweens::cancelAllOf(b.self());
  if (b.look) b.look->removeSelf();
}

BombPtr create(const std::string& mode) {
  auto b = std::make_shared<Bomb>();
  b->name = "bomb";
  b->mode = mode;
  const Size frame = objectLook::frameSize(Sheet::objects, "timerBlock01Layer01Frame01");
  b->shape = frame;
  b->look = engine::Group::create();
  b->insert(b->look);
  b->spikes = objectLook::sequence(b->look, Sheet::objects,
                                   {"spikey03Layer01Frame01", "spikey03Layer01Frame02", "spikey03Layer01Frame03"},
                                   kSpikePassMs, 0, "spikeyLayer01");
  b->spikes->setVisible(false);
  // The order of these three pushes fixes the indices used above: 0 is the base that becomes the
  // blast, 1 the art hidden by the explosion, 2 the countdown light.
  b->layers.push_back(objectLook::sequence(b->look, Sheet::objects,
                                           {"timerBlock01Layer01Frame01", "timerBlock01Layer01Frame02"}, 0, 1,
                                           "platformLayer02"));
  b->layers.push_back(objectLook::sprite(b->look, Sheet::objects, "timerBlock01Layer02Frame01", "platformLayer03"));
  b->layers.push_back(objectLook::sequence(
      b->look, Sheet::objects,
      {"timerBlock01Layer03Frame01", "timerBlock01Layer03Frame02", "timerBlock01Layer03Frame03"}, 0, 1,
      mode == "timedSpike" ? "timerLightOn" : "platformLayer04"));
  b->layers[0]->setFrame(1);
  b->layers[2]->setFrame(3);
  b->layers[2]->setVisible(false);

  objectLook::addBody(*b, engine::physics::FixtureDef::box(float(frame.width), float(frame.height)), kDensity);
  b->setAngularDamping(kAngularDamping);
  b->canBeGrabbed = true;
  b->blocksLazer = true;
  b->triggersExplosion = true;

  startJiggle(*b);
  if (mode == "exploder") {
    // A landing after the explosion is ignored; any earlier one shows the light and adds a count.
    b->functionOnLand = [](LevelObject& self, LevelObject&) {
      Bomb& b = as(self);
      if (b.exploded) return;
      b.layers[2]->setVisible(true);
      startCount(b);
    };
  } else if (mode == "timedSpike") {
    startCount(*b);
  }
  b->functionOnLeave = [](LevelObject&, LevelObject&) {};  // leaving never stops a count
  b->onCrash = [](LevelObject& self) { explodeBlock(as(self)); };
  b->overload = overload;
  platformBounce::add(*b, {kBounceAmount});
  b->destroy = [](LevelObject& self) { destroyBlock(as(self)); };
  return b;
}

}  // namespace bomb
