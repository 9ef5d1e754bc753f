// The headless harness: every test that needs the engine running goes
// through here.
//
// A Harness resets every piece of engine state (scenes, timers, tweens,
// frame hooks, input, physics, audio, network, platform services, the stage,
// the clock, the random seed, screen metrics, the log), points the documents
// directory at a fresh temporary folder, and starts an App with the none
// back-end (or offscreen, for pixels) on the virtual clock. Its destructor
// resets everything again, so no test sees another's leftovers.
//
//   support::Harness h;                 // none back-end, 60 fps, seed 1
//   h.tap(160, 240);                    // through input's injection queue
//   h.step(3);                          // three frames of 16.67 ms
//   EXPECT_TRUE(h.logContains("Jump timer"));
//
// Input helpers inject through engine/input, the same path as real events;
// an injected event is delivered at the next frame's input phase, so each
// helper steps the frames it needs and returns when the gesture is complete.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/core/events.h"

namespace support {

struct HarnessOptions {
  engine::Backend backend = engine::Backend::none;
  int fps = 60;
  int width = 640, height = 960;  // device pixels (content is 320 x 480)
  // Lay out as the game does, landscape only (a taller size gets the
  // landscape content of its sides, letter-boxed): engine::AppOptions.
  bool landscape = false;
  uint64_t seed = 1;
  double maxDtFrames = 3;
  bool echoLog = false;  // also print log lines to stderr
};

// Back to the state of a program that has just started (without an App).
void resetEngine();

class Harness {
 public:
  explicit Harness(const HarnessOptions& options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  engine::App& app() { return *app_; }
  // True when the offscreen back-end really runs (Mesa found, GL up).
  bool hasDisplay() const { return app_->hasDisplay(); }

  // ---- time ----------------------------------------------------------
  void step(int frames = 1);
  // One frame after a gap of ms (a stall).
  void stepMs(double ms);
  // Steps whole frames until at least ms of engine time have passed.
  void runFor(double ms);
  // Steps until pred() holds (checked after each frame), at most maxFrames.
  bool stepUntil(const std::function<bool()>& pred, int maxFrames = 600);
  double now() const;
  long frameNumber() const { return app_->frameNumber(); }

  // ---- input (content pixels) -----------------------------------------
  // Press and release at one point, then the frames that deliver it.
  void tap(float x, float y, long touchId = 0);
  // Press at `from`, `moves` moves along the line to `to` (one per frame),
  // release at `to`.
  void drag(float fromX, float fromY, float toX, float toY, int moves = 5, long touchId = 0);
  void touch(engine::TouchPhase phase, float x, float y, long touchId = 0);
  // Key down and, one frame later, key up ("space", "escape", "buttonA").
  void pressKey(const std::string& keyName, const std::string& device = "");
  void keyDown(const std::string& keyName, const std::string& device = "");
  void keyUp(const std::string& keyName, const std::string& device = "");
  // A controller: plugged in as "Joystick N", its buttons as keys of that
  // device, its axes (1..6) as axis events.
  std::string connectController(const std::string& displayName = "Test Pad");
  void disconnectController(const std::string& descriptor);
  void pressButton(const std::string& buttonName, const std::string& descriptor = "Joystick 1");
  void moveAxis(int axisNumber, float value, int joystick = 1);
  void systemEvent(engine::SystemEventType type);

  // ---- log -----------------------------------------------------------
  const std::vector<std::string>& logLines() const;
  bool logContains(std::string_view fragment) const;
  int logCount(std::string_view fragment) const;
  void clearLog();

  // ---- files ---------------------------------------------------------
  // The documents directory of this harness: empty at the start, removed
  // at the end.
  const std::string& documentsDirectory() const { return documents_; }

  // ---- pixels --------------------------------------------------------
  // Renders the stage and writes a PNG of the screen. False (logged) without
  // a display back-end or when the file cannot be written.
  bool screenshot(const std::string& path);

 private:
  std::unique_ptr<engine::App> app_;
  std::string documents_;
};

// A GoogleTest fixture with a default harness.
class EngineTest : public ::testing::Test {
 protected:
  Harness harness;
};

}  // namespace support
