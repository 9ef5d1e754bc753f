/*
 * Keeps the functions through which input reaches the window. They forward to the display module
 * when it is built in and its header is found; otherwise a resize or a full-screen request only
 * logs once, and full screen reads as false. setWindowLink replaces the whole set at once.
 */
#include "engine/core/log.h"
#include "engine/input/internal.h"

#if defined(TUMBIT_INPUT_WITH_DISPLAY) && __has_include("engine/display/window.h")
#include "engine/display/window.h"
#define TUMBIT_INPUT_LINKS_DISPLAY 1
#endif

namespace engine::input {
namespace {
WindowLink g_link = defaultWindowLink();
}

WindowLink defaultWindowLink() {
  WindowLink link;
#ifdef TUMBIT_INPUT_LINKS_DISPLAY
  link.handleResize = [] { display::handleResize(); };
  link.isFullscreen = [] { return display::isFullscreen(); };
  link.setFullscreen = [](bool on) { display::setFullscreen(on); };
#else
  // Built without the display module: nothing to resize, said once.
  link.handleResize = [] {
    static bool said = false;
    if (!said) log::print("input: window resized, but no display module is linked");
    said = true;
  };
  link.isFullscreen = [] { return false; };
  link.setFullscreen = [](bool) {
    static bool said = false;
    if (!said) log::print("input: full screen asked for, but no display module is linked");
    said = true;
  };
#endif
  return link;
}

void setWindowLink(WindowLink link) { g_link = std::move(link); }

namespace detail {
// A reference to g_link itself, so a later setWindowLink or resetWindowLink changes what it shows.
const WindowLink& windowLink() { return g_link; }
void resetWindowLink() { g_link = defaultWindowLink(); }
}  // namespace detail
}  // namespace engine::input
