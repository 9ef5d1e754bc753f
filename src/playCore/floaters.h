// Two units no scene uses: floatingBits (one tile of faint drifting specks)
// and floaters (a wrap-around grid of such tiles, wrapped as the background
// field is).
#pragma once
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/shapes.h"
#include "playCore/backgroundManager.h"

namespace floatingBits {

inline constexpr int kSpecks = 5;
inline constexpr float kRestAlpha = 0.01f, kShownAlpha = 0.04f;

struct Size {
  double w = 640, h = 320;
};

class SpeckTile : public engine::Group {
 public:
  Size size;
  std::vector<engine::display::PolygonShapePtr> specks;
  void destroy();
};
using SpeckTilePtr = std::shared_ptr<SpeckTile>;

// A tile whose origin is its centre, not yet inserted anywhere.
SpeckTilePtr create(Size size);

}  // namespace floatingBits

namespace floaters {

inline constexpr double kTileWidth = 640, kTileHeight = 320, kMargin = 10;

class FloaterGrid : public engine::Group {
 public:
  std::vector<std::vector<floatingBits::SpeckTilePtr>> tiles;  // [column][row]
  backgroundManager::GridEdges edges;
  engine::enterFrame::Id listener = 0;
  void destroy();
};
using FloaterGridPtr = std::shared_ptr<FloaterGrid>;

FloaterGridPtr create();

}  // namespace floaters
