// Shared by the platform suites: a clean engine for each test on the virtual
// clock, a private documents folder, and one frame of the input phase (where
// both the input module and the platform hook run).
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"

namespace platformtest {

using namespace engine;
namespace fs = std::filesystem;

inline std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeAll(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary);
  out << data;
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    frame::clearAll();
    clock::setVirtual(true);
    clock::reset();
    screen::set(screen::compute(320, 480));
    resetStage();
    input::reset();
    input::install();
    platform::reset();
    platform::install();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = fs::temp_directory_path() / ("tumbit-platform-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    platform::setDocumentsDirectory(dir / "documents");
  }
  void TearDown() override {
    platform::reset();
    input::reset();
    resetStage();
    frame::clearAll();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // One frame of 1/60 s: the input phase runs at the frame's time, then the
  // clock moves on, as the App does it.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      frame::FrameInfo info;
      info.frameNumber = ++frameNumber_;
      info.nowMs = clock::now();
      frame::run(frame::Phase::input, info);
      clock::advance(1000.0 / 60);
    }
  }

  fs::path dir;
  long frameNumber_ = 0;
};

inline SDL_Event sdlEvent(Uint32 type) {
  SDL_Event ev;
  SDL_memset(&ev, 0, sizeof ev);
  ev.type = type;
  return ev;
}

// A key press or release as SDL reports it.
inline SDL_Event sdlKey(SDL_Keycode key, bool down) {
  SDL_Event ev = sdlEvent(down ? SDL_KEYDOWN : SDL_KEYUP);
  ev.key.keysym.sym = key;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return ev;
}

inline SDL_Event sdlPadButton(SDL_GameControllerButton b, bool down) {
  SDL_Event ev = sdlEvent(down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP);
  ev.cbutton.button = static_cast<Uint8>(b);
  ev.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return ev;
}

}  // namespace platformtest
