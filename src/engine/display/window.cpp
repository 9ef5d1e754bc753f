#include "engine/display/window.h"

#include <SDL.h>
#if TUMBIT_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/display/gl_internal.h"

namespace engine::display {
namespace detail {
namespace {
unsigned long g_generation = 0, g_nextGeneration = 1;
}
unsigned long glGeneration() { return g_generation; }
void contextCreated() { g_generation = g_nextGeneration++; }
void contextDestroyed() { g_generation = 0; }
}  // namespace detail

namespace {
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
bool g_fullscreen = false;
bool g_startedVideo = false;

void setGlAttributes() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // Frames without a filter are drawn straight into the window, whose
  // stencil then holds the clips and masks (the renderer checks it got one).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

constexpr int kTitleBarGuess = 40;

void drawableSize(int& pw, int& ph) {
  SDL_GL_GetDrawableSize(g_window, &pw, &ph);
  if (pw <= 0 || ph <= 0) SDL_GetWindowSize(g_window, &pw, &ph);
}

// Insets belong to whoever set them (platform); keep them.
void keepInsets(screen::Metrics& m) {
  const screen::Metrics& old = screen::current();
  m.safeLeft = old.safeLeft;
  m.safeTop = old.safeTop;
  m.safeRight = old.safeRight;
  m.safeBottom = old.safeBottom;
}

// Whether something manages the window's frame and full-screen state. X
// without a window manager has nobody to act on SDL's full-screen request:
// SDL then reports the display's size while the window keeps its own, so
// the picture is laid out for a screen it is not shown on.
bool windowManaged() {
#if TUMBIT_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(g_window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* d = info.info.x11.display;
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool managed = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                    &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return managed;
#else
  return true;
#endif
}

// Full screen by hand where nobody manages the window: the window itself
// moved over the whole display and back to where it was.
SDL_Rect g_windowed{};
bool coverDisplay(bool on) {
  if (on) {
    SDL_Rect b{};
    int index = SDL_GetWindowDisplayIndex(g_window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &b) != 0) return false;
    SDL_GetWindowPosition(g_window, &g_windowed.x, &g_windowed.y);
    SDL_GetWindowSize(g_window, &g_windowed.w, &g_windowed.h);
    SDL_SetWindowPosition(g_window, b.x, b.y);
    SDL_SetWindowSize(g_window, b.w, b.h);
    SDL_RaiseWindow(g_window);
  } else {
    SDL_SetWindowSize(g_window, g_windowed.w, g_windowed.h);
    SDL_SetWindowPosition(g_window, g_windowed.x, g_windowed.y);
  }
  return true;
}

void fail(const char* what) {
  log::printf("display: %s: %s", what, SDL_GetError());
  if (g_context) SDL_GL_DeleteContext(g_context);
  if (g_window) SDL_DestroyWindow(g_window);
  g_context = nullptr;
  g_window = nullptr;
  if (g_startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_startedVideo = false;
}
}  // namespace

bool openWindow(const WindowOptions& o) {
  if (g_window) {
    log::print("display: a window is already open");
    return true;
  }
  if (o.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::printf("display: cannot start SDL video: %s", SDL_GetError());
    return false;
  }
  g_startedVideo = true;
  setGlAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // Full screen is switched on once the layout is chosen from the window
  // (below), so a launch in full screen and F11 later take the same path.
  int w = o.width > 0 ? o.width : 320, h = o.height > 0 ? o.height : 480;
  SDL_Rect usable{};
  bool knowUsable = o.fitDisplay && !o.offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0;
  // The title bar is only known once a window exists; guess, then correct.
  if (knowUsable) fitWindowSize(w, h, usable.w, usable.h, kTitleBarGuess);
  g_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!g_window) {
    fail("cannot create the window");
    return false;
  }
  SDL_SetWindowMinimumSize(g_window, screen::kMinSide, screen::kMinSide);
  int top = 0;
  if (knowUsable && SDL_GetWindowBordersSize(g_window, &top, nullptr, nullptr, nullptr) == 0 && top > kTitleBarGuess) {
    fitWindowSize(w, h, usable.w, usable.h, top);
    SDL_SetWindowSize(g_window, w, h);
    SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  g_context = SDL_GL_CreateContext(g_window);
  if (!g_context) {
    fail("cannot create an OpenGL ES 3.0 context");
    return false;
  }
  if (SDL_GL_MakeCurrent(g_window, g_context) != 0) {
    fail("cannot make the context current");
    return false;
  }
  if (epoxy_gl_version() < 30) {
    log::printf("display: context reports GL version %d, need ES 3.0", epoxy_gl_version());
    fail("unsuitable context");
    return false;
  }
  SDL_GL_SetSwapInterval(o.vsync && !o.offscreen ? 1 : 0);
  g_fullscreen = false;
  detail::contextCreated();
  log::printf("display: %s on %s (%s)", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
  // The layout is chosen here, once, from the window; every later size
  // (full screen included) only rescales it.
  int pw = 0, ph = 0;
  drawableSize(pw, ph);
  screen::Metrics m = o.landscape ? screen::computeLandscape(pw, ph) : screen::compute(pw, ph);
  keepInsets(m);
  screen::set(m);
  if (o.fullscreen) setFullscreen(true);
  return true;
}

void closeWindow() {
  if (!g_window) return;
  detail::shutdownRenderer();
  detail::contextDestroyed();
  SDL_GL_MakeCurrent(g_window, nullptr);
  SDL_GL_DeleteContext(g_context);
  SDL_DestroyWindow(g_window);
  g_context = nullptr;
  g_window = nullptr;
  g_fullscreen = false;
  if (g_startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_startedVideo = false;
}

bool isWindowOpen() { return g_window != nullptr; }
bool hasGL() { return detail::glGeneration() != 0; }
SDL_Window* sdlWindow() { return g_window; }

void setFullscreen(bool on) {
  if (!g_window || on == g_fullscreen) return;
  if (!windowManaged()) {
    if (!coverDisplay(on)) {
      log::printf("display: cannot switch full screen %s: %s", on ? "on" : "off", SDL_GetError());
      return;
    }
    g_fullscreen = on;
    handleResize();
    return;
  }
  if (on) {
    SDL_GetWindowPosition(g_window, &g_windowed.x, &g_windowed.y);
    SDL_GetWindowSize(g_window, &g_windowed.w, &g_windowed.h);
  }
  if (SDL_SetWindowFullscreen(g_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::printf("display: cannot switch full screen %s: %s", on ? "on" : "off", SDL_GetError());
    return;
  }
  // Not every video driver gives the window its size back.
  int w = 0, h = 0;
  SDL_GetWindowSize(g_window, &w, &h);
  if (!on && g_windowed.w > 0 && (w != g_windowed.w || h != g_windowed.h))
    SDL_SetWindowSize(g_window, g_windowed.w, g_windowed.h);
  g_fullscreen = on;
  handleResize();
}

bool isFullscreen() { return g_fullscreen; }

void fitWindowSize(int& w, int& h, int usableW, int usableH, int titleBar) {
  if (usableW <= 0 || usableH <= 0 || w <= 0 || h <= 0) return;
  double room = std::max(1, usableH - std::max(0, titleBar));
  double k = std::min({1.0, room / h, static_cast<double>(usableW) / w});
  if (k >= 1) return;
  // Whole steps of the reduced aspect keep it exact (2:3 stays 2:3), so the
  // content laid out for the window is the one the full size would get.
  int g = std::gcd(w, h), n = static_cast<int>(std::floor(k * g));
  if (n >= 1) {
    w = w / g * n;
    h = h / g * n;
    return;
  }
  w = std::max(1, static_cast<int>(std::floor(w * k)));
  h = std::max(1, static_cast<int>(std::floor(h * k)));
}

void handleResize() {
  if (!g_window) return;
  int pw = 0, ph = 0;
  drawableSize(pw, ph);
  screen::set(screen::fit(screen::current(), pw, ph));
}

}  // namespace engine::display
