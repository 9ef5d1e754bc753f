// Image masks. A mask is a picture whose light pixels (luminance of at
// least one half) show what lies under them and whose dark or transparent
// pixels hide it; everything outside the picture is hidden. It covers the
// node it is set on and all of that node's children.
//
// Placement: the mask image is centred on the masked node's local origin
// at its natural content size, then moved, scaled and turned by the mask's
// own x, y, xScale, yScale and rotation (in the node's local space).
//
// Masks are binary (stencil): soft edges are cut at mid grey.
#pragma once
#include <memory>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/display/texture.h"

namespace engine::display {

class Mask;
using MaskPtr = std::shared_ptr<Mask>;

class Mask {
 public:
  // Loads the mask image (nearest filtering keeps the cut edge sharp).
  // A missing file logs and gives a mask without image, which hides all.
  static MaskPtr load(std::string_view file);
  static MaskPtr fromTexture(TexturePtr texture);

  const TexturePtr& texture() const { return texture_; }
  float width() const { return texture_ ? texture_->contentWidth() : 0; }
  float height() const { return texture_ ? texture_->contentHeight() : 0; }

  float x = 0, y = 0, xScale = 1, yScale = 1, rotation = 0;

  // Corners of the mask in the masked node's local space.
  void localCorners(Vec2 out[4]) const;

 private:
  TexturePtr texture_;
};

// Sets (or with nullptr removes) the mask of a node.
void setMask(const NodePtr& node, MaskPtr mask);

}  // namespace engine::display
