#include "engine/display/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/display/effects.h"
#include "engine/display/gl_internal.h"
#include "engine/display/mask.h"
#include "engine/display/sprite.h"
#include "engine/display/texture.h"
#include "engine/display/window.h"

namespace engine {

// ---- DrawList -------------------------------------------------------------

void DrawList::clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  effects_.clear();
  clipStack_.clear();
  depth_ = 0;
}

DrawList::Span DrawList::grow(int nv, int ni) {
  size_t v0 = vertices_.size(), i0 = indices_.size();
  vertices_.resize(v0 + static_cast<size_t>(nv));
  indices_.resize(i0 + static_cast<size_t>(ni));
  return {vertices_.data() + v0, indices_.data() + i0, static_cast<uint32_t>(v0)};
}

DrawList::Span DrawList::add(int nv, int ni, const display::Texture* texture, display::BlendMode blend) {
  bool merged = false;
  if (!commands_.empty()) {
    Command& c = commands_.back();
    if (c.kind == Kind::draw && c.effect < 0 && c.blend == blend && c.stencil == depth_ &&
        (texture == nullptr || c.texture == nullptr || c.texture == texture)) {
      if (texture) c.texture = texture;
      merged = true;
    }
  }
  if (!merged) {
    Command c;
    c.kind = Kind::draw;
    c.blend = blend;
    c.stencil = static_cast<uint8_t>(depth_);
    c.texture = texture;
    c.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(c);
  }
  commands_.back().indexCount += static_cast<uint32_t>(ni);
  return grow(nv, ni);
}

DrawList::Span DrawList::addWithEffect(int nv, int ni, const display::Texture* texture, display::BlendMode blend,
                                       EffectDraw effect) {
  Command c;
  c.kind = Kind::draw;
  c.blend = blend;
  c.stencil = static_cast<uint8_t>(depth_);
  c.texture = texture;
  c.effect = static_cast<int>(effects_.size());
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  c.indexCount = static_cast<uint32_t>(ni);
  effects_.push_back(std::move(effect));
  commands_.push_back(c);
  return grow(nv, ni);
}

bool DrawList::pushClip(const Vec2 corners[4], const display::Texture* mask) {
  if (depth_ >= 255) {
    static bool said = false;
    if (!said) log::print("display: more than 255 nested clips; the deeper ones are ignored");
    said = true;
    return false;
  }
  Command c;
  c.kind = Kind::pushClip;
  c.stencil = static_cast<uint8_t>(depth_);
  c.texture = mask;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  c.indexCount = 6;
  commands_.push_back(c);
  auto s = grow(4, 6);
  static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k)
    s.v[k] = {corners[k].x, corners[k].y, mask ? uv[k][0] : kUntextured, mask ? uv[k][1] : kUntextured, 0xffffffffu};
  const uint32_t q[6] = {0, 1, 2, 0, 2, 3};
  for (int k = 0; k < 6; ++k) s.i[k] = s.base + q[k];
  clipStack_.push_back({c.firstIndex, 6, mask});
  ++depth_;
  return true;
}

void DrawList::popClip() {
  if (clipStack_.empty()) return;
  ClipEntry e = clipStack_.back();
  clipStack_.pop_back();
  --depth_;
  Command c;
  c.kind = Kind::popClip;
  c.stencil = static_cast<uint8_t>(depth_);
  c.texture = e.mask;
  c.firstIndex = e.firstIndex;
  c.indexCount = e.indexCount;
  commands_.push_back(c);
}

namespace display {
namespace {

// ---- tree walk --------------------------------------------------------------

void walk(const Node& n, const Affine& parent, float parentAlpha, DrawList& out) {
  if (!n.isVisible()) return;
  float a = parentAlpha * n.alpha();
  if (!(a > 0.0f)) return;
  Affine t = parent * n.localTransform();
  int pushed = 0;
  if (n.mask) {
    const Mask& m = *n.mask;
    if (!m.texture()) return;  // a mask without picture hides everything
    // The mask sits on the node's own origin (its anchor point for a leaf).
    float ox = 0, oy = 0;
    bool anchored = !n.isGroup() || static_cast<const Group&>(n).anchorChildren();
    if (anchored) {
      engine::Rect b = n.localBounds();
      if (!b.empty()) {
        ox = b.xMin + n.anchorX() * b.width();
        oy = b.yMin + n.anchorY() * b.height();
      }
    }
    Vec2 c[4];
    m.localCorners(c);
    for (auto& p : c) p = t.apply(p.x + ox, p.y + oy);
    if (out.pushClip(c, m.texture().get())) ++pushed;
  }
  n.emit(out, t, a);
  if (n.isGroup()) {
    const auto& g = static_cast<const Group&>(n);
    engine::Rect clip;
    bool draw = true;
    if (g.clipRect(clip)) {
      if (clip.width() <= 0 || clip.height() <= 0) {
        draw = false;
      } else {
        Vec2 c[4] = {t.apply(clip.xMin, clip.yMin), t.apply(clip.xMax, clip.yMin), t.apply(clip.xMax, clip.yMax),
                     t.apply(clip.xMin, clip.yMax)};
        if (out.pushClip(c)) ++pushed;
      }
    }
    if (draw)
      for (const auto& c : g.children()) walk(*c, t, a, out);
  }
  while (pushed-- > 0) out.popClip();
}

// ---- GL state -----------------------------------------------------------------

struct GlState {
  unsigned long generation = 0;
  bool failed = false;
  detail::Program main, stencil;
  GLuint vao = 0, vbo = 0, ibo = 0, white = 0;
  TexturePtr screen;
  DrawList frameList;
  // The window's own framebuffer has a stencil (asked for at context
  // creation); without one every frame goes through `screen`.
  int windowStencil = -1;  // -1: not asked yet in this context
  // The last frame went straight into the window; `screen` holds a copy of
  // it only once someone asked for the pixels (screenFresh).
  bool direct = false, screenFresh = false;
  // The last frame was not drawn (setFrameDrawInterval): nothing in the
  // window or the frame target is current until a reader draws it.
  bool skipped = false;
};
GlState g;
long g_drawCalls = 0;
int g_lastFrameCalls = 0;
Color g_background{0, 0, 0, 1};
bool g_intoTarget = false;
int g_drawInterval = 1;
int g_framesSinceDrawn = 0;
Color g_barColor{0, 0, 0, 1};

bool ensureRenderer() {
  unsigned long gen = detail::glGeneration();
  if (gen == 0) return false;
  if (g.generation == gen) return !g.failed;
  g.generation = gen;
  g.failed = false;
  g.windowStencil = -1;
  g.main = {};
  g.stencil = {};
  std::string err;
  if (!detail::buildProgram(detail::mainVertexSource(), detail::mainFragmentSource(), g.main, err) ||
      !detail::buildProgram(detail::mainVertexSource(), detail::stencilFragmentSource(), g.stencil, err)) {
    log::printf("display: renderer programs failed: %s", err.c_str());
    g.failed = true;
    return false;
  }
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  const GLsizei stride = sizeof(DrawVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, color)));
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &g.white);
  glBindTexture(GL_TEXTURE_2D, g.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void setBlend(BlendMode m) {
  // Colours are premultiplied; alpha always accumulates as "over" so saved
  // pictures keep the right transparency.
  switch (m) {
    case BlendMode::normal: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::add: glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::multiply:
      glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::screen: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
  }
}

// Makes the effect's program usable; nullptr when it cannot be (then the
// plain fill is drawn instead).
const EffectRecord* useEffect(const EffectRecord& rec) {
  unsigned long gen = detail::glGeneration();
  if (rec.generation != gen) {
    rec.generation = gen;
    rec.program = 0;
    rec.failed = false;
    std::string defines;
    for (const auto& p : rec.def.params)
      defines += "#define " + p.name + " u_params[" + std::to_string(p.index) + "]\n";
    detail::Program prog;
    std::string err;
    if (!detail::buildProgram(detail::effectVertexSource(defines, rec.def.vertexStep),
                              detail::effectFragmentSource(defines, rec.def.fragmentStep), prog, err)) {
      rec.failed = true;
      log::printf("display: effect \"%s\" does not compile, drawing the plain fill: %s",
                  rec.def.fullName().c_str(), err.c_str());
    } else {
      rec.program = prog.id;
      rec.proj = prog.proj;
      rec.tex = prog.tex;
      rec.time = prog.time;
      rec.params = prog.params;
      rec.texRect = prog.texRect;
      rec.contentScale = prog.contentScale;
      rec.textured = prog.textured;
    }
  }
  return rec.failed ? nullptr : &rec;
}

}  // namespace

bool compileEffect(std::string_view fullName) {
  auto rec = findEffectRecord(fullName);
  if (!rec || !ensureRenderer()) return false;
  return useEffect(*rec) != nullptr;
}

void buildDrawList(const Node& root, const Affine& parentToContent, float parentAlpha, DrawList& out) {
  walk(root, parentToContent, parentAlpha, out);
}

int lastFrameDrawCalls() { return g_lastFrameCalls; }
bool lastFrameDrawnIntoWindow() { return g.direct; }
long drawCallsTotal() { return g_drawCalls; }
void resetDrawCallsTotal() { g_drawCalls = 0; }
void setDrawIntoFrameTarget(bool on) { g_intoTarget = on; }
void setFrameDrawInterval(int n) {
  g_drawInterval = std::max(1, n);
  g_framesSinceDrawn = 0;
}
void setBackgroundColor(const Color& c) { g_background = c; }
Color backgroundColor() { return g_background; }
void setBarColor(const Color& c) { g_barColor = c; }

namespace {

// The bars of the letter-box over framebuffer `fbo` of tw x th pixels. Render
// targets run top row first (see submitTo); the window's own framebuffer runs
// the other way up, so its rows are flipped.
void paintBars(GLuint fbo, int tw, int th, bool intoWindow) {
  const screen::Metrics& m = screen::current();
  screen::PixelRect p = screen::picturePixels(m);
  if (p.x <= 0 && p.y <= 0 && p.x + p.w >= tw && p.y + p.h >= th) return;
  const screen::PixelRect bars[4] = {
      {0, 0, tw, p.y}, {0, p.y + p.h, tw, th - p.y - p.h}, {0, p.y, p.x, p.h}, {p.x + p.w, p.y, tw - p.x - p.w, p.h}};
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glEnable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(g_barColor.r, g_barColor.g, g_barColor.b, 1);
  for (const auto& b : bars) {
    if (b.w <= 0 || b.h <= 0) continue;
    glScissor(b.x, intoWindow ? th - b.y - b.h : b.y, b.w, b.h);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace

void drawBars(Texture& target) {
  GLuint fbo = target.glFramebuffer();
  if (!fbo || !hasGL()) return;
  paintBars(fbo, target.pixelWidth(), target.pixelHeight(), false);
}

namespace {

// Draws a list into framebuffer `fbo` of tw x th pixels. Render targets are
// drawn top row first, like an image (present() flips when it copies one);
// the window's own framebuffer (intoWindow) is drawn the other way up, as
// the display shows it.
int submitTo(const DrawList& list, const engine::Rect& region, GLuint fbo, int tw, int th, bool intoWindow,
             const Color* clear) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, tw, th);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xff);
  glClearStencil(0);
  GLbitfield bits = GL_STENCIL_BUFFER_BIT;
  if (clear) {
    float a = std::clamp(clear->a, 0.0f, 1.0f);
    glClearColor(clear->r * a, clear->g * a, clear->b * a, a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  glClear(bits);
  if (list.commands().empty()) return 0;

  float w = region.width() != 0 ? region.width() : 1, h = region.height() != 0 ? region.height() : 1;
  // Content top lands on row 0, so every target reads top-down like an
  // image; present() flips once when copying to the window. Straight into
  // the window, content top is the window's top.
  float proj[4] = {2.0f / w, 2.0f / h, -1.0f - region.xMin * 2.0f / w, -1.0f - region.yMin * 2.0f / h};
  if (intoWindow) {
    proj[1] = -2.0f / h;
    proj[3] = 1.0f + region.yMin * 2.0f / h;
  }
  float contentScale = tw / w;

  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(DrawVertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);

  GLuint program = 0;
  int blend = -1;
  GLuint boundTex = 0;
  bool stencilOn = false;
  int calls = 0;
  auto use = [&](GLuint p, GLint projLoc, GLint texLoc) {
    if (program == p) return;
    program = p;
    glUseProgram(p);
    glUniform4fv(projLoc, 1, proj);
    glUniform1i(texLoc, 0);
  };
  auto bindTex = [&](const Texture* t) {
    GLuint id = t ? t->glId() : 0;
    if (id == 0) id = g.white;
    if (id != boundTex) {
      glBindTexture(GL_TEXTURE_2D, id);
      boundTex = id;
    }
  };
  auto stencilTest = [&](bool on) {
    if (on == stencilOn) return;
    stencilOn = on;
    if (on)
      glEnable(GL_STENCIL_TEST);
    else
      glDisable(GL_STENCIL_TEST);
  };

  for (const auto& c : list.commands()) {
    if (c.indexCount == 0) continue;
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t));
    if (c.kind == DrawList::Kind::draw) {
      const EffectRecord* fx = nullptr;
      if (c.effect >= 0) fx = useEffect(*list.effects()[static_cast<size_t>(c.effect)].effect);
      if (fx) {
        const auto& e = list.effects()[static_cast<size_t>(c.effect)];
        program = fx->program;
        glUseProgram(fx->program);
        glUniform4fv(fx->proj, 1, proj);
        glUniform1i(fx->tex, 0);
        glUniform1f(fx->time, static_cast<float>(clock::now() / 1000.0));
        glUniform1fv(fx->params, kMaxEffectParams, e.params);
        glUniform4fv(fx->texRect, 1, e.texRect);
        glUniform1f(fx->contentScale, contentScale);
        glUniform1f(fx->textured, c.texture ? 1.0f : 0.0f);
      } else {
        use(g.main.id, g.main.proj, g.main.tex);
      }
      if (blend != static_cast<int>(c.blend)) {
        blend = static_cast<int>(c.blend);
        setBlend(c.blend);
      }
      bindTex(c.texture);
      if (c.stencil > 0) {
        stencilTest(true);
        glStencilFunc(GL_EQUAL, c.stencil, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      } else {
        stencilTest(false);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT, offset);
      if (fx) program = 0;  // the next plain draw sets its own program again
    } else {
      use(g.stencil.id, g.stencil.proj, g.stencil.tex);
      bindTex(c.texture);
      stencilTest(true);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      if (c.kind == DrawList::Kind::pushClip) {
        glStencilFunc(GL_EQUAL, c.stencil, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
      } else {
        glStencilFunc(GL_EQUAL, c.stencil + 1, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT, offset);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    ++calls;
  }
  stencilTest(false);
  glBindVertexArray(0);
  g_drawCalls += calls;
  return calls;
}

engine::Rect screenRegion(const screen::Metrics& m) {
  return {m.originX, m.originY, m.originX + m.actualContentWidth, m.originY + m.actualContentHeight};
}

// The frame target of the screen's pixel size, made again after a resize.
Texture& screenTexture(const screen::Metrics& m) {
  int pw = std::max(1, m.pixelWidth), ph = std::max(1, m.pixelHeight);
  if (!g.screen || g.screen->pixelWidth() != pw || g.screen->pixelHeight() != ph)
    g.screen = Texture::renderTarget(pw, ph, TextureFilter::nearest);
  return *g.screen;
}

// Whether this frame can go straight into the window: a window with a
// stencil of its own and of the screen's size (after a resize that has not
// reached the screen metrics yet, the copy scales instead), and no filter
// drawn (a filtered frame is drawn off-window and copied, as it always was).
bool drawsIntoWindow(const DrawList& list, const screen::Metrics& m) {
  SDL_Window* w = sdlWindow();
  if (!w || !list.effects().empty() || g_intoTarget) return false;
  if (g.windowStencil < 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits);
    if (glGetError() != GL_NO_ERROR) bits = 0;
    g.windowStencil = bits;
  }
  if (g.windowStencil < 8) return false;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  return dw == m.pixelWidth && dh == m.pixelHeight;
}

}  // namespace

int submit(const DrawList& list, const engine::Rect& region, Texture& target, const Color* clear) {
  if (!ensureRenderer()) return 0;
  GLuint fbo = target.glFramebuffer();
  if (!fbo) return 0;
  return submitTo(list, region, fbo, target.pixelWidth(), target.pixelHeight(), false, clear);
}

bool renderToTarget(const Node& root, const Affine& parentToContent, float parentAlpha, const engine::Rect& region,
                    Texture& target, const Color& clear) {
  if (!ensureRenderer()) return false;
  DrawList list;
  buildDrawList(root, parentToContent, parentAlpha, list);
  submit(list, region, target, &clear);
  return true;
}

void renderFrame() {
  dispatchSpriteEvents();
  if (!ensureRenderer()) return;
  long before = g_drawCalls;
  const screen::Metrics& m = screen::current();
  g.frameList.clear();
  buildDrawList(*stage(), Affine{}, 1.0f, g.frameList);
  g.direct = drawsIntoWindow(g.frameList, m);
  g.screenFresh = false;
  // Every interval-th frame is drawn, the first one after a change included.
  g.skipped = g_framesSinceDrawn != 0;
  g_framesSinceDrawn = (g_framesSinceDrawn + 1) % g_drawInterval;
  if (g.skipped) {
    g_lastFrameCalls = 0;
    return;
  }
  if (g.direct) {
    submitTo(g.frameList, screenRegion(m), 0, m.pixelWidth, m.pixelHeight, true, &g_background);
    paintBars(0, m.pixelWidth, m.pixelHeight, true);
  } else {
    Texture& target = screenTexture(m);
    submit(g.frameList, screenRegion(m), target, &g_background);
    drawBars(target);
  }
  g_lastFrameCalls = static_cast<int>(g_drawCalls - before);
}

namespace {
// An offscreen surface is a pixel buffer, whose swap does nothing, not even
// flush: the frames' commands (and every buffer they name) would pile up in
// the driver until it runs out of room, hundreds of megabytes later. A window's
// swap flushes by itself.
void flushIfOffscreen() {
  static const bool offscreen = [] {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "offscreen";
  }();
  if (offscreen) glFlush();
}
}  // namespace

void present() {
  SDL_Window* w = sdlWindow();
  if (!w || !hasGL() || g.skipped) return;
  if (g.direct) {
    // The frame is in the window already.
    SDL_GL_SwapWindow(w);
    flushIfOffscreen();
    return;
  }
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  if (g.screen && g.screen->glFramebuffer()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.screen->glFramebuffer());
    int sw = g.screen->pixelWidth(), sh = g.screen->pixelHeight();
    glBlitFramebuffer(0, 0, sw, sh, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT,
                      sw == dw && sh == dh ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  } else {
    glClearColor(g_background.r, g_background.g, g_background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  SDL_GL_SwapWindow(w);
  flushIfOffscreen();
}

namespace detail {
Texture* screenTarget() {
  if ((g.direct || g.skipped) && !g.screenFresh && ensureRenderer()) {
    // The frame went to the window, whose pixels are gone once presented,
    // or was not drawn at all: the stage is drawn again into the frame
    // target, as the frame would have been drawn there (afresh: the frame's
    // list may name textures that are gone since).
    const screen::Metrics& m = screen::current();
    renderToTarget(*stage(), Affine{}, 1.0f, screenRegion(m), screenTexture(m), g_background);
    drawBars(screenTexture(m));
    g.screenFresh = true;
  }
  return g.screen.get();
}

void shutdownRenderer() {
  if (g.generation != 0 && g.generation == glGeneration()) {
    if (g.main.id) glDeleteProgram(g.main.id);
    if (g.stencil.id) glDeleteProgram(g.stencil.id);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    if (g.white) glDeleteTextures(1, &g.white);
  }
  g.screen.reset();
  g.windowStencil = -1;
  g.direct = g.screenFresh = g.skipped = false;
  g.main = {};
  g.stencil = {};
  g.vao = g.vbo = g.ibo = g.white = 0;
  g.generation = 0;
  g.failed = false;
  g.frameList = DrawList();
}
}  // namespace detail

}  // namespace display
}  // namespace engine
