// backgroundGenerator: one background drawing of backgroundData turned into
// vector shapes in the colour scheme active when it is made. The background
// manager makes a grid of these per level; other scenes that show a level
// make the same field through it.
//
// A drawing file is a list of layers drawn in order; a layer is a list of
// items taken in order. Each layer starts with no fill, no stroke colour, no
// stroke width, not filled and an empty outline. An item may hold, applied in
// this order:
//
//   opacity      number          accepted and ignored
//   fill         [r, g, b] 0-255 the layer's fill colour; the layer is filled
//                                from here on
//   strokeWidth  number          the layer's stroke width (drawn doubled)
//   stroke       [r, g, b] 0-255 the layer's stroke colour
//   circle       [cx, cy, r]     filled with the fill colour (white at alpha
//                                0.01 while there is none), stroked with what
//                                is set
//   rect         [x, y, w, h]    top-left corner at (x, y), filled with the fill
//   line         [x1, y1, x2, y2] unfilled layer: a segment with the stroke;
//                                filled layer: (x1, y1) joins the outline
//
// A layer whose outline holds points ends with one polygon through them,
// filled with the fill colour in force at the end of the layer.
//
// Colours: each component c becomes round(c / 255 * 1000) / 1000; pure white
// and pure black then take the scheme's "bgLayer01", so a drawing authored in
// black and white follows every scheme while greys and tints stay as drawn.
//
// Malformed items (a rect before any fill, a line of an unfilled layer before
// its stroke colour and width, an outline of fewer than three points, fields
// that are not lists of numbers) are skipped and logged once per drawing and
// problem; the rest of the drawing is still made.
#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/node.h"
#include "engine/display/color.h"

namespace backgroundGenerator {

// The drawing: `inner` holds every shape and is anchored so that the centre
// of its shapes' bounding box sits at the drawing's origin.
class Drawing : public engine::Group {
 public:
  engine::GroupPtr inner;
  // Lets go of the inner group; the shapes go when the drawing is removed.
  void destroy();
};
using DrawingPtr = std::shared_ptr<Drawing>;

// Drawing n of backgroundData (empty when that entry is missing), not yet
// inserted anywhere.
DrawingPtr create(int n);
// The same from a decoded drawing (tests, previews); `label` names it in logs.
DrawingPtr createFrom(const nlohmann::json& drawing, int label = 0);

// One colour of a file as the drawing uses it (exposed for tests).
engine::display::Color convertColor(const nlohmann::json& rgb);

}  // namespace backgroundGenerator
