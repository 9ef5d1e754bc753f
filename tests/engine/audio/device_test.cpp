// The device back-end: falling back when there is no device, and, on SDL's
// dummy driver (a real audio thread with no sound card), completions handed
// over to the game thread.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "fixture.h"
#include "sound_files.h"
#include "support/envVar.h"

namespace audiotest {
namespace {

using audio::Backend;
using audio::PlayOptions;

using support::EnvVar;

// Both steps of the fallback are pinned: init returns the back-end it really opened, not the one
// asked for, and the refusal costs exactly one log line, which is why the log is cleared first.
TEST(DeviceFallback, NoDeviceMeansTheNullBackEndAndOneLogLine) {
  log::setEcho(false);
  log::clear();
  frame::clearAll();
  clock::setVirtual(true);
  clock::reset();
  {
    // SDL reads SDL_AUDIODRIVER when its audio subsystem opens, so the variable has to be set
    // before init is called.
    EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    audio::InitOptions o;
    o.backend = Backend::device;
    EXPECT_EQ(audio::init(o), Backend::null);
  }
  EXPECT_EQ(audio::backend(), Backend::null);
  EXPECT_EQ(log::lines().size(), 1u);
  EXPECT_EQ(log::count("no sound device"), 1);

  // Everything still works, on the virtual clock.
  bool ended = false;
  PlayOptions p;
  p.onComplete = [&](const audio::Completion& c) { ended = c.completed; };
  ASSERT_TRUE(audio::play(silence(50), p));
  clock::advance(50);
  // Advancing the clock only lets the 50 ms pass; the completion is checked after the audio phase
  // has run, the same order a real frame uses.
  frame::run(frame::Phase::audio, {});
  EXPECT_TRUE(ended);
  audio::shutdown();
  frame::clearAll();
}

TEST(DeviceFallback, AutomaticPicksNullOnTheVirtualClock) {
  log::setEcho(false);
  clock::setVirtual(true);
  EXPECT_EQ(audio::init(), Backend::null);
  audio::shutdown();
  frame::clearAll();
}

class DummyDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    frame::clearAll();
    // The device consumes sound in real time, and pump's deadline reads this clock: on a virtual
    // clock that nobody advances, its loop would never time out.
    clock::setVirtual(false);
    clock::reset();
    audio::InitOptions o;
    o.backend = Backend::device;
    o.channels = 8;
    o.bufferFrames = 256;
    // GTEST_SKIP leaves SetUp and the test body is not run, but gtest still calls TearDown, so
    // shutdown has to cope with whichever back-end was opened.
    if (audio::init(o) != Backend::device) GTEST_SKIP() << "SDL's dummy audio driver did not open";
  }
  void TearDown() override {
    audio::shutdown();
    frame::clearAll();
    clock::setVirtual(true);
    clock::reset();
  }
  // Runs the audio phase as the frame loop would until `done` or 5 s.
  bool pump(const std::function<bool()>& done) {
    double until = clock::now() + 5000;
    while (clock::now() < until) {
      frame::run(frame::Phase::audio, {});
      if (done()) return true;
      SDL_Delay(2);
    }
    return false;
  }
  static audio::Sound tone(int ms) {
    // The frame count is worked out in int: tone(100) gives 4410 frames, and the product would
    // overflow for lengths beyond about 48 seconds.
    return audio::soundFromSamples(sine(44100 * ms / 1000, 1, 44100, 440, 8000), 1, 44100, "tone");
  }

  // As a member it is constructed before SetUp runs and destroyed after TearDown, so the variable
  // covers the whole life of the device.
  EnvVar driver_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(DummyDevice, NaturalEndIsDeliveredOnTheGameThread) {
  const std::thread::id game = std::this_thread::get_id();
  std::optional<std::thread::id> calledOn;
  bool completed = false;
  int calls = 0;
  PlayOptions p;
  p.onComplete = [&](const audio::Completion& c) {
    calledOn = std::this_thread::get_id();
    completed = c.completed;
    ++calls;
  };
  audio::Playing playing = audio::play(tone(100), p);
  ASSERT_TRUE(playing);
  EXPECT_TRUE(audio::isPlaying(playing.channel));
  ASSERT_TRUE(pump([&] { return calls > 0; })) << "the device never finished the sound";
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(completed);
  // Dereferencing is valid here because the ASSERT on pump guarantees that the callback ran and
  // filled calledOn.
  EXPECT_EQ(*calledOn, game);
  EXPECT_FALSE(audio::isPlaying(playing.channel));
}

TEST_F(DummyDevice, StateAndStopWhileTheDeviceMixes) {
  PlayOptions p;
  p.channel = 3;
  bool stopped = false;
  p.onComplete = [&](const audio::Completion& c) { stopped = !c.completed; };
  audio::Playing playing = audio::play(tone(3000), p);
  ASSERT_TRUE(playing);
  EXPECT_TRUE(audio::setPitch(playing.source, 2));
  EXPECT_TRUE(audio::setPan(playing.source, -1));
  audio::setVolume(3, 0.5f);
  const double first = audio::remainingMs(3);
  // 3000 ms read at double speed leaves at most 1500 ms; it may already be less, as the device can
  // have read some of it.
  EXPECT_LE(first, 1500.0 + 1e-6) << "pitch 2 halves the time left";
  ASSERT_TRUE(pump([&] { return audio::remainingMs(3) < first - 20; })) << "the device is not reading";
  audio::pause(3);
  const double held = audio::remainingMs(3);
  // At 44.1 kHz a 256-frame buffer lasts about 5.8 ms, so this wait spans roughly ten reads,
  // enough for a voice that still moved to show it.
  SDL_Delay(60);
  EXPECT_DOUBLE_EQ(audio::remainingMs(3), held) << "a paused voice does not advance";
  audio::resume(3);
  EXPECT_FLOAT_EQ(audio::volume(3), 0.5f);
  EXPECT_EQ(audio::stop(3), 1);
  // No pump comes between stop and this check, so the callback must have run inside stop itself,
  // with completed false.
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(audio::isPlaying(3));
}

}  // namespace
}  // namespace audiotest
