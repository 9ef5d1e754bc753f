// A clean audio module for each test: null back-end on the virtual clock,
// frames stepped the way the App runs them (clock first, then the phases).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"

namespace audiotest {

using namespace engine;

// Silence of the given length at 44.1 kHz: the null back-end only reads the length.
inline audio::Sound silence(double ms, int rate = 44100) {
  return audio::soundFromSamples(std::vector<int16_t>(static_cast<size_t>(ms * rate / 1000.0), 0), 1, rate,
                                 "silence");
}

class NullAudio : public ::testing::Test {
 public:
  static constexpr double kFrameMs = 1000.0 / 60;

 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    frame::clearAll();
    clock::setVirtual(true);
    clock::reset();
    audio::InitOptions o;
    o.backend = audio::Backend::null;
    o.channels = channels();
    audio::init(o);
  }
  void TearDown() override {
    audio::shutdown();
    frame::clearAll();
    clock::reset();
  }
  virtual int channels() const { return 32; }

 public:
  // Frame numbers count from 1 like the App's, and time is kept as a whole
  // number of frames so 60 frames are exactly 1000 ms.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      clock::advance(frame_ * kFrameMs - clock::now());
      frame::FrameInfo info;
      info.nowMs = clock::now();
      info.deltaMs = kFrameMs;
      info.frameNumber = frame_;
      frame::run(frame::Phase::audio, info);
    }
  }
  long frame() const { return frame_; }

  // Completions as they arrive, with the frame they came on.
  struct Done {
    audio::Completion c;
    long frame;
  };
  std::vector<Done> done;
  audio::CompletionFn record() {
    return [this](const audio::Completion& c) { done.push_back({c, frame_}); };
  }

 private:
  long frame_ = 0;
};

}  // namespace audiotest
