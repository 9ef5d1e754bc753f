// Vector shapes: rectangles, rounded rectangles, circles, polygons (concave
// outlines are triangulated) and lines/polylines. Each has a fill (colour or
// vertical gradient, optionally through a custom effect) and a stroke
// centred on its outline. Geometry is built in local space when the shape
// changes and only transformed per frame.
//
// Local spaces (what anchors and hit tests refer to):
//   RectShape, RoundedRectShape  the box (0, 0)..(w, h)
//   CircleShape                  centred on (0, 0), radius r
//   PolygonShape                 the vertices as given; the anchor applies
//                                to their bounding box (default: its centre)
//   LineShape                    points relative to the first one, which is
//                                the node's position; no anchor offset
#pragma once
#include <memory>
#include <vector>

#include "engine/display/display_object.h"

namespace engine::display {

class Shape : public DisplayObject {
 public:
  void setStrokeColor(const Color& c) { stroke_ = c; }
  void setStrokeColor(float r, float g, float b, float a = 1) { stroke_ = {r, g, b, a}; }
  Color strokeColor() const { return stroke_; }
  void setStrokeWidth(float w);
  float strokeWidth() const { return strokeWidth_; }

  float getProp(Prop p) const override;
  void setProp(Prop p, float v) override;
  void emit(DrawList& out, const Affine& toContent, float alpha) const override;

 protected:
  // The closed outline in local space. `pixelScale`: device pixels per local
  // unit, for the detail of curves.
  virtual void outline(std::vector<Vec2>& out, float pixelScale) const = 0;
  virtual bool isConvex() const { return true; }
  // Changes when the outline's detail would change (curve segment counts).
  virtual int detailFor(float) const { return 0; }
  virtual bool hasFill() const { return true; }
  void invalidate() { valid_ = false; }
  void rebuild(float pixelScale) const;

  Color stroke_{1, 1, 1, 1};
  float strokeWidth_ = 0;
  mutable bool valid_ = false;
  mutable int detail_ = -1;
  mutable std::vector<Vec2> fillPts_, strokePts_;
  mutable std::vector<uint32_t> fillIdx_, strokeIdx_;
};

class RectShape : public Shape {
 public:
  RectShape(float w, float h) : w_(w), h_(h) {}
  float width() const override { return w_; }
  float height() const override { return h_; }
  void setSize(float w, float h);
  void setProp(Prop p, float v) override;

 protected:
  void outline(std::vector<Vec2>& out, float) const override;
  float w_, h_;
};

class RoundedRectShape : public RectShape {
 public:
  RoundedRectShape(float w, float h, float radius) : RectShape(w, h), radius_(radius) {}
  float cornerRadius() const { return radius_; }
  void setCornerRadius(float r);

 protected:
  void outline(std::vector<Vec2>& out, float pixelScale) const override;
  int detailFor(float pixelScale) const override;
  float radius_;
};

class CircleShape : public Shape {
 public:
  explicit CircleShape(float radius) : r_(radius) {}
  float radius() const { return r_; }
  void setRadius(float r);
  float width() const override { return 2 * r_; }
  float height() const override { return 2 * r_; }
  engine::Rect localBounds() const override { return {-r_, -r_, r_, r_}; }
  bool hitTestLocal(float lx, float ly) const override { return lx * lx + ly * ly <= r_ * r_; }
  void setProp(Prop p, float v) override;

 protected:
  void outline(std::vector<Vec2>& out, float pixelScale) const override;
  int detailFor(float pixelScale) const override;
  float r_;
};

class PolygonShape : public Shape {
 public:
  explicit PolygonShape(std::vector<Vec2> vertices);
  const std::vector<Vec2>& vertices() const { return verts_; }
  void setVertices(std::vector<Vec2> v);
  float width() const override { return bounds_.width(); }
  float height() const override { return bounds_.height(); }
  engine::Rect localBounds() const override { return bounds_; }
  bool hitTestLocal(float lx, float ly) const override;

 protected:
  void outline(std::vector<Vec2>& out, float) const override { out = verts_; }
  bool isConvex() const override { return false; }
  std::vector<Vec2> verts_;
  engine::Rect bounds_{0, 0, 0, 0};
};

class LineShape : public Shape {
 public:
  // Points relative to the node's position (the first point is usually 0, 0).
  explicit LineShape(std::vector<Vec2> points);
  const std::vector<Vec2>& points() const { return points_; }
  // Appends a point given in the parent's space (as the first point was).
  void append(float x, float y);
  float width() const override { return bounds_.width(); }
  float height() const override { return bounds_.height(); }
  engine::Rect localBounds() const override { return bounds_; }

 protected:
  void outline(std::vector<Vec2>& out, float) const override { out = points_; }
  bool hasFill() const override { return false; }
  void update();
  std::vector<Vec2> points_;
  engine::Rect bounds_{0, 0, 0, 0};
};

using ShapePtr = std::shared_ptr<Shape>;
using RectShapePtr = std::shared_ptr<RectShape>;
using RoundedRectShapePtr = std::shared_ptr<RoundedRectShape>;
using CircleShapePtr = std::shared_ptr<CircleShape>;
using PolygonShapePtr = std::shared_ptr<PolygonShape>;
using LineShapePtr = std::shared_ptr<LineShape>;

// (x, y) is where the anchor (default: the centre) goes.
RectShapePtr newRect(const GroupPtr& parent, float x, float y, float w, float h);
RoundedRectShapePtr newRoundedRect(const GroupPtr& parent, float x, float y, float w, float h, float radius);
CircleShapePtr newCircle(const GroupPtr& parent, float x, float y, float radius);
PolygonShapePtr newPolygon(const GroupPtr& parent, float x, float y, std::vector<Vec2> vertices);
// Flat list x1, y1, x2, y2, ...
PolygonShapePtr newPolygon(const GroupPtr& parent, float x, float y, const std::vector<float>& flat);
// A line from (x1, y1) to (x2, y2) in the parent's space, width 1, white.
LineShapePtr newLine(const GroupPtr& parent, float x1, float y1, float x2, float y2);
// A polyline through points in the parent's space.
LineShapePtr newLine(const GroupPtr& parent, const std::vector<Vec2>& points);

}  // namespace engine::display
