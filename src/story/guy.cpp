/*
 * Draws a person from coloured rectangles and animates it with tweens that start one another.
 * create() assembles the body and the eyes, then bounce() begins a breathing loop in which the end
 * of each half-breath starts the next. shock() pauses that loop and cry() resumes it faster and
 * adds a repeating tear timer. Callbacks hold weak pointers, so a pending tween or timer doesn't
 * keep the figure alive.
 */
#include "story/guy.h"

#include "engine/core/random.h"

namespace guy {
namespace {

namespace display = engine::display;
namespace timers = engine::timers;
namespace tweens = engine::tweens;
using engine::Prop;
using tweens::Ease;

// Rectangles are placed by their centre. The hair, 20 px high at -155 + 10 = -145, covers -155 to
// -135. The colour index is the variant minus one.
struct Part {
  float h, centreY;  // from the feet, upwards negative
  display::Color colour[2];
};
// Skin, hair, shirt, trousers: each later one drawn over the earlier.
const Part kParts[] = {
    {kHeight, -kHeight / 2, {{0.996f, 0.894f, 0.875f, 1}, {1, 0.961f, 0.925f, 1}}},
    {20, -kHeight + 10, {{0.961f, 0.573f, 0.192f, 1}, {0.451f, 0.369f, 0.243f, 1}}},
    {75, -75.0f / 2, {{0.259f, 0.643f, 0.89f, 1}, {0.8f, 0.396f, 0.455f, 1}}},
    {20, -10, {{0.098f, 0.392f, 0.365f, 1}, {0.455f, 0.298f, 0.157f, 1}}},
};

constexpr float kSlitScale = 0.2f, kSlitDrop = 5;
constexpr int kTearMin = 14, kTearMax = 17, kTearOutMax = 50;
constexpr float kTearAlpha = 0.4f;
constexpr double kTearOutMs = 200, kTearFallMs = 700;

}  // namespace

std::weak_ptr<Guy> Guy::weak() { return std::static_pointer_cast<Guy>(shared_from_this()); }

GuyPtr create(int variant) {
  auto g = std::make_shared<Guy>();
  // Any value but 2 becomes 1, which keeps the colour index below within its two entries.
  g->variant = variant == 2 ? 2 : 1;
  const int v = g->variant - 1;
  g->body = engine::Group::create();
  g->insert(g->body);
  for (const auto& part : kParts) {
    auto r = display::newRect(g->body, 0, part.centreY, kWidth, part.h);
    r->setFillColor(part.colour[v]);
  }
  // The eyes do not stretch with the body; they sit towards the console.
  g->eyes = engine::Group::create();
  g->insert(g->eyes);
  g->eyes->setX(g->variant == 1 ? kEyeShift : -kEyeShift);
  for (float x : {-kEyeGap / 2, kEyeGap / 2}) {
    // The eyes' centres are at x = -12 and 12 and y = -107.5 + 5 = -102.5.
    auto eye = display::newRect(g->eyes, x, -kEyeTop + kEyeSize / 2, kEyeSize, kEyeSize);
    eye->setFillColor(0, 0, 0);
  }
  g->bounce();
  // One blink: two toggles 50 ms apart.
  std::weak_ptr<engine::Group> eyes = g->eyes;
  // For variant 1 the eyes vanish at about 1050 ms and return at 1100. The number of toggles has
  // to stay even, or they would end up hidden.
  timers::performWithDelay(
      g->variant == 1 ? kBlinkMs1 : kBlinkMs2,
      [eyes] {
        timers::performWithDelay(kBlinkToggleMs, [eyes] {
          if (auto e = eyes.lock()) e->setVisible(!e->isVisible());
        }, {.iterations = 2, .owner = eyes.lock()});
      },
      {.owner = g});
  return g;
}

void Guy::bounce() {
  if (!breathing || !body) return;
  std::weak_ptr<Guy> me = weak();
  // The duration is read as each half-breath starts, so a changed speed takes effect from the next
  // one: 100 ms becomes 65 when crying.
  animIn = tweens::to(body, {{Prop::yScale, kBreathScale}},
                      {.time = halfBreathMs(), .easing = Ease::inOutQuad, .onComplete = [me] {
                         auto g = me.lock();
                         if (!g) return;
                         g->animIn = 0;
                         g->animOut = tweens::to(g->body, {{Prop::yScale, 1}},
                                                 {.time = g->halfBreathMs(), .easing = Ease::inOutQuad,
                                                  .onComplete = [me] {
                                                    auto g2 = me.lock();
                                                    if (!g2) return;
                                                    g2->animOut = 0;
                                                    // The breathing flag is tested only on entry to
                                                    // bounce(), so a breath under way still finishes and
                                                    // leaves the body at scale 1.
                                                    g2->bounce();
                                                  }});
                       }});
}

void Guy::shock() {
  // Only one half-breath runs at a time, so both ids are paused. Otherwise the running tween would
  // overwrite the shock scale; the ids are kept for cry() to resume.
  tweens::pause(animIn);
  tweens::pause(animOut);
  if (body) body->setYScale(kShockScale);
}

void Guy::cry() {
  tweens::resume(animIn);
  tweens::resume(animOut);
  speed = kCrySpeed;
  // Slits in the middle of the face.
  if (eyes) {
    eyes->setX(0);
    for (const auto& eye : eyes->children()) {
      // The eyes become 10 * 0.2 = 2 px high and move down 5 px, to y = -97.5.
      eye->setYScale(kSlitScale);
      eye->setY(-kEyeTop + kEyeSize / 2 + kSlitDrop);
    }
  }
  // A second cry() keeps the running timer, so tears don't fall twice as fast.
  if (tearTimer) return;
  std::weak_ptr<Guy> me = weak();
  tearTimer = timers::performWithDelay(
      kTearMs,
      [me] {
        if (auto g = me.lock()) g->dropTear();
      },
      {.iterations = 0, .owner = shared_from_this()});
}

void Guy::dropTear() {
  const float side = tears % 2 == 0 ? -1.0f : 1.0f;  // left first
  ++tears;
  const float size = float(engine::random::intRange(kTearMin, kTearMax));
  auto tear = display::newRect(std::static_pointer_cast<engine::Group>(shared_from_this()), side * kTearSide,
                               -kEyeTop + kEyeSize / 2, size, size);
  tear->setFillColor(1, 1, 1);
  tear->setAlpha(kTearAlpha);
  // An offset, not a position: the first tear starts at x = -35, the body's left edge, and ends
  // between -36 and -85.
  const float out = side * float(engine::random::intRange(1, kTearOutMax));
  tweens::to(tear, {{Prop::x, out}}, {.time = kTearOutMs, .easing = Ease::outQuad, .delta = true});
  std::weak_ptr<display::RectShape> w = tear;
  // Falling is a separate tween that speeds up while the sideways one slows down, which bends the
  // path into an arc. It is the longer of the two, so its end removes the tear.
  tweens::to(tear, {{Prop::y, kTearFall}}, {.time = kTearFallMs, .easing = Ease::inQuad, .delta = true,
                                             .onComplete = [w] {
                                               if (auto t = w.lock()) t->removeSelf();
                                             }});
}

void Guy::destroy() {
  timers::cancel(tearTimer);
  tearTimer = 0;
  breathing = false;
}

}  // namespace guy
