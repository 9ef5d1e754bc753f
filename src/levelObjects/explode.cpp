#include "levelObjects/explode.h"

#include <string>

#include "engine/display/shapes.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/helperFunctions.h"
#include "foundation/sounds.h"
#include "levelObjects/objectLook.h"
#include "playServices/effects.h"

namespace explode {
namespace {

using engine::Prop;
using engine::tweens::Ease;
namespace tweens = engine::tweens;
using objectLook::randomInt;

// Slow, steady drift: the move takes k x 0.6 ms per pixel, so the dark
// dust crosses the screen at 21 to 83 px/s while it fades, and the fade,
// not the move, decides when each one goes.
void throwSquare(const engine::GroupPtr& layer, double cx, double cy, const Scatter& s) {
  const int side = randomInt(s.minSide, s.maxSide);
  const double angle = randomInt(1, 360);
  const double startAt = randomInt(s.minStart, s.maxStart);
  const Point start = helperFunctions::getPower(angle, startAt);
  const double distance = randomInt(s.minDistance, s.maxDistance);
  const Point end = helperFunctions::getPower(angle, s.beyondStart ? startAt + distance : distance);
  auto square = engine::display::newRect(layer, float(cx + start.x), float(cy + start.y), float(side), float(side));
  square->setFillColor(objectLook::scheme(s.colour));
  square->setAlpha(float(objectLook::randomTenths(s.minAlpha, s.maxAlpha)));
  const double moveMs = randomInt(s.minPace, s.maxPace) * 0.6 * distance;
  const long move = tweens::to(square, {{Prop::x, float(cx + end.x)}, {Prop::y, float(cy + end.y)}}, {.time = moveMs});
  std::weak_ptr<engine::display::RectShape> weak = square;
  tweens::to(square, {{Prop::alpha, 0.01f}},
             {.time = double(randomInt(s.minFadeMs, s.maxFadeMs)), .onComplete = [weak, move] {
                tweens::cancel(move);
                if (auto sq = weak.lock()) sq->removeSelf();
              }});
}

void throwSquares(const engine::GroupPtr& layer, double cx, double cy, const Scatter& s) {
  const int squares = randomInt(s.minSquares, s.maxSquares);
  for (int i = 0; i < squares; ++i) throwSquare(layer, cx, cy, s);
}

}  // namespace

void scatter(double x, double y, const Scatter& s) { throwSquares(objectLook::background(), x, y, s); }

// The blast's dark dust alone (the bombs draw the rest of their blast).
void darkDust(double x, double y) { scatter(x, y); }

void shards(const engine::GroupPtr& layer, double x, double y) { throwSquares(layer, x, y, Scatter{}); }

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
                if (auto layer = weakLayer.lock()) throwSquares(layer, cx, cy, Scatter{});
                tweens::to(d, {{Prop::xScale, kBurstScale}, {Prop::yScale, kBurstScale}, {Prop::alpha, 0.01f}},
                           {.time = kBurstMs, .easing = Ease::inOutQuad, .onComplete = [weak] {
                              if (auto d = weak.lock()) d->removeSelf();
                            }});
              }});
}

}  // namespace explode
