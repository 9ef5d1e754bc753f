// The frame loop. One App runs the program: it opens the back-end, owns the
// engine clock's mode and runs the phases of engine/core/frame.h in their
// fixed order every frame.
//
// Back-ends:
//   window     SDL window + OpenGL ES 3.0; real clock; run() paces frames to
//              the target rate (vsync when the display gives it, else sleep).
//   offscreen  SDL's offscreen video driver + Mesa: the same renderer with no
//              display, for screenshots in CI. Virtual clock.
//   none       no SDL video and no GL at all, for logic tests. Virtual clock.
// A window that cannot be opened falls back to none (logged); backend() says
// what actually runs, so a caller that needs pixels can tell.
//
// Time: dt is the frame's duration in frames of the target rate (1 at a
// steady rate) and is capped at maxDtFrames, so a stall (the first frame, a
// resume from suspend, a long level build) cannot make one frame count for
// more than a few. On the virtual clock step(n) runs n frames of exactly
// 1000/fps ms; stepMs() runs one frame after an arbitrary gap (a simulated
// stall).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/frame.h"

namespace engine {

enum class Backend { window, offscreen, none };

struct AppOptions {
  Backend backend = Backend::none;
  int fps = 60;  // 60 or 30; anything else falls back to 60
  // Drawable size in device pixels (window, offscreen surface); for none it
  // sets the screen metrics the game lays out with.
  int width = 640, height = 960;
  bool fitDisplay = false;  // a window back-end shrinks the size to fit the display (display::WindowOptions)
  bool fullscreen = false;
  // Lay out landscape screens only (display::WindowOptions): a size taller
  // than wide gets the landscape content of the same sides, letter-boxed.
  bool landscape = false;
  bool vsync = true;
  std::string title = "Tumbit";
  double maxDtFrames = 3;
  std::optional<uint64_t> seed{};  // seeds engine::random when given
};

class App {
 public:
  explicit App(const AppOptions& options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The App being run, or nullptr.
  static App* current();

  Backend backend() const { return backend_; }
  Backend requestedBackend() const { return options_.backend; }
  bool hasDisplay() const { return backend_ != Backend::none; }
  bool isVirtual() const { return virtual_; }
  int fps() const { return fps_; }
  double frameMs() const { return 1000.0 / fps_; }

  // Virtual clock: n frames of 1000/fps ms each. On the real clock each
  // frame takes whatever time really passed (no pacing).
  void step(int frames = 1);
  // One frame that comes `ms` after the previous one (virtual clock only).
  void stepMs(double ms);
  // Runs frames until quit() or input's quit request, or maxFrames frames
  // when maxFrames > 0. A window is paced in real time; the other back-ends
  // run as fast as they can. Returns the number of frames run.
  long run(long maxFrames = 0);

  void quit() { quit_ = true; }
  bool quitRequested() const;

  long frameNumber() const { return frameNumber_; }
  const frame::FrameInfo& lastFrame() const { return last_; }

  // An exception that escapes a phase's hooks is caught by the frame loop:
  // the line "app: frame N, <phase> phase failed: <what>" is logged, the
  // listener (if any) gets the same line, and the frame goes on with the next
  // phase. Nothing is shown to the player.
  using ErrorListener = std::function<void(const std::string& line)>;
  static void setErrorListener(ErrorListener fn);

 private:
  void runFrame(double nowMs, double rawDeltaMs);
  void present();

  AppOptions options_;
  Backend backend_ = Backend::none;
  bool virtual_ = true;
  bool windowOpen_ = false;
  bool inFrame_ = false;
  bool quit_ = false;
  int fps_ = 60;
  long frameNumber_ = 0;
  // Virtual time is kept as a base plus a whole number of frames so that
  // many 33.33 ms steps add up without drift (3 frames at 30 fps are 100 ms).
  double virtualBaseMs_ = 0;
  long framesSinceBase_ = 0;
  double lastFrameStartMs_ = 0;
  frame::HookId renderHook_ = 0;
  frame::FrameInfo last_;
};

const char* backendName(Backend b);

}  // namespace engine
