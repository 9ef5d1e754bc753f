/*
 * Turns image files and raw pixels into textures with premultiplied alpha, and creates their GL
 * objects only when glId() or glFramebuffer() needs them. A load resolves the path, looks in a
 * cache of weak references keyed by path and filters, decodes, and registers the result. Each
 * texture remembers the GL context generation its objects belong to: when that changes they are
 * made anew, from kept pixels or by reading the file again. Worker threads only decode; the cache,
 * the flags and all GL calls stay on the calling thread.
 */
#include "engine/display/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <tuple>

#include "engine/core/log.h"
#include "engine/display/gl_internal.h"
#include "engine/storage/files.h"

namespace engine::display {
namespace {

// Read when a texture is created, so changing them leaves existing textures as they are.
TextureFilter g_mag = TextureFilter::linear, g_min = TextureFilter::linear;
std::string g_resourceDir;

using CacheKey = std::tuple<std::string, TextureFilter, TextureFilter>;
// Weak references: the cache does not keep a texture alive. The filters are part of the key
// because they are set on the GL texture itself, so one file with two filters gives two textures.
std::map<CacheKey, std::weak_ptr<Texture>>& cache() {
  static std::map<CacheKey, std::weak_ptr<Texture>> c;
  return c;
}

GLint glFilter(TextureFilter f) { return f == TextureFilter::nearest ? GL_NEAREST : GL_LINEAR; }

// n straight-alpha RGBA8 pixels to premultiplied ones.
void premultiply(const uint8_t* src, size_t n, uint8_t* dst) {
  // Adding 127 rounds to nearest: 200 at alpha 128 is (25600 + 127) / 255 = 100. Alpha 255 leaves
  // a colour unchanged and alpha 0 gives 0, so linear filtering picks up no colour from
  // transparent pixels.
  for (size_t i = 0; i < n; ++i) {
    unsigned a = src[i * 4 + 3];
    dst[i * 4 + 0] = static_cast<uint8_t>((src[i * 4 + 0] * a + 127) / 255);
    dst[i * 4 + 1] = static_cast<uint8_t>((src[i * 4 + 1] * a + 127) / 255);
    dst[i * 4 + 2] = static_cast<uint8_t>((src[i * 4 + 2] * a + 127) / 255);
    dst[i * 4 + 3] = static_cast<uint8_t>(a);
  }
}

void premultiplyInto(const uint8_t* src, size_t n, std::vector<uint8_t>& dst) {
  dst.resize(n * 4);
  premultiply(src, n, dst.data());
}

// The static flags are not synchronised, so this has to run before decoding threads start.
bool imgReady() {
  static bool tried = false, ok = false;
  if (!tried) {
    tried = true;
    int want = IMG_INIT_PNG | IMG_INIT_JPG;
    // PNG alone decides; without JPG support the loader still counts as ready.
    ok = (IMG_Init(want) & IMG_INIT_PNG) != 0;
    if (!ok) log::printf("display: image loader unavailable: %s", IMG_GetError());
  }
  return ok;
}

}  // namespace

void setDefaultTextureFilter(TextureFilter magnify, TextureFilter minify) {
  g_mag = magnify;
  g_min = minify;
}
TextureFilter defaultMagnifyFilter() { return g_mag; }
TextureFilter defaultMinifyFilter() { return g_min; }

void setResourceDirectory(std::string dir) { g_resourceDir = std::move(dir); }
const std::string& resourceDirectory() { return g_resourceDir; }

// With the directory "/game/res", "img/a.png" becomes "/game/res/img/a.png". Absolute and empty
// paths come back unchanged, as does everything while no directory is set. Textures store the
// resolved path, so a later change of directory does not affect their reload.
std::string resolvePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || g_resourceDir.empty()) return std::string(path);
  std::string out = g_resourceDir;
  if (out.back() != '/') out += '/';
  out += path;
  return out;
}

std::string_view imageSuffixForScale(float s) {
  // The content side is rounded up to a whole pixel, so a window of exactly
  // 1.5 or 3 times the content comes out a hair under: it still gets the
  // larger art (854 x 480 in 1280 x 720 is 1.4988).
  s *= 1.002f;
  // With the margin, 1.4988 becomes 1.5018 and gets "@2x", while 2.99 becomes 2.996 and stays
  // below "@4x".
  if (s >= 3.0f) return "@4x";
  if (s >= 1.5f) return "@2x";
  return "";
}

std::string withSuffix(std::string_view path, std::string_view suffix) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) dot = path.size();
  std::string out(path.substr(0, dot));
  out += suffix;
  out += path.substr(dot);
  return out;
}

ImageVariant pickImageVariant(std::string_view path, float contentScale) {
  std::string_view want = imageSuffixForScale(contentScale);
  struct Option {
    std::string_view suffix;
    int factor;
  };
  static constexpr Option options[] = {{"@4x", 4}, {"@2x", 2}};
  // Turns true at the wanted suffix and stays so, which is why the options must run from large to
  // small. For the empty suffix it stays false and the plain image is chosen.
  bool reached = false;
  for (const auto& o : options) {
    if (o.suffix == want) reached = true;
    if (!reached) continue;
    std::string p = withSuffix(path, o.suffix);
    std::error_code ec;
    if (std::filesystem::exists(resolvePath(p), ec)) return {p, o.factor};
  }
  return {std::string(path), 1};
}

namespace {

// The decoded image, or nullptr with `error` set. The bytes come through the
// storage reader, so a pipe or a device under an image's name is refused
// instead of hanging the decoder. Logs nothing (any thread may run it).
SDL_Surface* loadSurface(const std::string& resolved, std::string& error) {
  std::string why;
  auto bytes = storage::readFile(resolved, &why);
  if (!bytes) {
    error = "display: cannot load image \"" + resolved + "\": " + why;
    return nullptr;
  }
  // The name's extension is the decoder's hint, as IMG_Load() takes it.
  const size_t dot = resolved.find_last_of('.'), slash = resolved.find_last_of('/');
  const std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                              ? resolved.substr(dot + 1)
                              : std::string();
  // The stream reads from bytes without copying them, so they must live until decoding is done.
  // The 1 makes SDL_image close the stream, on failure too.
  SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1,
                                    ext.empty() ? nullptr : ext.c_str());
  if (!s) error = "display: cannot load image \"" + resolved + "\": " + IMG_GetError();
  return s;
}

// Decodes into premultiplied RGBA8 rows, top row first, straight from the
// decoder's surface (no straight-alpha copy in between). Logs nothing, so any
// thread may run it once imgReady() has been asked on the game thread.
bool decodePremultiplied(const std::string& resolved, int& w, int& h, std::vector<uint8_t>& out, std::string& error) {
  SDL_Surface* s = loadSurface(resolved, error);
  if (!s) return false;
  // When the format already fits, c is s itself, hence the check before freeing c below.
  SDL_Surface* c = s->format->format == SDL_PIXELFORMAT_RGBA32 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!c) {
    error = "display: cannot convert image \"" + resolved + "\": " + SDL_GetError();
    SDL_FreeSurface(s);
    return false;
  }
  w = c->w;
  h = c->h;
  out.resize(static_cast<size_t>(w) * h * 4);
  SDL_LockSurface(c);
  // Row by row, because the surface's pitch may be larger than w * 4 while the output is tightly
  // packed.
  for (int y = 0; y < h; ++y)
    premultiply(static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch, static_cast<size_t>(w),
                out.data() + static_cast<size_t>(y) * w * 4);
  SDL_UnlockSurface(c);
  if (c != s) SDL_FreeSurface(c);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace

// Unlike decodePremultiplied() this gives straight alpha and logs its own errors, and it asks
// imgReady() itself, so it is not for the decoding threads. On failure the outputs are left
// untouched.
bool decodeImageFile(const std::string& resolved, int& w, int& h, std::vector<uint8_t>& rgba) {
  if (!imgReady()) return false;
  std::string error;
  SDL_Surface* s = loadSurface(resolved, error);
  if (!s) {
    log::print(error);
    return false;
  }
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) {
    log::printf("display: cannot convert image \"%s\": %s", resolved.c_str(), SDL_GetError());
    return false;
  }
  w = c->w;
  h = c->h;
  rgba.resize(static_cast<size_t>(w) * h * 4);
  SDL_LockSurface(c);
  for (int y = 0; y < h; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * w * 4, static_cast<const uint8_t*>(c->pixels) + y * c->pitch,
                static_cast<size_t>(w) * 4);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  return true;
}

// ---- Texture ------------------------------------------------------------

TexturePtr Texture::fromPixels(int w, int h, const uint8_t* rgba, TextureFilter mag, TextureFilter min,
                               std::string name) {
  auto t = TexturePtr(new Texture());
  t->mag_ = mag;
  t->min_ = min;
  t->name_ = std::move(name);
  // Takes care of bad input: no pixels or a size of zero gives a 1x1 transparent texture, so the
  // result is not null.
  t->setPixels(w, h, rgba);
  return t;
}

TexturePtr Texture::fromPixels(int w, int h, const uint8_t* rgba, std::string name) {
  return fromPixels(w, h, rgba, g_mag, g_min, std::move(name));
}

TexturePtr Texture::load(std::string_view path) { return load(path, g_mag, g_min); }

// Returns null on failure. Failures are not cached, so the next call tries the file again.
TexturePtr Texture::load(std::string_view path, TextureFilter mag, TextureFilter min) {
  std::string resolved = resolvePath(path);
  CacheKey key{resolved, mag, min};
  auto& c = cache();
  if (auto it = c.find(key); it != c.end()) {
    if (auto t = it->second.lock()) return t;
  }
  if (!imgReady()) return nullptr;
  int w = 0, h = 0;
  std::vector<uint8_t> premultiplied;
  std::string error;
  if (!decodePremultiplied(resolved, w, h, premultiplied, error)) {
    log::print(error);
    return nullptr;
  }
  return fromDecoded(std::string(path), resolved, mag, min, w, h, std::move(premultiplied));
}

// Takes ownership of w * h * 4 premultiplied bytes. Touches the cache and possibly GL, so it must
// run on the thread that owns the context.
TexturePtr Texture::fromDecoded(std::string name, const std::string& resolved, TextureFilter mag, TextureFilter min,
                                int w, int h, std::vector<uint8_t> premultiplied) {
  auto t = TexturePtr(new Texture());
  t->mag_ = mag;
  t->min_ = min;
  t->name_ = std::move(name);
  t->path_ = resolved;
  t->w_ = w;
  t->h_ = h;
  t->cw_ = static_cast<float>(w);
  t->ch_ = static_cast<float>(h);
  // With a context the pixels go up now and are dropped; without one only
  // the size is kept and the file is read again once a context exists.
  if (detail::glGeneration() != 0) {
    t->pixels_ = std::move(premultiplied);
    // Uploads at once; because path_ is set, glId() then frees the pixels.
    t->glId();
  }
  // Also overwrites an expired entry left under the same key.
  cache()[CacheKey{resolved, mag, min}] = t;
  return t;
}

// Results keep the order of the requests, with null where an image failed. Returns only after all
// images are decoded.
std::vector<TexturePtr> Texture::loadAll(const std::vector<LoadRequest>& requests) {
  std::vector<TexturePtr> out(requests.size());
  if (!imgReady()) return out;
  struct Job {
    std::string resolved;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::string error;
    bool ok = false, cached = false;
  };
  // Sized once and not changed afterwards: the threads hold references to its elements, which a
  // reallocation would break.
  std::vector<Job> jobs(requests.size());
  auto& c = cache();
  for (size_t i = 0; i < requests.size(); ++i) {
    const LoadRequest& r = requests[i];
    jobs[i].resolved = resolvePath(r.path);
    // The strong reference in out[i] keeps the cached texture alive until the end of the call.
    if (auto it = c.find(CacheKey{jobs[i].resolved, r.magnify, r.minify}); it != c.end())
      if ((out[i] = it->second.lock())) jobs[i].cached = true;
  }
  // Decoding is the slow part and touches no shared state: one thread per
  // file (they are few and of similar size). The GL work stays here.
  std::vector<std::thread> workers;
  for (auto& j : jobs) {
    if (j.cached) continue;
    workers.emplace_back([&j] { j.ok = decodePremultiplied(j.resolved, j.w, j.h, j.pixels, j.error); });
  }
  // Jobs may be read only after this, since the threads write into them.
  for (auto& t : workers) t.join();
  for (size_t i = 0; i < requests.size(); ++i) {
    Job& j = jobs[i];
    if (j.cached) continue;
    // The same file twice in one call is decoded twice but made once.
    if (auto it = c.find(CacheKey{j.resolved, requests[i].magnify, requests[i].minify}); it != c.end())
      if ((out[i] = it->second.lock())) continue;
    if (!j.ok) {
      log::print(j.error);
      continue;
    }
    out[i] = fromDecoded(requests[i].path, j.resolved, requests[i].magnify, requests[i].minify, j.w, j.h,
                         std::move(j.pixels));
  }
  return out;
}

// Makes no GL calls, so it works without a context. With neither pixels nor a path, glId() later
// allocates storage with undefined contents.
TexturePtr Texture::renderTarget(int w, int h, TextureFilter filter) {
  auto t = TexturePtr(new Texture());
  t->w_ = std::max(1, w);
  t->h_ = std::max(1, h);
  t->cw_ = static_cast<float>(t->w_);
  t->ch_ = static_cast<float>(t->h_);
  t->mag_ = t->min_ = filter;
  t->name_ = "render target";
  t->target_ = true;
  return t;
}

Texture::~Texture() { release(); }

void Texture::release() const {
  // Deletes only names made in the current context. The same numbers in a newer context may belong
  // to other objects, so stale ones are just forgotten.
  if (generation_ != 0 && generation_ == detail::glGeneration()) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (rbo_) glDeleteRenderbuffers(1, &rbo_);
    if (id_) glDeleteTextures(1, &id_);
  }
  id_ = fbo_ = rbo_ = 0;
  generation_ = 0;
}

// Takes straight alpha and only updates memory; the next glId() uploads it.
void Texture::setPixels(int w, int h, const uint8_t* rgba) {
  if (w <= 0 || h <= 0 || !rgba) {
    log::printf("display: texture \"%s\" given no pixels", name_.c_str());
    w = h = 1;
    static const uint8_t clear[4] = {0, 0, 0, 0};
    rgba = clear;
  }
  bool resized = w != w_ || h != h_;
  w_ = w;
  h_ = h;
  // With an unchanged size, cw_ and ch_ keep whatever they hold, so updating pixels does not reset
  // them.
  if (resized || cw_ == 0) {
    cw_ = static_cast<float>(w);
    ch_ = static_cast<float>(h);
  }
  premultiplyInto(rgba, static_cast<size_t>(w) * h, pixels_);
  // From here on memory is the source: glId() keeps the pixels and does not read a file for them.
  path_.clear();
  // The update path in glId() writes into existing storage of the same size. Dropping the texture
  // makes it allocate new storage instead.
  if (resized) release();
  dirty_ = true;
}

bool Texture::reloadFromFile() const {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (!decodeImageFile(path_, w, h, rgba)) return false;
  if (w != w_ || h != h_) log::printf("display: image \"%s\" changed size on reload", path_.c_str());
  premultiplyInto(rgba.data(), static_cast<size_t>(w) * h, pixels_);
  return true;
}

// Returns 0 without a context. Binds the texture only when it creates or updates it, so callers
// must bind the returned id themselves.
unsigned Texture::glId() const {
  unsigned long gen = detail::glGeneration();
  if (gen == 0) return 0;
  // True on first use, after release() and after a change of context.
  bool fresh = generation_ != gen || id_ == 0;
  if (fresh) {
    id_ = fbo_ = rbo_ = 0;  // objects of an older context are gone with it
    generation_ = gen;
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(mag_));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(min_));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // File textures arrive here without pixels when they were loaded before a context existed, or
    // when the context was replaced after the first upload.
    if (pixels_.empty() && !path_.empty() && !reloadFromFile()) {
      // Keep drawing: a transparent texture of the known size.
      pixels_.assign(static_cast<size_t>(w_) * h_ * 4, 0);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A null pointer reserves storage without filling it, as for render targets.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels_.empty() ? nullptr : pixels_.data());
    dirty_ = false;
    // File pixels can be read again; keeping them would double the memory.
    if (!path_.empty()) std::vector<uint8_t>().swap(pixels_);
    return id_;
  }
  // Uploads the whole image even if little changed, so several changes between two calls cost one
  // upload.
  if (dirty_ && !pixels_.empty()) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    dirty_ = false;
  }
  return id_;
}

// Returns 0 for an ordinary texture, without a context or when the framebuffer is incomplete. A
// newly built framebuffer is left bound but an existing one is not, so callers must bind it
// themselves.
unsigned Texture::glFramebuffer() const {
  if (!target_) return 0;
  // Has to come before the test of fbo_, because glId() zeroes it when the context has changed.
  unsigned tex = glId();
  if (tex == 0) return 0;
  if (fbo_ == 0) {
    glGenRenderbuffers(1, &rbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo_);
    // One buffer holds both depth and stencil, which is why a single attachment below serves the
    // two.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w_, h_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rbo_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      log::printf("display: render target %dx%d incomplete (0x%x)", w_, h_, status);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &fbo_);
      fbo_ = 0;
      return 0;
    }
  }
  return fbo_;
}

// Also true for a target not used yet. Ask before glId() or glFramebuffer(): they record the new
// generation, after which this answers false although nothing has been drawn again.
bool Texture::contentsLost() const { return target_ && (generation_ == 0 || generation_ != detail::glGeneration()); }

}  // namespace engine::display
