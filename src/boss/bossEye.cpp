/*
 * Runs the eye as a set of flags and target values that the order methods change and that step
 * turns into positions once a frame. step takes the angle to the target and from it works out
 * pupil, brow and lean, easing towards the values set. Socket height, knocks and bursts run on
 * tweens and timers instead, tied to the eye or its groups so that destroy can cancel them. create
 * builds a shut eye, and activate or instantActivate must follow before the pupil, the lean and
 * the idle blinks start. A hit plays a fixed timeline made of the same small orders.
 */
#include "boss/bossEye.h"

#include <algorithm>
#include <cmath>

#include "boss/bossCommon.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/mathlib.h"
#include "levelObjects/objectLook.h"

using namespace bossCommon::names;

namespace bossEye {
namespace {

struct CrackLine {
  int group;
  std::vector<engine::Vec2> points;
};
// The points are relative to the pupil group, so the cracks travel with the pupil. The order of
// the table gives the line numbers that visibleCrackLines reports: after showCracks(3) the answer
// is 1, 2, 3, 4.
const CrackLine kCracks[kCrackLines] = {
    {2, {{-10, 0}, {-20, 0}, {-20, 10}, {-30, 10}}},
    {2, {{10, 0}, {10, 10}, {20, 10}, {20, 20}}},
    {3, {{2, 5}, {2, 20}}},
    {3, {{-4, 5}, {-10, 5}, {-10, 15}}},
    {4, {{4, -2}, {14, -2}, {14, -5}, {30, -5}}},
    {5, {{12, 2}, {22, 2}, {22, 5}, {32, 5}}},
    {5, {{-8, -4}, {-14, -4}, {-14, -10}, {-32, -10}}},
};

// An entry is the number of blinks in a row, so a single blink comes up three times in five.
constexpr int kBlinkDraws[] = {1, 1, 1, 2, 3};

double rad(double deg) { return deg * M_PI / 180; }


}  // namespace

std::weak_ptr<Eye> Eye::weak() { return std::static_pointer_cast<Eye>(shared_from_this()); }

double Eye::socketHeight() const { return socket ? socket->height() : 0; }

void Eye::setSocketHeight(double h, double ms) {
  if (!socket) return;
  // An earlier opening still running would go on changing the height and undo the new order.
  tweens::cancelAllOf(socket);
  if (ms <= 0)
    socket->setSize(kSocketWidth, float(h));
  else
    tweens::to(socket, {{Prop::height, float(h)}}, {.time = ms});
}

void Eye::showCracks(int n) {
  for (int g = 0; g < kCrackGroups; ++g)
    if (crackGroups[size_t(g)]) crackGroups[size_t(g)]->setVisible(g + 1 <= n);
}

std::vector<int> Eye::visibleCrackLines() const {
  std::vector<int> out;
  for (int i = 0; i < kCrackLines; ++i) {
    const auto& g = crackGroups[size_t(kCracks[i].group - 1)];
    if (g && g->isVisible()) out.push_back(i + 1);
  }
  return out;
}

// The first toggle happens at once and the timer adds n more, so n must be odd for the eye to end
// as it began. A draw of 2 gives n = 3: shut now, open at 100 ms, shut at 200, open at 300.
// Overlapping blinks share blinkShut, but with odd counts each flips it an even number of times,
// so the eye still ends open.
void Eye::blinkCount(std::optional<int> count) {
  if (!alive) return;
  const int n = count.value_or(kBlinkDraws[randomInt(1, 5) - 1] * 2 - 1);
  blinkShut = !blinkShut;
  if (socket) socket->setVisible(!blinkShut);
  auto w = weak();
  timers::performWithDelay(
      kBlinkStepMs,
      [w](const timers::TimerEvent&) {
        auto e = w.lock();
        if (!e || !e->alive) return;
        e->blinkShut = !e->blinkShut;
        if (e->socket) e->socket->setVisible(!e->blinkShut);
      },
      {.iterations = n, .owner = shared_from_this()});
}

void Eye::blink() { blinkCount(1); }

// The knock is an offset from the eye's origin, not from its present place, so repeated knocks do
// not add up.
void Eye::moveEye(double direction) {
  if (!alive) return;
  const Point p = getPower(direction, kKnockDistance);
  tweens::to(shared_from_this(), {{Prop::x, float(p.x)}, {Prop::y, float(p.y)}}, {.time = 10});
}

void Eye::moveEyeBack(double) {
  if (!alive) return;
  blinkCount();
  tweens::to(shared_from_this(), {{Prop::x, 0}, {Prop::y, 0}}, {.time = 50});
}

void Eye::setTarget(const engine::NodePtr& object) { target = object; }

void Eye::shake() {
  if (!alive) return;
  std::weak_ptr<engine::Node> g = shakeGroup;
  timers::performWithDelay(
      60,
      [g](const timers::TimerEvent& e) {
        // The tenth step is tested first because 10 is even and would otherwise leave the group at
        // 5 instead of 0.
        if (auto s = g.lock()) s->setX(e.count == 10 ? 0.0f : (e.count % 2 == 1 ? -5.0f : 5.0f));
      },
      {.iterations = 10, .owner = shared_from_this()});
}

// A hit clears mayCough and no method here sets it again, so later coughs do not break into the
// hit's timeline.
void Eye::cough() {
  if (!alive || !mayCough || gameVars.pauseAnimations) return;
  toFront();
  shutEye(1);
  auto w = weak();
  timers::performWithDelay(
      400,
      [w] {
        auto e = w.lock();
        if (!e || !e->alive) return;
        // The order matters: shutEye(0) takes the brow's shift back to 0 but also snaps the socket
        // shut, and resetShock then opens it within 50 ms. Swapped, the eye would stay shut.
        e->shutEye(0);
        e->resetShock();
        e->blinkCount();
      },
      {.owner = shared_from_this()});
  // The dip moves y while shake moves x of the same group, so the two can run together.
  std::weak_ptr<engine::Node> g = shakeGroup;
  tweens::to(shakeGroup, {{Prop::y, 20}}, {.time = 50, .onComplete = [g] {
                                              if (auto s = g.lock()) tweens::to(s, {{Prop::y, 0}}, {.time = 150});
                                            }});
}

void Eye::shock(bool jitter) {
  if (!alive) return;
  shockJitter = jitter;
  shocked = true;
  setSocketHeight(kShockHeight, 50);
}

void Eye::resetShock() {
  if (!alive) return;
  shockJitter = false;
  shocked = false;
  setSocketHeight(kOpenHeight, 50);
  shutAmount = 0;
}

// The amount shapes the brow alone; the socket shuts fully whatever it is, even at 0. With 0.5 the
// brow shifts by -2.5 and step raises it by 7.5; with 1 the figures are -5 and 15.
void Eye::shutEye(double amount) {
  if (!alive) return;
  shutAmount = amount;
  setSocketHeight(0, 0);
  browShift.actual = -5 * amount;
}

// With following off, step no longer places the eye group by its lean, so the third tick has to
// put the group back at the origin itself. The first two ticks throw the whole eye 20 to 50 px off
// at a random tilt and push the pupil 10 px one way, then the other. The 1.5 scale stays.
void Eye::grow() {
  if (!alive) return;
  following = false;
  eyeGroup->setScale(eyeGroup->xScale() * 1.5f, eyeGroup->yScale() * 1.5f);
  // Lets the pupil aim by the angle again, while the socket keeps the height that shock gave it.
  shocked = false;
  auto w = weak();
  timers::performWithDelay(
      250,
      [w](const timers::TimerEvent& ev) {
        auto e = w.lock();
        if (!e || !e->alive) return;
        if (ev.count < 3) {
          e->growOffset = ev.count == 1 ? Point{10, 10} : Point{-10, -10};
          bossCommon::place(e, getPower(randomInt(1, 360), randomInt(20, 50)));
          e->setRotation(float(randomInt(-30, 30)));
        } else {
          e->growOffset = {0, 0};
          e->setPosition(0, 0);
          e->setRotation(0);
          e->eyeGroup->setPosition(0, 0);
          e->eyeGroup->setRotation(0);
        }
      },
      {.iterations = 3, .owner = shared_from_this()});
}

void Eye::goToCenter() {
  if (!alive) return;
  blinkCount();
  center();
  auto w = weak();
  timers::performWithDelay(
      500,
      [w] {
        auto e = w.lock();
        if (e && e->alive) e->setSocketHeight(kWideHeight, 0);
      },
      {.owner = shared_from_this()});
}

// With the lean targets at 0 and centred set, step gives out no new lean and the eye group eases
// back to the middle. The angle stays frozen because tracking is off.
void Eye::center() {
  tracking = false;
  centred = true;
  leanX.actual = 0;
  leanY.actual = 0;
}

// centred is left as it is, so after center the pupil and brow follow the captive but the eye
// group does not lean.
void Eye::lookAtTumbit(const engine::NodePtr& captive) {
  if (!alive) return;
  tracking = true;
  target = captive;
}

// A plain hit shuts the eye and knocks it away at once, widens it at 200 ms, makes the pupil
// tremble at 1000, brings it home at 1200, shuts it at 2550 and vibrates it from 2800. An
// exploding hit grows it at 200 and vibrates it from 1000. The last tick of grow falls at 200 +
// 750 = 950 ms, so its reset is done before the vibration begins.
void Eye::hit(double direction, bool exploding) {
  if (!alive) return;
  mayCough = false;
  tracking = false;
  // The picture alone gains a group: level keeps its value, so a second hit on the same eye shows
  // the same cracks.
  if (level < kCrackGroups) showCracks(level + 1);
  shutEye(0.5);
  moveEye(direction);
  auto w = weak();
  auto at = [this, w](double ms, std::function<void(Eye&)> fn) {
    timers::performWithDelay(
        ms,
        [w, fn] {
          auto e = w.lock();
          if (e && e->alive) fn(*e);
        },
        {.owner = shared_from_this()});
  };
  if (exploding) {
    at(200, [](Eye& e) {
      e.shock(false);
      e.grow();
    });
    at(1000, [](Eye& e) {
      e.shock(true);
      e.vibrateEye(true);
    });
    return;
  }
  at(200, [](Eye& e) { e.shock(false); });
  at(1000, [](Eye& e) { e.shock(true); });
  at(1200, [](Eye& e) {
    e.resetShock();
    e.moveEyeBack();
  });
  at(2550, [](Eye& e) { e.shutEye(0.5); });
  at(2800, [](Eye& e) { e.vibrateEye(true); });
}

void Eye::punch(double direction) { hit(direction, false); }
void Eye::explode(double direction) { hit(direction, true); }

void Eye::vibrateEye(bool on) { vibrating = on; }

void Eye::boom() {
  if (!alive) return;
  bossCommon::plainFlash();
  // The burst ends with the group hidden, not removed; removing it is left to destroy.
  std::weak_ptr<engine::Node> g = eyeGroup;
  timers::performWithDelay(
      250,
      [g] {
        auto n = g.lock();
        if (!n) return;
        tweens::to(n, {{Prop::xScale, 5}, {Prop::yScale, 5}}, {.time = 60, .easing = Ease::inQuad, .onComplete = [g] {
                                                                    if (auto n = g.lock()) n->setVisible(false);
                                                                  }});
      },
      {.owner = shared_from_this()});
}

// The pupil's tween runs from 1200 to 2200 ms and is over before active is set at 4000, from when
// step writes that position each frame. If the eye is destroyed earlier, the callback is not
// called.
void Eye::activate(std::function<void()> callback) {
  if (!alive) return;
  setSocketHeight(kOpenHeight, 1000);
  tweens::to(pupilGroup, {{Prop::y, 4}}, {.time = 1000, .delay = 1200});
  auto w = weak();
  timers::performWithDelay(
      4000,
      [w, callback] {
        auto e = w.lock();
        if (!e || !e->alive) return;
        e->blinkCount();
        e->active = true;
        if (callback) callback();
      },
      {.owner = shared_from_this()});
}

void Eye::instantActivate() {
  if (!alive) return;
  setSocketHeight(kOpenHeight, 0);
  tweens::cancelAllOf(pupilGroup);
  pupilGroup->setY(4);
  active = true;
}

// With tracking off, or the target gone or removed, angle keeps its last value, and pupil, brow
// and lean go on using the old direction.
void Eye::step() {
  if (!alive) return;
  // 1. The angle to the target, both in screen terms.
  if (auto t = target.lock(); t && tracking && !t->isRemoved())
    angle = absAngle(math::angleOf(bossCommon::contentPos(eyeGroup), bossCommon::contentPos(t)));

  // 2. The pupil slides sideways and only rises.
  if (active) {
    Point aim;
    if (shocked && shockJitter) {
      const Point o = getPower(randomInt(1, 360), randomInt(1, 2));
      aim = {o.x, kPupilRest + o.y};
    } else if (shocked) {
      aim = {0, -kPupilRest};
    } else {
      const Point o = getPower(angle, kPupilReach);
      // The clamp lets the pupil rise by at most 4.25 and not sink: an offset of -8 gives y = 3.5
      // - 4.25 = -0.75, while one of 6 leaves it at 3.5.
      aim = {o.x, kPupilRest + std::clamp(o.y, -kPupilRise, 0.0)};
    }
    pupilX.actual = aim.x;
    pupilY.actual = aim.y;
    pupilGroup->setPosition(float(pupilX.getEased(kPupilRate) + growOffset.x),
                            float(pupilY.getEased(kPupilRate) + growOffset.y));
  }

  // 3. The brow: later rules replace earlier ones.
  browTilt.actual = (angle > 270 || angle < 90) ? 10 : -10;
  browRaise.actual = angle >= 180 ? 3 : 0;
  bool extra = false;
  if (shocked) {
    browTilt.actual = -10;
    browRaise.actual = 20;
    extra = true;
  }
  // Shutting wins over shock: with both set and an amount of 0.5, the raise is 7.5 instead of 20.
  if (shutAmount != 0) {
    browTilt.actual = -10;
    browRaise.actual = 15 * shutAmount;
    extra = true;
  }
  if (!active) {
    browTilt.actual = 0;
    browRaise.actual = 0;
    extra = true;
  }
  // Called for its effect on the stored value: the raise is eased twice in such a frame and so
  // catches up sooner.
  if (extra) browRaise.getEased(kBrowRaiseExtraRate);
  const double tilt = browTilt.getEased(kBrowRate);
  const double raise = browRaise.getEased(kBrowRate);
  const double shift = browShift.getEased(kBrowRate);
  // The brow rides on the socket's present height and so follows it through a tween. At height 12
  // with a raise of 3 it sits at y -15; in a blink it drops to -4.8.
  const double h = socketHeight();
  if (blinkShut) {
    brow->setSize(float(kBrowWidth), float(kBrowHeight));
    brow->setRotation(0);
    brow->setPosition(float(shift), float(-0.4 * h));
  } else {
    // Tilting a bar shortens its sideways span, and dividing by the cosine makes up for that: at
    // 10 degrees the 34 becomes about 34.5.
    brow->setSize(float(kBrowWidth / std::cos(rad(tilt))), float(kBrowHeight));
    brow->setRotation(float(tilt));
    brow->setPosition(float(shift), float(-h - raise));
  }

  // 4. The socket hides while the blink holds it shut.
  socket->setVisible(!blinkShut);

  // 5-7. The lean, and the vibration over it.
  if (active && !shocked && !centred) {
    const Point p = getPower(angle, kLean);
    leanX.actual = p.x;
    leanY.actual = p.y;
  }
  if (following) eyeGroup->setPosition(float(leanX.getEased(kLeanRate)), float(leanY.getEased(kLeanRate)));
  // Comes after the lean because both write the same position and the last one counts; it also
  // works with following off.
  if (vibrating) bossCommon::place(eyeGroup, getPower(randomInt(1, 360), randomInt(1, 10)));
}

// alive goes first, so a second call returns at once and a callback still under way finds the eye
// dead. The timers are found through the eye as their owner, but tweens belong to the node they
// move, so each moved node is cleared by itself.
void Eye::destroy() {
  if (!alive) return;
  alive = false;
  if (listener) engine::enterFrame::remove(listener);
  listener = 0;
  timers::cancel(blinkTimer);
  blinkTimer = 0;
  timers::cancelAllOf(shared_from_this());
  for (const engine::NodePtr& n : std::initializer_list<engine::NodePtr>{shared_from_this(), shakeGroup, eyeGroup,
                                                                          pupilGroup, socket})
    if (n) tweens::cancelAllOf(n);
  for (auto& g : crackGroups)
    if (g) g->removeSelf();
  if (socket) socket->removeSelf();
  if (eyeGroup) eyeGroup->removeSelf();
  if (shakeGroup) shakeGroup->removeSelf();
  removeSelf();
}

EyePtr create(int level) {
  auto e = std::make_shared<Eye>();
  e->name = "bossEye";
  e->level = std::max(1, level);
  e->shakeGroup = engine::display::newGroup(e);
  e->eyeGroup = engine::display::newGroup(e->shakeGroup);

  // The socket opens upwards from its bottom edge at y 0.
  e->socket = engine::display::newContainer(e->eyeGroup, kSocketWidth, 0);
  e->socket->setAnchor(0.5f, 1);
  e->socket->setPosition(0, 0);
  e->fill = engine::display::newRect(e->socket, 0, 6, 200, 200);
  e->fill->setFillColor(objectLook::scheme("spikeyEye01"));
  e->pupilGroup = engine::display::newGroup(e->socket);
  e->pupilGroup->setPosition(0, 10);
  for (int g = 0; g < kCrackGroups; ++g) e->crackGroups[size_t(g)] = engine::display::newGroup(e->pupilGroup);
  for (int i = 0; i < kCrackLines; ++i) {
    auto line = engine::display::newLine(e->crackGroups[size_t(kCracks[i].group - 1)], kCracks[i].points);
    line->setStrokeColor(objectLook::scheme("warp"));
    line->setStrokeWidth(1.5f);
    line->setAlpha(0.5f);
    e->crackLines[size_t(i)] = line;
  }
  e->showCracks(e->level);
  e->pupil = engine::display::newRect(e->pupilGroup, 0, 0, 7, 7);
  e->pupil->setFillColor(objectLook::scheme("spikeyEye02"));

  e->lid = engine::display::newRect(e->eyeGroup, 0, 0, kSocketWidth + 2, 2);
  e->lid->setAnchor(0.5f, 0);
  e->lid->setFillColor(objectLook::scheme("spikeyEye02"));
  e->lid->setAlpha(0.5f);
  e->brow = engine::display::newRect(e->eyeGroup, 0, 0, float(kBrowWidth), float(kBrowHeight));
  e->brow->setFillColor(objectLook::scheme("warp"));

  std::weak_ptr<Eye> w = e;
  e->blinkTimer = timers::performWithDelay(
      kIdleBlinkMs,
      [w](const timers::TimerEvent&) {
        auto e = w.lock();
        if (!e || !e->alive) return;
        // At one tick a second and a chance of one in two, an idle eye blinks about once in two
        // seconds.
        if (e->active && !e->shocked && e->shutAmount == 0 && bossCommon::oneIn(2)) e->blinkCount();
      },
      {.iterations = 0, .owner = e});
  e->listener = engine::enterFrame::add(e, [w](const engine::frame::FrameInfo&) {
    if (auto e = w.lock()) e->step();
  });
  return e;
}

}  // namespace bossEye
