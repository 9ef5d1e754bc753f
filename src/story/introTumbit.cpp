/*
 * Plays a short escape: a figure appears in light, backs away from its goal, then shoots to it and
 * vanishes. blastOut() drives it all, calling spawn() and then starting one tween for the charge
 * and several timers that all count from that same moment. The figure's current position links the
 * parts, since the last timer reads it to place the lightning and start the dash. The three
 * effects can also be called alone; the bursts and the lightning trail borrow sparks from pools
 * that create() fills, so they work only between create() and destroy().
 */
#include "story/introTumbit.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/colors.h"
#include "foundation/mathlib.h"
#include "foundation/sounds.h"
#include "foundation/spriteManager.h"
#include "playCore/gui.h"

namespace introTumbit {
namespace {

namespace display = engine::display;
namespace timers = engine::timers;
namespace tweens = engine::tweens;
using engine::Prop;
using tweens::Ease;

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kSpark = "lightingParticle01";
constexpr const char* kGlow = "lightingGradient01";

// Glow burst.
constexpr double kGlowFadeMs = 150, kGlowHoldMs = 150;
constexpr int kBurstMin = 4, kBurstMax = 10;
constexpr int kBurstStartMin = 3, kBurstStartMax = 15, kBurstEndMin = 20, kBurstEndMax = 45;
constexpr int kBurstDelayMax = 150;
constexpr double kBurstMoveMs = 450, kBurstGrowMs = 150, kBurstHoldMs = 150, kBurstShrinkMs = 150;
// Spark flash.
constexpr float kFlashAlpha = 0.5f, kFlashScale1 = 8, kFlashScale2 = 10;
// The pair is removed when its growth ends at 110 ms, so the swaps at 30, 60 and 90 ms are the
// ones that show; the rest of the twenty change nothing on screen.
constexpr double kFlashGrowMs = 110, kFlashSwapMs = 30;
constexpr int kFlashSwaps = 20;
// Lightning.
constexpr float kLineWidth = 4, kLineAlpha = 0.4f;
constexpr double kLineStepMs = 30;
constexpr double kTrailJitter = 5, kTrailDrift = 100;
// Each trail spark draws its own drift time up to this limit, so the sparks come free one by one
// and some stay in use for seconds.
constexpr int kTrailDriftMaxMs = 10000;

constexpr float kRest = 0.01f, kSmall = 0.1f;

display::Color scheme(const char* key, float alpha = 1) { return colors::toColor(colorSchemes::get(key), alpha); }

// Only the direction is random; the distance is exact. With an angle of 90 degrees, distance 5
// around (10, 20) gives (10, 25).
Point around(Point at, double distance) {
  const double a = engine::random::intRange(1, 360) * kPi / 180;
  return {at.x + distance * std::cos(a), at.y + distance * std::sin(a)};
}

display::SpritePtr spark(const engine::GroupPtr& parent, const char* colour) {
  return gui::newFrameSprite(parent, spriteManager.signsAmbientSpritesheet, kSpark, colour);
}

}  // namespace

// shared_from_this() comes from the base class and yields its type, hence the cast. The object
// must already be held by a shared_ptr.
std::weak_ptr<IntroTumbit> IntroTumbit::weak() {
  return std::static_pointer_cast<IntroTumbit>(shared_from_this());
}

IntroTumbitPtr create(Point from, Point to) {
  auto t = std::make_shared<IntroTumbit>();
  t->from = from;
  t->to = to;
  t->figure = playerClone::create();
  t->figure->setGroup(t);
  t->figure->setPosition(float(from.x), float(from.y));
  t->figure->setVisible(false);
  // The pools are members of this group, so their create functions hold it weakly; a strong
  // pointer would make a cycle that keeps the group alive for good.
  std::weak_ptr<engine::Group> holder = t;
  t->glowPool = pool::createPool({.amountToPool = kGlowSparks, .create = [holder]() -> engine::NodePtr {
                                    auto g = holder.lock();
                                    return g ? spark(g, "tracer") : nullptr;
                                  }});
  t->trailPool = pool::createPool({.amountToPool = kTrailSparks, .create = [holder]() -> engine::NodePtr {
                                     auto g = holder.lock();
                                     return g ? spark(g, "lightDust") : nullptr;
                                   }});
  return t;
}

// Steps back from `from` along the line to `to`, by kChargeDistance. From (0, 0) to (30, 40) the
// length is 50, so the charge ends at (-30, -40). When both points are equal there is no
// direction, and returning `from` avoids a division by zero.
Point IntroTumbit::chargeEnd() const {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double len = std::hypot(dx, dy);
  if (len == 0) return from;
  return {from.x - kChargeDistance * dx / len, from.y - kChargeDistance * dy / len};
}

double IntroTumbit::chargeRotation() const {
  // A figure faces its rotation minus 90.
  double r = std::atan2(to.y - from.y, to.x - from.x) * 180 / kPi + 90;
  // atan2 plus 90 lies between -90 and 270, so negative results are lifted by a full turn. A goal
  // up and to the left by equal amounts gives -135 + 90 = -45, hence 315; one straight to the left
  // gives 270.
  r = std::fmod(r, 360);
  if (r < 0) r += 360;
  return r;
}

// The glow sits at the origin of its own holder, but the pooled sparks were created in this group,
// so they are placed with `at` itself. The glow takes 150 ms each to rise, hold and fade.
void IntroTumbit::glowBurst(Point at) {
  if (!alive) return;
  auto holder = engine::Group::create();
  insert(holder);
  holder->setPosition(float(at.x), float(at.y));
  auto glow = gui::newFrameSprite(holder, spriteManager.signsAmbientSpritesheet, kGlow, "tracer");
  const float glowAlpha = float(colorSchemes::getAlpha("glowAlpha"));
  glow->setAlpha(kRest);
  std::weak_ptr<display::Sprite> weakGlow = glow;
  tweens::to(glow, {{Prop::alpha, glowAlpha}},
             {.time = kGlowFadeMs, .onComplete = [weakGlow] {
                if (auto g = weakGlow.lock())
                  tweens::to(g, {{Prop::alpha, kRest}}, {.time = kGlowFadeMs, .delay = kGlowHoldMs});
              }});

  const int n = engine::random::intRange(kBurstMin, kBurstMax);
  for (int i = 0; i < n; ++i) {
    auto item = glowPool ? glowPool->get() : nullptr;
    if (!item || !item->node()) break;  // the pool is empty: fewer sparks
    auto node = item->node();
    // Start and end get separate random angles, so a spark may cross the centre instead of flying
    // straight outwards.
    const Point start = around(at, engine::random::intRange(kBurstStartMin, kBurstStartMax));
    const Point end = around(at, engine::random::intRange(kBurstEndMin, kBurstEndMax));
    node->setPosition(float(start.x), float(start.y));
    node->setAlpha(kRest);
    node->setScale(kSmall, kSmall);
    const double delay = engine::random::intRange(1, kBurstDelayMax);
    std::weak_ptr<pool::PooledObject> weakItem = item;
    std::weak_ptr<IntroTumbit> self = weak();
    tweens::to(node, {{Prop::x, float(end.x)}, {Prop::y, float(end.y)}},
               {.time = kBurstMoveMs, .delay = delay, .easing = Ease::outQuad});
    // Runs beside the move with the same delay. Growing, holding and shrinking take 150 ms each,
    // 450 in all, so a spark has faded just as it reaches its end point.
    tweens::to(node, {{Prop::alpha, 1}, {Prop::xScale, 1}, {Prop::yScale, 1}},
               {.time = kBurstGrowMs,
                .delay = delay,
                .easing = Ease::inQuad,
                .onComplete = [weakItem, self] {
                  auto it = weakItem.lock();
                  if (!it || !it->node()) return;
                  tweens::to(it->node(), {{Prop::alpha, kRest}, {Prop::xScale, kSmall}, {Prop::yScale, kSmall}},
                             {.time = kBurstShrinkMs,
                              .delay = kBurstHoldMs,
                              .easing = Ease::inQuad,
                              .onComplete = [weakItem, self] {
                                // destroy() has already destroyed the pools when `alive` is false,
                                // so the item must not be handed back then.
                                if (auto s = self.lock(); !s || !s->alive) return;
                                if (auto back = weakItem.lock()) back->init();
                              }});
                }});
  }
}

void IntroTumbit::sparkFlash(Point at) {
  if (!alive) return;
  display::SpritePtr pair[2];
  const float scales[2] = {kFlashScale1, kFlashScale2};
  for (int i = 0; i < 2; ++i) {
    pair[i] = spark(std::static_pointer_cast<engine::Group>(shared_from_this()), "tracer");
    pair[i]->setPosition(float(at.x), float(at.y));
    pair[i]->setAlpha(kFlashAlpha);
    pair[i]->setRotation(float(engine::random::intRange(1, 360)));
    pair[i]->setScale(kRest, kRest);
    // One sprite starts shown and the other hidden; since each swap flips both, exactly one of
    // them is visible at a time.
    pair[i]->setVisible(i == 0);
    std::weak_ptr<display::Sprite> w = pair[i];
    tweens::to(pair[i], {{Prop::xScale, scales[i]}, {Prop::yScale, scales[i]}},
               {.time = kFlashGrowMs, .easing = Ease::outQuad, .onComplete = [w] {
                  if (auto s = w.lock()) s->removeSelf();
                }});
  }
  std::weak_ptr<display::Sprite> a = pair[0], b = pair[1];
  timers::performWithDelay(
      kFlashSwapMs,
      [a, b] {
        for (const auto& w : {a, b})
          if (auto s = w.lock()) s->setVisible(!s->isVisible());
      },
      {.iterations = kFlashSwaps, .owner = shared_from_this()});
}

// Shows the line as two halves in turn, 30 ms each, so the light seems to travel. From (0, 0) to
// (100, 40) the halves meet at (50, 20). The sparks left along it outlive both halves.
void IntroTumbit::lightningLine(Point start, Point target) {
  if (!alive) return;
  const Point mid{(start.x + target.x) / 2, (start.y + target.y) / 2};
  auto self = std::static_pointer_cast<engine::Group>(shared_from_this());
  auto first = display::newLine(self, float(start.x), float(start.y), float(mid.x), float(mid.y));
  auto second = display::newLine(self, float(mid.x), float(mid.y), float(target.x), float(target.y));
  for (const auto& l : {first, second}) {
    l->setStrokeWidth(kLineWidth);
    l->setStrokeColor(scheme("tracer"));
    l->setAlpha(kLineAlpha);
  }
  second->setVisible(false);
  std::weak_ptr<display::LineShape> w1 = first, w2 = second;
  timers::performWithDelay(
      kLineStepMs,
      [w1, w2] {
        if (auto l = w1.lock()) l->setVisible(false);
        if (auto l = w2.lock()) l->setVisible(true);
        timers::performWithDelay(kLineStepMs, [w1, w2] {
          if (auto l = w1.lock()) l->removeSelf();
          if (auto l = w2.lock()) l->removeSelf();
        });
      },
      {.owner = self});

  for (int i = 1; i <= kTrailPoints; ++i) {
    auto item = trailPool ? trailPool->get() : nullptr;
    // Points are filled from the start towards the target, so a short pool cuts off the far end:
    // with 6 free sparks the trail stops at six tenths of the line.
    if (!item || !item->node()) break;
    auto node = item->node();
    const double f = double(i) / kTrailPoints;
    const Point onLine{start.x + (target.x - start.x) * f, start.y + (target.y - start.y) * f};
    const Point p = around(onLine, kTrailJitter);
    node->setPosition(float(p.x), float(p.y));
    // The pool hands out plain nodes, so the cast is needed to reach the fill colour. The colour
    // is set on every use because the sparks are created in another one.
    if (auto s = std::dynamic_pointer_cast<display::Sprite>(node)) s->setFillColor(scheme("tracer"));
    const float scale = float(engine::random::intRange(2, 10)) / 10;
    node->setScale(scale, scale);
    const Point end = around(onLine, kTrailDrift);
    std::weak_ptr<pool::PooledObject> weakItem = item;
    std::weak_ptr<IntroTumbit> me = weak();
    tweens::to(node, {{Prop::x, float(end.x)}, {Prop::y, float(end.y)}},
               {.time = double(engine::random::intRange(1, kTrailDriftMaxMs)), .onComplete = [weakItem, me] {
                  if (auto s = me.lock(); !s || !s->alive) return;
                  if (auto back = weakItem.lock()) back->init();
                }});
  }
}

void IntroTumbit::spawn() {
  if (!alive || !figure) return;
  sounds::play("startExplosion01");
  figure->setPosition(float(from.x), float(from.y));
  figure->setVisible(true);
  figure->setColor("tracer");
  std::weak_ptr<IntroTumbit> me = weak();
  // The figure keeps the burst's colour for the first 300 ms. This ends long before blastOut()
  // colours it again at 2500 ms, so the two do not clash.
  timers::performWithDelay(kDefaultColourMs, [me] {
    if (auto s = me.lock(); s && s->alive && s->figure) s->figure->setDefaultColor();
  });
  const Point at{figure->x(), figure->y()};
  sparkFlash(at);
  glowBurst(at);
}

void IntroTumbit::blastOut() {
  if (!alive || !figure) return;
  // 1.
  if (auto played = sounds::play("windUp")) windUpChannel = played.channel;
  spawn();
  figure->setSequence("specialJump01Slow");
  // 2. The charge, backwards, facing `to`.
  const Point end = chargeEnd();
  figure->setRotation(float(chargeRotation()));
  tweens::to(figure, {{Prop::x, float(end.x)}, {Prop::y, float(end.y)}}, {.time = kChargeMs, .easing = Ease::outQuad});
  std::weak_ptr<IntroTumbit> me = weak();
  // Each delay counts from the call of blastOut(), not from the step before. The step is skipped
  // once the object or its figure is gone, so the step bodies may use the figure unchecked.
  auto at = [me](double ms, std::function<void(IntroTumbit&)> step) {
    timers::performWithDelay(ms, [me, step = std::move(step)] {
      if (auto s = me.lock(); s && s->alive && s->figure) step(*s);
    });
  };
  // 3.
  at(kMidSequenceMs, [](IntroTumbit& s) { s.figure->setSequence("specialJump01"); });
  at(kFastSequenceMs, [](IntroTumbit& s) {
    s.figure->setSequence("specialJump01Fast");
    s.figure->setColor("tracer");
  });
  // 4. and 5.
  at(kChargeMs, [](IntroTumbit& s) {
    // The charge tween ends at this same time, so the real position is read instead of
    // chargeEnd(); the flash and the line then start where the figure is drawn.
    const Point here{s.figure->x(), s.figure->y()};
    s.sparkFlash(here);
    s.lightningLine(here, s.to);
    sounds::play("exit");
    if (s.windUpChannel) engine::audio::stop(*s.windUpChannel);
    // Forgetting the channel matters: destroy() stops whatever number is still stored, and by then
    // another sound may be playing on it.
    s.windUpChannel.reset();
    std::weak_ptr<IntroTumbit> me2 = s.weak();
    tweens::to(s.figure, {{Prop::x, float(s.to.x)}, {Prop::y, float(s.to.y)}, {Prop::rotation, float(kDashRotation)}},
               {.time = kDashMs, .onComplete = [me2] {
                  auto t = me2.lock();
                  if (!t || !t->alive || !t->figure) return;
                  sounds::play("boomer");
                  t->figure->setVisible(false);
                  t->sparkFlash(t->to);
                  t->glowBurst(t->to);
                }});
  });
}

// `alive` is cleared first so that pending steps give up, and the figure's tweens are cancelled
// before it is destroyed so that none goes on moving it. The group itself is not taken out of its
// parent here.
void IntroTumbit::destroy() {
  if (!alive) return;
  alive = false;
  if (windUpChannel) engine::audio::stop(*windUpChannel);
  windUpChannel.reset();
  if (figure) {
    tweens::cancelAllOf(figure);
    figure->destroy();
    figure->removeSelf();
  }
  figure.reset();
  if (glowPool) glowPool->destroy();
  if (trailPool) trailPool->destroy();
  glowPool.reset();
  trailPool.reset();
}

}  // namespace introTumbit
