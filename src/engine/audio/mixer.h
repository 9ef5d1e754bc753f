// The sample mixer: a fixed set of voices summed into interleaved stereo
// signed 16-bit output. audio.cpp owns one per device and runs mix() from the
// SDL audio callback; tests and benchmarks drive it directly.
//
// Not thread-safe: the owner serialises every call (audio.cpp holds one mutex
// around the callback and around each change). mix() never allocates, never
// logs and never releases a sound's data, so the audio thread does no work
// whose cost it cannot bound: a voice that reaches its end keeps its data
// until the owner calls stop().
//
// Per voice: volume 0..1, pitch 0.01..8 and pan -1..1, each changeable while
// it plays. Pitch and the source's own rate are one resampling step
// (pitch * sourceRate / outputRate), read with linear interpolation, so a
// higher pitch also shortens the sound. Pan is a balance: the far side is
// turned down, the near side stays at full level, so a centred mono sound
// plays at full level on both sides. Changes of volume, pan and master volume
// are ramped over a few milliseconds to avoid clicks; a voice that has not
// produced a sample yet takes them at once.
// The sum is saturated to 16 bits, so overload clips instead of wrapping.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/sound.h"

namespace engine::audio {

class Mixer {
 public:
  static constexpr int kMaxBlock = 2048;    // frames mixed per pass; larger requests loop
  static constexpr int kRampFrames = 128;   // ~3 ms at 44.1 kHz
  static constexpr int kStreamChunk = 2048; // frames a stream decodes at a time

  Mixer(int outputRate, int voices);

  int outputRate() const { return rate_; }
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // Starts `data` from its beginning on voice v (0-based), replacing what it
  // played. loops: -1 for ever, 0 once, n for n extra plays. Pitch and pan go
  // back to 1 and 0, the voice's volume stays. A stream is rewound; the owner
  // must not start one stream on two voices at once.
  void start(int v, std::shared_ptr<SoundData> data, int loops);
  // Silences the voice and releases its data.
  void stop(int v);
  void setPaused(int v, bool paused);
  void setVolume(int v, float volume);
  void setPitch(int v, float pitch);
  void setPan(int v, float pan);
  void setMasterVolume(float volume);

  // Holds data and has not reached its end.
  bool isActive(int v) const;
  // Reached its natural end (after its loops) and awaits stop().
  bool hasEnded(int v) const;
  // Source frames read since start, over all loops.
  double consumedFrames(int v) const;

  // Writes `frames` interleaved stereo frames.
  void mix(int16_t* out, int frames);

 private:
  struct Gain {
    float l = 1, r = 1;    // applied now
    float dl = 0, dr = 0;  // per frame while ramping
    float tl = 1, tr = 1;  // where the ramp ends
    int rampLeft = 0;
  };
  struct Voice {
    std::shared_ptr<SoundData> data;
    bool paused = false;
    bool ended = false;
    bool fresh = true;  // no sample produced since start
    int loopsLeft = 0;
    float volume = 1, pitch = 1, pan = 0;
    Gain gain;
    double pos = 0;  // frame position in the sound (loaded) or in buf (stream)
    double consumed = 0;
    // Streams: decoded frames [0, bufLen) of buf; when more are decoded the
    // last one is kept in front so interpolation runs across chunks.
    std::vector<int16_t> buf;
    int64_t bufLen = 0;
    bool streamFinal = false;  // the decoder has nothing more to give
  };

  bool valid(int v) const { return v >= 0 && v < static_cast<int>(voices_.size()); }
  void retarget(Voice& voice);
  void mixVoice(Voice& voice, float* acc, int frames);
  void mixLoaded(Voice& voice, float* acc, int frames);
  void mixStream(Voice& voice, float* acc, int frames);
  void refill(Voice& voice);
  void mixBlock(int16_t* out, int frames);

  int rate_;
  std::vector<Voice> voices_;
  std::vector<float> acc_;
  float master_ = 1;
  Gain masterGain_;
  bool mixedOnce_ = false;
};

}  // namespace engine::audio
