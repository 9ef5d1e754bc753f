/*
 * Moves the captives by two nested motions: the ring's step places each captive group on the
 * circle, and the captive's own step places its inner group on a small orbit within that. Slow
 * timers only write new target values, which the steps read through easing, so changes arrive
 * gradually. `spinOn` decides who controls the captives' positions: while it is set the ring's
 * step overwrites them every frame, so the tweens that push captives out or pull them in need it
 * cleared first. Looks are switched by counted toggles: an even count restores the starting state,
 * an odd one inverts it.
 */
#include "boss/bossTumbits.h"

#include <algorithm>

#include "foundation/languages.h"
#include "levelObjects/objectLook.h"

using namespace bossCommon::names;

namespace {

// Toggles a node's visibility every `ms`, `times` times, while it exists.
void blinkNode(const engine::NodePtr& n, double ms, int times, const std::shared_ptr<void>& owner = nullptr) {
  // The timer holds the node weakly, so a blink never keeps a removed node in memory. Without an
  // owner argument the node itself is the timer's owner.
  std::weak_ptr<engine::Node> w = n;
  timers::performWithDelay(
      ms,
      [w](const timers::TimerEvent&) {
        if (auto n = w.lock()) n->setVisible(!n->isVisible());
      },
      {.iterations = times, .owner = owner ? std::weak_ptr<void>(owner) : std::weak_ptr<void>(n)});
}

}  // namespace

namespace bossTumbitBody {

std::weak_ptr<Captive> Captive::weak() { return std::static_pointer_cast<Captive>(shared_from_this()); }

// Sets the whole shocked look in one call, so glow, sparks and creature colours cannot disagree.
// The sparks get a new place 10 to 20 from the centre and a new size at each call.
void Captive::applyShock(bool on) {
  if (!alive) return;
  shockedLook = on;
  glow->setVisible(on);
  for (auto& s : sparks) {
    s->setVisible(on);
    bossCommon::place(s, getPower(randomInt(1, 360), randomInt(10, 20)));
    const double k = bossCommon::randomTenths(0.8, 1.4);
    s->setScale(float(k), float(k));
  }
  creature.setColours(on);
}

// Flickers the shocked look through applyShock. The default count is 2, 4 or 6, so the last toggle
// switches the look off: with 4, it is on at 60 ms, off at 120, on at 180 and off at 240. A
// caller's own count should be even too, or the captive stays lit.
void Captive::shock(std::optional<int> count) {
  if (!alive) return;
  const int n = count.value_or(2 * randomInt(1, 3));
  auto w = weak();
  // Each shock toggles its own flag: two at once are not prevented.
  auto flag = std::make_shared<bool>(false);
  timers::performWithDelay(
      kShockStepMs,
      [w, flag](const timers::TimerEvent&) {
        auto c = w.lock();
        if (!c || !c->alive) return;
        *flag = !*flag;
        c->applyShock(*flag);
      },
      {.iterations = n, .owner = shared_from_this()});
}

void Captive::pause() {
  driftOn = cageJitter = randomShocks = false;
  creature.pause();
}

// Sets all three switches on whatever they were before the pause, so it also undoes an earlier
// setDrift(false) or canShock(false).
void Captive::resume() {
  driftOn = cageJitter = randomShocks = true;
  creature.play();
}

void Captive::showSquare(bool visible) {
  if (cage) cage->setVisible(visible);
}

// Twenty toggles of 80 ms take 1.6 s and, being even, leave the cage as visible as it was.
void Captive::flashCage() {
  if (alive && cage) blinkNode(cage, kCageFlashMs, 20);
}

// Gates only the random shocks of the mood timer; a direct call to shock still works.
void Captive::canShock(bool allowed) { randomShocks = allowed; }

// With drift off the orbit angle is kept, so the captive later goes on from the same place.
void Captive::setDrift(bool on) { driftOn = on; }

void Captive::showQuestion() {
  if (!alive || !symbol) return;
  // The count is doubled to stay even (8 to 20), so the symbol, hidden at creation, is hidden
  // again at the end.
  blinkNode(symbol, randomInt(40, 80), 2 * randomInt(4, 10));
}

void Captive::showThanks() {
  if (!alive) return;
  auto text = engine::display::newText(std::static_pointer_cast<engine::Group>(shared_from_this()),
                                       bossCommon::thankYouText(), 0, 0,
                                       engine::display::Font(languages::font.bold), float(randomInt(18, 22)));
  text->setFillColor(objectLook::scheme("lightDust"));
  tweens::to(text, {{Prop::y, -100}}, {.time = 10000});
  // 31 is odd, so the text that starts out visible ends hidden after about 1.2 s, while the slow
  // climb is still running.
  blinkNode(text, 40, 31);
}

// Flashes two squares in turn. They start with opposite visibility and are toggled together, so
// one shows at a time: the big one at 0 and 60 ms, the small one at 30 and 90 ms. The toggle timer
// runs for 600 ms, longer than either square lasts, which is why it looks them up weakly at each
// firing.
void Captive::burst() {
  auto self = std::static_pointer_cast<engine::Group>(shared_from_this());
  auto big = bossCommon::square(self, 125, "lightDust", 0.5f);
  big->setRotation(float(randomInt(1, 360)));
  auto small = bossCommon::square(self, 50, "lightDust", 0.5f);
  small->setRotation(float(randomInt(1, 360)));
  small->setVisible(false);
  std::weak_ptr<engine::Node> wb = big, ws = small;
  timers::performWithDelay(100, [wb] {
    if (auto n = wb.lock()) n->removeSelf();
  });
  timers::performWithDelay(150, [ws] {
    if (auto n = ws.lock()) n->removeSelf();
  });
  timers::performWithDelay(
      30,
      [wb, ws](const timers::TimerEvent&) {
        for (const auto& w : {wb, ws})
          if (auto n = w.lock()) n->setVisible(!n->isVisible());
      },
      {.iterations = 20});
}

void Captive::scatterParticles() {
  if (!particles) return;
  for (int i = 0; i < kParticles; ++i) {
    auto p = particles->get();
    if (!p) continue;  // a used particle never comes back
    auto s = std::static_pointer_cast<engine::display::Sprite>(p->node());
    bossCommon::tint(s, "lightDust");
    s->setFrame(randomInt(2, 5));
    // Start and end use the same angle, so each particle flies straight outwards, from 5 to 10 out
    // to 50 to 100.
    const int a = randomInt(1, 360);
    bossCommon::place(s, getPower(a, randomInt(5, 10)));
    const Point to = getPower(a, randomInt(50, 100));
    tweens::to(s, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}}, {.time = 5000});
    std::weak_ptr<engine::Node> w = s;
    timers::performWithDelay(randomInt(1000, 2000), [w] {
      // The blink starts well before the 5 s flight ends, and its odd count of 19 flips the
      // particle's visibility for good.
      if (auto n = w.lock()) blinkNode(n, 40, 19);
    });
  }
}

// Runs on one random beat t, so the captives of a ring act out of step. With t = 500 the jump
// starts at 500 ms and the burst, thanks and particles come at 1500 ms.
void Captive::freedom() {
  if (!alive) return;
  creature.setSequence("float");
  const int t = randomInt(400, 1000);
  auto w = weak();
  timers::performWithDelay(t, [w] {
    auto c = w.lock();
    if (c && c->alive) c->creature.setSequence("specialJump01fast");
  });
  timers::performWithDelay(3 * t, [w] {
    auto c = w.lock();
    if (!c || !c->alive) return;
    c->burst();
    c->showThanks();
    c->scatterParticles();
  });
}

// Drift moves the inner group, never the captive itself, whose position belongs to the ring. The
// angle falls here while the ring's offset grows, so the two turn in opposite senses. A negative
// radius puts the captive on the opposite side of its orbit.
void Captive::step() {
  if (!alive) return;
  if (driftOn) {
    const double speed = orbitSpeed.getEased(0.05);
    const double radius = orbitRadius.getEased(0.05);
    orbitAngle -= speed;
    bossCommon::place(bodyGroup, getPower(orbitAngle, radius));
  }
  if (cageJitter && cage) {
    // The cage is a child of the inner group, so this shake of 1 or 2 is added to the drift.
    bossCommon::place(cage, getPower(randomInt(1, 360), randomInt(1, 2)));
    cage->setRotation(float(bossCommon::randomTenths(-2, 2)));
  }
}

void Captive::destroy() {
  if (!alive) return;
  // Cleared before anything is removed, because the delayed steps that are still pending check it
  // before they touch the parts.
  alive = false;
  if (listener) engine::enterFrame::remove(listener);
  listener = 0;
  timers::cancel(moodTimer);
  moodTimer = 0;
  if (cage) cage->removeSelf();
  for (auto& l : creature.layers)
    if (l) l->removeSelf();
  for (auto& s : sparks)
    if (s) s->removeSelf();
  if (symbol) symbol->removeSelf();
}

// Builds the glow first, so that the creature, sparks and cage, added later to the same group, are
// drawn over it. The step and the mood timer start last, when everything they use exists.
CaptivePtr create() {
  auto c = std::make_shared<Captive>();
  c->name = "bossTumbitBody";
  c->orbitAngle = randomInt(1, 360);
  c->orbitSpeed = ease::EasedValue(double(randomInt(1, 4)));
  c->orbitRadius = ease::EasedValue(double(randomInt(-20, 20)));
  c->periodMs = randomInt(800, 1200);
  c->bodyGroup = engine::display::newGroup(c);

  c->glow = engine::display::newGroup(c->bodyGroup);
  for (int i = 1; i <= 3; ++i) {
    auto s = bossCommon::square(c->glow, 20, "warp");
    s->setPosition(0, float(10 * i));
    const double k = bossCommon::randomTenths(0.6, 1.0);
    s->setScale(float(k), float(k));
  }
  c->glow->setAnchorChildren(true);
  c->glow->setVisible(false);

  c->creature.build(c->bodyGroup, c->periodMs);
  for (auto& s : c->sparks) {
    s = bossCommon::square(c->bodyGroup, 5, "warp");
    s->setVisible(false);
  }
  c->cage = engine::display::newRect(c->bodyGroup, 0, 0, kCageWidth, kCageHeight);
  c->cage->setFillColor(0, 0, 0, 0.01f);
  c->cage->setStrokeColor(objectLook::scheme("warp"));
  c->cage->setStrokeWidth(2);
  c->symbol = engine::display::newText(c->bodyGroup, bossCommon::oneIn(2) ? "?" : "!", 0, -20,
                                       engine::display::Font(languages::font.bold), 20);
  c->symbol->setFillColor(objectLook::scheme("lightDust"));
  c->symbol->setVisible(false);

  // Weak, because a strong pointer in the listener or timer closures would keep the captive alive
  // for as long as they are registered.
  std::weak_ptr<Captive> w = c;
  c->particles = pool::createPool({.amountToPool = kParticles, .create = [w]() -> engine::NodePtr {
                                     return bossCommon::sprite(w.lock(), "characterSprites",
                                                               {"particleSquare", "particleCircle", "particlePop1",
                                                                "particlePop2", "particlePop3"},
                                                               "lightDust", 900, 1);
                                   }});
  c->creature.setSequence("float");

  c->listener = engine::enterFrame::add(c, [w](const engine::frame::FrameInfo&) {
    if (auto c = w.lock()) c->step();
  });
  // Once a second speed and radius each have an even chance of a new target, and a random shock
  // comes one time in three if allowed.
  c->moodTimer = timers::performWithDelay(
      kMoodMs,
      [w](const timers::TimerEvent&) {
        auto c = w.lock();
        if (!c || !c->alive) return;
        if (bossCommon::oneIn(2)) c->orbitSpeed.actual = randomInt(1, 4);
        if (bossCommon::oneIn(2)) c->orbitRadius.actual = randomInt(-20, 20);
        if (c->randomShocks && bossCommon::oneIn(3)) c->shock();
      },
      {.iterations = 0, .owner = c});
  return c;
}

}  // namespace bossTumbitBody

namespace bossTumbits {

std::weak_ptr<Ring> Ring::weak() { return std::static_pointer_cast<Ring>(shared_from_this()); }

// One offset is shared by all, so the captives stay 120 degrees apart: with an offset of 30 they
// are at 150, 270 and 390. `i` must be 0 to 2.
double Ring::angleOf(int i) const { return kBaseAngles[i] + spinOffset; }

void Ring::step() {
  if (!alive) return;
  // The speed is eased even while the ring stands still, so a new target is already being
  // approached when spinning resumes.
  const double speed = spinSpeed.getEased(0.1);
  if (!spinOn) return;
  spinOffset += speed;
  for (int i = 0; i < int(bodies.size()); ++i) {
    bossCommon::place(bodies[size_t(i)], getPower(angleOf(i), distance[size_t(i)].eased));
    distance[size_t(i)].getEased(0.02);
  }
}

// Pushes each captive out to 100 in 50 ms, then lets it float on to 150 in 2 s, along the angle it
// had at the call. The float's id is kept so that bringIn can cancel it.
void Ring::free(bool hideCages) {
  if (!alive) return;
  // Must be cleared first, or the step would put the captives back on the circle at every frame of
  // the tweens.
  spinOn = false;
  auto w = weak();
  for (int i = 0; i < int(bodies.size()); ++i) {
    auto& c = bodies[size_t(i)];
    const double a = angleOf(i);
    const Point p = getPower(a, kFreeDistance);
    tweens::to(c, {{Prop::x, float(p.x)}, {Prop::y, float(p.y)}},
               {.time = 50, .onComplete = [w, i, a] {
                  auto r = w.lock();
                  if (!r || !r->alive) return;
                  const Point q = getPower(a, kFloatDistance);
                  r->floatAway[size_t(i)] = tweens::to(r->bodies[size_t(i)], {{Prop::x, float(q.x)}, {Prop::y, float(q.y)}},
                                                       {.time = 2000, .onComplete = [w, i] {
                                                          if (auto r = w.lock()) r->floatAway[size_t(i)] = 0;
                                                        }});
                }});
    if (hideCages)
      c->showSquare(false);
    else
      c->flashCage();
    c->canShock(false);
    std::weak_ptr<bossTumbitBody::Captive> wc = c;
    const bool thanks = level == 5;
    timers::performWithDelay(500, [wc, thanks] {
      auto c = wc.lock();
      if (!c || !c->alive) return;
      if (thanks)
        c->showThanks();
      else
        c->showQuestion();
    });
  }
}

void Ring::stopSpin() {
  spinOn = false;
  spinSpeed.actual = 0;
  for (auto& c : bodies) c->setDrift(false);
}

// Only makes the speed build up from zero again. It does not set `spinOn`; leaveSpin, punch and
// resume do.
void Ring::startSpin() { spinSpeed.eased = 0; }

// Leaves each captive's drift as it is: after stopSpin it stays off until resume.
void Ring::leaveSpin() {
  spinOn = true;
  spinSpeed.actual = 20;
}

void Ring::shock(int count) {
  for (auto& c : bodies) c->shock(count);
}

void Ring::freedom(double) {
  if (!alive) return;
  free(true);
  for (auto& c : bodies) c->freedom();
}

// Takes a 1-based index and ignores one out of range. With an offset of 30, index 2 is drawn in to
// 75 at angle 270.
void Ring::bringIn(int index, double) {
  if (!alive || index < 1 || index > int(bodies.size())) return;
  const size_t i = size_t(index - 1);
  tweens::cancel(floatAway[i]);
  floatAway[i] = 0;
  auto& c = bodies[i];
  // The point is taken when the call is made: the ring stands still by then.
  const Point p = getPower(angleOf(int(i)), kBringInDistance);
  // Clears the first 50 ms push as well, which would otherwise compete with this tween for the
  // same position.
  tweens::cancelAllOf(c);
  tweens::to(c, {{Prop::x, float(p.x)}, {Prop::y, float(p.y)}}, {.time = 150, .delay = 50});
}

void Ring::punch(double) {
  if (!alive) return;
  free(false);
  auto w = weak();
  // The wait of 2500 ms outlasts the push and float (2050 ms) and the cage flashing (1600 ms), so
  // the ring takes over positions and cages that nothing else is still changing.
  timers::performWithDelay(kRecageMs, [w] {
    auto r = w.lock();
    if (!r || !r->alive) return;
    r->spinOn = true;
    r->spinSpeed.actual = 30;
    for (auto& c : r->bodies) {
      c->showSquare(true);
      c->canShock(true);
    }
  });
}

void Ring::pause() {
  spinOn = false;
  for (auto& c : bodies) c->pause();
}

void Ring::resume() {
  spinOn = true;
  for (auto& c : bodies) c->resume();
}

// A second call returns at once. The captives' tweens are cancelled before their groups are
// removed, and the ring goes last because it contains them.
void Ring::destroy() {
  if (!alive) return;
  alive = false;
  if (listener) engine::enterFrame::remove(listener);
  listener = 0;
  timers::cancel(distanceTimer);
  distanceTimer = 0;
  for (auto& c : bodies) {
    tweens::cancelAllOf(c);
    c->destroy();
    c->removeSelf();
  }
  removeSelf();
}

RingPtr create(int level) {
  auto r = std::make_shared<Ring>();
  r->name = "bossTumbits";
  r->level = level;
  for (int i = 0; i < 3; ++i) {
    auto c = bossTumbitBody::create();
    r->insert(c);
    r->bodies.push_back(c);
    // Bodies and distances are filled together, since the step pairs them by index.
    r->distance[size_t(i)] = ease::EasedValue(double(randomInt(40, 100)));
  }
  std::weak_ptr<Ring> w = r;
  r->listener = engine::enterFrame::add(r, [w](const engine::frame::FrameInfo&) {
    if (auto r = w.lock()) r->step();
  });
  r->distanceTimer = timers::performWithDelay(
      kDistanceTimerMs,
      [w](const timers::TimerEvent&) {
        auto r = w.lock();
        if (!r || !r->alive) return;
        // One random captive gets a new distance target at each firing, so the three wander in and
        // out separately.
        r->distance[size_t(randomInt(1, 3) - 1)].actual = randomInt(40, 100);
      },
      {.iterations = 0, .owner = r});
  return r;
}

}  // namespace bossTumbits
