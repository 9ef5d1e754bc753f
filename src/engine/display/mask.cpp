/*
 * Makes masks from files or existing textures, places their corners and attaches them to nodes.
 */
#include "engine/display/mask.h"

#include "engine/core/log.h"

namespace engine::display {

MaskPtr Mask::load(std::string_view file) {
  auto m = std::make_shared<Mask>();
  m->texture_ = Texture::load(file, TextureFilter::nearest, TextureFilter::nearest);
  if (!m->texture_)
    log::printf("display: mask \"%.*s\" not loaded; it hides everything", static_cast<int>(file.size()), file.data());
  // The mask is returned even without a texture, so a failed load hides the node instead of
  // showing it unmasked.
  return m;
}

MaskPtr Mask::fromTexture(TexturePtr texture) {
  auto m = std::make_shared<Mask>();
  m->texture_ = std::move(texture);
  return m;
}

void Mask::localCorners(Vec2 out[4]) const {
  float hw = width() / 2, hh = height() / 2;
  // The rightmost step applies first: scale, then turn, then move. A 100 by 50 mask with xScale 2
  // and no rotation starts at (x - 100, y - 25).
  Affine t = Affine::translate(x, y) * Affine::rotateDeg(rotation) * Affine::scale(xScale, yScale);
  out[0] = t.apply(-hw, -hh);
  out[1] = t.apply(hw, -hh);
  out[2] = t.apply(hw, hh);
  out[3] = t.apply(-hw, hh);
}

void setMask(const NodePtr& node, MaskPtr mask) {
  if (node) node->mask = std::move(mask);
}

}  // namespace engine::display
