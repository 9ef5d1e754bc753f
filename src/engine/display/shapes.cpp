/*
 * Size and shape setters only store values and mark the cached geometry stale; nothing is
 * tessellated until emit() runs. emit() calls rebuild() when the cache is stale or the curve
 * detail has changed, and rebuild() turns the subclass's outline() into fill and stroke triangles
 * in local space. emit() then transforms and colours those vertices into the DrawList, so moving,
 * fading or recolouring a shape costs no tessellation. The factories at the end build a node,
 * position it and insert it under a parent.
 */
#include "engine/display/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/display/tessellate.h"

namespace engine::display {
namespace {
// The box is seeded from the first point, hence the early return for an empty list. Seeding from
// zero would pull the origin in: (5, 5) and (9, 7) must give 5..9 by 5..7.
engine::Rect boundsOf(const std::vector<Vec2>& pts) {
  if (pts.empty()) return {0, 0, 0, 0};
  engine::Rect r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const auto& p : pts) {
    r.xMin = std::min(r.xMin, p.x);
    r.yMin = std::min(r.yMin, p.y);
    r.xMax = std::max(r.xMax, p.x);
    r.yMax = std::max(r.yMax, p.y);
  }
  return r;
}
// Needed besides the std::max clamps of the callers, which would let positive infinity through.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

// ---- Shape ----------------------------------------------------------------

void Shape::setStrokeWidth(float w) {
  w = std::max(0.0f, finiteOr(w, 0));
  // The width is baked into the stroke triangles, so a change needs a rebuild; setting the same
  // value again keeps the cache.
  if (w != strokeWidth_) invalidate();
  strokeWidth_ = w;
}

float Shape::getProp(Prop p) const {
  if (p == Prop::strokeWidth) return strokeWidth_;
  return Node::getProp(p);
}

void Shape::setProp(Prop p, float v) {
  if (p == Prop::strokeWidth)
    setStrokeWidth(v);
  else
    Node::setProp(p, v);
}

// Const because it refills only the mutable cache, which lets emit() call it while drawing.
void Shape::rebuild(float pixelScale) const {
  std::vector<Vec2> pts;
  outline(pts, pixelScale);
  // An open line may come back to its start; only outlines drop a closing point.
  if (hasFill()) pts = tess::cleanOutline(pts);
  // Cleared even if nothing refills them below: emit() decides by the index lists what to draw, so
  // leftovers of an earlier outline would still appear.
  fillPts_.clear();
  fillIdx_.clear();
  strokePts_.clear();
  strokeIdx_.clear();
  if (hasFill() && pts.size() >= 3) {
    fillPts_ = pts;
    if (isConvex()) {
      // A fan around point 0 covers a convex outline with two triangles fewer than it has points:
      // four corners give (0, 1, 2) and (0, 2, 3).
      for (uint32_t k = 1; k + 1 < pts.size(); ++k) fillIdx_.insert(fillIdx_.end(), {0u, k, k + 1});
    } else if (!tess::triangulate(pts, fillIdx_)) {
      log::printf("display: polygon \"%s\" crosses itself; its fill may be wrong", name.c_str());
    }
  }
  if (strokeWidth_ > 0) {
    if (hasFill())
      tess::strokeClosed(pts, strokeWidth_, strokePts_, strokeIdx_);
    else
      tess::strokeOpen(pts, strokeWidth_, strokePts_, strokeIdx_);
  }
  valid_ = true;
}

void Shape::emit(DrawList& out, const Affine& t, float alpha) const {
  float pixelScale = screen::current().scale;
  int d = detailFor(pixelScale);
  // Detail follows the screen scale, so a resized window rebuilds curves only when their segment
  // count changes. Shapes that keep the default detail of 0 are not rebuilt for it.
  if (!valid_ || d != detail_) {
    detail_ = d;
    rebuild(pixelScale);
  }
  engine::Rect box = localBounds();
  // A flat box would divide by zero below; 1 stands in for a zero width or height.
  float bw = box.width() != 0 ? box.width() : 1, bh = box.height() != 0 ? box.height() : 1;
  // A gradient with a transparent top still has to be drawn if its bottom colour is visible.
  if (!fillIdx_.empty() && (fill_.a > 0 || (gradient_ && fillBottom_.a > 0))) {
    static const float unit[4] = {0, 0, 1, 1};
    // The span points into the list's own vectors, so it must be filled completely before the next
    // add, which may reallocate them.
    auto s = addGeometry(out, static_cast<int>(fillPts_.size()), static_cast<int>(fillIdx_.size()), nullptr, unit);
    uint32_t flat = fillAt(0, alpha);
    // Effects read uv across the shape's box; a plain fill needs none.
    const bool boxUv = effect_ != nullptr;
    for (size_t k = 0; k < fillPts_.size(); ++k) {
      const Vec2& p = fillPts_[k];
      Vec2 q = t.apply(p.x, p.y);
      // Runs from 0 at the top of the box to 1 at the bottom: with a box from -20 to 20, a vertex
      // at y = 10 gets 0.75. It picks the gradient colour and doubles as the effect's v.
      float v = (p.y - box.yMin) / bh;
      s.v[k] = {q.x, q.y, boxUv ? (p.x - box.xMin) / bw : kUntextured, boxUv ? v : kUntextured,
                gradient_ ? fillAt(v, alpha) : flat};
    }
    // Cached indices count from 0 within the shape; with a base of 8, triangle (0, 1, 2) becomes
    // (8, 9, 10).
    for (size_t k = 0; k < fillIdx_.size(); ++k) s.i[k] = s.base + fillIdx_[k];
  }
  // Added after the fill so that it lies on top of it. It goes through plain add(), so it takes
  // the blend mode but not the custom effect.
  if (!strokeIdx_.empty() && stroke_.a > 0) {
    auto s = out.add(static_cast<int>(strokePts_.size()), static_cast<int>(strokeIdx_.size()), nullptr, blend_);
    uint32_t c = packPremultiplied(stroke_, alpha);
    for (size_t k = 0; k < strokePts_.size(); ++k) {
      Vec2 q = t.apply(strokePts_[k].x, strokePts_[k].y);
      s.v[k] = {q.x, q.y, kUntextured, kUntextured, c};
    }
    for (size_t k = 0; k < strokeIdx_.size(); ++k) s.i[k] = s.base + strokeIdx_[k];
  }
}

// ---- RectShape ------------------------------------------------------------------

void RectShape::setSize(float w, float h) {
  w_ = std::max(0.0f, finiteOr(w, 0));
  h_ = std::max(0.0f, finiteOr(h, 0));
  invalidate();
}

void RectShape::setProp(Prop p, float v) {
  if (p == Prop::width)
    setSize(v, h_);
  else if (p == Prop::height)
    setSize(w_, v);
  else
    Shape::setProp(p, v);
}

void RectShape::outline(std::vector<Vec2>& out, float) const {
  out.insert(out.end(), {{0, 0}, {w_, 0}, {w_, h_}, {0, h_}});
}

void RoundedRectShape::setCornerRadius(float r) {
  radius_ = std::max(0.0f, finiteOr(r, 0));
  invalidate();
}

// outline() calls this with the same scale, so the segment count it builds matches the one emit()
// compares.
int RoundedRectShape::detailFor(float pixelScale) const {
  return tess::cornerSegments(radius_ * pixelScale);
}

void RoundedRectShape::outline(std::vector<Vec2>& out, float pixelScale) const {
  tess::roundedRectOutline(0, 0, w_, h_, radius_, detailFor(pixelScale), out);
}

// ---- CircleShape ----------------------------------------------------------------

void CircleShape::setRadius(float r) {
  r_ = std::max(0.0f, finiteOr(r, 0));
  invalidate();
}

void CircleShape::setProp(Prop p, float v) {
  // Either dimension sets the diameter, so the shape stays round: a width of 100 gives radius 50,
  // and the height follows.
  if (p == Prop::width || p == Prop::height)
    setRadius(v / 2);
  else
    Shape::setProp(p, v);
}

int CircleShape::detailFor(float pixelScale) const { return tess::circleSegments(r_ * pixelScale); }

void CircleShape::outline(std::vector<Vec2>& out, float pixelScale) const {
  tess::circleOutline(0, 0, r_, detailFor(pixelScale), out);
}

// ---- PolygonShape ------------------------------------------------------------------

PolygonShape::PolygonShape(std::vector<Vec2> vertices) { setVertices(std::move(vertices)); }

void PolygonShape::setVertices(std::vector<Vec2> v) {
  for (auto& p : v) {
    p.x = finiteOr(p.x, 0);
    p.y = finiteOr(p.y, 0);
  }
  verts_ = std::move(v);
  // Computed after the loop above, so that no NaN or infinity reaches the box, which anchors and
  // gradients depend on.
  bounds_ = boundsOf(verts_);
  invalidate();
}

// Tests the vertices as given, so the part of a stroke outside the outline does not count as a
// hit.
bool PolygonShape::hitTestLocal(float lx, float ly) const { return tess::pointInPolygon(verts_, lx, ly); }

// ---- LineShape ------------------------------------------------------------------------

LineShape::LineShape(std::vector<Vec2> points) : points_(std::move(points)) {
  // A line has no fill, so with the default stroke width of 0 it would draw nothing.
  strokeWidth_ = 1;
  update();
}

void LineShape::append(float x, float y) {
  // Stored points are relative to the node, so its position is subtracted: with the node at (10,
  // 20), appending (40, 60) stores (30, 40).
  points_.push_back({finiteOr(x, 0) - x_, finiteOr(y, 0) - y_});
  update();
}

void LineShape::update() {
  bounds_ = boundsOf(points_);
  // Keep the node's position on the first point: choose the anchor that
  // makes the anchor offset zero.
  anchorX_ = bounds_.width() > 0 ? -bounds_.xMin / bounds_.width() : 0;
  // With y from -30 to 10 the height is 40 and the anchor 0.75, which lands on -30 + 0.75 * 40 =
  // 0, the first point. A flat line has no height to divide by and takes 0.
  anchorY_ = bounds_.height() > 0 ? -bounds_.yMin / bounds_.height() : 0;
  invalidate();
}

// ---- factories ----------------------------------------------------------------------------

RectShapePtr newRect(const GroupPtr& parent, float x, float y, float w, float h) {
  auto n = std::make_shared<RectShape>(std::max(0.0f, finiteOr(w, 0)), std::max(0.0f, finiteOr(h, 0)));
  n->setPosition(x, y);
  parentOrStage(parent)->insert(n);
  return n;
}

RoundedRectShapePtr newRoundedRect(const GroupPtr& parent, float x, float y, float w, float h, float radius) {
  auto n = std::make_shared<RoundedRectShape>(std::max(0.0f, finiteOr(w, 0)), std::max(0.0f, finiteOr(h, 0)),
                                              std::max(0.0f, finiteOr(radius, 0)));
  n->setPosition(x, y);
  parentOrStage(parent)->insert(n);
  return n;
}

CircleShapePtr newCircle(const GroupPtr& parent, float x, float y, float radius) {
  auto n = std::make_shared<CircleShape>(std::max(0.0f, finiteOr(radius, 0)));
  n->setPosition(x, y);
  parentOrStage(parent)->insert(n);
  return n;
}

PolygonShapePtr newPolygon(const GroupPtr& parent, float x, float y, std::vector<Vec2> vertices) {
  auto n = std::make_shared<PolygonShape>(std::move(vertices));
  n->setPosition(x, y);
  parentOrStage(parent)->insert(n);
  return n;
}

PolygonShapePtr newPolygon(const GroupPtr& parent, float x, float y, const std::vector<float>& flat) {
  std::vector<Vec2> v;
  // The k + 1 bound stops before an unpaired last value: five numbers give two vertices.
  for (size_t k = 0; k + 1 < flat.size(); k += 2) v.push_back({flat[k], flat[k + 1]});
  if (flat.size() % 2) log::print("display: polygon given an odd number of coordinates; the last is ignored");
  return newPolygon(parent, x, y, std::move(v));
}

LineShapePtr newLine(const GroupPtr& parent, float x1, float y1, float x2, float y2) {
  return newLine(parent, std::vector<Vec2>{{x1, y1}, {x2, y2}});
}

LineShapePtr newLine(const GroupPtr& parent, const std::vector<Vec2>& points) {
  // The first point becomes the node's position and the rest are stored relative to it: (10, 20),
  // (40, 60) become (0, 0), (30, 40) at (10, 20). An empty list gives an empty line at the origin.
  Vec2 origin = points.empty() ? Vec2{0, 0} : points.front();
  std::vector<Vec2> rel;
  rel.reserve(points.size());
  for (const auto& p : points) rel.push_back({finiteOr(p.x, 0) - origin.x, finiteOr(p.y, 0) - origin.y});
  auto n = std::make_shared<LineShape>(std::move(rel));
  n->setPosition(origin.x, origin.y);
  parentOrStage(parent)->insert(n);
  return n;
}

}  // namespace engine::display
