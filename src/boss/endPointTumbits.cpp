/*
 * Runs captives that hover around a goal and fly off when released. create builds one and starts
 * its shock checks and per-frame step, but the hovering begins only with setPos, which gives it a
 * home angle; from then on each drift tween starts the next. `freed` is the shared switch: it ends
 * that chain, stills the body's shaking and lets no new shock light up. freedom sets it for good
 * and, after a short delay, starts the flight, during which the step draws the trail.
 */
#include "boss/endPointTumbits.h"

#include <string>

#include "engine/display/shapes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "levelObjects/objectLook.h"

using namespace bossCommon::names;

namespace endPointTumbits {
std::weak_ptr<GoalCaptive> GoalCaptive::weak() { return std::static_pointer_cast<GoalCaptive>(shared_from_this()); }

// Adds the goal's position to the captive's own, which is relative to the goal: a goal at (500,
// 300) and a captive at (0, -150) give (500, 150). The goal's scale and rotation are not counted,
// and without a goal the captive's own position is returned.
Point GoalCaptive::levelPos() const {
  Point p{x(), y()};
  if (auto g = goal.lock()) p = {p.x + g->x(), p.y + g->y()};
  return p;
}

// Picks a new point near home at each call. At distance 120, 3 degrees is about 6 units sideways.
Point GoalCaptive::driftPoint() const {
  return getPower(baseAngle + randomInt(-3, 3), orbitDistance + randomInt(-3, 3));
}

// Moves one leg of 1 to 2 s and calls itself when it ends. Once `freed` is set no further leg
// starts, and setPos is what begins a new chain.
void GoalCaptive::drift() {
  if (!alive || freed) return;
  const Point p = driftPoint();
  auto w = weak();
  driftTween = tweens::to(shared_from_this(), {{Prop::x, float(p.x)}, {Prop::y, float(p.y)}},
                          {.time = double(randomInt(1000, 2000)), .easing = Ease::inOutSine, .onComplete = [w] {
                             auto c = w.lock();
                             if (!c) return;
                             c->driftTween = 0;
                             c->drift();
                           }});
}

void GoalCaptive::setPos(double angle) {
  if (!alive) return;
  baseAngle = angle - 90;
  // The old leg must go first, or its completion would start a second chain beside the new one.
  tweens::cancel(driftTween);
  driftTween = 0;
  bossCommon::place(shared_from_this(), driftPoint());
  drift();
}

void GoalCaptive::boxUpAgain() {
  shocksAllowed = true;
  freed = false;
  if (shout) shout->setVisible(false);
}

// The reversible counterpart of boxUpAgain: it shows the "!" and blocks shocks without starting
// the escape.
void GoalCaptive::almostFree() {
  shocksAllowed = false;
  freed = true;
  if (shout) shout->setVisible(true);
}

void GoalCaptive::setGlow(bool on) {
  glow->setVisible(on);
  if (on)
    for (const auto& s : glow->children()) {
      const double k = bossCommon::randomTenths(0.6, 1.0);
      s->setScale(float(k), float(k));
    }
  creature.setColours(on);
}

void GoalCaptive::shock() {
  if (!alive) return;
  // 2, 4, 6 or 8 toggles: an even number, so a run that starts unlit ends unlit.
  const int count = 2 * randomInt(1, 4);
  auto w = weak();
  timers::performWithDelay(
      kShockStepMs,
      [w](const timers::TimerEvent&) {
        auto c = w.lock();
        if (!c || !c->alive) return;
        // Switching off does not ask about `freed`, but switching on does, so a captive freed in
        // mid-shock still loses the shocked look and does not get it back.
        if (c->isShocking) {
          c->creature.setSequence("float");
          c->isShocking = false;
          c->setGlow(false);
          for (auto& s : c->sparks) s->setVisible(false);
        } else if (!c->freed) {
          for (auto& s : c->sparks) {
            s->setVisible(true);
            bossCommon::place(s, getPower(randomInt(1, 360), randomInt(10, 20)));
            const double k = bossCommon::randomTenths(0.8, 1.4);
            s->setScale(float(k), float(k));
          }
          c->isShocking = true;
          c->creature.setSequence("floatShock");
          c->setXScale(bossCommon::oneIn(2) ? -1.0f : 1.0f);
          c->setGlow(true);
        }
      },
      {.iterations = count, .owner = shared_from_this()});
}

void GoalCaptive::step() {
  // Nothing shakes or leaves a trail while the game is not playing.
  if (!alive || !gameVars.isPlaying) return;
  if (!freed) {
    // The shake reaches 2 normally and 8 during a shock. It moves only the inner group, so it does
    // not disturb the drift tween on the captive itself.
    const double k = isShocking ? 4 : 1;
    bossCommon::place(bodyGroup, getPower(randomInt(1, 360), randomInt(-2, 2) * k));
  }
  const Point here = levelPos();
  if (trailOn && previousPoint) {
    // The trail lies in the background layer, hence the level coordinates: its pieces stay where
    // they were drawn while the captive flies on. Each fades in over 30 ms, waits 100, thins out
    // over 500 and is removed.
    auto layer = objectLook::background(shared_from_this());
    auto line = engine::display::newLine(layer, float(here.x), float(here.y), float(previousPoint->x),
                                         float(previousPoint->y));
    line->setStrokeColor(objectLook::scheme("lightDust"));
    line->setStrokeWidth(4);
    line->setAlpha(0.01f);
    std::weak_ptr<engine::Node> wl = line;
    tweens::to(line, {{Prop::alpha, 0.2f}}, {.time = 30, .onComplete = [wl] {
                                               auto l = wl.lock();
                                               if (!l) return;
                                               tweens::to(l, {{Prop::strokeWidth, 0.01f}},
                                                          {.time = 500, .delay = 100, .onComplete = [wl] {
                                                             if (auto l = wl.lock()) l->removeSelf();
                                                           }});
                                             }});
  }
  // Kept up to date even with the trail off, so the first piece starts at the place of the frame
  // before.
  previousPoint = here;
}

void GoalCaptive::burst() {
  // The squares belong to the goal, not to the captive, so they stay at the starting point when it
  // leaves.
  auto parent = goal.lock();
  if (!parent) return;
  std::array<std::weak_ptr<engine::Node>, 2> squares;
  const float sides[2] = {50, 35};
  for (int i = 0; i < 2; ++i) {
    auto s = bossCommon::square(parent, sides[i], "lightDust", 0.9f);
    s->setPosition(x(), y());
    s->setRotation(float(randomInt(1, 360)));
    s->setScale(0.01f, 0.01f);
    // Opposite starting states make the shared toggle show one square at a time.
    s->setVisible(i == 0);
    std::weak_ptr<engine::Node> ws = s;
    tweens::to(s, {{Prop::xScale, 1}, {Prop::yScale, 1}}, {.time = 110, .easing = Ease::outQuad, .onComplete = [ws] {
                                                            if (auto n = ws.lock()) n->removeSelf();
                                                          }});
    squares[size_t(i)] = s;
  }
  timers::performWithDelay(
      30,
      [squares](const timers::TimerEvent&) {
        for (const auto& w : squares)
          if (auto n = w.lock()) n->setVisible(!n->isVisible());
      },
      {.iterations = 20});
}

void GoalCaptive::freedom() {
  if (!alive) return;
  // Taken before the flight, so the thanks appear where the captive took off and do not travel
  // with it.
  const Point here = levelPos();
  thanks = engine::display::newText(objectLook::background(shared_from_this()), bossCommon::thankYouText(),
                                    float(here.x), float(here.y), engine::display::Font(languages::font.bold),
                                    float(randomInt(18, 22)));
  thanks->setFillColor(objectLook::scheme("lightDust"));
  thanks->setVisible(false);

  freed = true;
  tweens::cancel(driftTween);
  driftTween = 0;
  creature.setSequence("squat");
  // setPos took 90 off the angle it was given, so this turns the captive by that original angle:
  // 90 became a base of 0 and gives 90 again.
  setRotation(float(baseAngle + 90));  // facing away from the goal
  // Twice `globals::W` outwards along the home angle, measured from the goal.
  const Point target = getPower(baseAngle, 2 * globals::W);

  auto w = weak();
  // The random 1 to 250 ms keeps several captives from leaving at the same instant. This timer is
  // given no owner, so the check of `alive` is what stops it after destroy.
  timers::performWithDelay(kEscapeDelayMs + randomInt(1, 250), [w, target] {
    auto c = w.lock();
    if (!c || !c->alive) return;
    // Comes before the flight tween because it reads the captive's current position.
    c->burst();
    c->trailOn = true;
    sounds::play("freedom0" + std::to_string(randomInt(1, 3)));
    c->creature.setSequence("jump0" + std::to_string(randomInt(1, 3)));
    tweens::to(c, {{Prop::x, float(target.x)}, {Prop::y, float(target.y)}}, {.time = kFlightMs});
    std::weak_ptr<engine::Node> wt = c->thanks;
    // 40 toggles of 30 ms blink the hidden text for 1.2 s, and the even count leaves it hidden.
    timers::performWithDelay(
        30,
        [wt](const timers::TimerEvent&) {
          if (auto t = wt.lock()) t->setVisible(!t->isVisible());
        },
        {.iterations = 40});
  });
}

void GoalCaptive::destroy() {
  if (!alive) return;
  alive = false;
  timers::cancel(shockTimer);
  shockTimer = 0;
  if (listener) engine::enterFrame::remove(listener);
  listener = 0;
  tweens::cancel(driftTween);
  driftTween = 0;
  // Also ends any shock toggles still running, which are owned by the captive and have no id of
  // their own.
  timers::cancelAllOf(shared_from_this());
}

GoalCaptivePtr create(const engine::GroupPtr& parent) {
  auto c = std::make_shared<GoalCaptive>();
  c->name = "endPointTumbits";
  // Only remembered, weakly: the captive is not inserted into the goal here and does not keep it
  // alive.
  c->goal = parent;
  c->orbitDistance = randomInt(120, 175);
  c->periodMs = randomInt(800, 1200);

  c->glow = engine::display::newGroup(c);
  for (int i = 1; i <= 3; ++i) bossCommon::square(c->glow, 20, "warp")->setPosition(0, float(10 * i));
  c->glow->setAnchorChildren(true);
  c->glow->setVisible(false);
  c->bodyGroup = engine::display::newGroup(c);
  c->creature.build(c->bodyGroup, c->periodMs, {"specialJump01fast"});
  c->creature.setSequence("float");
  for (auto& s : c->sparks) {
    // The sparks hang on the captive itself, not on the inner group, so they do not share its
    // shaking.
    s = bossCommon::square(c, 5, "warp");
    s->setVisible(false);
  }
  c->shout = engine::display::newText(c, "!", 0, -20, engine::display::Font(languages::font.bold), 20);
  c->shout->setFillColor(1, 1, 1);
  c->shout->setVisible(false);

  std::weak_ptr<GoalCaptive> w = c;
  c->shockTimer = timers::performWithDelay(
      kShockCheckMs,
      [w](const timers::TimerEvent&) {
        auto c = w.lock();
        if (!c || !c->alive) return;
        // Asking `isShocking` here keeps a new shock from starting while one is lit, since both
        // would toggle the same flag.
        if (!c->freed && !c->isShocking && c->shocksAllowed && bossCommon::oneIn(kShockChance)) c->shock();
      },
      {.iterations = 0, .owner = c});
  c->listener = engine::enterFrame::add(c, [w](const engine::frame::FrameInfo&) {
    if (auto c = w.lock()) c->step();
  });
  return c;
}

}  // namespace endPointTumbits
