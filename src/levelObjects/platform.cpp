/*
 * Builds the platforms and runs their timed behaviour. create assembles art, lights and bar under
 * look, adds a body and installs the local functions as hooks for landing, leaving, pausing,
 * wrecking and removal. startCountDown drives a bar tween and a delayed shake; stopCountDown ends
 * both, and a full bar leads to the explosion and onCrash. The ids in countDown, beginShake and
 * shakeTimer tie these together: an old tween or timer is cancelled before its id is reused.
 * Shaking moves look alone, so the body does not feel it.
 */
#include "levelObjects/platform.h"

#include <algorithm>
#include <string>

#include "engine/physics/physics.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/mathlib.h"
#include "foundation/sounds.h"
#include "levelObjects/console.h"
#include "levelObjects/explode.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/platformBounce.h"
#include "levelObjects/pusherTrails.h"

namespace platform {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::oneIn;
using objectLook::randomInt;
using objectLook::Sheet;

// The empty bar's width as a share of the full one: with W = 50 the bar is 96 wide and starts at
// just under 1.
constexpr float kBarStartScale = 0.01f;
constexpr float kLightGlowScale = 0.4f;
// Two halves of 450 ms make a 900 ms pulse, which is over before the next 1000 ms tick starts
// another on the same alpha.
constexpr double kBlinkMs = 100, kPulseMs = 1000, kPulseHalfMs = 450;
constexpr double kClampX = 0.6;
constexpr double kClampLiftMs = 150, kClampFallMs = 400, kClampBlinkMs = 30;
// An odd count, so a clamp that starts visible ends hidden, after 11 x 30 = 330 ms. That is during
// the fall, as lift and fall together take 550 ms.
constexpr int kClampBlinks = 11;

// An unchecked cast, valid because create installs the hooks that use it on a Platform.
Platform& as(LevelObject& o) { return static_cast<Platform&>(o); }

// ---- lights -----------------------------------------------------------------

enum class Light { solid, blink, pulser, solidLong, blinkLong, pulserLong };

bool isLong(Light l) { return l == Light::solidLong || l == Light::blinkLong || l == Light::pulserLong; }

// Lights hold still while a level is drawn into a picture or the game is paused.
bool lightsMayMove() { return !gameVars.screenShots && gameVars.isPlaying; }

// Adds a small dot with a glow, 3 units in from the top edge at the given x. Solid kinds get no
// timer; blinking and pulsing kinds put one in lightTimers, which destroy empties. The callbacks
// hold the light weakly because it goes away with the look.
void addLight(Platform& p, Light kind, double x) {
  auto light = engine::Group::create();
  p.lights->insert(light);
  light->setPosition(float(x), float(-p.H + 3));
  auto dot = engine::display::newRect(light, 0, 0, isLong(kind) ? 5.0f : 2.5f, 2.5f);
  dot->setFillColor(objectLook::scheme("platformLayer04"));
  auto glow = objectLook::sprite(light, Sheet::signs, "lightingGradient01", "platformLayer04");
  glow->setScale(kLightGlowScale, kLightGlowScale);
  glow->setAlpha(float(colorSchemes::getAlpha("glowAlpha")));

  std::weak_ptr<engine::Group> weak = light;
  if (kind == Light::blink || kind == Light::blinkLong) {
    // A hidden light comes back at the next tick, while a visible one goes out with a chance of 1
    // in 4. It is therefore dark for about 100 ms at a time and lit for about 400 ms on average.
    p.lightTimers.push_back(timers::performWithDelay(
        kBlinkMs,
        [weak] {
          auto l = weak.lock();
          if (!l || !lightsMayMove()) return;
          if (!l->isVisible())
            l->setVisible(true);
          else if (oneIn(4))
            l->setVisible(false);
        },
        {.iterations = 0, .owner = light}));
  } else if (kind == Light::pulser || kind == Light::pulserLong) {
    // The fade back up starts from the completion of the fade down, so the two do not compete for
    // alpha. The check is made at the tick: it holds back new pulses, not one already under way.
    p.lightTimers.push_back(timers::performWithDelay(
        kPulseMs,
        [weak] {
          auto l = weak.lock();
          if (!l || !lightsMayMove()) return;
          tweens::to(l, {{Prop::alpha, 0.01f}}, {.time = kPulseHalfMs, .onComplete = [weak] {
                                                    if (auto l = weak.lock())
                                                      tweens::to(l, {{Prop::alpha, 1.0f}}, {.time = kPulseHalfMs});
                                                  }});
        },
        {.iterations = 0, .owner = light}));
  }
}

// Takes one light at random out of the pool.
Light draw(std::vector<Light>& pool) {
  // The pool must not be empty, as the index runs from 0 to size - 1. A drawn light is not put
  // back, so a kind listed once can come up once.
  const int i = randomInt(0, int(pool.size()) - 1);
  Light l = pool[i];
  pool.erase(pool.begin() + i);
  return l;
}

// Picks one of four arrangements with equal chance. Positions are measured from the centre, so W -
// 5 lies 5 units in from the right end.
void addLights(Platform& p) {
  p.lights = engine::Group::create();
  p.look->insert(p.lights);
  const double W = p.W;
  const auto third = [&](std::vector<Light>& pool) {
    if (randomInt(1, 3) > 2) return;  // a third light 2 times in 3
    // With W = 50 the third light sits at 40 or -40, beside the end light at 45 or -45.
    addLight(p, draw(pool), oneIn(2) ? W - 10 : -W + 10);
  };
  switch (randomInt(1, 4)) {
    case 1: {
      // Solid is listed twice and so is the likeliest draw. The optional third light comes from
      // the two entries that remain.
      std::vector<Light> pool{Light::solid, Light::solid, Light::pulser, Light::blink};
      addLight(p, draw(pool), W - 5);
      addLight(p, draw(pool), -W + 5);
      third(pool);
      break;
    }
    case 2: {
      std::vector<Light> pool{Light::solidLong, Light::blinkLong, Light::pulserLong,
                              Light::solid,     Light::blink,     Light::pulser};
      addLight(p, draw(pool), W - 5);
      addLight(p, draw(pool), -W + 5);
      break;
    }
    case 3: {
      // The end lights are two different long kinds; the optional third comes from a pool of its
      // own, so it is a short one.
      std::vector<Light> pool{Light::solidLong, Light::blinkLong, Light::pulserLong};
      addLight(p, draw(pool), W - 5);
      addLight(p, draw(pool), -W + 5);
      std::vector<Light> small{Light::solid, Light::blink, Light::pulser};
      third(small);
      break;
    }
    default: {
      // Here all three lights sit at the right end, at 45, 38 and 32 when W = 50. Three entries in
      // five are solidLong, so the outermost light is steady 3 times in 5.
      std::vector<Light> pool{Light::solidLong, Light::solidLong, Light::solidLong, Light::blinkLong,
                              Light::pulserLong};
      addLight(p, draw(pool), W - 5);
      addLight(p, draw(pool), W - 12);
      std::vector<Light> small{Light::solid, Light::blink, Light::pulser};
      addLight(p, draw(small), W - 18);
      break;
    }
  }
}

// ---- countdown ------------------------------------------------------------------

void shake(Platform& p) {
  sounds::play("countDown0" + std::to_string(randomInt(1, 3)));
  std::weak_ptr<Platform> weak = std::static_pointer_cast<Platform>(p.self());
  // A shake still running is replaced, so two timers do not move the look at once.
  timers::cancel(p.shakeTimer);
  p.shakeTimer = timers::performWithDelay(
      kShakeTickMs,
      [weak](const timers::TimerEvent& e) {
        auto p = weak.lock();
        if (!p) return;
        const Point offset = helperFunctions::getPower(randomInt(1, 360), randomInt(1, 3));
        // Each tick sets the offset from the centre instead of adding to the last one, so the look
        // stays within 3 units and does not wander.
        p->look->setPosition(float(offset.x), float(offset.y));
        p->jiggling = offset;
        if (p->bar) p->bar->setVisible(!p->bar->isVisible());
        // The last tick forgets the id, so pause, resume and stopCountDown do not go on using a
        // finished timer.
        if (e.count >= kShakeTicks) p->shakeTimer = 0;
      },
      {.iterations = kShakeTicks, .owner = p.self()});
}

// Begins a countdown on landing. It needs a bar, which a body-less look lacks. A shrink left over
// from the last leave is cancelled first, because its completion would hide the bar in the middle
// of the new countdown.
void startCountDown(LevelObject& self, LevelObject&) {
  Platform& p = as(self);
  if (globals::gameSettings.platformsDontExplode || p.isPaused || !p.bar) return;
  p.bar->setVisible(true);
  tweens::cancel(p.countDown);
  std::weak_ptr<Platform> weak = std::static_pointer_cast<Platform>(p.self());
  // The fill takes the full countDownDuration whatever width the bar has now, so landing again
  // during a shrink gives no shorter time.
  p.countDown = tweens::to(p.bar, {{Prop::xScale, 1.0f}}, {.time = p.countDownDuration, .onComplete = [weak] {
                                                             auto p = weak.lock();
                                                             if (!p) return;
                                                             p->countDown = 0;
                                                             if (!p->onCrash) return;
                                                             // The blast is given the platform's place, full size
                                                             // and rotation before onCrash changes its state.
                                                             explode::explode({p->x(), p->y(), 2 * p->W, 2 * p->H,
                                                                               p->rotation()});
                                                             levelObject::call(p->onCrash, *p);
                                                             // Once gone off, never again.
                                                             p->startCountDown = nullptr;
                                                             // stopCountDown makes the bar visible in order to
                                                             // shrink it, so dropping the hook also keeps a later
                                                             // leave from showing the bar on a wreck.
                                                             p->stopCountDown = nullptr;
                                                           }});
  timers::cancel(p.beginShake);
  // For "Long" the shake starts at 0.7 x 5000 = 3500 ms. Its 101 ticks of 16 ms last about 1616
  // ms, enough to reach the explosion at 5000. For "XLong" it runs from 4900 to about 6516 ms of
  // 7000.
  p.beginShake = timers::performWithDelay(
      kShakeAt * p.countDownDuration,
      [weak] {
        if (auto p = weak.lock()) {
          p->beginShake = 0;
          shake(*p);
        }
      },
      {.owner = p.self()});
}

// Undoes startCountDown at whatever stage it has reached: filling, waiting to shake or shaking.
// The shrink reuses the countDown id, so a new landing can cancel it just like a fill.
void stopCountDown(LevelObject& self, LevelObject&) {
  Platform& p = as(self);
  if (!p.bar) return;
  tweens::cancel(p.countDown);
  timers::cancel(p.beginShake);
  p.beginShake = 0;
  // The shake toggles the bar at each tick and may have left it hidden; without this the shrink
  // could run unseen.
  p.bar->setVisible(true);
  std::weak_ptr<engine::display::RectShape> bar = p.bar;
  p.countDown = tweens::to(p.bar, {{Prop::xScale, kBarStartScale}}, {.time = kBarShrinkMs, .onComplete = [bar] {
                                                                       if (auto b = bar.lock()) b->setVisible(false);
                                                                     }});
  timers::cancel(p.shakeTimer);
  p.shakeTimer = 0;
  // Withdraws the published offset, since no further tick will update it.
  p.jiggling.reset();
}

// Also called by onCrash. The bar is hidden because only the three art layers are tinted.
void setWhite(LevelObject& self) {
  Platform& p = as(self);
  if (p.bar) p.bar->setVisible(false);
  for (auto& l : p.layers) objectLook::tint(l, "warp");
}

void onCrash(LevelObject& self) {
  Platform& p = as(self);
  objectLook::pop(p.self());
  if (p.lights) p.lights->setVisible(false);
  setWhite(p);
  p.canBeGrabbed = false;
  p.blocksLazer = false;
  p.setSensor(true);
  // The holder dies last, when the platform is already a sensor that cannot be grabbed. The weak
  // link gives nothing if no one holds it.
  if (auto holder = p.grabbedObject.lock()) levelObject::call(holder->die, *holder, false, false);
}

void pause(LevelObject& self) {
  Platform& p = as(self);
  // The flag also makes startCountDown ignore landings until resume clears it.
  p.isPaused = true;
  timers::pause(p.shakeTimer);
  timers::pause(p.beginShake);
}

void resume(LevelObject& self) {
  Platform& p = as(self);
  p.isPaused = false;
  timers::resume(p.shakeTimer);
  timers::resume(p.beginShake);
}

// ---- minecart -----------------------------------------------------------------

void dropClamps(Platform& p) {
  // The minecart calls this at each landing, but the clamps can fall just once: afterwards they
  // are no longer in the look.
  if (p.clampsDropped) return;
  p.clampsDropped = true;
  auto layer = objectLook::background(p.self());
  for (size_t i = 0; i < p.clamps.size(); ++i) {
    auto clamp = p.clamps[i];
    const double sense = i == 0 ? 1 : -1;  // the left clamp turns clockwise
    // Turns the clamp's offset in the look into one in the layer, which does not rotate with the
    // platform. Adding the platform's position and rotation below then leaves the clamp where it
    // was seen before the move.
    const Point at = math::rotateTo({clamp->x(), clamp->y()}, p.rotation());
    layer->insert(clamp);
    clamp->setPosition(float(p.x() + at.x), float(p.y() + at.y));
    clamp->setRotation(p.rotation());
    for (auto& child : clamp->children())
      if (auto s = std::dynamic_pointer_cast<engine::display::Sprite>(child)) s->setFrame(2);
    const float y0 = clamp->y(), r0 = clamp->rotation();
    std::weak_ptr<engine::Group> weak = clamp;
    // First a short lift of 10 units with a 10 degree turn, then a drop to 150 below the start
    // with a turn of 100. Both stages count from y0 and r0, so the drop does not depend on where
    // the lift ended.
    tweens::to(clamp, {{Prop::y, y0 - 10}, {Prop::rotation, float(r0 + sense * 10)}},
               {.time = kClampLiftMs, .easing = Ease::outQuad, .onComplete = [weak, y0, r0, sense] {
                  if (auto c = weak.lock())
                    tweens::to(c, {{Prop::y, y0 + 150}, {Prop::alpha, 0.01f}, {Prop::rotation, float(r0 + sense * 100)}},
                               {.time = kClampFallMs, .easing = Ease::inQuad});
                }});
    timers::performWithDelay(
        clamp, kClampBlinkMs,
        [weak] {
          if (auto c = weak.lock()) c->setVisible(!c->isVisible());
        },
        kClampBlinks);
  }
}

void addClamps(Platform& p) {
  // Left comes first, because dropClamps takes index 0 as the left clamp when it chooses the
  // turning sense. With W = 50 the clamps sit at x = -30 and 30.
  for (double side : {-1.0, 1.0}) {
    auto clamp = engine::Group::create();
    p.look->insert(clamp);
    clamp->setX(float(side * kClampX * p.W));
    auto l1 = objectLook::sequence(clamp, Sheet::objects, {"clampLayer01Frame01", "clampLayer01Frame02"}, 0, 1,
                                   "platformLayer03");
    auto l2 = objectLook::sequence(clamp, Sheet::objects, {"clampLayer02Frame01", "clampLayer02Frame02"}, 0, 1,
                                   "platformLayer04");
    // Both layers show frame 1 until dropClamps switches them to frame 2.
    l1->setFrame(1);
    l2->setFrame(1);
    p.clamps.push_back(clamp);
  }
}

// ---- the variants' landing and leaving ------------------------------------------------

void functionOnLand(LevelObject& self, LevelObject&) {
  Platform& p = as(self);
  // The minecart resumes its path at each landing, so a repeat is harmless to its clamps thanks to
  // their own flag. Consoles use brokenOff the same way. The pusher's tint lasts until
  // functionOnLeave puts the old colour back.
  switch (p.variant) {
    case Variant::minecart:
      dropClamps(p);
      engine::tweens::resume(p.waypointAnimation);
      break;
    case Variant::console:
      if (p.brokenOff) break;
      p.brokenOff = true;
      for (auto& c : p.consoles) c->breakOff(p.self());
      break;
    case Variant::pusher:
      if (p.layers.size() > 1) objectLook::tint(p.layers[1], "platformLayer05");
      break;
    case Variant::plain:
      break;
  }
}

void functionOnLeave(LevelObject& self, LevelObject&) {
  Platform& p = as(self);
  // From the first leave on the cart is marked jumpThrough, and nothing in this unit clears it.
  if (p.variant == Variant::minecart) p.jumpThrough = true;
  if (p.variant == Variant::pusher && p.layers.size() > 1) objectLook::tint(p.layers[1], "platformLayer03");
}

void destroy(LevelObject& self) {
  Platform& p = as(self);
  if (p.trail) p.trail->destroy();
  p.trail.reset();
  for (auto& c : p.consoles) c->destroy();
  // stopCountDown starts a shrink tween of its own, so the cancelling has to come after it; the
  // other way round, that tween would still be running on a bar about to be removed.
  levelObject::call(p.stopCountDown, p, p);
  tweens::cancel(p.countDown);
  timers::cancel(p.beginShake);
  timers::cancel(p.shakeTimer);
  for (auto id : p.lightTimers) timers::cancel(id);
  p.lightTimers.clear();
  if (p.bar) tweens::cancelAllOf(p.bar);
  if (p.look) p.look->removeSelf();
}

}  // namespace

// A size other than "Short" or "XLong" counts as "Long": 2 x 2500 = 5000 ms.
double countDownMs(const std::string& size) {
  if (size == "Short") return 2 * kBaseShortMs;
  if (size == "XLong") return 2 * kBaseXLongMs;
  return 2 * kBaseLongMs;
}

// Row n - 1 holds layout n. A number outside 1 to 11 gives the empty list, so the caller's loop
// adds nothing. Both lists are static, which keeps the returned reference valid.
const std::vector<Mount>& consoleLayout(int n) {
  static const std::vector<std::vector<Mount>> layouts = {
      {{2, -10, 0}},
      {{2, 12, 0}},
      {{3, 8, 0}, {2, -12, 0}},
      {{3, -4, 0}, {5, 13, 0}},
      {{4, -26, 0}, {3, 32, 0}, {5, 22, 0}},
      {{3, 40, 0}, {4, 0, 2}, {2, -32, 0}},
      {{5, 34, 0}, {2, -16, 0}, {3, -28, 0}},
      {{2, 28, -2}, {4, -4, 2}},
      {{5, -32, 0}, {3, 32, 0}, {3, 22, -1}, {3, 12, 1}},
      {{1, -4, 0}},
      {{5, -32, 2}, {5, -12, 2}, {5, 22, 0}},
  };
  static const std::vector<Mount> none;
  return n >= 1 && n <= int(layouts.size()) ? layouts[n - 1] : none;
}

PlatformPtr create(const std::string& sizeName, bool noBody, bool pusher, bool minecart, int consoleNo) {
  auto p = std::make_shared<Platform>();
  p->name = "platform" + sizeName;
  p->size = sizeName;
  // Has to precede the choice of variant: at a low graphics level a console platform becomes a
  // plain one, with no terminals and no landing hook.
  if (globals::gameSettings.graphicLevel < 3) consoleNo = 0;
  // If several flags are set, pusher wins over minecart and minecart over console.
  p->variant = pusher ? Variant::pusher : minecart ? Variant::minecart : consoleNo > 0 ? Variant::console
                                                                                       : Variant::plain;
  const Size frame = objectLook::frameSize(Sheet::objects, "platform" + sizeName + "Layer01");
  p->W = frame.width / 2;
  p->H = frame.height / 2;
  p->shape = Size{2 * p->W, 2 * p->H};
  p->countDownDuration = countDownMs(sizeName);

  p->look = engine::Group::create();
  p->insert(p->look);

  if (p->variant == Variant::console) {
    p->bottomLayer = true;
    p->hasConsole = true;
    for (const Mount& m : consoleLayout(consoleNo)) {
      auto c = console::create(m.kind, p);
      p->look->insert(c);
      // Measured up from the top edge at -H: with H = 10, m.y = 0 and c->h = 16, y is -18, half
      // the console's height above the edge.
      c->setPosition(float(m.x), float(-p->H + m.y - c->h / 2));
      p->consoles.push_back(c);
    }
    p->setConsoleGood = [](LevelObject& self) {
      for (auto& c : as(self).consoles) c->setGoodColor();
    };
    p->setConsoleBad = [](LevelObject& self) {
      for (auto& c : as(self).consoles) c->setBadColor();
    };
  }

  const std::string art = pusher ? "platformPusher" + sizeName : "platform" + sizeName;
  std::string third = art + "Layer03";
  // Plain art in "Short" and "Long" has six versions of its third layer, such as
  // "platformLongLayer03v4". Pushers and "XLong" use the name without a suffix.
  if (!pusher && sizeName != "XLong") third += "v" + std::to_string(randomInt(1, 6));
  p->layers.push_back(objectLook::sprite(p->look, Sheet::objects, art + "Layer01", "platformLayer02"));
  p->layers.push_back(objectLook::sprite(p->look, Sheet::objects, art + "Layer02", "platformLayer03"));
  p->layers.push_back(objectLook::sprite(p->look, Sheet::objects, third, "platformLayer03"));

  if (!noBody) {
    p->bar = engine::display::newRect(p->look, 0, 0, float(2 * p->W - 4), float(2 * p->H - 16));
    p->bar->setFillColor(objectLook::scheme("platformLayer04"));
    p->bar->setXScale(kBarStartScale);
    p->bar->setVisible(false);
  }
  if (minecart) addClamps(*p);
  if (!pusher) addLights(*p);

  p->setWhite = setWhite;
  p->pause = pause;
  p->resume = resume;
  p->destroy = destroy;
  // A body-less look leaves here with its art, lights and the four hooks above. Those hooks check
  // for the bar before using it, since none was made.
  if (noBody) return p;

  // Without running physics no body is added, yet the flags and hooks below are still set.
  if (engine::physics::isStarted()) {
    auto fixture = engine::physics::FixtureDef::box(float(2 * p->W), float(2 * p->H));
    fixture.friction = 0.1f;
    fixture.bounce = 0.1f;
    // Pushers are light so that a launch can move them; the others are so heavy that a hit hardly
    // does. Every pusher size but "Short" takes the long density.
    fixture.density = float(pusher ? (sizeName == "Short" ? kPusherShortDensity : kPusherLongDensity) : kPlainDensity);
    fixture.isSensor = pusher || minecart;
    auto body = engine::physics::addBody(p, engine::physics::BodyType::dynamicBody, {fixture});
    if (body && pusher) {
      // Contacts may push a pusher along but must not spin it, and the mild linear damping lets it
      // glide to a stop.
      body->setFixedRotation(true);
      body->setAngularDamping(999999999);
      body->setLinearDamping(0.5f);
    }
  }
  p->canBeGrabbed = true;
  p->blocksLazer = true;
  p->noJumpEffect = true;
  p->triggersExplosion = true;
  p->onCrash = onCrash;

  switch (p->variant) {
    case Variant::pusher:
      p->jumpAngleOveride = kCartAimCone;
      p->functionOnLand = functionOnLand;
      p->functionOnLeave = functionOnLeave;
      p->trail = pusherTrails::create(p, 2 * p->W);
      return p;  // no countdown, no bounce
    case Variant::minecart:
      p->jumpAngleOveride = kCartAimCone;
      p->startWaypointOnLand = true;
      p->functionOnLand = functionOnLand;
      p->functionOnLeave = functionOnLeave;
      break;
    case Variant::console:
      p->functionOnLand = functionOnLand;
      break;
    case Variant::plain:
      break;
  }
  // Reached by the variants that break out of the switch; the pusher has already returned.
  p->startCountDown = startCountDown;
  p->stopCountDown = stopCountDown;
  platformBounce::add(*p, {kBounceAmount});
  return p;
}

}  // namespace platform
