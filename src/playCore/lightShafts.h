// lightShafts: a layer of faint diagonal beams running from top left to
// bottom right, at fixed places of their layer and redrawn every frame over
// the visible part, so they show parallax with the layer they are in. The
// gameplay scene makes three: into `parallax1` (all kinds) and into
// `background` and `foreground` with `foreground` set (no thin kinds).
//
// Shafts exist only at graphics level 3 (else the layer never draws and costs
// nothing per frame); they keep being drawn while the game is paused. Only the
// shafts crossing the view are shown; the layer keeps one rectangle per shaft
// and moves it rather than making new display objects every frame.
#pragma once
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/color.h"
#include "engine/display/shapes.h"

namespace lightShafts {

struct Kind {
  float width;
  float alphaFactor;  // alpha is factor x 0.02
  bool inForeground;
};
// The eleven kinds, thinnest first.
const std::vector<Kind>& kinds();
inline constexpr float kAlphaUnit = 0.02f;

struct Options {
  engine::GroupPtr group{};
  bool foreground = false;
};

struct Shaft {
  double p = 0;  // place on the layer's horizontal axis (y = 0)
  float width = 0;
  float alpha = 0;
};

class ShaftLayer {
 public:
  Options options;
  engine::display::Color color;
  std::vector<Shaft> shafts;
  std::vector<engine::display::RectShapePtr> shapes;  // one per shaft
  engine::enterFrame::Id listener = 0;

  void update();
  // Stops the listener; the last frame's shafts stay in their layer.
  void destroy();
  int drawnCount() const;
};
using ShaftLayerPtr = std::shared_ptr<ShaftLayer>;

ShaftLayerPtr create(const Options& options);

}  // namespace lightShafts
