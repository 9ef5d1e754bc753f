// Geometry helpers of the shape kinds: outlines of curves, triangulation of
// concave outlines (ear clipping), and strokes as triangle rings. All work
// in the shape's local space and are cached by the shapes, so they run when
// a shape changes, not every frame.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"

namespace engine::display::tess {

// Twice the signed area (positive when the outline turns clockwise on a
// y-down screen).
float signedArea2(const std::vector<Vec2>& poly);
// Drops repeated points (and a closing point equal to the first).
std::vector<Vec2> cleanOutline(const std::vector<Vec2>& poly);
// Triangles (three indices each) covering a simple polygon of either
// winding, concave allowed. false when the outline crosses itself: what
// could not be clipped is then covered by a fan, so something still shows.
bool triangulate(const std::vector<Vec2>& poly, std::vector<uint32_t>& out);
bool pointInPolygon(const std::vector<Vec2>& poly, float x, float y);

// A band `width` wide centred on a closed outline / an open polyline.
// Appends to verts and idx (indices relative to the start of verts).
void strokeClosed(const std::vector<Vec2>& outline, float width, std::vector<Vec2>& verts, std::vector<uint32_t>& idx);
void strokeOpen(const std::vector<Vec2>& points, float width, std::vector<Vec2>& verts, std::vector<uint32_t>& idx);

// Segments for a full circle of the given radius in device pixels.
int circleSegments(float radiusPixels);
// Segments for a quarter circle (rounded corners).
int cornerSegments(float radiusPixels);
void circleOutline(float cx, float cy, float r, int segments, std::vector<Vec2>& out);
void roundedRectOutline(float x0, float y0, float x1, float y1, float r, int segmentsPerCorner, std::vector<Vec2>& out);

}  // namespace engine::display::tess
