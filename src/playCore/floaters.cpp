/*
 * Scatters faint specks over tiles and lays those tiles out in a grid larger than the screen. Each
 * speck runs an endless chain of tweens: it grows and brightens, then swells and fades while
 * drifting, and the end of the fade starts a new round elsewhere in its tile. The grid checks
 * every frame whether its tiles need wrapping, independently of that chain.
 */
#include "playCore/floaters.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"

namespace floatingBits {
namespace display = engine::display;
namespace tweens = engine::tweens;
using engine::Prop;
using engine::random::intRange;

namespace {

void cycle(const display::PolygonShapePtr& speck, Size size, bool immediate) {
  speck->setAlpha(kRestAlpha);
  speck->setPosition(float(intRange(1, int(size.w)) - size.w / 2), float(intRange(1, int(size.h)) - size.h / 2));
  double t0 = intRange(1, 1000);
  double d = intRange(2000, 4000);
  float s = float(intRange(10, 15) * 0.1);
  float dx = float(intRange(1, 50));
  speck->setScale(s / 4, s / 4);
  // The tween callbacks hold the speck weakly, so a pending round never keeps it alive; once it is
  // gone the chain just stops.
  std::weak_ptr<display::PolygonShape> weak = speck;
  auto again = [weak, size] {
    if (auto sp = weak.lock()) cycle(sp, size, false);
  };
  auto fadeOut = [weak, s, d, again](double delay) {
    if (auto sp = weak.lock())
      tweens::to(sp, {{Prop::xScale, 2 * s}, {Prop::yScale, 2 * s}, {Prop::alpha, kRestAlpha}},
                 {.time = d, .delay = delay, .onComplete = again});
  };
  if (immediate) {
    speck->setAlpha(kShownAlpha);
    speck->setScale(s, s);
    tweens::to(speck, {{Prop::x, speck->x() + dx}}, {.time = 2 * d});
    fadeOut(d);
  } else {
    // Drift and fade end together: with t0 = 500 and d = 3000, growth ends at 3500 ms, and fade
    // and drift both at 6500.
    tweens::to(speck, {{Prop::x, dx}}, {.time = 2 * d, .delay = t0, .delta = true});
    tweens::to(speck, {{Prop::xScale, s}, {Prop::yScale, s}, {Prop::alpha, kShownAlpha}},
               {.time = d, .delay = t0, .onComplete = [fadeOut] { fadeOut(0); }});
  }
}

}  // namespace

SpeckTilePtr create(Size size) {
  auto tile = std::make_shared<SpeckTile>();
  tile->size = size;
  for (int i = 0; i < kSpecks; ++i) {
    // A parallelogram 10 px high whose lower edge is shifted 5 px left.
    auto speck = display::newPolygon(tile, 0, 0, std::vector<engine::Vec2>{{-5, -5}, {5, -5}, {0, 5}, {-10, 5}});
    speck->setFillColor(colorSchemes::color("tracer"));
    speck->setAlpha(kRestAlpha);
    tile->specks.push_back(speck);
    cycle(speck, size, intRange(1, 3) == 1);
  }
  return tile;
}

void SpeckTile::destroy() {
  for (auto& s : specks) {
    // Cancelled before removal, so no fade can complete and start another round on a removed
    // speck.
    tweens::cancelAllOf(s);
    s->removeSelf();
  }
  specks.clear();
}

}  // namespace floatingBits

namespace floaters {

FloaterGridPtr create() {
  auto g = std::make_shared<FloaterGrid>();
  double aw = 2.5 * globals::W, ah = 2.5 * globals::H;
  g->setPosition(float(-aw / 2), float(-ah / 2));
  auto& e = g->edges;
  // One column more than covers the area, as a spare for wrapping: a width of 2400 gives
  // ceil(3.75) + 1 = 5.
  e.columns = int(std::ceil(aw / kTileWidth)) + 1;
  e.rows = int(std::ceil(ah / kTileHeight)) + 1;
  e.left = 0;
  e.right = e.columns - 1;
  e.top = 0;
  e.bottom = e.rows - 1;
  g->tiles.resize(size_t(e.columns));
  for (int i = 0; i < e.columns; ++i)
    for (int j = 0; j < e.rows; ++j) {
      auto t = floatingBits::create({kTileWidth, kTileHeight});
      t->setPosition(float((i + 1) * kTileWidth), float((j + 1) * kTileHeight));
      g->insert(t);
      // Rows are appended in order, so tiles[i][j] matches the indices kept in edges.
      g->tiles[size_t(i)].push_back(t);
    }
  std::weak_ptr<FloaterGrid> weak = g;
  g->listener = engine::enterFrame::add(g, [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock(); s && !s->isRemoved()) backgroundManager::wrapGrid(s->tiles, s->edges, kTileWidth, kTileHeight, kMargin);
  });
  return g;
}

void FloaterGrid::destroy() { backgroundManager::destroyGrid(listener, tiles); }

}  // namespace floaters
