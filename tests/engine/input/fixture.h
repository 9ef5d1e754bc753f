// Shared by the input suites: a clean engine for each test and two small
// node kinds with a box, since the real shapes live in engine/display.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/input/input.h"

namespace inputtest {

using namespace engine;
using input::ControllerType;
using input::DeviceEvent;
using input::DevicePhase;
using input::InputDevice;

// A leaf with a w x h box; placed by its top-left corner to keep numbers plain.
class Box : public Node {
 public:
  Box(float w, float h) : w_(w), h_(h) { setAnchor(0, 0); }
  float width() const override { return w_; }
  float height() const override { return h_; }

 private:
  float w_, h_;
};

// A group that clips its children to a rectangle of its local space.
class ClipGroup : public Group {
 public:
  explicit ClipGroup(Rect r) : r_(r) {}
  bool clipRect(Rect& out) const override {
    out = r_;
    return true;
  }

 private:
  Rect r_;
};

inline std::shared_ptr<Box> box(const GroupPtr& parent, float x, float y, float w, float h, const std::string& name) {
  auto b = make<Box>(parent, w, h);
  b->setPosition(x, y);
  b->name = name;
  return b;
}

class InputTest : public ::testing::Test {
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
  }
  void TearDown() override {
    input::reset();
    resetStage();
    frame::clearAll();
    screen::set(screen::compute(320, 480));
  }

  // One frame's input phase, as the App runs it, 1/60 s after the last.
  void step() {
    frame::FrameInfo info;
    info.frameNumber = ++frameNumber_;
    info.nowMs = clock::now();
    frame::run(frame::Phase::input, info);
    clock::advance(1000.0 / 60);
  }

  // Records the touch phases a node or listener saw, as "name:phase".
  static const char* phaseName(TouchPhase p) {
    switch (p) {
      case TouchPhase::began: return "began";
      case TouchPhase::moved: return "moved";
      case TouchPhase::ended: return "ended";
      case TouchPhase::cancelled: return "cancelled";
    }
    return "?";
  }
  void record(const NodePtr& n, bool consume) {
    std::string name = n->name;
    n->addTouchListener([this, name, consume](TouchEvent& e) {
      seen.push_back(name + ":" + phaseName(e.phase));
      return consume;
    });
  }
  void recordGlobal(bool consume = false) {
    input::addTouchListener([this, consume](TouchEvent& e) {
      seen.push_back(std::string("global:") + phaseName(e.phase));
      return consume;
    });
  }

  std::vector<std::string> seen;
  long frameNumber_ = 0;
};

inline SDL_Event sdlEvent(Uint32 type) {
  SDL_Event ev;
  SDL_memset(&ev, 0, sizeof ev);
  ev.type = type;
  return ev;
}

}  // namespace inputtest
