// shapeGenerator: the large flat drawings kept as shape files in the resource
// folder (the logo "bigLogoShape.json", the big island shapes
// "bigShape0<n>[m].json") drawn from lines, rectangles, circles and filled
// polygons. Marker colours in a file take colour roles of the current
// scheme, some rectangles and polygons get soft glows, and outline polygons
// come back hidden, for a level object to build its body from.
//
// Who calls it: the title, credits and trade-show screens (the logo, with
// `logoColours`) and the big shapes of a level (levelObjects/bigShapes.h).
//
// A shape file is an array of shapes drawn in order; a shape is an array of
// elements read in order; an element is an object with any of
//   "stroke" [r, g, b]      the line colour from here on (an element without
//                           it sets the line colour back to white)
//   "fill" [r, g, b]        the fill colour from here on; the shape is filled
//   "strokeWidth" number    the line width from here on
//   "circle" [x, y, r]      a circle in the fill colour
//   "rect" [x, y, w, h]     a rectangle (top-left corner) in the fill colour
//   "line" [x1, y1, x2, y2] before the shape's first fill: a drawn segment;
//                           in an outline or a filled shape (x1, y1) is also
//                           a corner of the shape's polygon
// ("opacity" and any other key are ignored). Each shape starts with fill
// (0, 1, 1), stroke white, width 1. Channels become c / 255 rounded half up
// to three decimals, then the marker table below runs in order, each row on
// the colour the rows before left:
//   pure blue  -> "islandLayer01", an extra physics shape (a kill zone)
//   grey 17    -> "islandLayer01", the main outline
//   grey 34..85 -> "islandLayer02".."islandLayer05" (logo: 51..85 become
//                 "logoLayer01".."logoLayer03")
//   grey 230   -> "logoLayer02" at alpha 0.1
//   red 179    -> "logoLayer02" at alpha 0.2, whatever green and blue are
// A shape ends with its polygon (when it has corners) at the centre of its
// bounding box. The main outline's lines are drawn in "islandLayer01" at
// twice the width and its polygon is hidden; kill-zone polygons are hidden.
//
// A file of the wrong form (not an array of arrays of objects, a key of the
// wrong type or length, a number that is not finite) logs the file and the
// element once and skips that element; a missing file logs "file not found"
// (helperFunctions::loadTable) and gives an empty drawing.
//
// Bounds, far above the game's own files (at most 13 corners to a polygon,
// 31 polygons to a file): a polygon of more than kMaxCorners corners is
// skipped, and so is every polygon after the first kMaxPolygons of a file,
// each with one log line, so a body never gets an outline whose splitting
// into convex pieces takes seconds.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "foundation/helperFunctions.h"

namespace shapeGenerator {

inline constexpr size_t kMaxCorners = 256;
inline constexpr size_t kMaxPolygons = 256;

// A hidden polygon of the drawing: its corners in file coordinates.
struct PhysicsShape {
  engine::display::PolygonShapePtr polygon;  // hidden, inside the drawing
  FlatList shape;                            // x1, y1, x2, y2, ... in file coordinates
  Point centre;                              // of its bounding box
};

// A kill zone: its corners and where it lies from the main outline's centre
// (`pos` = main centre - its own centre).
struct ExtraShape {
  FlatList shape;
  Point pos;
};

class ShapeDrawing : public engine::Group {
 public:
  engine::GroupPtr inner;                  // everything drawn, shifted to centre it on the origin
  std::optional<PhysicsShape> physicsShape;  // the last main outline
  std::vector<ExtraShape> physicsShapes;   // in file order
  std::vector<std::array<double, 4>> lines;  // every drawn segment, file coordinates
  // Lets go of the internal references; the display objects go with the group.
  void destroy();
};
using ShapeDrawingPtr = std::shared_ptr<ShapeDrawing>;

// The drawing of a shape file of the resource folder. `colourRole` is
// accepted for the callers' sake and plays no part.
ShapeDrawingPtr create(const std::string& file = "backgrounds/background01.json", const std::string& colourRole = {},
                       bool logoColours = false, bool noGlow = false);
// The same from a decoded file; `label` names it in log lines.
ShapeDrawingPtr createFrom(const nlohmann::json& file, const std::string& label, bool logoColours = false,
                           bool noGlow = false);

// What a colour of a file becomes (exposed for tests and tools).
struct Marked {
  engine::display::Color colour;  // alpha 1 unless a marker gave one
  bool extraPhysics = false, mainOutline = false;
  std::optional<float> alpha;
};
Marked markColour(const std::array<double, 3>& rgb, bool logoColours);

}  // namespace shapeGenerator
