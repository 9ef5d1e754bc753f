// movingBackground: a layer of moving bands, thin horizontal lines across the
// view, each with one raised or lowered trapezoid step that slides along it
// and wraps round at the view's sides. The gameplay scene makes three (into
// `backgroundShadows` and twice into `parallax2`, which the camera moves at
// 0.85 of its motion) and the intro story its own.
//
// Bands exist only at graphics level 3: at a lower level create() answers a
// layer that never draws and costs nothing per frame. While the game is not
// playing (`gameVars.isPlaying` off) the bands stand still and stay shown.
//
// The shapes are redrawn every frame; the layer keeps one polygon per band
// and rewrites its points rather than making new display objects each frame.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/shapes.h"

namespace movingBackground {

struct Options {
  engine::GroupPtr group{};  // the layer the bands are drawn into
  double sze = 1;            // scales step, slant, thickness, speed and margins
  std::string color = "bgLayer01";  // scheme key
  double alpha = 1;
  double offset = 0;         // vertical shift of the whole set, layer units
  int count = 1;             // accepted; has no effect
};

struct Band {
  double y = 0, x = 0, x2 = 0;
  int xDir = 1, yDir = 1;
  double speed = 0;
};

class BandLayer {
 public:
  Options options;
  double stepHeight = 0, slant = 0, stepLength = 0;  // h, s and L x sze
  std::vector<Band> bands;
  // The polygon of each band (drawn or hidden this frame).
  std::vector<engine::display::PolygonShapePtr> shapes;
  engine::enterFrame::Id listener = 0;

  // One frame: moves and draws the bands inside the view.
  void update();
  // Stops the listener; the last frame's bands stay in their layer.
  void destroy();
  // How many bands were drawn in the last frame.
  int drawnCount() const;
};
using BandLayerPtr = std::shared_ptr<BandLayer>;

BandLayerPtr create(const Options& options);

// The twelve points of one band (exposed for tests): the slanted first edge
// from left to right, then the straight second edge back.
std::vector<engine::Vec2> bandOutline(const Band& b, double leftX, double rightX, double h, double s, double sze);

}  // namespace movingBackground
