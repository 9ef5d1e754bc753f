/*
 * Plays the boss's shows by passing cues to its parts: a call acts on the body, eye, captives and
 * particles at once, then queues later beats through `at`. Those beats are dropped once `destroy`
 * has cleared `alive`, so a show may be cut off at any point. A hit takes its direction from the
 * target's rotation, so `setTarget` has to come before `punch` or `explode` for the direction to
 * follow the target. `leave` and `punchStep` end alike: the captives are brought in, the core
 * warps away and a pop follows. `create` builds the parts, and `install` hands that factory to the
 * end points.
 */
#include "boss/boss.h"

#include <algorithm>
#include <string>
#include <vector>

#include "boss/bossCommon.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/sounds.h"
#include "playServices/effects.h"

using namespace bossCommon::names;

namespace boss {
namespace {

using bossCommon::bossFlash;

// Appends a number drawn from 1 to 3, so "electric0" gives "electric02", for example.
std::string pick(const char* family) { return std::string(family) + std::to_string(randomInt(1, 3)); }

}  // namespace

std::weak_ptr<Boss> Boss::weak() { return std::static_pointer_cast<Boss>(shared_from_this()); }

// Delays count from this call, not from the step queued before it. The boss must be held by a
// shared_ptr, and naming it as the owner is what lets `destroy` cancel its pending steps in one
// go.
void Boss::at(double ms, std::function<void(Boss&)> step) {
  auto w = weak();
  timers::performWithDelay(
      ms,
      [w, step = std::move(step)] {
        auto b = w.lock();
        if (b && b->alive) step(*b);
      },
      {.owner = shared_from_this()});
}

// A target turned to 270 gives 180. The target is held weakly, so one that has since gone away
// counts as none and gives 0.
double Boss::hitDirection() const {
  if (auto t = target.lock()) return t->rotation() - 90;
  return 0;
}

// An expired object leaves the former target in place, while a null passed to the node overload
// replaces it.
void Boss::setTarget(const LevelObjectWeak& object) {
  if (auto o = object.lock()) setTarget(std::static_pointer_cast<engine::Node>(o));
}

void Boss::setTarget(const engine::NodePtr& object) {
  if (!alive) return;
  target = object;
  body->setTarget(object);
  eye->setTarget(object);
}

void Boss::activate() {
  if (!alive) return;
  bossFlash(true);
  eye->activate([w = weak()] {
    if (auto b = w.lock(); b && b->alive) bossFlash(true);
  });
  // Times run from the call. The eye's own callback adds a further flash whenever its activation
  // reports back.
  for (double ms : {100.0, 1000.0, 1750.0, 1900.0, 2800.0}) at(ms, [](Boss&) { bossFlash(true); });
  at(500, [](Boss& b) {
    b.body->startAnimations();
    b.body->activate();
  });
}

void Boss::instantActivate() {
  if (!alive) return;
  eye->instantActivate();
  body->instantActivate();
}

void Boss::blink() {
  if (alive) eye->blink();
}

// The scale is halved from whatever it is now and is not put back here, so a second warp would
// leave a quarter.
void Boss::warp() {
  if (!alive) return;
  core->setScale(core->xScale() * 0.5f, core->yScale() * 0.5f);
  at(kWarpHideMs, [](Boss& b) { b.core->setVisible(false); });
}

// Moves the object over the first three spikes in the order of gameVars.levelObjects. Their places
// are read once, now, so a spike that moves later is not followed; with no spikes the object stays
// put.
void Boss::lookAtBadGuys(const engine::NodePtr& object) {
  if (!alive || !object) return;
  std::vector<Point> spots;
  for (const auto& o : gameVars.levelObjects) {
    if (!o || !o->isSpikes) continue;
    // Into the moved object's own parent, wherever the killer lies.
    Point p = bossCommon::contentPos(o);
    if (auto parent = object->parent()) {
      const auto local = parent->contentToLocal(float(p.x), float(p.y));
      p = {local.x, local.y};
    }
    spots.push_back(p);
    if (spots.size() == 3) break;
  }
  // Each move waits for the earlier ones and their pauses: with 100 ms of travel and 500 ms of
  // rest they start at 0, 600 and 1200 ms.
  for (size_t i = 0; i < spots.size(); ++i)
    tweens::to(object, {{Prop::x, float(spots[i].x)}, {Prop::y, float(spots[i].y)}},
               {.time = kSpikeMoveMs, .delay = double(i) * (kSpikeMoveMs + kSpikePauseMs), .easing = Ease::outQuad});
}

// Steps already queued by `at` are left alone here; `notPaused` only makes `cough` do nothing.
void Boss::pause() {
  if (!alive) return;
  notPaused = false;
  body->pause();
  tumbits->pause();
}

void Boss::resume() {
  if (!alive) return;
  notPaused = true;
  body->resume();
  tumbits->resume();
}

void Boss::captureTumbits() {
  if (!alive) return;
  tumbits->setVisible(true);
  tumbits->startSpin();
  tumbits->shock(10);
}

void Boss::cough() {
  if (!alive || !notPaused) return;
  body->cough();
  eye->cough();
}

void Boss::hide() {
  if (!alive) return;
  body->setVisible(false);
  eye->setVisible(false);
  tumbits->setVisible(false);
}

// The sprite goes on the boss itself, not on the core, because the core is already hidden when the
// pop is due. It doubles in size after 100 ms and is removed 60 ms later; both timers belong to
// the sprite and hold it weakly.
void Boss::exitPop() {
  auto pop = bossCommon::sprite(std::static_pointer_cast<engine::Group>(shared_from_this()), "characterSprites",
                                {"particlePop3"}, "warp");
  std::weak_ptr<engine::Node> w = pop;
  timers::performWithDelay(
      100,
      [w] {
        auto p = w.lock();
        if (!p) return;
        p->setScale(p->xScale() * 2, p->yScale() * 2);
        timers::performWithDelay(
            60,
            [w] {
              if (auto p = w.lock()) {
                p->setVisible(false);
                p->removeSelf();
              }
            },
            {.owner = p});
      },
      {.owner = pop});
}

void Boss::leave() {
  if (!alive) return;
  // Captives are numbered from 1, the array from 0. The raw `this` holds in the delayed steps
  // because `at` runs them only with the boss locked and alive.
  auto captive = [this](int i) { return std::static_pointer_cast<engine::Node>(tumbits->bodies[size_t(i - 1)]); };
  tumbits->stopSpin();
  body->compress();
  eye->lookAtTumbit(captive(1));
  tumbits->bringIn(1);
  at(300, [captive](Boss& b) {
    b.eye->lookAtTumbit(captive(2));
    b.tumbits->bringIn(2);
  });
  at(600, [captive](Boss& b) {
    b.eye->lookAtTumbit(captive(3));
    b.tumbits->bringIn(3);
  });
  at(900, [](Boss& b) {
    b.eye->center();
    b.eye->shutEye(0);
    b.body->spinFaster();
  });
  at(1100, [](Boss& b) {
    b.eye->vibrateEye(true);
    b.tumbits->leaveSpin();
  });
  at(1200, [](Boss& b) { b.eye->vibrateEye(true); });
  // The warp hides the core at 2350 ms, so the pop at 2750 ms appears where the boss has already
  // vanished.
  at(2300, [](Boss& b) {
    b.warp();
    bossFlash(false);
  });
  at(2750, [](Boss& b) { b.exitPop(); });
}

void Boss::particleIntro() {
  if (!alive) return;
  particles->intro();
  for (double ms : {1850.0, 2750.0, 3300.0})
    at(ms, [](Boss&) {
      bossFlash(true);
      sounds::play(pick("electric0"));
    });
}

// The present scale of each part is taken as the size to grow back to, so call this while both are
// at full size.
void Boss::intro(double) {
  if (!alive) return;
  glow->setVisible(false);
  for (const engine::NodePtr& part : {std::static_pointer_cast<engine::Node>(body), std::static_pointer_cast<engine::Node>(eye)}) {
    part->setVisible(true);
    const float sx = part->xScale(), sy = part->yScale();
    part->setScale(0.01f, 0.01f);
    tweens::to(part, {{Prop::xScale, sx}, {Prop::yScale, sy}}, {.time = 2000, .easing = Ease::inOutQuad});
  }
  bossFlash(true);
}

void Boss::showTumbit(bool visible) {
  if (alive) tumbits->setVisible(visible);
}

// With `noSound` true the punch and leave sounds are skipped and the hurt sound still plays.
void Boss::punchStep(bool noSound) {
  bossFlash(false);
  if (!noSound) sounds::play(pick("nanobytePunch0"));
  sounds::play(pick("bossHurt0"));
  if (!noSound) {
    auto w = weak();
    auto played = sounds::play(pick("bossLeave0"), {.onComplete = [w](const engine::audio::Completion& c) {
                                                      auto b = w.lock();
                                                      // A second punch may have recorded a newer play by
                                                      // the time an older one ends; comparing sources
                                                      // keeps the old completion from clearing the new
                                                      // record.
                                                      if (b && b->leaveSource == c.source) {
                                                        b->bossLeaveSound.reset();
                                                        b->leaveSource = {};
                                                      }
                                                    }});
    if (played) {
      bossLeaveSound = played.channel;
      leaveSource = played.source;
    }
  }
  const double direction = hitDirection();
  auto captive = [this](int i) { return std::static_pointer_cast<engine::Node>(tumbits->bodies[size_t(i - 1)]); };
  eye->punch(direction);
  tumbits->punch(direction);
  // The body's punch stops its spin dead, and the squeeze that follows starts it again about 200
  // ms later, faster.
  body->punch(direction);
  body->compress();
  // Grows with damage: level 3 throws 6.
  particles->debris(2 * level);
  particles->leaveBehind(direction);
  eye->lookAtTumbit(captive(1));

  at(1200, [](Boss& b) { b.tumbits->bringIn(1, 5); });
  at(1500, [captive](Boss& b) {
    b.eye->lookAtTumbit(captive(2));
    b.tumbits->bringIn(2, 5);
  });
  at(1750, [captive](Boss& b) {
    b.eye->lookAtTumbit(captive(3));
    b.tumbits->bringIn(3, 5);
  });
  at(2000, [](Boss& b) {
    b.eye->goToCenter();
    b.body->spinFaster();
  });
  at(3250, [](Boss& b) { b.warp(); });
  at(4150, [](Boss& b) { b.exitPop(); });
}

// The times inside `punchStep` start after this 10 ms delay, so its warp at 3250 comes 3260 ms
// after the call.
void Boss::punch(bool noSound) {
  if (!alive) return;
  at(kPunchStartMs, [noSound](Boss& b) { b.punchStep(noSound); });
}

void Boss::explode() {
  if (!alive) return;
  sounds::play(pick("nanobytePunch0"));
  if (auto fx = gameVars.fx) {
    fx->screenFlash();
    fx->shakeScreen();
  }
  particles->debris(5);
  sounds::play(pick("nanobytePunch0"));
  sounds::play(pick("bossHurt0"));
  sounds::play("bossEnd01");
  // One direction is read up front and shared, so the eye, captives and particles agree even if
  // the target turns meanwhile.
  const double direction = hitDirection();
  eye->explode(direction);
  body->preExplode();
  tumbits->freedom(direction);
  particles->explode(direction);
  // Until this beat the body only jitters; the burst, the boom and the end of the smoke come
  // together.
  at(1500, [](Boss& b) {
    b.body->explode();
    b.particles->boom();
    b.smoke->stop();
    b.eye->boom();
  });
  at(1750, [](Boss& b) { b.particles->debris(5, true); });
}

void Boss::destroy() {
  if (!alive) return;
  // Cleared before anything is torn down, so a second call returns at once and any step that still
  // fires does nothing.
  alive = false;
  // Only our own play of the leave sound: the channel may have moved on.
  if (bossLeaveSound && engine::audio::sourceOn(*bossLeaveSound) == leaveSource) engine::audio::stop(*bossLeaveSound);
  bossLeaveSound.reset();
  leaveSource = {};
  timers::cancelAllOf(shared_from_this());
  body->destroy();
  eye->destroy();
  tumbits->destroy();
  smoke->destroy();
  particles->destroy();
  tweens::cancelAllOf(core);
  core->removeSelf();
  removeSelf();
}

BossPtr create(std::optional<int> bossLevel) {
  auto b = std::make_shared<Boss>();
  b->name = "boss";
  // A missing level, 0 or a negative one becomes 1; there is no upper limit, so 7 stays 7 and each
  // part deals with it.
  b->level = std::max(1, bossLevel.value_or(1));
  b->core = engine::display::newGroup(b);
  b->smoke = bossSmoke::create(b->level);
  b->core->insert(b->smoke);
  b->glow = bossCommon::sprite(b->core, "signsAmbientSprites", {"lightingGradient01"}, "warp");
  b->glow->setScale(4, 4);
  b->glow->setAlpha(float(colorSchemes::getAlpha("glowAlpha")));
  b->body = bossBody::create(b->level);
  b->core->insert(b->body);
  b->eye = bossEye::create(b->level);
  b->core->insert(b->eye);
  b->tumbits = bossTumbits::create(b->level);
  b->core->insert(b->tumbits);
  b->particles = bossParticles::create();
  b->insert(b->particles);
  // Comes last because the smoke needs the finished eye and body.
  b->smoke->init(b->eye, b->body);
  return b;
}

void install() {
  endPoint::makeBoss = [](int level) -> endPoint::BossLookPtr { return create(level); };
}

}  // namespace boss
