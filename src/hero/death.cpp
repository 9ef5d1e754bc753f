// Death: die() ends the hero's attempt. A drift death (the drift rule)
// keeps the scene running and squashes the hero into a puff; a hazard death
// freezes every object, tween and the physics for 250 ms, then throws the
// hero's figure off the screen. The run logic hears of it at once
// (atDeath), at 250 ms (startDeath) and at 1000 ms (death).
//
// A death happens once per hero object: the first accepted call marks the
// hero before anything else runs, so an object that reacts to the death by
// killing again (or a laser, spikes and a field in the same frame) finds it
// dead already. A hero that has reached its end point cannot die.
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/groups.h"
#include "foundation/helperFunctions.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "hero/deathData.h"
#include "hero/heroLinks.h"
#include "hero/player.h"
#include "playServices/gameLogic.h"

namespace player {
namespace {

using helperFunctions::roundHalfUp;
using engine::tweens::Ease;

// Calls a copy, because a hook may clear or replace itself while it runs (startDeath does), which
// would destroy the function being executed. An empty hook is skipped.
template <class Fn>
void callLogic(const Fn& hook) {
  if (auto copy = hook) copy();
}

}  // namespace

// Does the bookkeeping at once and leaves the visible death to timers. The order matters: the pose
// record and the recorders read the hero before isDead is set and before the timers touch the
// body.
void Player::die(bool isDrift, bool isLaser) {
  if (destroyed_ || !gameVars.hasStarted || inWarp_ || godMode_ || gameVars.levelWon) return;
  if (isDead || dying_ || completed) return;
  // isDead is set only further down, after the objects' death hooks have run. Until then dying_ is
  // what turns away a second call.
  dying_ = true;
  auto held = grabbedObject.lock();

  // Taken before the object hooks below, which could move things. The record is new, so grabbed
  // and deathPlatform stay unset when nothing is held.
  deathData::saveData();
  if (deathData::data) {
    if (held) {
      deathData::data->grabbed = true;
      deathData::data->deathPlatform = held->index;
    }
    deathData::data->driftDeath = isDrift;
    deathData::data->isLaser = isLaser;
  }

  if (whoosh && engine::audio::isPlaying(whoosh)) engine::audio::stop(whoosh);
  whoosh = 0;

  if (playerBody) {
    playerBody->resetSequence();
    // A drift death leaves the body animating while it is squashed.
    if (!isDrift) playerBody->pause();
  }
  flightMonitorOn_ = false;
  if (trailLayer) trailLayer->setVisible(false);

  if (!gameVars.isTestingLevel && !gameVars.usePlayback && !gameVars.screenShots) {
    // Iterates over a copy of the list, since a hook that adds or removes level objects would
    // invalidate the iterators of the original.
    auto objects = gameVars.levelObjects;
    for (const auto& o : objects)
      if (o && o->functionOnDeath) levelObject::call(o->functionOnDeath, *o, *this);
    if (recorder) {
      nlohmann::json event = {recorder::death, roundHalfUp(x()), roundHalfUp(y()), roundHalfUp(rotation())};
      // The last slot is filled with null when there is no clock, so the event has five entries
      // either way.
      if (auto clock = heroLinks::clock()) event.push_back(*clock);
      else event.push_back(nullptr);
      recorder->logEvent(std::move(event));
    }
  }

  if (gameVars.hardcoreMode && gameVars.activeWorld) {
    const std::string key = "hardcore" + std::to_string(*gameVars.activeWorld);
    // With runCount at 5 the score is 4. It must beat the stored value to count as a high score,
    // so a stored 4 stays and the flag is false; the score is submitted in both cases.
    const double reached = gameVars.runCount - 1;
    if (reached > playerData.settings.number(key, 0)) {
      playerData.settings.set(key, reached);
      playerData.settings.save();
      gameVars.hardcoreHighScore = true;
    } else {
      gameVars.hardcoreHighScore = false;
    }
    gc::submitScore(key, reached);
  }

  if (gameLogic.deathInTesting)
    later("deathAnimation", kDeathHooksMs, [](Player&) { callLogic(gameLogic.deathInTesting); });

  if (auto torch = gameVars.torch.lock()) levelObject::call(torch->turnOff, *torch);

  // Recordings are also kept while a level is being tested; the ghost attempts below are not.
  if (!gameVars.usePlayback && !gameVars.screenShots && recorder && recorder->isActive())
    gameVars.recordings.push_back(recorder->table());
  if (!gameVars.isTestingLevel && !gameVars.usePlayback && !gameVars.screenShots && ghostRecorder)
    ghostData::addAttempt(ghostRecorder->getData());

  heroLinks::flash();
  heroLinks::shake();

  if (num) gameVars.activePlayer = *num;
  isDead = true;
  if (playerBody) playerBody->isDead = true;

  if (gameLogic.stopwatch) gameLogic.stopwatch->pause();
  // Cancels a death step still pending from before, as the handle is overwritten further down.
  engine::timers::cancel(deathTimer);
  deathTimer = 0;

  if (isDrift) {
    if (playerBody) playerBody->isDriftDeath = true;
  } else {
    sounds::play("death02");
  }

  ++gameVars.runTries;
  setAngularVelocity(0);
  // Kept because marioDeath() runs after the freeze and must start its figure where the hero died,
  // even if the hero has moved since.
  deathPoint = Point{x(), y()};

  callLogic(gameLogic.atDeath);
  if (!isDrift) callLogic(gameLogic.pauseObjects);

  // The flags are captured by value, since this runs long after die() has returned.
  later("deathAnimation", kFreezeMs, [isDrift, isLaser](Player& p) {
    callLogic(gameLogic.resumeObjects);
    if (isDrift) {
      p.driftDeath();
    } else {
      sounds::play("death01");
      p.marioDeath(isLaser);
      p.setBodyVisible(false);
      p.deathBurst();
    }
    if (auto layer = groups::get().gameplay) layer->insert(p.me());
    // startDeath is one-shot: the scene's version removes itself.
    callLogic(gameLogic.startDeath);
  });

  // Runs from a timer so that the body is not changed inside the call that killed the hero. As a
  // sensor with no velocity it no longer pushes or drifts. A drift death skips this and loses only
  // its spin.
  if (!isDrift)
    later("deathAnimation", 1, [](Player& p) {
      p.setRotation(0);
      p.setAngularVelocity(0);
      p.setSensor(true);
      p.setLinearVelocity(0, 0);
    });

  if (gameVars.hasRetry) callLogic(heroLinks::showRetryUse);

  deathTimer = later("deathAnimation", kDeathHooksMs, [](Player& p) {
    p.deathTimer = 0;
    // This flag belongs to the game, not to one hero, so if two heroes die together only the first
    // timer counts a death and calls the death hook.
    if (gameVars.dead) return;
    gameVars.dead = true;
    if (p.completed) return;
    ++gameVars.deaths;
    if (gameLogic.restart) {
      sounds::play("badSound0" + std::to_string(engine::random::intRange(1, 2)));
      callLogic(gameLogic.death);
    }
  });

  // The tutorial keeps no books: it is played under stage 1 run 1's
  // numbers but is no run of the stage.
  if (gameVars.activeWorld && !gameVars.tutorialMode) {
    // Stage 1 run 3 counts under "world1run3"; without an active run the number is 0. The count is
    // saved now and not in the timer above, so it stands even if that timer never fires.
    const std::string key =
        "world" + std::to_string(*gameVars.activeWorld) + "run" + std::to_string(gameVars.activeRun.value_or(0));
    playerData.deaths.set(key, playerData.deaths.number(key, 0) + 1);
    playerData.deaths.save();
  }

  if (auto credits = gameVars.gameplayCreditsUI.lock()) credits->setVisible(false);
  gameVars.takeCreditOnPlayButton = true;
}

// Squashes the body to a thin upright sliver in 50 ms, then hides the hero, while up to ten dust
// pieces fly off along its facing.
void Player::driftDeath() {
  sounds::play("death02");
  if (playerBody && playerBody->group()) {
    PlayerWeak weak = me();
    engine::tweens::to(playerBody->group(), {{engine::Prop::xScale, 0.01f}, {engine::Prop::yScale, 3}},
                       {.time = 50, .easing = Ease::inOutQuad, .onComplete = [weak] {
                          if (auto p = weak.lock()) p->setVisible(false);
                        }});
  }
  auto colour = colors::toColor(colorSchemes::get("playerDead"));
  const double facing = rotation() - 90;
  for (int i = 0; i < 10; ++i) {
    auto piece = dustPool ? dustPool->get() : nullptr;
    // A missing or empty pool just means fewer pieces.
    if (!piece) break;
    auto node = piece->node();
    if (auto d = std::dynamic_pointer_cast<engine::display::DisplayObject>(node)) d->setFillColor(colour);
    float s = float(engine::random::intRange(5, 8)) / 10.0f;
    node->setScale(s, s);
    // Each piece strays up to 10 degrees from the facing, starts 5 to 10 px out and ends 405 to
    // 610 px out.
    double angle = facing + engine::random::intRange(-10, 10);
    double start = engine::random::intRange(5, 10);
    double end = start + engine::random::intRange(400, 600);
    Point a = helperFunctions::addVectors({x(), y()}, helperFunctions::getPower(angle, start));
    Point b = helperFunctions::addVectors({x(), y()}, helperFunctions::getPower(angle, end));
    node->setPosition(float(a.x), float(a.y));
    // The random factor spreads the speeds: an end of 500 px takes 500 ms with factor 1 and 5000
    // ms with factor 10.
    double time = end * engine::random::intRange(1, 10);
    std::weak_ptr<pool::PooledObject> weakPiece = piece;
    engine::tweens::to(node, {{engine::Prop::x, float(b.x)}, {engine::Prop::y, float(b.y)}},
                       {.time = time, .easing = Ease::outQuad, .onComplete = [weakPiece] {
                          if (auto p = weakPiece.lock()) p->init();
                        }});
    // The shrink begins 100 ms before arrival, so a 2000 ms flight shrinks from 1900 ms on.
    engine::tweens::to(node, {{engine::Prop::xScale, 0.5f}, {engine::Prop::yScale, 0.5f}},
                       {.time = 16, .delay = std::max(0.0, time - 100)});
  }
}

// Throws a separate clone figure, because the caller hides the hero's own body. The two y tweens
// must not overlap, so the fall is delayed by the 100 ms of the rise: from y 300 the figure goes
// up to 200, then down to 1300.
void Player::marioDeath(bool) {
  auto layer = groups::get().gameplay ? groups::get().gameplay : backgroundLayer();
  auto figure = tumbitClone::create(false);
  layer->insert(figure);
  Point at = deathPoint.value_or(Point{x(), y()});
  figure->setPosition(float(at.x), float(at.y));
  figure->setAnimation("death");
  engine::tweens::to(figure, {{engine::Prop::xScale, 3}, {engine::Prop::yScale, 3}},
                     {.time = 350, .easing = Ease::outQuad});
  engine::tweens::to(figure, {{engine::Prop::rotation, 2000}}, {.time = 2000});
  engine::tweens::to(figure, {{engine::Prop::y, float(at.y - 100)}},
                     {.time = 100, .easing = Ease::inOutQuad});
  engine::tweens::to(figure, {{engine::Prop::y, float(at.y + 1000)}},
                     {.time = 1000, .delay = 100, .easing = Ease::inQuad});
}

// A shorter death without the pose record, recorders, counters or most guards of die(). Setting
// isDead makes a later die() return early.
void Player::requestdeath() {
  if (destroyed_ || isDead) return;
  heroLinks::flash();
  heroLinks::shake();
  isDead = true;
  if (playerBody) {
    playerBody->isDead = true;
    playerBody->setWhite();
  }
  sounds::play("death02");
  setAngularVelocity(0);
  setLinearVelocity(0, 0);
  callLogic(gameLogic.pauseObjects);
  later("deathAnimation", kFreezeMs, [](Player& p) {
    callLogic(gameLogic.resumeObjects);
    sounds::play("death01");
    p.setBodyVisible(false);
    p.deathBurst();
  });
  later("deathAnimation", gameVars.nextLevelDelay, [](Player&) {
    // Playback is checked when the timer fires, so outside playback nothing follows the burst.
    if (gameVars.usePlayback) callLogic(gameLogic.loadNextMenuLevel);
  });
}

}  // namespace player
