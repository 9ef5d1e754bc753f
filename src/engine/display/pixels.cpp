/*
 * Moves pictures between render targets, memory and image files. Reading back turns premultiplied
 * colour into straight colour, the form the save functions expect. Saving wraps the pixels in an
 * SDL surface, encodes them into a memory stream and passes the finished bytes to storage, so an
 * encoder failure never reaches the file. Failures are reported by an empty Pixels or by false.
 */
#include "engine/display/pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/display/gl_internal.h"
#include "engine/display/texture.h"
#include "engine/storage/files.h"

namespace engine::display {

std::array<uint8_t, 4> Pixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // The cast comes before the multiplication, so the offset is computed in size_t and does not
  // overflow int on large pictures.
  size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Pixels readTexture(const Texture& target) {
  Pixels p;
  // Each early return comes before the size is set, so the caller gets a Pixels for which empty()
  // is true.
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
    // Alpha 0 would divide by zero and alpha 255 changes nothing. Otherwise half of alpha is added
    // to round: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at 255 catches
    // colours larger than their alpha.
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k) p.rgba[i + k] = static_cast<uint8_t>(std::min(255u, (p.rgba[i + k] * 255u + a / 2) / a));
  }
  return p;
}

Pixels readPixels() {
  // This call can itself render the stage, so it needs the GL context and changes GL state such as
  // the bound framebuffer.
  Texture* t = detail::screenTarget();
  if (!t || detail::glGeneration() == 0) return {};
  return readTexture(*t);
}

namespace {
// The surface borrows the pixels without copying them, so p must outlive it. Freeing the surface
// leaves the vector alone.
SDL_Surface* surfaceOf(const Pixels& p) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgba.data()), p.width, p.height, 32, p.width * 4,
                                            SDL_PIXELFORMAT_RGBA32);
}

// An SDL stream that collects what the image encoder writes, so the file is
// then written the one atomic way (storage::writeFile): a picture being
// saved when the game dies is the old picture or the new one, never a torn
// one.
struct MemorySink {
  std::string bytes;
  // Position of the next write; a seek may put it past the end of bytes.
  size_t at = 0;
};
// The stream keeps a bare pointer to sink, which must stay alive and in place until the stream is
// closed.
SDL_RWops* memorySink(MemorySink& sink) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(static_cast<MemorySink*>(c->hidden.unknown.data1)->bytes.size()); };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    auto* m = static_cast<MemorySink*>(c->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(m->at) : Sint64(m->bytes.size());
    // A seek before the start fails and leaves the position as it was.
    if (base + offset < 0) return -1;
    m->at = size_t(base + offset);
    return Sint64(m->at);
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
    auto* m = static_cast<MemorySink*>(c->hidden.unknown.data1);
    const size_t n = size * count;
    // Grows only when the write passes the end, so an encoder can seek back and patch earlier
    // bytes. With 100 bytes held, writing 4 at position 4 keeps the size at 100. A gap left by
    // seeking forward is filled with zeros.
    if (m->bytes.size() < m->at + n) m->bytes.resize(m->at + n);
    std::memcpy(m->bytes.data() + m->at, data, n);
    m->at += n;
    // SDL expects the number of objects written here, not the number of bytes.
    return count;
  };
  rw->close = [](SDL_RWops* c) -> int {
    // Frees just the stream; the collected bytes stay in the sink for saveEncoded to write out.
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

// Encodes with `encode` into memory, then writes the file atomically.
template <class Encode>
bool saveEncoded(const Pixels& p, const std::string& path, Encode encode) {
  SDL_Surface* s = surfaceOf(p);
  MemorySink sink;
  SDL_RWops* rw = s ? memorySink(sink) : nullptr;
  bool ok = rw && encode(s, rw) == 0;  // the encoder closes the stream
  // The encoder's message is copied before storage runs; if writeFile then fails, it gets this
  // string to fill with its own reason.
  std::string error = ok ? "" : IMG_GetError();
  if (ok && !storage::writeFile(path, sink.bytes, &error)) ok = false;
  if (!ok) log::printf("display: cannot write \"%s\": %s", path.c_str(), error.c_str());
  if (s) SDL_FreeSurface(s);
  return ok;
}
}  // namespace

bool savePng(const Pixels& p, const std::string& path) {
  if (p.empty()) {
    log::printf("display: nothing to save as \"%s\"", path.c_str());
    return false;
  }
  // The final 1 makes the encoder close the stream, which saveEncoded relies on because it never
  // closes it.
  return saveEncoded(p, path, [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 1); });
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
    // Over black, each colour is scaled by its alpha and rounded: 200 at alpha 128 gives (25600 +
    // 127) / 255 = 100. This works on the copy, so the caller's pixels keep their alpha.
    for (int k = 0; k < 3; ++k) flat.rgba[i + k] = static_cast<uint8_t>((flat.rgba[i + k] * a + 127) / 255);
    flat.rgba[i + 3] = 255;
  }
  const int q = std::clamp(quality, 1, 100);
  return saveEncoded(flat, path, [q](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 1, q); });
}

bool saveImage(const Pixels& p, const std::string& path) {
  std::string lower = path;
  // Taking unsigned char matters because std::tolower is undefined for negative values, which
  // non-ASCII path bytes could produce. Only the extension test uses the lowered copy; the file is
  // written under the original path.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto ends = [&](const char* e) {
    std::string_view s(e);
    // The length test comes first, since the subtraction would wrap around for a path shorter than
    // the extension.
    return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".jpg") || ends(".jpeg")) return saveJpeg(p, path);
  return savePng(p, path);
}

Pixels loadPixels(const std::string& path) {
  Pixels p;
  // On failure a fresh empty Pixels is returned, so nothing the decoder may have put in p gets
  // out.
  if (!decodeImageFile(path, p.width, p.height, p.rgba)) return {};
  return p;
}

}  // namespace engine::display
