/*
 * Pairs a picture with a table of frame rectangles and optional frame names, and turns 1-based
 * frame numbers into texture coordinates. A sheet comes from a file, from an existing texture or
 * from the table alone; only the file kind has a path, and texture() loads from it on demand.
 * Frame lookups work without any texture.
 */
#include "engine/display/sheet.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/display/gl_internal.h"

namespace engine::display {
namespace {
// Names match frames by position, so a list of another length is dropped whole; lookups by name
// then find nothing, while frame numbers keep working.
void checkNames(SheetOptions& o, const std::string& sheet) {
  if (!o.names.empty() && o.names.size() != o.frames.size()) {
    log::printf("display: sheet \"%s\" has %zu names for %zu frames; names ignored", sheet.c_str(), o.names.size(),
                o.frames.size());
    o.names.clear();
  }
}
}  // namespace

ImageSheetPtr ImageSheet::load(std::string_view file, SheetOptions options) {
  return load(file, std::move(options), screen::current().scale);
}

ImageSheetPtr ImageSheet::load(std::string_view file, SheetOptions options, float contentScale) {
  auto s = ImageSheetPtr(new ImageSheet());
  ImageVariant v = pickImageVariant(file, contentScale);
  s->name_ = std::string(file);
  s->path_ = v.path;
  s->factor_ = v.factor;
  s->mag_ = defaultMagnifyFilter();
  s->min_ = defaultMinifyFilter();
  s->opts_ = std::move(options);
  checkNames(s->opts_, s->name_);
  // Must come after the path and filters are set, because texture() reads them. Without GL the
  // load waits for a later texture() call.
  if (detail::glGeneration() != 0) s->texture();  // read now so a missing file is reported at load
  return s;
}

ImageSheetPtr ImageSheet::fromTexture(TexturePtr texture, SheetOptions options, std::string name) {
  auto s = ImageSheetPtr(new ImageSheet());
  s->name_ = std::move(name);
  s->tex_ = std::move(texture);
  if (s->tex_) {
    s->mag_ = s->tex_->magnifyFilter();
    s->min_ = s->tex_->minifyFilter();
  }
  s->opts_ = std::move(options);
  checkNames(s->opts_, s->name_);
  return s;
}

ImageSheetPtr ImageSheet::tableOnly(SheetOptions options, std::string name) {
  auto s = ImageSheetPtr(new ImageSheet());
  s->name_ = std::move(name);
  s->opts_ = std::move(options);
  checkNames(s->opts_, s->name_);
  return s;
}

const SheetFrame* ImageSheet::frame(int n) const {
  return n >= 1 && n <= frameCount() ? &opts_.frames[static_cast<size_t>(n - 1)] : nullptr;
}

std::optional<int> ImageSheet::frameIndex(std::string_view frameName) const {
  // With duplicate names the first frame wins. The result is 1-based, ready for frame().
  for (size_t i = 0; i < opts_.names.size(); ++i)
    if (opts_.names[i] == frameName) return static_cast<int>(i) + 1;
  return std::nullopt;
}

std::string_view ImageSheet::frameName(int n) const {
  if (n < 1 || static_cast<size_t>(n) > opts_.names.size()) return {};
  return opts_.names[static_cast<size_t>(n - 1)];
}

const Texture* ImageSheet::texture() const {
  // A failed load is remembered, so a missing file is not read again on every call. A call made
  // before GL exists does not count as a failure.
  if (!tex_ && !failed_ && !path_.empty() && detail::glGeneration() != 0) {
    tex_ = Texture::load(path_, mag_, min_);
    if (!tex_) failed_ = true;
  }
  return tex_.get();
}

bool ImageSheet::frameUv(int n, float uv[4]) const {
  const SheetFrame* f = frame(n);
  if (!f) return false;
  // Rectangles are in base units; normalise by the base sheet size so the
  // same numbers address any variant of the picture.
  float sw = static_cast<float>(opts_.sheetContentWidth), sh = static_cast<float>(opts_.sheetContentHeight);
  // Without a declared sheet size, the base size comes from the loaded pixels: 512 pixels at
  // factor 2 make 256 units, so a frame at x = 64, 32 wide, spans u 0.25 to 0.375.
  if (sw <= 0 || sh <= 0) {
    const Texture* t = tex_.get();
    sw = t ? static_cast<float>(t->pixelWidth()) / factor_ : 1;
    sh = t ? static_cast<float>(t->pixelHeight()) / factor_ : 1;
  }
  uv[0] = f->x / sw;
  uv[1] = f->y / sh;
  uv[2] = (f->x + f->width) / sw;
  uv[3] = (f->y + f->height) / sh;
  return true;
}

}  // namespace engine::display
