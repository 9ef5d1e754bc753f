/*
 * Drives two emitters, one of flying squares and debris and one of smoke, with pieces drawn from
 * pools set up in their create functions. An effect takes a piece, sets its start values and gives
 * it tweens; the intro and the smoke hand it back through init once it has faded, while burst and
 * debris do not. Squares hang in one of three sublayers, so turning or scaling a layer moves them
 * on top of their own tweens. A puff of smoke also makes the eye and the body cough. Both destroy
 * methods clear alive first, so late callbacks leave the pools alone.
 */
#include "boss/bossParticles.h"

#include <algorithm>
#include <string>

#include "boss/bossBody.h"
#include "boss/bossCommon.h"
#include "boss/bossEye.h"
#include "engine/time/tweens.h"

using namespace bossCommon::names;

namespace {

std::vector<tweens::Target> at(const Point& p) { return {{Prop::x, float(p.x)}, {Prop::y, float(p.y)}}; }
std::vector<tweens::Target> scaled(double s) { return {{Prop::xScale, float(s)}, {Prop::yScale, float(s)}}; }
// Joins two target lists so that a single tween, with a single end callback, can move and scale a
// node together.
std::vector<tweens::Target> operator+(std::vector<tweens::Target> a, const std::vector<tweens::Target>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Fades a pooled piece out from 70 % of its flight, over 20 % of it, and
// hands it back (while its emitter is alive).
void fadeAndReturn(const pool::PooledPtr& p, double flightMs, std::function<bool()> alive) {
  // With a flight of 1000 ms the fade runs from 700 to 900, so the piece goes back 100 ms before
  // its flight would end. The weak pointer keeps a waiting fade from holding on to the piece.
  std::weak_ptr<pool::PooledObject> wp = p;
  tweens::to(p->node(), {{Prop::alpha, 0.01f}},
             {.time = 0.2 * flightMs, .delay = 0.7 * flightMs, .onComplete = [wp, alive] {
                auto piece = wp.lock();
                if (piece && alive()) piece->init();
              }});
}

}  // namespace

namespace bossParticles {

std::weak_ptr<Particles> Particles::weak() { return std::static_pointer_cast<Particles>(shared_from_this()); }

void Particles::debris(int count, bool far) {
  // A count of 0 or less is turned away before it becomes the divisor of 360.
  if (!alive || count <= 0 || !debrisPieces) return;
  const double step = 360.0 / count;
  for (int i = 1; i <= count; ++i) {
    auto p = debrisPieces->get();
    // When the pool has nothing to give, this piece is skipped and the loop goes on with the next.
    if (!p) continue;
    auto piece = std::static_pointer_cast<engine::display::Sprite>(p->node());
    piece->setFrame(randomInt(1, 4));
    const int r = randomInt(1, 360);
    piece->setRotation(float(r));
    const double s = randomInt(5, 10) / 10.0;
    piece->setScale(float(s), float(s));
    const double direction = randomInt(1, 360) + step * i;
    double d = randomInt(75, 150);
    // Near debris takes as many milliseconds as it has pixels to go: a draw of 100 flies 100 px in
    // 100 ms, then drifts to 1000 px over 100 s. With far set, the same draw starts 20 px out and
    // flies to 500 px in 10 s, then heads for 5000 px over 10,000 s.
    double t = d;
    if (far) {
      d *= 5;
      t *= 100;
      bossCommon::place(piece, getPower(direction, 20));
    }
    std::weak_ptr<engine::Node> wp = piece;
    tweens::to(piece, at(getPower(direction, d)), {.time = t, .easing = Ease::outQuad, .onComplete = [wp, direction, d, t] {
                                                     // The long drift of the rest of the boss's life.
                                                     if (auto n = wp.lock())
                                                       tweens::to(n, at(getPower(direction, 10 * d)),
                                                                  {.time = 1000 * t, .easing = Ease::outQuad});
                                                   }});
    // The spin is a tween of its own, so it stops after 6 s however long the flight lasts.
    tweens::to(piece, {{Prop::rotation, float(r + randomInt(-720, 720))}}, {.time = 6000});
  }
}

// Thirty ticks at a chance of one in three give about ten small squares over 3 s. The flash comes
// at 2 s and up to eight big squares follow it at 50 ms steps, so for a while both kinds appear
// together.
void Particles::intro() {
  if (!alive) return;
  auto w = weak();
  auto isAlive = [w] {
    auto p = w.lock();
    return p && p->alive;
  };
  timers::performWithDelay(
      100,
      [w, isAlive](const timers::TimerEvent&) {
        auto self = w.lock();
        if (!self || !self->alive || !bossCommon::oneIn(3)) return;
        auto p = self->smallSquares->get();
        if (!p) return;
        bossCommon::place(p->node(), getRandomPos(10));
        const double ms = randomInt(500, 1000);
        tweens::to(p->node(), at(getRandomPos(20)), {.time = ms});
        fadeAndReturn(p, ms, isAlive);
      },
      {.iterations = 30, .owner = shared_from_this()});
  timers::performWithDelay(
      2000,
      [w, isAlive] {
        auto self = w.lock();
        if (!self || !self->alive) return;
        bossCommon::plainFlash();
        timers::performWithDelay(
            50,
            [w, isAlive](const timers::TimerEvent&) {
              auto self = w.lock();
              if (!self || !self->alive) return;
              auto p = self->bigSquares->get();
              if (!p) return;
              const auto& n = p->node();
              // The darkened squares keep their tint for good.
              bossCommon::tint(n, "darkDust");
              bossCommon::place(n, getRandomPos(40));
              const double s = randomInt(23, 37) / 10.0;
              n->setScale(float(s), float(s));
              n->setAlpha(float(randomInt(4, 6) / 10.0));
              // The fade-in ends at the alpha the node has now, so that alpha has to be set before
              // this call. The fade-out starts at 70 % of at least 4000 ms, 2800 ms or later, well
              // after these 500 ms.
              tweens::from(n, {{Prop::alpha, 0.01f}}, {.time = 500});
              const double ms = randomInt(4000, 7000);
              // The division by 5 gives an end scale of 8 to 10, against a start of 2.3 to 3.7.
              tweens::to(n, at(getRandomPos(80)) + scaled(randomInt(40, 50) / 5.0), {.time = ms});
              fadeAndReturn(p, ms, isAlive);
            },
            {.iterations = 8, .owner = self});
      },
      {.owner = shared_from_this()});
}

// The layers turn by the same angle in different times, so they run at different speeds and their
// squares slide past each other. 5000 degrees is nearly 14 turns.
void Particles::rotate() {
  if (!alive) return;
  const double times[3] = {5000, 7500, 10000};
  for (int i = 0; i < 3; ++i)
    tweens::to(sublayers[size_t(i)], {{Prop::rotation, 5000}}, {.time = times[i], .easing = Ease::inQuad});
}

// Leaves the check of alive to its callers. The angle a serves both start and end, so a square
// flies straight out from 2 to 10 px to 50 to 150 px. With swirlBack the times add up to 100 ms
// out, 2200 to 3000 of drift, 500 of waiting and 100 back, so squares reach the middle between
// 2900 and 3700 ms, each arrival with its own flash.
void Particles::burst(bool swirlBack) {
  auto w = weak();
  for (int i = 0; i < kBurstSquares; ++i) {
    auto p = bigSquares->get();
    if (!p) continue;
    const auto n = p->node();
    const int a = randomInt(1, 360);
    bossCommon::place(n, getPower(a, randomInt(2, 10)));
    n->setRotation(float(randomInt(1, 360)));
    n->setAlpha(float(randomInt(4, 8) / 10.0));
    const double out = swirlBack ? 100 : randomInt(100, 200);
    const double driftMs = swirlBack ? randomInt(2200, 3000) : randomInt(2300, 3700);
    const Point drift = getPower(randomInt(1, 360), randomInt(10, 20));
    const float turn = float(randomInt(-20, 20));
    std::weak_ptr<engine::Node> wn = n;
    tweens::to(n, scaled(2) + at(getPower(a, randomInt(50, 150))),
               {.time = out, .easing = Ease::outQuad, .onComplete = [wn, w, drift, turn, driftMs, swirlBack] {
                  auto n = wn.lock();
                  if (!n) return;
                  // Stays empty for an explosion, whose squares remain where their drift ends.
                  std::function<void()> back;
                  if (swirlBack)
                    back = [wn, w] {
                      auto n = wn.lock();
                      if (!n) return;
                      // 0, 0 is the origin of the square's layer, the point the layer turns
                      // around, so the squares still meet in the middle while rotate is running.
                      tweens::to(n, scaled(0.1) + at({0, 0}),
                                 {.time = 100, .delay = 500, .easing = Ease::inQuad, .onComplete = [wn, w] {
                                    auto n = wn.lock();
                                    auto self = w.lock();
                                    if (!n || !self || !self->alive) return;
                                    // The square is hidden but not handed back to its pool.
                                    n->setVisible(false);
                                    bossCommon::plainFlash();
                                  }});
                    };
                  // The drift is added to the place just reached, so x and y have to be read here,
                  // after the first flight, and not when the burst starts.
                  tweens::to(n, {{Prop::x, float(n->x() + drift.x)}, {Prop::y, float(n->y() + drift.y)}, {Prop::rotation, turn}},
                             {.time = driftMs, .onComplete = back});
                }});
  }
}

void Particles::leaveBehind(double) {
  if (!alive) return;
  auto w = weak();
  // The turning sets in at 2000 ms, while the squares are still drifting, since the shortest drift
  // ends at 2300; they are already swirling when they are pulled in.
  timers::performWithDelay(
      2000,
      [w] {
        if (auto self = w.lock(); self && self->alive) self->rotate();
      },
      {.owner = shared_from_this()});
  burst(true);
}

void Particles::explode(double) {
  if (!alive) return;
  burst(false);
}

// Each layer draws in to half size, then shoots out to 5 in a fifth of that time: 150 and 30 ms,
// 200 and 40, 250 and 50.
void Particles::boom() {
  if (!alive) return;
  const double times[3] = {150, 200, 250};
  for (int i = 0; i < 3; ++i) {
    std::weak_ptr<engine::Node> wl = sublayers[size_t(i)];
    const double t = times[i];
    tweens::to(sublayers[size_t(i)], scaled(0.5), {.time = t, .easing = Ease::outQuad, .onComplete = [wl, t] {
                                                    if (auto l = wl.lock())
                                                      tweens::to(l, scaled(5), {.time = t / 5, .easing = Ease::inQuad, .onComplete = [wl] {
                                                                                  if (auto l = wl.lock()) l->setVisible(false);
                                                                                }});
                                                  }});
  }
}

void Particles::destroy() {
  if (!alive) return;
  alive = false;
  timers::cancelAllOf(shared_from_this());
  // The tweens are cancelled through each pool's object list, so this has to come before the pool
  // itself is destroyed.
  for (auto* p : {&bigSquares, &smallSquares, &debrisPieces})
    if (*p) {
      for (auto& o : (*p)->objects)
        if (o->node()) tweens::cancelAllOf(o->node());
      (*p)->destroy();
    }
  for (auto& l : sublayers)
    if (l) {
      tweens::cancelAllOf(l);
      l->removeSelf();
    }
  removeSelf();
}

ParticlesPtr create() {
  auto p = std::make_shared<Particles>();
  p->name = "bossParticles";
  // The layers have to exist before a square is made, because squareIn puts each new one into a
  // layer drawn at random.
  for (auto& l : p->sublayers) l = engine::display::newGroup(p);
  std::weak_ptr<Particles> w = p;
  // The emitter keeps the pool and the pool is given this function, so a strong pointer in it
  // could tie the two into a ring that is not freed.
  auto squareIn = [w](int lo, int hi) {
    return [w, lo, hi]() -> engine::NodePtr {
      auto self = w.lock();
      return bossCommon::square(self->sublayers[size_t(randomInt(1, 3) - 1)], float(randomInt(lo, hi)), "warp");
    };
  };
  p->bigSquares = pool::createPool({.amountToPool = kBigSquares, .create = squareIn(5, 10)});
  p->smallSquares = pool::createPool({.amountToPool = kSmallSquares, .create = squareIn(2, 5)});
  // Debris hangs on the emitter itself, outside the three layers, so neither rotate nor boom moves
  // it.
  p->debrisPieces = pool::createPool({.amountToPool = kDebris, .create = [w]() -> engine::NodePtr {
                                        return bossCommon::sprite(w.lock(), "nanoByteSprites",
                                                                  {"nanoByteDebris01", "nanoByteDebris02",
                                                                   "nanoByteDebris03", "nanoByteDebris04"},
                                                                  "warp");
                                      }});
  return p;
}

}  // namespace bossParticles

namespace bossSmoke {

// The average gap between puffs is the period times the chance: 1.75 s at level 2, 1.2 s at 3,
// 0.75 s at 4 and 0.4 s at 5. Other levels get the default Rhythm, and create starts a timer only
// when the period is above 0.
Rhythm rhythmFor(int level) {
  switch (level) {
    case 2: return {350, 5};
    case 3: return {300, 4};
    case 4: return {250, 3};
    case 5: return {200, 2};
    default: return {};
  }
}

// The timer goes on ticking but starts no more puffs, and squares already in flight finish. A
// direct call of puff does not ask this flag.
void Smoke::stop() { running = false; }

// Both are held weakly, so the smoke does not keep them alive, and puff passes over whichever is
// gone.
void Smoke::init(const std::shared_ptr<bossEye::Eye>& e, const std::shared_ptr<bossBody::Body>& b) {
  eye = e;
  body = b;
}

// The coughs come first and do not depend on the pool having a square left. Two squares share one
// base direction and stray at most 45 degrees from it, so a base of 100 sends both between 55 and
// 145, as one cloud.
void Smoke::puff() {
  if (!alive) return;
  if (auto e = eye.lock()) e->cough();
  if (auto b = body.lock()) b->cough();
  const int count = randomInt(1, 2);
  const int base = randomInt(1, 360);
  std::weak_ptr<Smoke> w = std::static_pointer_cast<Smoke>(shared_from_this());
  for (int i = 0; i < count; ++i) {
    auto p = squares->get();
    if (!p) continue;
    const auto n = p->node();
    n->toBack();
    n->setAlpha(float(randomInt(3, 7) / 10.0));
    const double direction = base + randomInt(-45, 45);
    bossCommon::place(n, getPower(direction, randomInt(5, 20)));
    n->setRotation(float(randomInt(1, 360)));
    const Point to = getPower(direction, randomInt(50, 70));
    tweens::to(n, {{Prop::x, float(to.x)}, {Prop::y, float(to.y)}, {Prop::rotation, n->rotation() + randomInt(-30, 30)}},
               {.time = double(randomInt(2000, 3000))});
    std::weak_ptr<pool::PooledObject> wp = p;
    // The fade waits for the quick growth to end because both drive the scale. Together they last
    // at most 70 + 1400 = 1470 ms, less than the 2000 ms or more of travel, so the square is
    // handed back before its travel would be over.
    const double fadeMs = randomInt(40, 70) * 20.0;
    tweens::from(n, {{Prop::xScale, 0.5f}, {Prop::yScale, 0.5f}},
                 {.time = double(randomInt(60, 70)), .onComplete = [wp, w, fadeMs] {
                    auto piece = wp.lock();
                    if (!piece || !piece->node()) return;
                    tweens::to(piece->node(), {{Prop::alpha, 0.01f}, {Prop::xScale, 2}, {Prop::yScale, 2}},
                               {.time = fadeMs, .onComplete = [wp, w] {
                                  auto piece = wp.lock();
                                  auto self = w.lock();
                                  if (piece && self && self->alive) piece->init();
                                }});
                  }});
  }
}

// The sublayers carry no tweens of their own here, so clearing those of the squares is enough
// before the layers go.
void Smoke::destroy() {
  if (!alive) return;
  alive = false;
  timers::cancel(timer);
  timer = 0;
  if (squares) {
    for (auto& o : squares->objects)
      if (o->node()) tweens::cancelAllOf(o->node());
    squares->destroy();
  }
  for (auto& l : sublayers)
    if (l) l->removeSelf();
  removeSelf();
}

SmokePtr create(int level) {
  auto s = std::make_shared<Smoke>();
  s->name = "bossSmoke";
  s->level = level;
  for (auto& l : s->sublayers) l = engine::display::newGroup(s);
  std::weak_ptr<Smoke> w = s;
  s->squares = pool::createPool({.amountToPool = kSquares, .create = [w]() -> engine::NodePtr {
                                   auto self = w.lock();
                                   return bossCommon::square(self->sublayers[size_t(randomInt(1, 3) - 1)],
                                                             float(randomInt(50, 100)), "darkDust");
                                 }});
  // Period and chance are settled here once, while the timer reads level afresh at each tick.
  // Lowering level to 1 later silences the smoke, but a change from 2 to 5 keeps the old rhythm.
  const Rhythm r = rhythmFor(level);
  if (r.periodMs > 0)
    s->timer = timers::performWithDelay(
        r.periodMs,
        [w, chance = r.chance](const timers::TimerEvent&) {
          auto self = w.lock();
          if (!self || !self->alive || !self->running || self->level <= 1) return;
          if (bossCommon::oneIn(chance)) self->puff();
        },
        {.iterations = 0, .owner = s});
  return s;
}

}  // namespace bossSmoke
