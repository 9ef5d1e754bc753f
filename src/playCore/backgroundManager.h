// backgroundManager: the endless field of faint line drawings behind a level.
// A grid of background drawings 640 by 320 layer units apart covers two and a
// half screens; as the camera moves the layer, the far column or row jumps
// round to the near side, so the field never ends and nothing is made after
// the grid is built.
//
// The gameplay scene makes one per level, inserts it into `parallax1` (which
// the camera moves at 0.75 of its motion) and calls destroy() in its teardown;
// the layer tree removes the group itself.
#pragma once
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "foundation/globals.h"
#include "playCore/backgroundGenerator.h"

namespace backgroundManager {

// Which column is left-most and right-most and which row top-most and
// bottom-most (0-based), for any wrapping grid of tiles.
struct GridEdges {
  int columns = 0, rows = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
};

// One frame of wrapping for a grid of tiles (tiles[column][row]) of the given
// size: a column or row jumps to the other side as soon as the centre of a
// corner tile comes within `margin` content px of the screen's edge or inside
// it. The tests use content positions (they see the camera's zoom); the moves
// use the tiles' own layer units. At most one move per side per frame, so
// after a big camera jump the grid catches up over the next frames.
template <class TilePtr>
void wrapGrid(std::vector<std::vector<TilePtr>>& tiles, GridEdges& e, double tileW, double tileH, double margin) {
  if (tiles.empty() || e.columns <= 0 || e.rows <= 0) return;
  auto step = [](int i, int d, int n) { return ((i + d) % n + n) % n; };
  engine::Vec2 a = tiles[size_t(e.left)][size_t(e.top)]->localToContent(0, 0);
  engine::Vec2 b = tiles[size_t(e.right)][size_t(e.bottom)]->localToContent(0, 0);
  if (a.x > -margin) {
    float x = tiles[size_t(e.left)][0]->x() - float(tileW);
    for (auto& t : tiles[size_t(e.right)]) t->setX(x);
    e.left = step(e.left, -1, e.columns);
    e.right = step(e.right, -1, e.columns);
  }
  if (b.x < globals::W + margin) {
    float x = tiles[size_t(e.right)][0]->x() + float(tileW);
    for (auto& t : tiles[size_t(e.left)]) t->setX(x);
    e.left = step(e.left, 1, e.columns);
    e.right = step(e.right, 1, e.columns);
  }
  if (a.y > -margin) {
    float y = tiles[0][size_t(e.top)]->y() - float(tileH);
    for (auto& col : tiles) col[size_t(e.bottom)]->setY(y);
    e.top = step(e.top, -1, e.rows);
    e.bottom = step(e.bottom, -1, e.rows);
  }
  if (b.y < globals::H + margin) {
    float y = tiles[0][size_t(e.bottom)]->y() + float(tileH);
    for (auto& col : tiles) col[size_t(e.top)]->setY(y);
    e.top = step(e.top, 1, e.rows);
    e.bottom = step(e.bottom, 1, e.rows);
  }
}

// Teardown for any wrapping grid: stop its per-frame listener first, so no
// wrap runs over half-removed tiles, then destroy and remove every tile.
template <class TilePtr>
void destroyGrid(engine::enterFrame::Id& listener, std::vector<std::vector<TilePtr>>& tiles) {
  engine::enterFrame::remove(listener);
  listener = 0;
  for (auto& col : tiles)
    for (auto& t : col) {
      t->destroy();
      t->removeSelf();
    }
  tiles.clear();
}

inline constexpr double kTileWidth = 640, kTileHeight = 320;
inline constexpr double kCoverage = 2.5;  // screens covered each way
inline constexpr double kMargin = 10;     // content px a corner tile may come inside the edge
inline constexpr float kAlpha = 0.2f;

class TileGrid : public engine::Group {
 public:
  // tiles[i][j]: column i, row j (0-based here; the edge indices too).
  std::vector<std::vector<backgroundGenerator::DrawingPtr>> tiles;
  GridEdges edges;

  // One frame of wrapping (the per-frame listener calls it).
  void wrap();
  // Stops the listener and removes every tile.
  void destroy();

  engine::enterFrame::Id listener = 0;
};
using TileGridPtr = std::shared_ptr<TileGrid>;

// Builds the grid for the current screen globals; the caller inserts it.
TileGridPtr create();

}  // namespace backgroundManager
