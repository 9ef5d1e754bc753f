// Textures: pixels the renderer samples. A texture is made from pixels in
// memory, from an image file, or as a render target (snapshots). It keeps
// working when there is no GL context: its size is known and the upload
// happens on first use once a context exists (and again after the context
// is replaced, from the file or the kept pixels).
//
// Filters: the default magnify/minify filters are read when a texture is
// made, so the game can switch the default between loads and every image
// keeps the filter it was loaded with.
//
// Resource paths: relative paths are looked up in the resource directory
// (set by the app at start-up); absolute paths are used as they are.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::display {

enum class TextureFilter { nearest, linear };

void setDefaultTextureFilter(TextureFilter magnify, TextureFilter minify);
TextureFilter defaultMagnifyFilter();
TextureFilter defaultMinifyFilter();

void setResourceDirectory(std::string dir);
const std::string& resourceDirectory();
// Relative paths are joined to the resource directory.
std::string resolvePath(std::string_view path);

// The suffix of the image variant drawn at a content scale (device pixels
// per content pixel): "@4x" from 3, "@2x" from 1.5, otherwise none.
std::string_view imageSuffixForScale(float contentScale);
// "sprites/a.png" + "@2x" -> "sprites/a@2x.png" (suffix before the extension).
std::string withSuffix(std::string_view path, std::string_view suffix);
struct ImageVariant {
  std::string path;  // as given (unresolved), with the chosen suffix
  int factor = 1;    // 1, 2 or 4
};
// The best variant for the scale that exists on disk, falling back to the
// next smaller one and finally to the path itself.
ImageVariant pickImageVariant(std::string_view path, float contentScale);

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
 public:
  // `rgba`: straight-alpha RGBA8 rows, top row first (w * h * 4 bytes).
  static TexturePtr fromPixels(int w, int h, const uint8_t* rgba, TextureFilter magnify, TextureFilter minify,
                               std::string name = "pixels");
  static TexturePtr fromPixels(int w, int h, const uint8_t* rgba, std::string name = "pixels");
  // Loads an image file with the current default filters. The same file and
  // filters answer the same texture while it is alive. nullptr (and a log
  // line) when the file cannot be read.
  static TexturePtr load(std::string_view path);
  static TexturePtr load(std::string_view path, TextureFilter magnify, TextureFilter minify);
  // Several image files at once: decoded in parallel on worker threads,
  // then made into textures here (the GL thread) in order. Each answer is
  // what load(path, magnify, minify) gives, cached the same way; nullptr
  // (and a log line) for a file that cannot be read.
  struct LoadRequest {
    std::string path;
    TextureFilter magnify = TextureFilter::linear, minify = TextureFilter::linear;
  };
  static std::vector<TexturePtr> loadAll(const std::vector<LoadRequest>& requests);
  // A texture the renderer draws into (pixels start transparent).
  static TexturePtr renderTarget(int w, int h, TextureFilter filter = TextureFilter::linear);

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  int pixelWidth() const { return w_; }
  int pixelHeight() const { return h_; }
  // Natural size when drawn as an image, in content units (pixels by default;
  // snapshots divide by the density they were drawn at).
  float contentWidth() const { return cw_; }
  float contentHeight() const { return ch_; }
  void setContentSize(float w, float h) { cw_ = w; ch_ = h; }
  TextureFilter magnifyFilter() const { return mag_; }
  TextureFilter minifyFilter() const { return min_; }
  const std::string& name() const { return name_; }
  bool isRenderTarget() const { return target_; }

  // Replaces the pixels (video frames, generated art). Straight alpha.
  void setPixels(int w, int h, const uint8_t* rgba);

  // ---- renderer side ----------------------------------------------------
  // The GL texture, uploaded when needed; 0 without a context.
  unsigned glId() const;
  // Framebuffer of a render target (creating it when needed); 0 otherwise.
  unsigned glFramebuffer() const;
  // Premultiplied pixels kept in memory (in-code textures and atlases).
  std::vector<uint8_t>& premultipliedPixels() { return pixels_; }
  // Marks kept pixels as changed so the next glId() re-uploads them.
  void markDirty() { dirty_ = true; }
  // Render targets: set when their contents were lost with a context.
  bool contentsLost() const;

 private:
  Texture() = default;
  static TexturePtr fromDecoded(std::string name, const std::string& resolved, TextureFilter magnify,
                                TextureFilter minify, int w, int h, std::vector<uint8_t> premultiplied);
  void release() const;
  bool reloadFromFile() const;

  int w_ = 0, h_ = 0;
  float cw_ = 0, ch_ = 0;
  TextureFilter mag_ = TextureFilter::linear, min_ = TextureFilter::linear;
  std::string name_;
  std::string path_;  // resolved file path; empty for in-memory textures
  bool target_ = false;
  mutable std::vector<uint8_t> pixels_;  // premultiplied, top row first
  mutable unsigned id_ = 0, fbo_ = 0, rbo_ = 0;
  mutable unsigned long generation_ = 0;
  mutable bool dirty_ = true;
};

// Decodes an image file into straight-alpha RGBA8 (top row first); false and
// a log line when it cannot be read. Needs no GL.
bool decodeImageFile(const std::string& resolvedPath, int& w, int& h, std::vector<uint8_t>& rgba);

}  // namespace engine::display
