/*
 * Builds the rocket and runs it through hooks that create installs on the object. init starts the
 * per-frame step, which turns the eased thrust into velocity. A landing sets `armed` and starts
 * the fuse; the fuse or a contact then calls explode, which clears the flags and chains the blast
 * from the end of a short shrink tween. Timers, tweens and the step hold the rocket weakly, and
 * destroy cancels them before it removes the layers.
 */
#include "levelObjects/rocket.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "levelObjects/explode.h"
#include "levelObjects/objectLook.h"
#include "levelObjects/rideParts.h"
#include "playServices/effects.h"

namespace rocket {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
namespace etimers = engine::timers;
using objectLook::randomInt;
using objectLook::randomTenths;
using objectLook::Sheet;

// The cast is unchecked: these hooks may only be installed on an object that create made as a
// Rocket.
Rocket& as(LevelObject& o) { return static_cast<Rocket&>(o); }
std::weak_ptr<Rocket> weakOf(Rocket& r) { return std::static_pointer_cast<Rocket>(r.self()); }

// The small bright pieces the blast throws, far faster than the dark dust.
const explode::Scatter kFragments{.minSide = 4,
                                  .maxSide = 10,
                                  .colour = "lightDust",
                                  .minAlpha = 0.7,
                                  .maxAlpha = 1.0,
                                  .minStart = 2,
                                  .maxStart = 10,
                                  .minDistance = 700,
                                  .maxDistance = 1500,
                                  .beyondStart = true,
                                  .minPace = 1,
                                  .maxPace = 40,
                                  .minFadeMs = 1000,
                                  .maxFadeMs = 2000};

// Sends one pooled piece out behind the tail; when all pieces are in use the frame simply goes
// without one.
void exhaust(Rocket& r) {
  auto piece = r.exhaustPool ? r.exhaustPool->get() : nullptr;
  if (!piece) return;
  auto node = piece->node();
  // The nose is at +x, so the tail lies at rotation + 180. At rotation 0 and x 100 a piece starts
  // between x 30 and 40 and drifts to 100 to 200 px behind the centre.
  const double behind = r.rotation() + 180;
  const Point from = helperFunctions::getPower(behind, randomInt(60, 70));
  const Point to = helperFunctions::getPower(behind + randomInt(-10, 10), randomInt(100, 200));
  const double t = randomInt(400, 750);
  node->setAlpha(float(randomTenths(0.7, 0.9)));
  node->setPosition(float(r.x() + from.x), float(r.y() + from.y));
  node->setScale(0.7f, 0.7f);
  tweens::to(node, {{Prop::xScale, 2}, {Prop::yScale, 2}}, {.time = 400});
  tweens::to(node, {{Prop::x, float(r.x() + to.x)}, {Prop::y, float(r.y() + to.y)}},
             {.time = t, .easing = Ease::outQuad});
  // The fade starts at t / 2 and lasts 2t, so the piece is handed back after 2.5t: for t = 400
  // that is 1000 ms, for t = 750 it is 1875 ms. The callback's strong pointer keeps the piece
  // until then.
  tweens::to(node, {{Prop::alpha, 0.01f}, {Prop::xScale, 0.01f}, {Prop::yScale, 0.01f}},
             {.time = 2 * t, .delay = t / 2, .easing = Ease::inQuad, .onComplete = [piece] { piece->init(); }});
}

// 0 means no channel. Clearing it keeps a second call from stopping a channel that another sound
// may use by then.
void stopSound(Rocket& r) {
  if (r.sound) engine::audio::stop(r.sound);
  r.sound = 0;
}

void init(LevelObject& self) {
  Rocket& r = as(self);
  rideParts::everyFrame(r, r.stepListener, &Rocket::step);
}

void functionOnLand(LevelObject& self, LevelObject&) {
  Rocket& r = as(self);
  r.armed = true;
  r.isCrasher = true;
  objectLook::tint(r.layers[2], "playerLayer05");
  auto weak = weakOf(r);
  // Another landing restarts the fuse instead of adding one: landings at 0 and 600 ms explode at
  // 1600 ms. The sound is likewise stopped before the next one starts, so two never overlap.
  etimers::cancel(r.timers["explode"]);
  r.timers["explode"] = etimers::performWithDelay(r.self(), kFuseMs, [weak] {
    if (auto rr = weak.lock()) rr->explode();
  });
  stopSound(r);
  r.sound = sounds::play("rocket0" + std::to_string(randomInt(1, 3))).channel;
}

void onCollide(LevelObject& self, engine::Node& other) {
  auto owner = levelObject::owning(other.shared_from_this());
  if (!owner || !owner->triggersExplosion) return;
  auto weak = weakOf(as(self));
  // The wait moves the sensor change and the blast out of the collision callback. This timer is
  // not in `timers`, so the pause hook does not hold it; destroy reaches it through cancelAllOf.
  etimers::performWithDelay(self.self(), kTriggerDelayMs, [weak] {
    auto r = weak.lock();
    if (!r) return;
    r->setLinearVelocity(0, 0);
    r->setSensor(true);
    r->explode();
  });
}

void destroy(LevelObject& self) {
  Rocket& r = as(self);
  stopSound(r);
  if (r.exhaustPool) r.exhaustPool->destroy();
  for (auto& [name, id] : r.timers) etimers::cancel(id);
  r.timers.clear();
  // Catches the contact timers, whose ids were never stored. Cancelling the layers' tweens below
  // also stops a blast that is still shrinking.
  etimers::cancelAllOf(r.self());
  rideParts::stopEveryFrame(r.stepListener);
  for (auto& l : r.layers) {
    tweens::cancelAllOf(l);
    l->removeSelf();
  }
}

}  // namespace

// `actual` is the thrust aimed for and `eased` the one in use, so the target must be set before
// getEased. Paused frames return first and leave the thrust where it was.
void Rocket::step() {
  if (paused) return;
  if (armed) {
    thrust.actual = 1;
    if (objectLook::oneIn(kExhaustChance)) exhaust(*this);
    thrust.getEased(kArmedRate);
    const float scale = float(randomTenths(0.2, 2.4));
    flame->setVisible(true);
    flame->setScale(scale, scale);
    flame->setAlpha(float(randomTenths(0.6, 1.0)));
    // Local coordinates, with the tail at -w / 2: for w = 100 the flame flickers between x -59 and
    // -78.
    flame->setX(float(-(w / 2 + kFlameGap) - randomInt(1, 20)));
  } else {
    thrust.actual = 0;
    thrust.getEased(kIdleRate);
  }
  // Velocity is overwritten every frame, so pushes and gravity do not build up. It also means the
  // zero set in explode lasts only until the next step, after which the wreck coasts while its
  // thrust eases down at the idle rate.
  const Point v = helperFunctions::getPower(rotation(), kTopSpeed * thrust.eased);
  setLinearVelocity(v.x, v.y);
}

// The flags are cleared before the tween starts, so from this moment lasers pass, grab probes
// ignore the rocket and touching it sets off nothing else.
void Rocket::explode() {
  ++explosions;
  blocksLazer = false;
  triggersExplosion = false;
  armed = false;
  isCrasher = false;
  setLinearVelocity(0, 0);
  sounds::play("explode0" + std::to_string(randomInt(1, 4)));
  canBeGrabbed = false;
  setSensor(true);

  auto& blast = layers[0];
  objectLook::tint(blast, "explosions");
  layers[1]->setVisible(false);
  layers[2]->setVisible(false);
  blast->setScale(blast->xScale() * 0.7f, blast->yScale() * 0.7f);
  // An earlier explosion may still be growing this layer; its tweens would fight the shrink. From
  // scale 1 the layer jumps to 0.7, shrinks to 0.5 and then grows to 16 by 26 while it fades.
  tweens::cancelAllOf(blast);
  auto weak = weakOf(*this);
  tweens::to(blast, {{Prop::xScale, 0.5f}, {Prop::yScale, 0.5f}},
             {.time = kShrinkMs, .easing = Ease::outQuad, .onComplete = [weak] {
                auto r = weak.lock();
                // Only a level with its screen effects goes on to the blast proper.
                if (!r || !gameVars.fx) return;
                gameVars.fx->screenFlash();
                gameVars.fx->shakeScreen();
                // activePlayer counts from 1, so 2 reads players[1], and a value outside the list
                // skips the kill. The hero dies only if it holds this very rocket.
                const int active = gameVars.activePlayer;
                if (active >= 1 && active <= int(gameVars.players.size()))
                  if (auto hero = gameVars.players[size_t(active - 1)].lock();
                      hero && hero->grabbedObject.lock() == r)
                    levelObject::call(hero->die, *hero, false, false);
                stopSound(*r);
                explode::scatter(r->x(), r->y(), kFragments);
                tweens::to(r->layers[0], {{Prop::xScale, kGrowX}, {Prop::yScale, kGrowY}, {Prop::alpha, 0.01f}},
                           {.time = kGrowMs, .easing = Ease::inOutQuad});
              }});
}

RocketPtr create() {
  auto r = std::make_shared<Rocket>();
  r->name = "rocket";
  static const char* const keys[3] = {"platformLayer02", "platformLayer03", "platformLayer02"};
  for (int i = 1; i <= 3; ++i)
    r->layers.push_back(objectLook::sprite(r, Sheet::objects, "platformRocketLayer0" + std::to_string(i), keys[i - 1]));
  const Size frame = objectLook::frameSize(Sheet::objects, "platformRocketLayer01");
  r->w = frame.width;
  r->h = frame.height;
  r->flame = objectLook::sprite(r, Sheet::signs, "lightingParticle01", "lightDust");
  r->flame->setX(float(-(r->w / 2 + kFlameGap)));
  r->flame->setVisible(false);
  // Exhaust lives in the background layer, not in the rocket, so pieces stay behind instead of
  // travelling and turning with it.
  auto layer = objectLook::background();
  r->exhaustPool = pool::createPool({.amountToPool = kExhaustPool, .create = [layer]() -> engine::NodePtr {
                                       return objectLook::sprite(layer, Sheet::signs, "lightingParticle01", "lightDust");
                                     }});

  // The box takes its size from the first layer's frame alone, so the flame adds nothing to the
  // body.
  rideParts::addBody(r, engine::physics::FixtureDef::box(float(r->w), float(r->h)), kDensity, false);
  r->canBeGrabbed = true;
  r->blocksLazer = true;
  r->noJumpEffect = true;
  // onCollide looks for this flag on the other body, so one rocket can set off another.
  r->triggersExplosion = true;

  r->init = init;
  r->functionOnLand = functionOnLand;
  r->onCollide = onCollide;
  r->onCrash = [](LevelObject& self) { objectLook::pop(self.self()); };
  // The flag stops the step and the loop holds the fuse; both are needed, since the step does not
  // run on a timer.
  r->pause = [](LevelObject& self) {
    as(self).paused = true;
    for (auto& [name, id] : as(self).timers) etimers::pause(id);
  };
  r->resume = [](LevelObject& self) {
    as(self).paused = false;
    for (auto& [name, id] : as(self).timers) etimers::resume(id);
  };
  r->destroy = destroy;
  return r;
}

}  // namespace rocket
