/*
 * Draws the body as three sprites in an inner group and turns them a little every frame. The other
 * methods mostly set a target speed, an easing rate or the `spinning` and `jitter` flags, and
 * `step` reads these on the next frame. Scale changes run as tweens beside it: squeezing and
 * bursting scale the layers, while coughs, shakes and jitter act on the inner group, so the two
 * kinds don't overwrite each other. `create` starts the frame listener and the factor timer, and
 * `destroy` has to run to stop them.
 */
#include "boss/bossBody.h"

#include <algorithm>
#include <string>

#include "boss/bossCommon.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"

using namespace bossCommon::names;

namespace bossBody {
namespace {

// `startScale` is the size at creation and `scl` the full size reached on activation; `rotAmount`
// is the layer's share of the speed.
struct LayerLook {
  int size;
  float alpha;
  double startScale, scl, rotAmount;
};
// At speed 10 and factor 1 the layers turn 7.5, 5 and 2.5 degrees a frame. The first is at full
// size from the start, so activation grows only the other two.
constexpr LayerLook kLayers[3] = {
    {79, 0.25f, 1, 1, 0.75},
    {124, 0.75f, 0.7, 1, 0.5},
    {124, 0.75f, 0.75, 1.25, 0.25},
};

// Layer 2 at level 3 is "nanoByteLayer02Level03"; the fixed zeros allow single digits only.
std::string frameName(int layer, int level) {
  return "nanoByteLayer0" + std::to_string(layer) + "Level0" + std::to_string(level);
}

tweens::TweenId scaleTo(const engine::NodePtr& n, double s, double ms, Ease e, std::function<void()> done = {},
                        double delay = 0) {
  return tweens::to(n, {{Prop::xScale, float(s)}, {Prop::yScale, float(s)}},
                    {.time = ms, .delay = delay, .easing = e, .onComplete = std::move(done)});
}

}  // namespace

std::weak_ptr<Body> Body::weak() { return std::static_pointer_cast<Body>(shared_from_this()); }

// Frames are listed from level 1 up, so the frame number is the level. The layers change together,
// so the first speaks for all; after `destroy` it is gone and the result is 0.
int Body::shownLevel() const {
  const auto& s = layers[0].sprite;
  return s ? s->frame() : 0;
}

void Body::showFrames(int n) {
  for (auto& l : layers)
    if (l.sprite) l.sprite->setFrame(std::clamp(n, 1, kLevels));
}

// Sets only the target; the speed climbs to it at the current `rate`, which is slow at first.
void Body::startAnimations() {
  speed.actual = kSpinTarget;
  spinning = true;
}

// The third layer grows during the first second, the second layer from 500 to 1500 ms. The spin is
// started separately by `startAnimations`.
void Body::activate() {
  if (!alive) return;
  scaleTo(layers[2].sprite, layers[2].scl, 1000, Ease::linear);
  scaleTo(layers[1].sprite, layers[1].scl, 1000, Ease::linear, {}, 500);
}

void Body::instantActivate() {
  if (!alive) return;
  layers[2].sprite->setScale(float(layers[2].scl), float(layers[2].scl));
  layers[1].sprite->setScale(float(layers[1].scl), float(layers[1].scl));
  startAnimations();
}

// Squeezes for 100 ms and springs back for 100 ms, then whirls towards speed 100 and, a second
// later, settles towards 2. Jitter stays on afterwards.
void Body::compress() {
  if (!alive) return;
  auto w = weak();
  scaleTo(layers[2].sprite, 0.75, 100, Ease::outQuad);
  scaleTo(layers[1].sprite, 0.5, 100, Ease::outQuad, [w] {
    auto b = w.lock();
    // `destroy` resets the sprites, so they are checked before being scaled again.
    if (!b || !b->alive || !b->layers[2].sprite) return;
    scaleTo(b->layers[2].sprite, b->layers[2].scl, 100, Ease::inQuad);
    scaleTo(b->layers[1].sprite, b->layers[1].scl, 100, Ease::inQuad, [w] {
      auto b = w.lock();
      if (!b || !b->alive) return;
      b->spinning = true;
      b->rate = kWhirlRate;
      b->speed.actual = kWhirlTarget;
      b->jitter = true;
      timers::performWithDelay(
          kSettleDelayMs,
          [w] {
            auto b = w.lock();
            if (!b || !b->alive) return;
            b->rate = kWhirlRate;
            b->speed.actual = kSettleTarget;
          },
          {.owner = b});
    });
  });
}

// Returns to a fixed scale of 1, so coughs that overlap don't shrink the body for good.
void Body::cough() {
  if (!alive || gameVars.pauseAnimations) return;
  std::weak_ptr<engine::Node> in = inner;
  scaleTo(inner, 0.75, 10, Ease::linear, [in] {
    if (auto i = in.lock()) scaleTo(i, 1, 100, Ease::linear);
  });
}

// Adds its own second of delay: asked for at 900 ms in the boss's `leave`, it acts at 1900, after
// the squeeze has settled, so its target of 50 stands.
void Body::spinFaster() {
  if (!alive) return;
  auto w = weak();
  timers::performWithDelay(
      kSpinFasterDelayMs,
      [w] {
        auto b = w.lock();
        if (!b || !b->alive) return;
        b->speed.actual = kFastTarget;
        b->spinning = true;
      },
      {.owner = shared_from_this()});
}

void Body::preExplode() {
  jitter = true;
  spinning = false;
}

// Shrinks for 200 ms, swells to 5 in 40 ms and hides; the sprites exist until `destroy`.
void Body::explode() {
  if (!alive) return;
  for (auto& l : layers) {
    std::weak_ptr<engine::Node> s = l.sprite;
    scaleTo(l.sprite, 0.5, 200, Ease::outQuad, [s] {
      if (auto n = s.lock())
        scaleTo(n, 5, 40, Ease::inQuad, [s] {
          if (auto n = s.lock()) n->setVisible(false);
        });
    });
  }
  bossCommon::plainFlash();
}

void Body::shake() {
  if (!alive) return;
  std::weak_ptr<engine::Node> in = inner;
  // Ten throws 60 ms apart, about 600 ms in all.
  timers::performWithDelay(
      60,
      [in](const timers::TimerEvent&) {
        if (auto i = in.lock()) bossCommon::place(i, getPower(bossCommon::randomInt(1, 360), bossCommon::randomInt(20, 40)));
      },
      {.iterations = 10, .owner = shared_from_this()});
}

void Body::punch(double) {
  if (!alive) return;
  spinning = false;
  // A fresh value drops both the speed and its target to 0, so the spin halts at once instead of
  // easing down.
  speed = ease::EasedValue(0.0);
  // `level` itself stays: a level 3 body shows 4, and from 5 up the frames don't change.
  if (level < kLevels) showFrames(level + 1);
  shake();
}

void Body::setTarget(const engine::NodePtr& object) { target = object; }

void Body::pause() {
  spinning = false;
  jitter = false;
}

// Switches both flags on whatever they were before the pause.
void Body::resume() {
  spinning = true;
  jitter = true;
}

void Body::step() {
  if (!alive) return;
  // Both values are read even when not spinning, so they keep easing during a pause.
  const double s = speed.getEased(rate);
  const double f = factor.getEased(kFactorRate);
  if (spinning)
    for (auto& l : layers)
      if (l.sprite) l.sprite->setRotation(float(absAngle(l.sprite->rotation()) + l.rotAmount * s * f));
  if (jitter && inner) {
    bossCommon::place(inner, getPower(bossCommon::randomInt(1, 360), bossCommon::randomInt(1, 2)));
    // Drawn in tenths, for a tilt between -2 and 2 degrees.
    inner->setRotation(float(bossCommon::randomInt(-20, 20) / 10.0));
  }
}

void Body::destroy() {
  if (!alive) return;
  alive = false;
  timers::cancel(factorTimer);
  factorTimer = 0;
  if (listener) engine::enterFrame::remove(listener);
  listener = 0;
  timers::cancelAllOf(shared_from_this());
  for (auto& l : layers) {
    if (l.sprite) {
      tweens::cancelAllOf(l.sprite);
      l.sprite->removeSelf();
    }
    l.sprite.reset();
  }
  if (inner) {
    tweens::cancelAllOf(inner);
    inner->removeSelf();
  }
  removeSelf();
}

BodyPtr create(int level) {
  auto b = std::make_shared<Body>();
  b->name = "bossBody";
  b->level = std::max(1, level);
  b->inner = engine::Group::create();
  b->insert(b->inner);
  // Level 7 is kept in `level` but shown as 5.
  const int shown = std::min(b->level, kLevels);
  for (int i = 0; i < 3; ++i) {
    std::vector<std::string> frames;
    for (int n = 1; n <= kLevels; ++n) frames.push_back(frameName(i + 1, n));
    Layer& l = b->layers[size_t(i)];
    l.sprite = bossCommon::sprite(b->inner, "nanoByteSprites", frames, "warp");
    l.sprite->setAlpha(kLayers[i].alpha);
    l.sprite->setRotation(45);
    l.sprite->setScale(float(kLayers[i].startScale), float(kLayers[i].startScale));
    l.scl = kLayers[i].scl;
    l.rotAmount = kLayers[i].rotAmount;
  }
  b->showFrames(shown);

  std::weak_ptr<Body> w = b;
  // Redraws the factor as 1 or 2 every half second; `step` eases towards it, so the spin surges
  // instead of jumping.
  b->factorTimer = timers::performWithDelay(
      kFactorPeriodMs,
      [w](const timers::TimerEvent&) {
        if (auto b = w.lock()) b->factor.actual = bossCommon::oneIn(2) ? 2 : 1;
      },
      {.iterations = 0, .owner = b});
  b->listener = engine::enterFrame::add(b, [w](const engine::frame::FrameInfo&) {
    if (auto b = w.lock()) b->step();
  });
  return b;
}

}  // namespace bossBody
