#include "levelObjects/explode.h"

#include <string>

#include "engine/display/shapes.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "levelObjects/objectLook.h"
#include "playCore/effects.h"

namespace explode {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
using objectLook::randomInt;

// Slow, steady drift: the move takes k x 0.6 ms per pixel (k 20 to 80), so
// the squares cross the screen at 21 to 83 px/s while they fade, and the
// fade, not the move, decides when each one goes.
void throwSquare(const engine::GroupPtr& layer, double cx, double cy) {
  const int side = randomInt(kMinSide, kMaxSide);
  const double angle = randomInt(1, 360);
  const Point start = helperFunctions::getPower(angle, randomInt(20, 100));
  const double distance = randomInt(3500, 5000);
  const Point end = helperFunctions::getPower(angle, distance);
  auto square = engine::display::newRect(layer, float(cx + start.x), float(cy + start.y), float(side), float(side));
  square->setFillColor(objectLook::scheme("darkDust"));
  square->setAlpha(float(objectLook::randomTenths(0.3, 0.5)));
  const double moveMs = randomInt(20, 80) * 0.6 * distance;
  const long move = tweens::to(square, {{Prop::x, float(cx + end.x)}, {Prop::y, float(cy + end.y)}}, {.time = moveMs});
  std::weak_ptr<engine::display::RectShape> weak = square;
  tweens::to(square, {{Prop::alpha, 0.01f}},
             {.time = double(randomInt(kMinFadeMs, kMaxFadeMs)), .onComplete = [weak, move] {
                tweens::cancel(move);
                if (auto s = weak.lock()) s->removeSelf();
              }});
}

}  // namespace

void shards(const engine::GroupPtr& layer, double x, double y) {
  const int squares = randomInt(kMinSquares, kMaxSquares);
  for (int i = 0; i < squares; ++i) throwSquare(layer, x, y);
}

void explode(const Request& r) {
  sounds::play("explode0" + std::to_string(randomInt(1, 4)));
  auto layer = objectLook::background();
  auto dust = engine::display::newRect(layer, float(r.x), float(r.y), float(r.width), float(r.height));
  dust->setRotation(float(r.rotation));
  dust->setFillColor(objectLook::scheme("lightDust"));
  dust->setAlpha(kDustAlpha);
  std::weak_ptr<engine::display::RectShape> weak = dust;
  std::weak_ptr<engine::Group> weakLayer = layer;
  const double cx = r.x, cy = r.y;
  tweens::to(dust, {{Prop::xScale, 0.5f}, {Prop::yScale, 0.5f}},
             {.time = kSnapMs, .easing = Ease::outQuad, .onComplete = [weak, weakLayer, cx, cy] {
                auto d = weak.lock();
                if (!d) return;
                // The effects object exists only while the gameplay scene
                // shows the level; without it the dust still bursts.
                if (auto fx = gameVars.fx) {
                  fx->screenFlash();
                  fx->shakeScreen();
                }
                if (auto layer = weakLayer.lock()) shards(layer, cx, cy);
                tweens::to(d, {{Prop::xScale, kBurstScale}, {Prop::yScale, kBurstScale}, {Prop::alpha, 0.01f}},
                           {.time = kBurstMs, .easing = Ease::inOutQuad, .onComplete = [weak] {
                              if (auto d = weak.lock()) d->removeSelf();
                            }});
              }});
}

}  // namespace explode
