// The SDL window and its OpenGL ES 3.0 context (through libepoxy), and the
// frame's render/present pair. The app opens the window for its window and
// offscreen back-ends; the none back-end opens nothing and the display tree
// still works (sizes, text measuring, draw lists), it is just never drawn.
//
// Offscreen: SDL_VIDEODRIVER=offscreen is set before SDL starts video, so
// SDL makes an EGL context on Mesa's software renderer; no display server
// is needed and it works as root.
//
// A frame is drawn straight into the window (present() only swaps), unless
// it draws a filter or the window lacks a stencil or the screen's size:
// then it is drawn into an off-window target of the drawable's pixel size
// and copied to the window by present(). readPixels()/saveScreen work at any
// time after renderFrame() either way (a frame that went to the window is
// drawn again into the target when its pixels are asked for).
#pragma once
#include <string>

struct SDL_Window;

namespace engine::display {

struct WindowOptions {
  int width = 320, height = 480;  // window size (screen coordinates)
  bool fullscreen = false;
  bool offscreen = false;
  bool resizable = true;
  bool vsync = true;  // ignored offscreen
  // The size is the program's default rather than one asked for: shrink it
  // (keeping its aspect) so the window and its title bar fit the display's
  // usable area. Never grows it.
  bool fitDisplay = false;
  // Only landscape layouts (screen::computeLandscape): a window that opens
  // taller than wide shows the landscape picture of its sides with bars.
  bool landscape = false;
  std::string title = "Tumbit";
};

// Opens the window and context and sets engine::screen from the window's
// size: a window opened in full screen is laid out for the window it leaves
// when full screen is switched off, so a launch in full screen and a switch
// to it later show the same content and the same picture. false (with a log line) when SDL or GL cannot give one; the caller
// then runs without display.
bool openWindow(const WindowOptions& options);
// Frees the renderer's GL objects, the context and the window. Safe to call
// when nothing is open.
void closeWindow();
bool isWindowOpen();
// True while a GL context is current (what GL-backed features need).
bool hasGL();
SDL_Window* sdlWindow();

void setFullscreen(bool on);
bool isFullscreen();
// Re-reads the drawable size and rescales the layout chosen when the window
// opened to it (after a resize, a density change or a full-screen switch):
// the content size never changes, only the scale and the letter-box.
void handleResize();

// The largest size of the aspect of w by h, no larger than it, whose window
// with a title bar of titleBar px fits inside usableW by usableH (at least
// one pixel each way). A zero usable size leaves w by h as they are.
void fitWindowSize(int& w, int& h, int usableW, int usableH, int titleBar);

// Builds the draw list of engine::stage() and draws it into the frame
// target; dispatches sprite events first. Nothing without GL.
void renderFrame();
// Copies the frame target to the window and swaps.
void present();

}  // namespace engine::display
