/*
 * Runs the engine for tests one frame at a time. Construction clears the engine's global state,
 * makes a private documents folder and only then creates the App; destruction takes these down
 * again. Input helpers queue an event and step a frame so that it is delivered before they return.
 * Because the engine state is global, a second Harness alive at the same time would reset the
 * first one's. Each SUPPORT_ switch compiles a module's part in only when its header is found.
 */
#include "support/harness.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

// Modules arrive one at a time; the harness resets and drives those present.
#if __has_include("engine/input/input.h")
#define SUPPORT_INPUT 1
#include "engine/input/input.h"
#else
// With 0 the input helpers below become stubs that fail the calling test, so tests still compile
// and link.
#define SUPPORT_INPUT 0
#endif

#if __has_include("engine/physics/physics.h")
#define SUPPORT_PHYSICS 1
#include "engine/physics/physics.h"
#else
#define SUPPORT_PHYSICS 0
#endif
#if __has_include("engine/audio/audio.h")
#define SUPPORT_AUDIO 1
#include "engine/audio/audio.h"
#else
#define SUPPORT_AUDIO 0
#endif
#if __has_include("engine/net/http.h")
#define SUPPORT_NET 1
#include "engine/net/http.h"
#else
#define SUPPORT_NET 0
#endif
#if __has_include("engine/platform/platform.h")
#define SUPPORT_PLATFORM 1
#include "engine/platform/platform.h"
#else
#define SUPPORT_PLATFORM 0
#endif
#if __has_include("engine/storage/files.h")
#define SUPPORT_STORAGE 1
#include "engine/storage/files.h"
#else
#define SUPPORT_STORAGE 0
#endif

#if __has_include("engine/display/pixels.h")
#define SUPPORT_DISPLAY 1
#include "engine/display/pixels.h"
#include "engine/display/text.h"
#include "engine/display/texture.h"
#include "engine/display/window.h"
#else
// With 0 screenshot() only logs and returns false.
#define SUPPORT_DISPLAY 0
#endif

namespace support {

// Works on global state alone and needs no App, so the harness can call it both before creating
// its App and after destroying it.
void resetEngine() {
  // Scenes first: their destroy handlers may still touch the rest.
  engine::scenes::reset();
  engine::timers::reset();
  engine::tweens::reset();
#if SUPPORT_INPUT
  engine::input::reset();
#endif
#if SUPPORT_PHYSICS
  engine::physics::stop();
#endif
#if SUPPORT_AUDIO
  engine::audio::shutdown();
#endif
#if SUPPORT_NET
  engine::net::reset();
#endif
#if SUPPORT_PLATFORM
  engine::platform::reset();
#endif
#if SUPPORT_DISPLAY
  engine::display::clearTextSizeAdjusters();
  engine::display::setFrameDrawInterval(1);
  engine::display::setDefaultTextureFilter(engine::display::TextureFilter::linear,
                                           engine::display::TextureFilter::linear);
#endif
  engine::frame::clearAll();
  engine::resetStage();
  engine::clock::setVirtual(true);
  engine::clock::reset();
  // A fixed seed makes random sequences repeatable; the App is given the seed from the options
  // afterwards.
  engine::random::seed(1);
  engine::screen::set(engine::screen::compute(320, 480));
  // Cleared last, so lines logged by the resets above, or by scene destroy handlers, do not show
  // up in the next test.
  engine::log::clear();
}

Harness::Harness(const HarnessOptions& o) {
  // Must come before the App is created, or it would wipe what the App sets up.
  resetEngine();
  engine::log::setEcho(o.echoLog);
  // A documents folder of its own, so no test reads or writes the player's
  // real saves or another test's files.
  static int counter = 0;
  // The process id keeps test programs running in parallel apart, and the counter keeps harnesses
  // within one process apart: the second harness of process 4711 gets tumbit-docs-4711-2.
  documents_ = (std::filesystem::path(::testing::TempDir()) /
                ("tumbit-docs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                   .string();
  std::error_code ec;
  // An earlier process with the same id may have left this folder behind, so it is emptied first.
  // The error code overload keeps a failure from throwing.
  std::filesystem::remove_all(documents_, ec);
  std::filesystem::create_directories(documents_, ec);
#if SUPPORT_STORAGE
  // Set before the App exists, so nothing the App does at its start can reach another folder.
  engine::storage::setDocumentsDirectory(documents_);
#endif
  engine::AppOptions a;
  a.backend = o.backend;
  a.fps = o.fps;
  a.width = o.width;
  a.height = o.height;
  a.landscape = o.landscape;
  a.seed = o.seed;
  a.maxDtFrames = o.maxDtFrames;
  a.title = "tumbit-test";
  app_ = std::make_unique<engine::App>(a);
}

Harness::~Harness() {
  // Scenes end while the App is still alive, so their destroy handlers can still use it. The
  // resetEngine() below then finds no scene left to destroy.
  engine::scenes::reset();
  app_.reset();
  resetEngine();
#if SUPPORT_STORAGE
  engine::storage::setDocumentsDirectory("");
#endif
  std::error_code ec;
  std::filesystem::remove_all(documents_, ec);
  // Echo is switched back on whatever the options chose, so a quiet harness does not silence code
  // that runs after it.
  engine::log::setEcho(true);
}

void Harness::step(int frames) { app_->step(frames); }
void Harness::stepMs(double ms) { app_->stepMs(ms); }

void Harness::runFor(double ms) {
  // At 30 fps, 100 ms is three frames of 33.33 ms; should their sum come out at 99.9999999, the
  // tolerance below prevents a fourth. Zero or negative ms steps nothing.
  double end = engine::clock::now() + ms;
  // A frame time within a rounding error of the end counts as reaching it.
  while (engine::clock::now() < end - 1e-6) app_->step(1);
}

bool Harness::stepUntil(const std::function<bool()>& pred, int maxFrames) {
  // The frame comes before the check, so at least one frame passes even when pred already holds.
  // With maxFrames at 0, pred is never asked.
  for (int i = 0; i < maxFrames; ++i) {
    app_->step(1);
    if (pred()) return true;
  }
  return false;
}

double Harness::now() const { return engine::clock::now(); }

// ---- input --------------------------------------------------------------

#if SUPPORT_INPUT
void Harness::touch(engine::TouchPhase phase, float x, float y, long touchId) {
  engine::input::injectTouch(phase, x, y, touchId);
  step(1);
}

void Harness::tap(float x, float y, long touchId) {
  // Press and release are queued together and arrive in the same frame.
  engine::input::injectTap(x, y, touchId);
  step(1);
}

void Harness::drag(float fromX, float fromY, float toX, float toY, int moves, long touchId) {
  using engine::TouchPhase;
  touch(TouchPhase::began, fromX, fromY, touchId);
  // At least one move is sent, so even a drag asked for with 0 moves passes through the moved
  // phase.
  if (moves < 1) moves = 1;
  // Counting from 1 puts the first move off the start and the last exactly on the end: 0 to 90 in
  // 3 moves gives 30, 60, 90. With press and release the gesture takes moves + 2 frames.
  for (int i = 1; i <= moves; ++i) {
    float k = static_cast<float>(i) / moves;
    touch(TouchPhase::moved, fromX + (toX - fromX) * k, fromY + (toY - fromY) * k, touchId);
  }
  touch(TouchPhase::ended, toX, toY, touchId);
}

void Harness::keyDown(const std::string& keyName, const std::string& device) {
  engine::input::injectKey(keyName, engine::KeyPhase::down, device);
  step(1);
}

void Harness::keyUp(const std::string& keyName, const std::string& device) {
  engine::input::injectKey(keyName, engine::KeyPhase::up, device);
  step(1);
}

void Harness::pressKey(const std::string& keyName, const std::string& device) {
  // Down and up get a frame each, so code that polls the key between frames can see it held.
  keyDown(keyName, device);
  keyUp(keyName, device);
}

std::string Harness::connectController(const std::string& displayName) {
  engine::input::InputDevice d;
  d.displayName = displayName;
  d.type = engine::input::DeviceType::gamepad;
  // Delivered at once so the caller learns the number it was given.
  engine::input::InputDevice listed = engine::input::deliverDevice(engine::input::DevicePhase::added, d);
  step(1);
  return listed.descriptor;
}

void Harness::disconnectController(const std::string& descriptor) {
  engine::input::InputDevice d;
  // The descriptor alone names the device to remove; it is the value connectController returned.
  d.descriptor = descriptor;
  engine::input::injectDevice(engine::input::DevicePhase::removed, d);
  step(1);
}

void Harness::pressButton(const std::string& buttonName, const std::string& descriptor) {
  // Controller buttons travel as key events whose device is the controller's descriptor.
  pressKey(buttonName, descriptor);
}

void Harness::moveAxis(int axisNumber, float value, int joystick) {
  engine::input::injectAxis(axisNumber, value, joystick);
  step(1);
}

void Harness::systemEvent(engine::SystemEventType type) {
  engine::input::injectSystem(type);
  step(1);
}
#else
// ADD_FAILURE marks the test as failed but lets it run on, so these stubs return normally.
void Harness::touch(engine::TouchPhase, float, float, long) { ADD_FAILURE() << "input module not built"; }
void Harness::tap(float, float, long) { ADD_FAILURE() << "input module not built"; }
void Harness::drag(float, float, float, float, int, long) { ADD_FAILURE() << "input module not built"; }
void Harness::keyDown(const std::string&, const std::string&) { ADD_FAILURE() << "input module not built"; }
void Harness::keyUp(const std::string&, const std::string&) { ADD_FAILURE() << "input module not built"; }
void Harness::pressKey(const std::string&, const std::string&) { ADD_FAILURE() << "input module not built"; }
std::string Harness::connectController(const std::string&) {
  ADD_FAILURE() << "input module not built";
  return {};
}
void Harness::disconnectController(const std::string&) { ADD_FAILURE() << "input module not built"; }
void Harness::pressButton(const std::string&, const std::string&) { ADD_FAILURE() << "input module not built"; }
void Harness::moveAxis(int, float, int) { ADD_FAILURE() << "input module not built"; }
void Harness::systemEvent(engine::SystemEventType) { ADD_FAILURE() << "input module not built"; }
#endif

// ---- log ------------------------------------------------------------------

const std::vector<std::string>& Harness::logLines() const { return engine::log::lines(); }
bool Harness::logContains(std::string_view f) const { return engine::log::contains(f); }
int Harness::logCount(std::string_view f) const { return engine::log::count(f); }
void Harness::clearLog() { engine::log::clear(); }

// ---- pixels -----------------------------------------------------------------

bool Harness::screenshot(const std::string& path) {
  // Checked before anything is drawn, so a test on the none back-end gets a logged refusal.
  if (!app_->hasDisplay()) {
    engine::log::printf("harness: no display back-end; %s not written", path.c_str());
    return false;
  }
#if SUPPORT_DISPLAY
  // Drawn now, so the picture shows the tree as the test left it.
  engine::display::renderFrame();
  engine::display::Pixels p = engine::display::readPixels();
  // An empty read means there is no picture to save, so no file is written.
  if (p.empty()) {
    engine::log::printf("harness: nothing was drawn; %s not written", path.c_str());
    return false;
  }
  return engine::display::savePng(p, path);
#else
  engine::log::printf("harness: screenshots need the display module; %s not written", path.c_str());
  return false;
#endif
}

}  // namespace support
