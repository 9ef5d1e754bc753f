// Images: a texture (a file, pixels made in code, a snapshot capture) or
// one frame of an image sheet, drawn in a box of a given size. The fill
// colour tints it (multiplies). A trimmed sheet frame fills its full box
// with the stored pixels at their offset, scaled with the box.
//
// Files: newImage() shows the file at its pixel size in content units;
// newImageRect() takes the "@2x"/"@4x" variant that suits the content
// scale (when it exists) and shows it at the size given. A file that cannot
// be read is logged and shown as a magenta 16 by 16 placeholder.
#pragma once
#include <memory>
#include <string_view>

#include "engine/display/display_object.h"
#include "engine/display/sheet.h"
#include "engine/display/texture.h"

namespace engine::display {

class Image : public DisplayObject {
 public:
  Image(TexturePtr texture, float w, float h);
  Image(ImageSheetPtr sheet, int frame, float w, float h);

  float width() const override { return w_; }
  float height() const override { return h_; }
  void setSize(float w, float h);
  void setProp(Prop p, float v) override;

  const TexturePtr& texture() const { return texture_; }
  const ImageSheetPtr& sheet() const { return sheet_; }
  int sheetFrame() const { return frame_; }

  void emit(DrawList& out, const Affine& toContent, float alpha) const override;

 private:
  TexturePtr texture_;
  ImageSheetPtr sheet_;
  int frame_ = 0;
  float w_, h_;
};

using ImagePtr = std::shared_ptr<Image>;

// (x, y) is where the anchor (default: the centre) goes.
ImagePtr newImage(const GroupPtr& parent, std::string_view file, float x = 0, float y = 0);
ImagePtr newImageRect(const GroupPtr& parent, std::string_view file, float w, float h);
ImagePtr newImage(const GroupPtr& parent, const TexturePtr& texture, float x = 0, float y = 0);
ImagePtr newImageRect(const GroupPtr& parent, const TexturePtr& texture, float w, float h);
ImagePtr newImage(const GroupPtr& parent, const ImageSheetPtr& sheet, int frame, float x = 0, float y = 0);
ImagePtr newImageRect(const GroupPtr& parent, const ImageSheetPtr& sheet, int frame, float w, float h);

}  // namespace engine::display
