/*
 * Assembles a spiked object from a table of looks and installs the behaviour that the rest of the
 * level calls through its function fields. `build` asks `lookOf` for the variant's layers, puts
 * them and the eye in one inner group, adds a body if physics is running and then sets flags and
 * hooks. Afterwards `init` starts the per-frame jiggle, `overload` shuts the object down visibly
 * and `destroy` releases what was started. The jiggle, the pauses and the shutdown meet in
 * `jiggleAmount` and `layerSprites`.
 */
#include "levelObjects/spikes.h"

#include <string>

#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "levelObjects/objectLook.h"

namespace spikes {
namespace {

using engine::Prop;
namespace tweens = engine::tweens;
namespace timers = engine::timers;
using objectLook::randomInt;
using objectLook::Sheet;

// Unchecked cast: the hooks receive a LevelObject, so they may be installed only on objects that
// really are Spikes, as `build` does.
Spikes& as(LevelObject& o) { return static_cast<Spikes&>(o); }

// What differs between variants. `build` walks `frames` and reads `colours` at the same index, so
// `colours` must be at least as long as `frames`.
struct Look {
  std::string prefix;                 // a layer's name is prefix + its number
  std::vector<int> frames;            // frames of each layer
  std::vector<std::string> colours;   // scheme key of each layer
  std::string sizeFrame;
  bool circle = false;
  double radius = 0;
  Point eyeStart;
};

// Starts from the plain kind and overwrites what the variant changes; the first matching branch
// wins, with turret and laser ahead of the options. Plain kind 2 keeps the prefix "spikey02Layer0"
// with two layers of three frames.
Look lookOf(int kind, bool isTurret, bool isLaser, const Options& o) {
  Look l;
  l.frames = {3, 3};
  l.colours = {"spikeyLayer01", "platformLayer01"};
  l.sizeFrame = "spikey0" + std::to_string(kind) + "Layer01Frame01";
  l.prefix = "spikey0" + std::to_string(kind) + "Layer0";
  if (isTurret) {
    l.prefix = "turretLayer0";
    l.sizeFrame = "turretLayer01Frame01";
  } else if (isLaser) {
    l.prefix = "laserLayer0";
    l.sizeFrame = "laserLayer01Frame01";
    l.circle = true;
    l.radius = kLaserRadius;
    l.eyeStart = {0, 5};
  } else if (o.tube) {
    // Only the drawing changes here; `build` gives tubes a fixed box and does not use the size
    // frame.
    l.prefix = "spikeyTubeLayer0";
  } else if (o.follow) {
    l.prefix = "chaserLayer0";
    l.frames = {1, 1, 1};
    // The third layer needs a third colour beside the two defaults.
    l.colours.push_back("darkDust");
  } else if (o.grav) {
    l.prefix = "gravoLayer0";
    l.frames = {3, 1};
    l.circle = true;
    l.radius = kGravRadius;
  }
  return l;
}

void tintLayers(Spikes& s, std::string_view key) {
  for (auto& l : s.layerSprites) objectLook::tint(l, key);
}

void installJiggle(Spikes& s) { everyFrame(s, s.jiggleListener, &Spikes::jiggle); }

void overload(LevelObject& self) {
  Spikes& s = as(self);
  if (s.onOverload) {
    // The hook runs from a copy, so it may replace or clear its own field without destroying the
    // function being run.
    auto hook = s.onOverload;
    hook(s);
  }
  if (s.face) {
    s.face->setVisible(false);
    // A blink in progress would otherwise show the eye again when it ends.
    s.face->dead = true;
  }
  s.isAlive = false;
  // The listener stays installed, but `jiggle` returns at once while the amount is 0.
  s.jiggleAmount = 0;
  tintLayers(s, "lightDust");
  for (auto& l : s.layerSprites) l->pause();
  tweens::to(s.self(), {{Prop::alpha, 0.01f}}, {.time = 500, .delay = 500});
  LevelObjectWeak weak = s.self();
  // 21 toggles is an odd number, so an object visible at the start ends hidden. At 16 ms each they
  // take about 336 ms, nominally finishing 386 to 486 ms after the overload, before the delayed
  // fade begins at 500 ms.
  timers::performWithDelay(s.self(), randomInt(50, 150), [weak] {
    auto o = weak.lock();
    if (!o) return;
    timers::performWithDelay(
        o, kFlickerMs,
        [weak] {
          if (auto o = weak.lock()) o->setVisible(!o->isVisible());
        },
        kFlickers);
  });
  tweens::cancel(s.waypointAnimation);
  s.waypointAnimation = 0;
}

void init(LevelObject& self) {
  Spikes& s = as(self);
  if (s.face) s.face->dead = false;
  installJiggle(s);
  if (s.laserInit) {
    auto hook = s.laserInit;
    hook(s);
  }
  if (s.options.tube) {
    // Tubes are drawn over their neighbours in the same layer.
    LevelObjectWeak weak = s.self();
    // The short delay lets the code now running finish first, so neighbours inserted in the same
    // pass also end up beneath the tube.
    timers::performWithDelay(s.self(), 1, [weak] {
      if (auto o = weak.lock()) o->toFront();
    });
  }
}

// The eye goes first because it has its own timers and listener to stop. `laserDestroy` runs while
// the layers still exist, and the list is emptied afterwards so that later loops over it find no
// removed sprites.
void destroy(LevelObject& self) {
  Spikes& s = as(self);
  if (s.face) s.face->destroy();
  if (s.laserDestroy) {
    auto hook = s.laserDestroy;
    hook(s);
  }
  stopEveryFrame(s.jiggleListener);
  for (auto& l : s.layerSprites) l->removeSelf();
  s.layerSprites.clear();
}

}  // namespace

// Each step sets a fresh offset from zero instead of adding to the last one, so the drawing never
// drifts. An amount of 1 gives -1, 0 or 1 px on each axis; the ±2 degree turn does not depend on
// the amount. When the amount drops to 0, the last offset simply stays.
void Spikes::jiggle() {
  if (jiggleAmount <= 0 || !inner) return;
  inner->setPosition(float(randomInt(-jiggleAmount, jiggleAmount)), float(randomInt(-jiggleAmount, jiggleAmount)));
  inner->setRotation(float(randomInt(-2, 2)));
}

double eyeMovementOf(int kind, bool isTurret, bool isLaser, const Options& o) {
  if (isLaser) return 3;
  if (isTurret || o.tube || o.follow || o.grav) return 8;
  // Plain kinds 1, 2 and 3 give 3, 8 and 6 px.
  return kind == 1 ? 3 : kind == 3 ? 6 : 8;
}

SpikesPtr create(int spikeKind, bool isTurret, bool isLaser, const Options& options) {
  return createAs<Spikes>(spikeKind, isTurret, isLaser, options);
}

void build(Spikes& object, int spikeKind, bool isTurret, bool isLaser, const Options& options) {
  // Kinds outside 1 to 3 fall back to 2, which keeps the frame names built from the number within
  // the three plain kinds.
  if (spikeKind < 1 || spikeKind > 3) spikeKind = 2;
  auto s = std::static_pointer_cast<Spikes>(object.self());
  s->name = "spikes";
  s->spikeKind = spikeKind;
  s->isTurret = isTurret;
  s->isLaser = isLaser;
  s->options = options;
  const Look look = lookOf(spikeKind, isTurret, isLaser, options);

  s->inner = engine::Group::create();
  s->insert(s->inner);
  for (size_t layer = 0; layer < look.frames.size(); ++layer) {
    // Layer and frame numbers are appended from 1, so kind 2 yields "spikey02Layer01Frame01" up to
    // "spikey02Layer02Frame03".
    const std::string name = look.prefix + std::to_string(layer + 1);
    std::vector<std::string> frames;
    for (int f = 1; f <= look.frames[layer]; ++f) frames.push_back(name + "Frame0" + std::to_string(f));
    auto sprite = objectLook::sequence(s->inner, Sheet::objects, frames, kLayerCycleMs, 0, look.colours[layer]);
    sprite->play();
    s->layerSprites.push_back(sprite);
  }
  // The object owns the eye and the eye owns this callback, so a strong pointer here would form a
  // cycle that keeps both alive.
  std::weak_ptr<Spikes> weak = s;
  s->face = spikeEyes::create({.eyeMovement = eyeMovementOf(spikeKind, isTurret, isLaser, options),
                               .eyeCount = 2,
                               .body = s,
                               .startPos = look.eyeStart,
                               .bodyPaused = [weak] {
                                 auto s = weak.lock();
                                 return s && s->paused;
                               }});
  s->inner->insert(s->face);

  if (engine::physics::isStarted()) {
    engine::physics::FixtureDef f;
    if (look.circle) {
      f = engine::physics::FixtureDef::circle(float(look.radius));
    } else if (options.tube) {
      f = engine::physics::FixtureDef::box(float(2 * kTubeHalf), float(2 * kTubeHalf));
    } else {
      const Size size = objectLook::frameSize(Sheet::objects, look.sizeFrame);
      // The inset comes off both sides: a 40 px frame gives 40 - 16 = 24. The floor of 2 px keeps
      // small frames from producing an empty or negative box.
      f = engine::physics::FixtureDef::box(float(std::max(2.0, size.width - 2 * kInset)),
                                           float(std::max(2.0, size.height - 2 * kInset)));
    }
    f.density = float(kDensity);
    f.friction = 0.1f;
    f.bounce = 0.1f;
    engine::physics::addBody(s, engine::physics::BodyType::dynamicBody, {f});
  }
  const float scale = randomInt(9, 11) / 10.0f;
  s->setScale(scale, scale);

  s->isSpikes = true;
  s->kills = !options.grav;
  s->spikes = true;
  s->blocksLazer = true;
  s->triggersExplosion = true;

  // Stops the layers and raises the flag that the blink chain reads; the jiggle is stopped by
  // `pauseAnimations` instead.
  s->pause = [](LevelObject& self) {
    Spikes& s = as(self);
    for (auto& l : s.layerSprites) l->pause();
    s.paused = true;
  };
  s->setWhite = [](LevelObject& self) { tintLayers(as(self), "playerDead"); };
  s->lookAt = [](LevelObject& self, const engine::NodePtr& figure) {
    Spikes& s = as(self);
    if (s.face && figure) s.face->lookAt({figure->x(), figure->y()});
  };
  // Takes effect through the eye's per-frame tracking, which eases towards this angle instead of
  // the hero from then on.
  s->lookAtAngle = [](LevelObject& self, double degrees) {
    Spikes& s = as(self);
    if (s.face) s.face->angle = degrees;
  };
  s->pauseAnimations = [](LevelObject& self) {
    Spikes& s = as(self);
    s.jiggleAmount = 0;
    s.makeParticles = false;
    for (auto& l : s.layerSprites) l->pause();
  };
  s->resumeAnimations = [](LevelObject& self) {
    Spikes& s = as(self);
    s.jiggleAmount = 1;
    s.makeParticles = true;
    for (auto& l : s.layerSprites) l->play();
  };
  s->openEyes = [](LevelObject& self) {
    Spikes& s = as(self);
    if (s.face) s.face->openEye();
  };
  s->overload = overload;
  s->init = init;
  s->onCrash = [](LevelObject& self) { objectLook::pop(self.self()); };
  s->destroy = destroy;
}

}  // namespace spikes
