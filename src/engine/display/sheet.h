// Image sheets: one picture holding many frames, and the table that says
// where each frame is. The table is in the base image's pixels (content
// units); the picture may be a "@2x"/"@4x" variant chosen by content scale,
// and every rectangle is scaled by the ratio of the picture to the table's
// sheet size. Trimmed frames record the full box they were cut from, and
// whatever draws them shows the full box with the stored pixels at their
// offset.
//
// Without GL the table alone is enough: frame sizes, sprites and anchors
// all work, and the picture is read once a context exists.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/texture.h"

namespace engine::display {

struct SheetFrame {
  int x = 0, y = 0, width = 0, height = 0;
  bool trimmed = false;
  int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  int fullWidth() const { return trimmed ? sourceWidth : width; }
  int fullHeight() const { return trimmed ? sourceHeight : height; }
};

struct SheetOptions {
  std::vector<SheetFrame> frames;   // frame number 1 is frames[0]
  std::vector<std::string> names;   // optional, same order as frames
  int sheetContentWidth = 0, sheetContentHeight = 0;  // base image size; 0: use the picture's
};

class ImageSheet;
using ImageSheetPtr = std::shared_ptr<ImageSheet>;

class ImageSheet {
 public:
  // The picture variant is chosen for `contentScale` (default: the current
  // screen scale) and read with the default texture filters of this moment.
  static ImageSheetPtr load(std::string_view file, SheetOptions options);
  static ImageSheetPtr load(std::string_view file, SheetOptions options, float contentScale);
  static ImageSheetPtr fromTexture(TexturePtr texture, SheetOptions options, std::string name = "pixels");
  // No picture at all (headless tools and tests); frames draw as placeholders.
  static ImageSheetPtr tableOnly(SheetOptions options, std::string name = "table");

  const std::string& name() const { return name_; }
  int frameCount() const { return static_cast<int>(opts_.frames.size()); }
  // 1-based; nullptr when out of range.
  const SheetFrame* frame(int number) const;
  std::optional<int> frameIndex(std::string_view frameName) const;
  std::string_view frameName(int number) const;
  // The variant file chosen at load and its factor (1, 2, 4); empty path
  // for sheets made from a texture or a table.
  const std::string& imagePath() const { return path_; }
  int imageFactor() const { return factor_; }
  TextureFilter magnifyFilter() const { return mag_; }
  TextureFilter minifyFilter() const { return min_; }
  // The picture, read on first use once GL is up; nullptr before that or
  // when it cannot be read.
  const Texture* texture() const;
  // u0, v0, u1, v1 of a frame's stored pixels; false when out of range.
  bool frameUv(int number, float uv[4]) const;

 private:
  ImageSheet() = default;
  std::string name_, path_;
  int factor_ = 1;
  TextureFilter mag_ = TextureFilter::linear, min_ = TextureFilter::linear;
  SheetOptions opts_;
  mutable TexturePtr tex_;
  mutable bool failed_ = false;
};

}  // namespace engine::display
