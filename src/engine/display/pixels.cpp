#include "engine/display/pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/display/gl_internal.h"
#include "engine/display/texture.h"

namespace engine::display {

std::array<uint8_t, 4> Pixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Pixels readTexture(const Texture& target) {
  Pixels p;
  if (!target.isRenderTarget() || target.contentsLost()) return p;
  GLuint fbo = target.glFramebuffer();
  if (!fbo) return p;
  p.width = target.pixelWidth();
  p.height = target.pixelHeight();
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  // Targets hold premultiplied colour; files want it straight.
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    unsigned a = p.rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k) p.rgba[i + k] = static_cast<uint8_t>(std::min(255u, (p.rgba[i + k] * 255u + a / 2) / a));
  }
  return p;
}

Pixels readPixels() {
  Texture* t = detail::screenTarget();
  if (!t || detail::glGeneration() == 0) return {};
  return readTexture(*t);
}

namespace {
SDL_Surface* surfaceOf(const Pixels& p) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgba.data()), p.width, p.height, 32, p.width * 4,
                                            SDL_PIXELFORMAT_RGBA32);
}
}  // namespace

bool savePng(const Pixels& p, const std::string& path) {
  if (p.empty()) {
    log::printf("display: nothing to save as \"%s\"", path.c_str());
    return false;
  }
  SDL_Surface* s = surfaceOf(p);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) log::printf("display: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
  if (s) SDL_FreeSurface(s);
  return ok;
}

bool saveJpeg(const Pixels& p, const std::string& path, int quality) {
  if (p.empty()) {
    log::printf("display: nothing to save as \"%s\"", path.c_str());
    return false;
  }
  // JPEG has no alpha: lay the picture over black first.
  Pixels flat = p;
  for (size_t i = 0; i < flat.rgba.size(); i += 4) {
    unsigned a = flat.rgba[i + 3];
    for (int k = 0; k < 3; ++k) flat.rgba[i + k] = static_cast<uint8_t>((flat.rgba[i + k] * a + 127) / 255);
    flat.rgba[i + 3] = 255;
  }
  SDL_Surface* s = surfaceOf(flat);
  bool ok = s && IMG_SaveJPG(s, path.c_str(), std::clamp(quality, 1, 100)) == 0;
  if (!ok) log::printf("display: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
  if (s) SDL_FreeSurface(s);
  return ok;
}

bool saveImage(const Pixels& p, const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto ends = [&](const char* e) {
    std::string_view s(e);
    return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".jpg") || ends(".jpeg")) return saveJpeg(p, path);
  return savePng(p, path);
}

Pixels loadPixels(const std::string& path) {
  Pixels p;
  if (!decodeImageFile(path, p.width, p.height, p.rgba)) return {};
  return p;
}

}  // namespace engine::display
