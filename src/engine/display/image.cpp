/*
 * Draws a picture, or one frame of a sheet, in a box and builds such images for callers. The
 * factory functions look up the texture or frame, choose a box size, make the Image and hand it to
 * insertAt, which positions it and puts it in the tree. Later emit adds its quad to a draw list,
 * or a placeholder when there is nothing to show. A failed load therefore still yields a usable
 * object.
 */
#include "engine/display/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/display/gl_internal.h"

namespace engine::display {
namespace {
constexpr float kPlaceholderSize = 16;
// NaN, infinity and negative sizes all become 0, so the scale factors and rectangles computed in
// emit stay finite. For example -5 gives 0 and 12.5 stays 12.5.
float sane(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0; }

ImagePtr insertAt(const GroupPtr& parent, ImagePtr img, float x, float y) {
  img->setPosition(x, y);
  parentOrStage(parent)->insert(img);
  return img;
}
}  // namespace

Image::Image(TexturePtr texture, float w, float h) : texture_(std::move(texture)), w_(sane(w)), h_(sane(h)) {}

Image::Image(ImageSheetPtr sheet, int frame, float w, float h)
    : sheet_(std::move(sheet)), frame_(frame), w_(sane(w)), h_(sane(h)) {}

void Image::setSize(float w, float h) {
  w_ = sane(w);
  h_ = sane(h);
}

// Width and height changes pass through the same cleaning as setSize; other properties go to the
// base class.
void Image::setProp(Prop p, float v) {
  if (p == Prop::width)
    w_ = sane(v);
  else if (p == Prop::height)
    h_ = sane(v);
  else
    DisplayObject::setProp(p, v);
}

void Image::emit(DrawList& out, const Affine& t, float alpha) const {
  const Texture* tex = nullptr;
  float uv[4] = {0, 0, 1, 1};
  engine::Rect inner{0, 0, w_, h_};
  // The frame is looked up afresh on each draw, so a null sheet or an index the sheet lacks ends
  // in the placeholder rather than a bad read.
  const SheetFrame* f = sheet_ ? sheet_->frame(frame_) : nullptr;
  if (f) {
    tex = sheet_->texture();
    sheet_->frameUv(frame_, uv);
    // A trimmed frame stores just part of its full box. With a full width of 100 shown at 200, kx
    // is 2, so pixels at sourceX 10 and width 30 cover x 20 to 80. The checks on the full size
    // prevent a division by zero.
    if (f->trimmed && f->fullWidth() > 0 && f->fullHeight() > 0) {
      float kx = w_ / f->fullWidth(), ky = h_ / f->fullHeight();
      inner = {f->sourceX * kx, f->sourceY * ky, (f->sourceX + f->width) * kx, (f->sourceY + f->height) * ky};
    }
  } else {
    tex = texture_.get();
  }
  // With a GL context, a frame whose sheet has no texture also counts as missing. Without one
  // (generation 0) it still emits its ordinary quad.
  bool missing = (!texture_ && !f) || (!tex && detail::glGeneration() != 0);
  if (missing) {
    emitPlaceholder(out, t, alpha, {0, 0, w_, h_});
    return;
  }
  emitQuad(out, t, alpha, inner, tex, uv, 0, h_);
}

ImagePtr newImage(const GroupPtr& parent, std::string_view file, float x, float y) {
  auto tex = Texture::load(file);
  float w = tex ? tex->contentWidth() : kPlaceholderSize, h = tex ? tex->contentHeight() : kPlaceholderSize;
  return insertAt(parent, std::make_shared<Image>(tex, w, h), x, y);
}

ImagePtr newImageRect(const GroupPtr& parent, std::string_view file, float w, float h) {
  // The variant affects just which file is read; the box stays w by h.
  ImageVariant v = pickImageVariant(file, screen::current().scale);
  auto tex = Texture::load(v.path);
  return insertAt(parent, std::make_shared<Image>(tex, w, h), 0, 0);
}

ImagePtr newImage(const GroupPtr& parent, const TexturePtr& texture, float x, float y) {
  float w = texture ? texture->contentWidth() : kPlaceholderSize;
  float h = texture ? texture->contentHeight() : kPlaceholderSize;
  if (!texture) log::print("display: image made from no texture; a placeholder is shown");
  return insertAt(parent, std::make_shared<Image>(texture, w, h), x, y);
}

ImagePtr newImageRect(const GroupPtr& parent, const TexturePtr& texture, float w, float h) {
  if (!texture) log::print("display: image made from no texture; a placeholder is shown");
  return insertAt(parent, std::make_shared<Image>(texture, w, h), 0, 0);
}

ImagePtr newImage(const GroupPtr& parent, const ImageSheetPtr& sheet, int frame, float x, float y) {
  const SheetFrame* f = sheet ? sheet->frame(frame) : nullptr;
  if (!f) log::printf("display: image of frame %d that its sheet lacks; a placeholder is shown", frame);
  float w = f ? static_cast<float>(f->fullWidth()) : kPlaceholderSize;
  float h = f ? static_cast<float>(f->fullHeight()) : kPlaceholderSize;
  return insertAt(parent, std::make_shared<Image>(sheet, frame, w, h), x, y);
}

ImagePtr newImageRect(const GroupPtr& parent, const ImageSheetPtr& sheet, int frame, float w, float h) {
  if (!sheet || !sheet->frame(frame))
    log::printf("display: image of frame %d that its sheet lacks; a placeholder is shown", frame);
  return insertAt(parent, std::make_shared<Image>(sheet, frame, w, h), 0, 0);
}

}  // namespace engine::display
