/*
 * Turns a decoded JSON drawing into shapes. createFrom() walks the layers in order and gives each
 * a fresh LayerState; applyItem() updates that state and draws circles, rects and single lines at
 * once, while the lines of a filled layer are only collected. endLayer() then makes one polygon of
 * the collected points. Input of the wrong form goes to report() and is skipped, so a Drawing is
 * returned in every case.
 */
#include "playCore/backgroundGenerator.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "foundation/colorSchemes.h"
#include "playCore/backgroundData.h"

namespace backgroundGenerator {
namespace display = engine::display;
using display::Color;
using nlohmann::json;

namespace {

// Pure white and pure black in a drawing stand for the scheme's backdrop colour.
constexpr const char* kSchemeKey = "bgLayer01";
// A circle in a layer without fill still needs a body to be stroked around.
constexpr float kEmptyFillAlpha = 0.01f;

// Kept for the life of the program, so a drawing made many times over for a grid still logs each
// problem once.
std::set<std::pair<int, std::string>> g_reported;

void report(int label, const std::string& problem) {
  if (g_reported.insert({label, problem}).second)
    engine::log::print("background" + std::to_string(label) + ": " + problem + " (skipped)");
}

// The numbers of a field, or nothing when it is not a list of at least n numbers.
std::optional<std::vector<double>> numbers(const json& v, size_t n) {
  // Longer lists are accepted and only the first n numbers are read.
  if (!v.is_array() || v.size() < n) return std::nullopt;
  std::vector<double> out;
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return std::nullopt;
    double d = v[i].get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    out.push_back(d);
  }
  return out;
}

// Rounds to three decimals: 128 / 255 * 1000 is 501.96, which becomes 502 and then 0.502.
double component(double c) { return std::floor(c / 255.0 * 1000.0 + 0.5) * 0.001; }

// What the items of one layer have set so far; it carries over from item to item but not to the
// next layer.
struct LayerState {
  std::optional<Color> fill, stroke;
  std::optional<float> strokeWidth;
  bool filled = false;
  std::vector<engine::Vec2> outline;
};

// Only what the layer has set is passed on; a strokeWidth of 3 is drawn as 6.
void applyStroke(display::Shape& s, const LayerState& st) {
  if (st.strokeWidth) s.setStrokeWidth(*st.strokeWidth * 2);
  if (st.stroke) s.setStrokeColor(*st.stroke);
}

// The fields are read in a fixed order whatever their order in the file, so a fill or stroke
// applies to the shapes of the same item too. A malformed field leaves the earlier value in force,
// and the item's other fields are still used.
void applyItem(const json& item, LayerState& st, const engine::GroupPtr& into, int label) {
  if (!item.is_object()) {
    report(label, "an item that is not a record");
    return;
  }
  // `opacity` is accepted and has no effect.
  if (auto it = item.find("fill"); it != item.end()) {
    if (numbers(*it, 3)) {
      st.fill = convertColor(*it);
      st.filled = true;
    } else {
      report(label, "fill is not three numbers");
    }
  }
  if (auto it = item.find("strokeWidth"); it != item.end()) {
    if (it->is_number())
      st.strokeWidth = it->get<float>();
    else
      report(label, "strokeWidth is not a number");
  }
  if (auto it = item.find("stroke"); it != item.end()) {
    if (numbers(*it, 3))
      st.stroke = convertColor(*it);
    else
      report(label, "stroke is not three numbers");
  }
  if (auto it = item.find("circle"); it != item.end()) {
    if (auto c = numbers(*it, 3)) {
      auto circle = display::newCircle(into, float((*c)[0]), float((*c)[1]), float((*c)[2]));
      circle->setFillColor(st.fill ? *st.fill : Color{1, 1, 1, kEmptyFillAlpha});
      applyStroke(*circle, st);
    } else {
      report(label, "circle is not three numbers");
    }
  }
  if (auto it = item.find("rect"); it != item.end()) {
    auto r = numbers(*it, 4);
    if (!r) {
      report(label, "rect is not four numbers");
    } else if (!st.fill) {
      report(label, "rect before any fill of its layer");
    } else {
      auto rect = display::newRect(into, float((*r)[0]), float((*r)[1]), float((*r)[2]), float((*r)[3]));
      // Moves the anchor to the top-left corner, since the file gives a rect by that corner and
      // not by its centre.
      rect->setAnchor(0, 0);
      rect->setFillColor(*st.fill);
    }
  }
  if (auto it = item.find("line"); it != item.end()) {
    // Three lines (0,0)-(10,0), (10,0)-(10,10) and (10,10)-(0,0) after a fill give a triangle of
    // their three start points. Lines that come before the layer's first fill are drawn as
    // separate segments.
    auto l = numbers(*it, 4);
    if (!l) {
      report(label, "line is not four numbers");
    } else if (st.filled) {
      // In a filled layer lines only trace the outline: their start counts.
      st.outline.push_back({float((*l)[0]), float((*l)[1])});
    } else if (!st.stroke || !st.strokeWidth) {
      report(label, "line before the stroke and strokeWidth of its layer");
    } else {
      auto line = display::newLine(into, float((*l)[0]), float((*l)[1]), float((*l)[2]), float((*l)[3]));
      applyStroke(*line, st);
    }
  }
}

// Runs after the layer's last item, so the polygon lies above the layer's other shapes and a fill
// given after its lines still colours it.
void endLayer(const LayerState& st, const engine::GroupPtr& into, int label) {
  if (st.outline.empty()) return;
  if (st.outline.size() < 3) {
    report(label, "an outline of fewer than three points");
    return;
  }
  // The polygon's anchor is its bounding-box centre; putting it there draws
  // the points at their own coordinates.
  float x0 = st.outline[0].x, x1 = x0, y0 = st.outline[0].y, y1 = y0;
  for (auto& p : st.outline) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // Points (10,20), (30,20) and (30,60) put the polygon at (20,40).
  auto poly = display::newPolygon(into, (x0 + x1) / 2, (y0 + y1) / 2, st.outline);
  poly->setFillColor(st.fill ? *st.fill : Color{1, 1, 1, 1});
}

}  // namespace

Color convertColor(const json& rgb) {
  auto c = numbers(rgb, 3);
  if (!c) return colorSchemes::color(kSchemeKey);
  Color out{float(component((*c)[0])), float(component((*c)[1])), float(component((*c)[2])), 1};
  // Tested after rounding, where 255 gives exactly 1 and 0 exactly 0. 254 gives 0.996, so a colour
  // that near to white stays as drawn.
  bool white = out.r == 1 && out.g == 1 && out.b == 1;
  bool black = out.r == 0 && out.g == 0 && out.b == 0;
  if (white || black) return colorSchemes::color(kSchemeKey);
  return out;
}

// Drops only this reference; inner is also a child of the drawing, which still holds it.
void Drawing::destroy() { inner.reset(); }

DrawingPtr createFrom(const json& drawing, int label) {
  auto d = std::make_shared<Drawing>();
  d->name = "background" + std::to_string(label);
  d->inner = engine::Group::create();
  d->inner->setAnchorChildren(true);
  d->inner->setAnchor(0.5f, 0.5f);
  d->insert(d->inner);
  // A null drawing is how create() passes on a missing entry: it gives an empty drawing without a
  // log line.
  if (!drawing.is_array()) {
    if (!drawing.is_null()) report(label, "a drawing that is not a list of layers");
    return d;
  }
  for (const auto& layer : drawing) {
    if (!layer.is_array()) {
      report(label, "a layer that is not a list of items");
      continue;
    }
    // Made anew for each layer, so no fill, stroke or outline leaks into the next one.
    LayerState st;
    for (const auto& item : layer) applyItem(item, st, d->inner, label);
    endLayer(st, d->inner, label);
  }
  return d;
}

DrawingPtr create(int n) {
  const json* data = backgroundData::get(n);
  return createFrom(data ? *data : json(), n);
}

}  // namespace backgroundGenerator
