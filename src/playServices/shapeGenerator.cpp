/*
 * Turns a decoded shape file into display objects and physics outlines. createFrom walks the
 * shapes in order: problemOf checks each element, element draws it and updates the state of its
 * shape, and endShape makes a polygon from the corners gathered. Marker colours, translated by
 * markColour, decide both the scheme colour and whether a polygon serves physics. One Context runs
 * through the whole drawing and collects the bounds, by which everything is centred at the end.
 */
#include "playServices/shapeGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/display/sprite.h"
#include "foundation/colorSchemes.h"
#include "foundation/spriteManager.h"

namespace shapeGenerator {
namespace display = engine::display;
using display::Color;
using nlohmann::json;

namespace {

constexpr float kGlowScale = 0.45f;
constexpr const char* kGlowFrame = "lightingGradient01";
constexpr float kOutlineWidthFactor = 2;

// Channels as the file's colours are compared: three decimals, half up.
double channel(double c) { return std::floor(c / 255.0 * 1000.0 + 0.5) / 1000.0; }

Color schemeColour(const char* key) { return colorSchemes::color(key); }

// Exact comparison works for a fill that was copied from the scheme. Alpha is left out.
bool sameRgb(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

bool isGrey(const Color& c, int grey) {
  // Both sides go through the same rounding and the same cast to float, so they can be compared
  // exactly: 17 becomes 0.067 on either side.
  const float v = float(channel(grey));
  return c.r == v && c.g == v && c.b == v;
}

// The numbers of a field when it is a list of exactly n finite numbers.
std::optional<std::vector<double>> numbers(const json& v, size_t n) {
  if (!v.is_array() || v.size() != n) return std::nullopt;
  std::vector<double> out;
  for (const auto& x : v) {
    if (!x.is_number()) return std::nullopt;
    const double d = x.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    out.push_back(d);
  }
  return out;
}

// What is wrong with an element, or nothing. Checked before any of it is
// used, so a bad element changes nothing at all.
std::optional<std::string> problemOf(const json& e) {
  if (!e.is_object()) return "not an object";
  const std::pair<const char*, size_t> listed[] = {{"stroke", 3}, {"fill", 3}, {"circle", 3}, {"rect", 4}, {"line", 4}};
  for (const auto& [key, n] : listed)
    if (auto it = e.find(key); it != e.end()) {
      // The count is checked here, so element can later read the list without testing it again.
      if (!numbers(*it, n)) return std::string(key) + " is not " + std::to_string(n) + " finite numbers";
      if (n == 3 && (std::string_view(key) == "stroke" || std::string_view(key) == "fill"))
        for (const auto& c : *it)
          if (c.get<double>() < 0 || c.get<double>() > 255) return std::string(key) + " has a channel outside 0 to 255";
    }
  if (auto it = e.find("strokeWidth"); it != e.end())
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0)
      return "strokeWidth is not a finite number of 0 or more";
  return std::nullopt;
}

struct Box {
  // Starts inside out, with the low edges at infinity and the high ones at minus infinity, so the
  // first point added sets all four.
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool empty() const { return x0 > x1; }
  // An empty box answers the origin, so a file that draws nothing is not shifted.
  Point centre() const { return empty() ? Point{} : Point{(x0 + x1) / 2, (y0 + y1) / 2}; }
};

// What one shape carries from element to element. Fill, width, flags and alpha last until
// replaced; the stroke goes back to white in each element that gives none. Every shape starts with
// a fresh one.
struct ShapeState {
  Color fill{0, 1, 1, 1};
  Color stroke{1, 1, 1, 1};
  float strokeWidth = 1;
  bool filled = false, mainOutline = false, extraPhysics = false;
  std::optional<float> alpha;
  FlatList vertices;
};

struct Context {
  ShapeDrawing& drawing;
  const std::string& label;
  bool logoColours, noGlow;
  Color glowTest;  // "islandLayer05" of the scheme when the drawing began
  Box bounds;      // of everything drawn, file coordinates
  // Outlasts its shape, because the extra physics polygons of later shapes are placed relative to
  // it.
  std::optional<Point> mainCentre;
  size_t polygons = 0;  // made so far
};

void glowAt(Context& cx, double x, double y, const Color& colour) {
  auto glow = engine::Group::create();
  cx.drawing.inner->insert(glow);
  glow->setPosition(float(x), float(y));
  const auto frame =
      spriteManager.signsAmbientSprites ? spriteManager.signsAmbientSprites->getFrameIndex(kGlowFrame) : std::nullopt;
  // Without the sheet or the frame the group stays empty and the drawing goes on.
  if (spriteManager.signsAmbientSpritesheet && frame) {
    auto s = display::newSprite(glow, spriteManager.signsAmbientSpritesheet, *frame);
    s->setScale(kGlowScale, kGlowScale);
    s->setFillColor(Color{colour.r, colour.g, colour.b, 1});
  }
  glow->setAlpha(float(colorSchemes::getAlpha("glowAlpha")));
}

// A stroke or fill colour: it becomes the current one, and its marker's
// flags and alpha replace the shape's.
Color takeColour(const Context& cx, ShapeState& st, const json& rgb) {
  const Marked m = markColour({rgb[0].get<double>(), rgb[1].get<double>(), rgb[2].get<double>()}, cx.logoColours);
  // Assigned even for an unmarked colour, which therefore ends an earlier marker's effect.
  st.mainOutline = m.mainOutline;
  st.extraPhysics = m.extraPhysics;
  st.alpha = m.alpha;
  return m.colour;
}

void element(Context& cx, ShapeState& st, const json& e) {
  auto stroke = e.find("stroke");
  // Colours and width are read before the geometry, so they already apply to this element's own
  // circle, rectangle or line. The fill is taken after the stroke, so when both are present the
  // fill's flags and alpha stand: a marker stroke beside a plain fill marks nothing.
  st.stroke = stroke != e.end() ? takeColour(cx, st, *stroke) : Color{1, 1, 1, 1};
  if (auto it = e.find("fill"); it != e.end()) {
    st.fill = takeColour(cx, st, *it);
    st.filled = true;
  }
  if (auto it = e.find("strokeWidth"); it != e.end()) st.strokeWidth = it->get<float>();
  const auto& into = cx.drawing.inner;
  if (auto it = e.find("circle"); it != e.end()) {
    const auto c = *numbers(*it, 3);
    auto circle = display::newCircle(into, float(c[0]), float(c[1]), float(c[2]));
    circle->setFillColor(st.fill);
    // Two opposite corners are enough: centre 10, 20 with radius 5 adds 5, 15 and 15, 25.
    cx.bounds.add(c[0] - c[2], c[1] - c[2]);
    cx.bounds.add(c[0] + c[2], c[1] + c[2]);
  }
  if (auto it = e.find("rect"); it != e.end()) {
    const auto r = *numbers(*it, 4);
    auto rect = display::newRect(into, float(r[0]), float(r[1]), float(r[2]), float(r[3]));
    // The file gives the top-left corner, which the bounds below also assume.
    rect->setAnchor(0, 0);
    rect->setFillColor(Color{st.fill.r, st.fill.g, st.fill.b, st.alpha.value_or(1)});
    cx.bounds.add(r[0], r[1]);
    cx.bounds.add(r[0] + r[2], r[1] + r[3]);
    if (!cx.noGlow) glowAt(cx, r[0], r[1], st.fill);
  }
  if (auto it = e.find("line"); it != e.end()) {
    const auto l = *numbers(*it, 4);
    // Lines are drawn only until the shape's first fill; after it they just supply corners. A main
    // outline without a fill does both.
    if (!st.filled) {
      auto line = display::newLine(into, float(l[0]), float(l[1]), float(l[2]), float(l[3]));
      if (st.mainOutline) {
        line->setStrokeColor(schemeColour("islandLayer01"));
        line->setStrokeWidth(st.strokeWidth * kOutlineWidthFactor);
      } else {
        line->setStrokeColor(st.stroke);
        line->setStrokeWidth(st.strokeWidth);
      }
      cx.drawing.lines.push_back({l[0], l[1], l[2], l[3]});
      cx.bounds.add(l[0], l[1]);
      cx.bounds.add(l[2], l[3]);
    }
    // One past the bound is enough to refuse the polygon.
    if ((st.mainOutline || st.filled) && st.vertices.size() <= 2 * kMaxCorners) {
      // Only the start point is kept, as in a closed chain each end is the next line's start: A to
      // B, B to C and C to A give the corners A, B, C.
      st.vertices.push_back(l[0]);
      st.vertices.push_back(l[1]);
    }
  }
}

// Runs after the last element, so the polygon gets the fill, alpha and flags that stand at the end
// of the shape. A shape that gathered no corners, such as one of circles alone, ends here without
// a message.
void endShape(Context& cx, ShapeState& st, size_t shapeNumber) {
  if (st.vertices.empty()) return;
  // Two numbers per corner, so six make a triangle.
  if (st.vertices.size() < 6) {
    engine::log::print(cx.label + ": shape " + std::to_string(shapeNumber) +
                       ": a polygon of fewer than three corners (skipped)");
    return;
  }
  if (st.vertices.size() > 2 * kMaxCorners) {
    engine::log::print(cx.label + ": shape " + std::to_string(shapeNumber) + ": a polygon of more than " +
                       std::to_string(kMaxCorners) + " corners (skipped)");
    return;
  }
  // Counted after the corner checks, so skipped polygons do not use up the limit. The count keeps
  // rising past it, which is why the message comes only once.
  if (++cx.polygons > kMaxPolygons) {
    if (cx.polygons == kMaxPolygons + 1)
      engine::log::print(cx.label + ": more than " + std::to_string(kMaxPolygons) + " polygons; shape " +
                         std::to_string(shapeNumber) + " and the polygons after it are skipped");
    return;
  }
  Box box;
  std::vector<engine::Vec2> pts;
  for (size_t i = 0; i + 1 < st.vertices.size(); i += 2) {
    box.add(st.vertices[i], st.vertices[i + 1]);
    pts.push_back({float(st.vertices[i]), float(st.vertices[i + 1])});
  }
  const Point c = box.centre();
  // Added only now, so a refused polygon does not shift the centre of the drawing.
  cx.bounds.add(box.x0, box.y0);
  cx.bounds.add(box.x1, box.y1);
  // The polygon's anchor is its bounding-box centre, so placing it there
  // draws the corners at their file coordinates.
  auto poly = display::newPolygon(cx.drawing.inner, float(c.x), float(c.y), pts);
  poly->setFillColor(Color{st.fill.r, st.fill.g, st.fill.b, st.alpha.value_or(1)});
  if (sameRgb(st.fill, cx.glowTest) && !cx.noGlow) glowAt(cx, c.x, c.y, st.fill);
  if (st.mainOutline) {
    // The polygon is kept for its form and not shown. A later main outline replaces both the
    // physics shape and the centre.
    poly->setVisible(false);
    cx.drawing.physicsShape = PhysicsShape{poly, st.vertices, c};
    cx.mainCentre = c;
  }
  if (st.extraPhysics) {
    poly->setVisible(false);
    if (!cx.mainCentre) {
      engine::log::print("SHAPE IN WRONG ORDER");
      // Offsets are then measured from the file's origin. Setting the centre also keeps the
      // message from repeating for the next such polygon.
      cx.mainCentre = Point{0, 0};
    }
    // The offset runs from this polygon's centre to the main one: main 100, 50 and own 130, 40
    // give -30, 10.
    cx.drawing.physicsShapes.push_back({st.vertices, {cx.mainCentre->x - c.x, cx.mainCentre->y - c.y}});
  }
}

}  // namespace

Marked markColour(const std::array<double, 3>& rgb, bool logo) {
  Marked m;
  m.colour = Color{float(channel(rgb[0])), float(channel(rgb[1])), float(channel(rgb[2])), 1};
  Color& c = m.colour;
  // Each row tests the colour the rows before left, so a scheme colour that
  // happens to equal a later marker is replaced again.
  if (c.r == 0 && c.g == 0 && c.b == 1) {
    c = schemeColour("islandLayer01");
    m.extraPhysics = true;
  }
  if (isGrey(c, 17)) {
    c = schemeColour("islandLayer01");
    m.mainOutline = true;
  }
  if (isGrey(c, 34)) c = schemeColour("islandLayer02");
  // The logo switch changes only the rows for 51, 68 and 85: a grey of 85 becomes islandLayer05,
  // or logoLayer03 for a logo.
  if (isGrey(c, 51)) c = schemeColour(logo ? "logoLayer01" : "islandLayer03");
  if (isGrey(c, 68)) c = schemeColour(logo ? "logoLayer02" : "islandLayer04");
  if (isGrey(c, 85)) c = schemeColour(logo ? "logoLayer03" : "islandLayer05");
  if (isGrey(c, 230)) {
    c = schemeColour("logoLayer02");
    m.alpha = 0.1f;
  }
  // Tests red alone, unlike the grey rows, so a red of 179 matches whatever the green and blue.
  if (c.r == float(channel(179))) {
    c = schemeColour("logoLayer02");
    m.alpha = 0.2f;
  }
  // The scheme's own alpha is dropped; a marker's transparency travels in m.alpha, which polygons
  // and rectangles apply.
  c.a = 1;
  return m;
}

void ShapeDrawing::destroy() {
  // Drops the handles and lists only; removeSelf is not called here.
  inner.reset();
  physicsShape.reset();
  physicsShapes.clear();
  lines.clear();
}

ShapeDrawingPtr createFrom(const json& file, const std::string& label, bool logoColours, bool noGlow) {
  auto d = std::make_shared<ShapeDrawing>();
  d->name = "shapeDrawing";
  d->inner = engine::Group::create();
  d->insert(d->inner);
  // Null is what create passes for a file that could not be loaded: the drawing comes back empty,
  // with no message from here.
  if (file.is_null()) return d;
  if (!file.is_array()) {
    engine::log::print(label + ": not an array of shapes (nothing drawn)");
    return d;
  }
  Context cx{*d, label, logoColours, noGlow, schemeColour("islandLayer05"), {}, {}};
  for (size_t s = 0; s < file.size(); ++s) {
    const json& shape = file[s];
    if (!shape.is_array()) {
      engine::log::print(label + ": shape " + std::to_string(s + 1) + ": not an array of elements (skipped)");
      continue;
    }
    ShapeState st;
    for (size_t i = 0; i < shape.size(); ++i) {
      if (auto problem = problemOf(shape[i])) {
        engine::log::print(label + ": shape " + std::to_string(s + 1) + " element " + std::to_string(i + 1) + ": " +
                           *problem + " (skipped)");
        // Only the bad element is left out; the shape goes on with the state it had before.
        continue;
      }
      element(cx, st, shape[i]);
    }
    endShape(cx, st, s + 1);
  }
  const Point c = cx.bounds.centre();
  // Moves the middle of the bounds to the drawing's origin: bounds from 100, 50 to 300, 150 put
  // the inner group at -200, -100. The stored lines and physics corners keep their file
  // coordinates.
  d->inner->setPosition(float(-c.x), float(-c.y));
  return d;
}

ShapeDrawingPtr create(const std::string& file, const std::string& /*colourRole*/, bool logoColours, bool noGlow) {
  auto table = helperFunctions::loadTable(file);
  return createFrom(table ? *table : json(), file, logoColours, noGlow);
}

}  // namespace shapeGenerator
