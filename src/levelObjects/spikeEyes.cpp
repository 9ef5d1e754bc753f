/*
 * Builds an eye and drives it along two separate paths. A frame listener runs `track`, which turns
 * the hero's direction into an eased angle and hands it to `place`, while one-shot timers
 * alternate between `scheduleBlink` and `blink`. Both paths reach the eye through weak pointers,
 * and `destroy` ends both before it takes the group off the display.
 */
#include "levelObjects/spikeEyes.h"

#include <cmath>

#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/mathlib.h"
#include "levelObjects/levelObject.h"
#include "levelObjects/objectLook.h"

namespace spikeEyes {
namespace {

namespace timers = engine::timers;
using objectLook::randomInt;
using objectLook::Sheet;

constexpr float kSocketW = 10, kSocketH = 3;
constexpr double kOpenStepMs = 100;

double rad(double deg) { return deg * M_PI / 180; }

void scheduleBlink(const std::weak_ptr<Eye>& weak);

void blink(const std::weak_ptr<Eye>& weak) {
  auto eye = weak.lock();
  if (!eye) return;
  // The timer has just fired, so its id is cleared before the checks; an early return then leaves
  // no stale id behind.
  eye->blinkTimer = 0;
  const bool paused = eye->bodyPaused && eye->bodyPaused();
  if (!eye->white || gameVars.pauseAnimations || paused) return;  // the chain ends here
  eye->white->setFrame(objectLook::oneIn(2) ? 2 : 1);
  eye->setVisible(false);
  eye->blinkTimer = timers::performWithDelay(
      kBlinkMs,
      [weak] {
        auto eye = weak.lock();
        if (!eye) return;
        eye->blinkTimer = 0;
        // Returning before `scheduleBlink` also ends the chain.
        if (eye->dead) return;  // stays shut
        eye->setVisible(true);
        scheduleBlink(weak);
      },
      {.owner = eye});
}

void scheduleBlink(const std::weak_ptr<Eye>& weak) {
  auto eye = weak.lock();
  if (!eye) return;
  eye->blinkTimer =
      timers::performWithDelay(randomInt(kMinBlinkWaitMs, kMaxBlinkWaitMs), [weak] { blink(weak); }, {.owner = eye});
}

}  // namespace

// The whole eye moves on a circle and the pupil on a flatter ellipse inside it. With `eyeMovement`
// 8, e = 0 gives offsets (8, 0) and (2.5, 0), and e = 90 gives (0, 8) and (0, 1).
void Eye::place(double e) {
  setPosition(float(startPos.x + std::cos(rad(e)) * eyeMovement), float(startPos.y + std::sin(rad(e)) * eyeMovement));
  if (pupil) pupil->setPosition(float(kPupilReachX * std::cos(rad(e))), float(kPupilReachY * std::sin(rad(e))));
}

void Eye::lookAt(const Point& target) {
  auto b = body.lock();
  if (!b) return;
  // The eye turns with its body, so the body's rotation is taken off the level angle.
  place(math::angleOf({b->x(), b->y()}, target) - b->rotation());
}

void Eye::track() {
  auto b = body.lock();
  auto hero = activeHero();
  if (!b || !hero) return;
  // A fixed `angle` is already relative to the body, so no rotation is subtracted from it.
  const double target =
      angle ? *angle : math::angleOf({b->x(), b->y()}, {hero->cache.x, hero->cache.y}) - b->rotation();
  eased.actual = target;
  place(eased.getEased(kEaseRate));
}

void Eye::openEye() {
  setAlpha(0.01f);
  std::weak_ptr<Eye> weak = std::static_pointer_cast<Eye>(shared_from_this());
  // Always even (6, 8 or 10), so the last tick has an even count and leaves the eye at full alpha.
  const int flickers = 2 * randomInt(3, 5);
  timers::performWithDelay(randomInt(500, 1000), [weak, flickers] {
    auto eye = weak.lock();
    if (!eye) return;
    timers::performWithDelay(
        kOpenStepMs,
        [weak](const timers::TimerEvent& e) {
          if (auto eye = weak.lock()) eye->setAlpha(e.count % 2 == 1 ? 0.01f : 1.0f);
        },
        {.iterations = flickers, .owner = eye});
  }, {.owner = shared_from_this()});
}

void Eye::destroy() {
  timers::cancel(blinkTimer);
  blinkTimer = 0;
  if (tracking) engine::enterFrame::remove(tracking);
  tracking = 0;
  // Catches the timers of `openEye`, whose ids are not stored.
  timers::cancelAllOf(shared_from_this());
  removeSelf();
}

EyePtr create(const Options& o) {
  auto eye = std::make_shared<Eye>();
  eye->name = "spikeEye";
  eye->eyeMovement = o.eyeMovement;
  eye->startPos = o.startPos;
  eye->body = o.body;
  eye->bodyPaused = o.bodyPaused;
  eye->setPosition(float(o.startPos.x), float(o.startPos.y));
  eye->socket = engine::display::newContainer(eye, kSocketW, kSocketH);
  eye->white = objectLook::sequence(eye->socket, Sheet::objects, {"spikeyEye01", "spikeyEye02"}, 0, 1, "spikeyEye01");
  eye->white->setFrame(1);
  eye->pupil = objectLook::sprite(eye->socket, Sheet::objects, "spikeyEyePupil01", "spikeyEye02");

  std::weak_ptr<Eye> weak = eye;
  if (globals::gameSettings.graphicLevel > 1) {
    eye->tracking = engine::enterFrame::add(eye, [weak](const engine::frame::FrameInfo&) {
      if (auto e = weak.lock()) e->track();
    });
  }
  scheduleBlink(weak);
  return eye;
}

LevelObjectPtr activeHero() {
  const int i = gameVars.activePlayer;
  // `activePlayer` counts from 1: with two players, 2 picks players[1], while 0 and 3 give null.
  if (i < 1 || i > int(gameVars.players.size())) return nullptr;
  return gameVars.players[i - 1].lock();
}

}  // namespace spikeEyes
