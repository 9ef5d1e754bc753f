/*
 * create() builds the grid and registers a per-frame listener; each frame that listener calls
 * wrap(), which moves whole columns or rows and updates the shared edge indices. With background
 * objects switched off, the tile list stays empty and wrapping returns at once.
 */
#include "playCore/backgroundManager.h"

#include <cmath>

#include "engine/core/random.h"
#include "foundation/globals.h"

namespace backgroundManager {

TileGridPtr create() {
  auto g = std::make_shared<TileGrid>();
  g->name = "backgroundTiles";
  const double areaW = kCoverage * globals::W, areaH = kCoverage * globals::H;
  auto& e = g->edges;
  // Rounded up, plus one spare column: if W were 1000, 2500 / 640 = 3.9 gives 4 + 1 = 5 columns,
  // so right starts at 4.
  e.columns = static_cast<int>(std::ceil(areaW / kTileWidth)) + 1;
  e.rows = static_cast<int>(std::ceil(areaH / kTileHeight)) + 1;
  g->setPosition(float(-areaW / 2), float(-areaH / 2));
  g->setAlpha(kAlpha);
  e.left = 0;
  e.right = e.columns - 1;
  e.top = 0;
  e.bottom = e.rows - 1;
  if (globals::graphics.backgroundObjects) {
    g->tiles.resize(static_cast<size_t>(e.columns));
    for (int i = 0; i < e.columns; ++i) {
      for (int j = 0; j < e.rows; ++j) {
        auto d = backgroundGenerator::create(engine::random::intRange(1, globals::backgroundCount));
        // Tiles sit at (i x 640, j x 320) counting columns and rows from 1.
        d->setPosition(float((i + 1) * kTileWidth), float((j + 1) * kTileHeight));
        g->insert(d);
        g->tiles[static_cast<size_t>(i)].push_back(d);
      }
    }
  }
  // Captured weakly, so the listener does not keep the grid alive.
  std::weak_ptr<TileGrid> weak = g;
  g->listener = engine::enterFrame::add(g, [weak](const engine::frame::FrameInfo&) {
    if (auto s = weak.lock()) s->wrap();
  });
  return g;
}

void TileGrid::wrap() {
  if (isRemoved()) return;
  wrapGrid(tiles, edges, kTileWidth, kTileHeight, kMargin);
}

void TileGrid::destroy() { destroyGrid(listener, tiles); }

}  // namespace backgroundManager
