// Splitting outlines into the convex pieces the solver accepts (convex
// polygons of at most 8 points). Ear clipping makes triangles, then
// neighbouring pieces are merged across their shared edge for as long as the
// result stays convex and small enough, so a typical level outline ends up
// as a handful of pieces rather than dozens of slivers.
#pragma once
#include <vector>

#include "engine/core/geometry.h"

namespace engine::physics {

// Positive when the points turn the mathematical positive way (x to y).
float signedArea(const std::vector<Vec2>& points);
bool isConvex(const std::vector<Vec2>& points);
// Drops a repeated closing point, points closer than 0.1 px to their
// neighbour and points on a straight line between their neighbours.
std::vector<Vec2> cleanOutline(const std::vector<Vec2>& points);
// Convex pieces (each with a positive signedArea) covering a simple polygon
// given in either winding. Empty when fewer than three usable points remain.
// Slivers under 0.01 px^2 are dropped.
std::vector<std::vector<Vec2>> decompose(const std::vector<Vec2>& outline, int maxVertices = 8);

}  // namespace engine::physics
