#include "engine/app/app.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

#if __has_include("engine/display/window.h")
#define TUMBIT_APP_DISPLAY 1
#include "engine/display/sprite.h"
#include "engine/display/texture.h"
#include "engine/display/window.h"
#else
#define TUMBIT_APP_DISPLAY 0
#endif

#if __has_include("engine/storage/files.h")
#define TUMBIT_APP_STORAGE 1
#include "engine/storage/files.h"
#else
#define TUMBIT_APP_STORAGE 0
#endif

#if __has_include("engine/input/input.h")
#define TUMBIT_APP_INPUT 1
#include "engine/input/input.h"
#else
#define TUMBIT_APP_INPUT 0
#endif

#if __has_include("engine/platform/platform.h")
#define TUMBIT_APP_PLATFORM 1
#include "engine/platform/platform.h"
#include "engine/platform/system.h"
#else
#define TUMBIT_APP_PLATFORM 0
#endif

namespace engine {
namespace {
App* g_current = nullptr;
App::ErrorListener g_errorListener;

const char* phaseName(frame::Phase p) {
  switch (p) {
    case frame::Phase::input: return "input";
    case frame::Phase::network: return "network";
    case frame::Phase::timers: return "timers";
    case frame::Phase::tweens: return "tweens";
    case frame::Phase::enterFrame: return "enterFrame";
    case frame::Phase::physics: return "physics";
    case frame::Phase::audio: return "audio";
    case frame::Phase::render: return "render";
    case frame::Phase::count: break;
  }
  return "?";
}
}  // namespace

void App::setErrorListener(ErrorListener fn) { g_errorListener = std::move(fn); }

const char* backendName(Backend b) {
  switch (b) {
    case Backend::window: return "window";
    case Backend::offscreen: return "offscreen";
    case Backend::none: return "none";
  }
  return "none";
}

App* App::current() { return g_current; }

App::App(const AppOptions& options) : options_(options) {
  if (g_current) log::print("app: a second App replaces the running one");
  g_current = this;

  fps_ = options.fps;
  if (fps_ != 60 && fps_ != 30) {
    log::printf("app: %d fps is not supported, using 60", fps_);
    fps_ = 60;
  }
  if (!(options_.maxDtFrames >= 1)) options_.maxDtFrames = 1;
  if (options.seed) random::seed(*options.seed);

  backend_ = options.backend;
  if (backend_ != Backend::none) {
#if TUMBIT_APP_DISPLAY
    display::WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    w.fullscreen = options.fullscreen;
    w.fitDisplay = options.fitDisplay;
    w.landscape = options.landscape;
    w.offscreen = backend_ == Backend::offscreen;
    w.title = options.title;
    w.vsync = options.vsync;
    windowOpen_ = display::openWindow(w);
#endif
    if (!windowOpen_) {
      log::printf("app: could not open the %s back-end; running with none", backendName(backend_));
      backend_ = Backend::none;
    }
  }
  if (backend_ == Backend::none)
    screen::set(options.landscape ? screen::computeLandscape(options.width, options.height)
                                  : screen::compute(options.width, options.height));

  // Only a real window runs on the real clock; everything else is
  // repeatable to the frame.
  virtual_ = backend_ != Backend::window;
  clock::setVirtual(virtual_);
  virtualBaseMs_ = clock::now();
  lastFrameStartMs_ = clock::now();

#if TUMBIT_APP_INPUT
  input::install();
#endif
  timers::install();
  tweens::install();
#if TUMBIT_APP_PLATFORM
  // Alerts, service answers and the native quit all go through the App.
  platform::install();
  platform::setQuitHandler([this] { quit(); });
#endif
#if TUMBIT_APP_DISPLAY
  // Sprite sequences without a time of their own advance one frame per frame;
  // their events go out at the enterFrame phase, with or without a window.
  display::setAnimationFrameRate(fps_);
  display::install();
#if TUMBIT_APP_STORAGE
  // Images load from the built assets unless someone chose a folder already.
  if (display::resourceDirectory().empty()) display::setResourceDirectory(storage::resourceDirectory());
#endif
  if (windowOpen_)
    renderHook_ = frame::add(frame::Phase::render, [](const frame::FrameInfo&) { display::renderFrame(); });
#endif
}

App::~App() {
  if (renderHook_) frame::remove(renderHook_);
  clock::clearFrameStamp();
#if TUMBIT_APP_PLATFORM
  platform::setQuitHandler(nullptr);  // it points at this App
#endif
#if TUMBIT_APP_DISPLAY
  if (windowOpen_) display::closeWindow();
#endif
  if (g_current == this) g_current = nullptr;
}

bool App::quitRequested() const {
#if TUMBIT_APP_INPUT
  if (input::quitRequested()) return true;
#endif
  return quit_;
}

void App::runFrame(double nowMs, double rawDeltaMs) {
  inFrame_ = true;
  frame::FrameInfo info;
  info.frameNumber = ++frameNumber_;
  info.nowMs = nowMs;
  info.fps = fps_;
  double cap = options_.maxDtFrames * frameMs();
  if (!std::isfinite(rawDeltaMs) || rawDeltaMs < 0) rawDeltaMs = 0;
  info.deltaMs = std::min(rawDeltaMs, cap);
  info.dt = info.deltaMs / frameMs();
  last_ = info;
  // Sprites animate by this one reading (clock::frameTime).
  if (!virtual_) clock::stampFrame(nowMs);
  for (int p = 0; p < static_cast<int>(frame::Phase::count); ++p) {
    // An error escaping the game's callbacks costs the rest of that phase in
    // this frame, never the program: it is logged, handed to the listener,
    // and the next phase runs.
    const char* what = nullptr;
    std::string text;
    try {
      frame::run(static_cast<frame::Phase>(p), info);
    } catch (const std::exception& e) {
      text = e.what();
      what = text.c_str();
    } catch (...) {
      what = "unknown error";
    }
    if (what) {
      std::string line = std::string("app: frame ") + std::to_string(info.frameNumber) + ", " +
                         phaseName(static_cast<frame::Phase>(p)) + " phase failed: " + what;
      log::print(line);
      if (auto fn = g_errorListener) fn(line);
    }
  }
  lastFrameStartMs_ = nowMs;
  inFrame_ = false;
}

void App::present() {
#if TUMBIT_APP_DISPLAY
  if (windowOpen_) display::present();
#endif
}

void App::step(int frames) {
  if (inFrame_) {
    log::print("app: step() called from inside a frame ignored");
    return;
  }
  for (int i = 0; i < frames; ++i) {
    if (virtual_) {
      // Time from a whole number of frames, so 30 fps steps do not drift.
      ++framesSinceBase_;
      double target = virtualBaseMs_ + framesSinceBase_ * 1000.0 / fps_;
      clock::advance(target - clock::now());
      // Exactly one frame, not a difference of large times that rounds.
      runFrame(clock::now(), 1000.0 / fps_);
    } else {
      double now = clock::now();
      runFrame(now, now - lastFrameStartMs_);
    }
    present();
  }
}

void App::stepMs(double ms) {
  if (inFrame_) {
    log::print("app: stepMs() called from inside a frame ignored");
    return;
  }
  if (!virtual_) {
    step(1);
    return;
  }
  if (!std::isfinite(ms) || ms < 0) ms = 0;
  clock::advance(ms);
  double now = clock::now();
  virtualBaseMs_ = now;
  framesSinceBase_ = 0;
  runFrame(now, now - lastFrameStartMs_);
  present();
}

long App::run(long maxFrames) {
  if (inFrame_) {
    log::print("app: run() called from inside a frame ignored");
    return 0;
  }
  long n = 0;
  if (virtual_) {
    while (!quitRequested() && (maxFrames <= 0 || n < maxFrames)) {
      step(1);
      ++n;
    }
    return n;
  }

  // Pacing: with vsync, present() itself waits for the display and the
  // sleep below is mostly nothing; without it (or when the display runs
  // faster than our rate, or a minimised window stops blocking) the sleep
  // holds the loop to the target rate instead of spinning.
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(frameMs()));
  auto next = Clock::now();
  while (!quitRequested() && (maxFrames <= 0 || n < maxFrames)) {
    double now = clock::now();
    runFrame(now, now - lastFrameStartMs_);
    present();
    ++n;
    next += period;
    auto t = Clock::now();
    if (t < next) {
      std::this_thread::sleep_until(next);
    } else if (t - next > period * 3) {
      next = t;  // after a stall, start a fresh schedule instead of racing to catch up
    }
  }
  return n;
}

}  // namespace engine
