/*
 * Sums the playing voices in floating point and turns the result into 16-bit stereo. mix() cuts a
 * request into blocks that fit the accumulator; a block is zeroed, voices that hold data and are
 * neither paused nor ended add their frames, then master gain, clamping and rounding give the
 * output. Loaded sounds are read straight from their samples, streams from a buffer that refill()
 * tops up, and both go through runSpan(). Position, loop count and gain ramp stay in the voice, so
 * the next block continues where the last one stopped.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {
namespace {

// Maps -32768 to -1.0 and 32767 to just under 1.0; mixBlock() multiplies by 32768 to undo it.
constexpr float kToFloat = 1.0f / 32768.0f;

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The last step assigns the target instead of adding delta, so rounding errors gathered along the
// ramp do not remain in the gain.
void stepRamp(float& value, float delta, float target, int& left) {
  if (left <= 0) return;
  if (--left == 0)
    value = target;
  else
    value += delta;
}

// Mixes source frames [pos, limit) of `src` into `acc` at `step` source
// frames per output frame, until maxOut frames are written. The frame after
// index `last` is read from `afterLast` (the first frame of the next loop, or
// the last frame again at the very end). Returns the frames written.
template <int CH>
int runSpan(const int16_t* src, int64_t limit, int64_t last, const int16_t* afterLast, double& pos, double step,
            float& gl, float& gr, float dl, float dr, float tl, float tr, int& rampLeft, float* acc, int maxOut) {
  int n = 0;
  while (n < maxOut && pos < static_cast<double>(limit)) {
    const int64_t i = static_cast<int64_t>(pos);
    const float f = static_cast<float>(pos - static_cast<double>(i));
    const int16_t* a = src + i * CH;
    // At the last frame a + CH would lie beyond the data, so the neighbour comes from afterLast.
    // At pos 9.25 of ten frames, i is 9 and the result is 0.75 of frame 9 plus 0.25 of afterLast.
    const int16_t* b = i < last ? a + CH : afterLast;
    const float sl = (static_cast<float>(a[0]) + static_cast<float>(b[0] - a[0]) * f) * kToFloat;
    float sr = sl;
    if constexpr (CH == 2) sr = (static_cast<float>(a[1]) + static_cast<float>(b[1] - a[1]) * f) * kToFloat;
    // The gain is applied before the ramp moves, so the first frame after a change still uses the
    // old level.
    acc[0] += sl * gl;
    acc[1] += sr * gr;
    acc += 2;
    if (rampLeft > 0) {
      if (--rampLeft == 0) {
        gl = tl;
        gr = tr;
      } else {
        gl += dl;
        gr += dr;
      }
    }
    // May step past limit by a fraction or by several frames; callers keep that overshoot so that
    // timing does not drift.
    pos += step;
    ++n;
  }
  return n;
}

}  // namespace

Mixer::Mixer(int outputRate, int voices)
    : rate_(outputRate > 0 ? outputRate : 44100), voices_(static_cast<size_t>(std::max(voices, 0))),
      acc_(static_cast<size_t>(kMaxBlock) * 2) {}

// Works out the gains that volume and pan ask for. Volume 0.8 with pan 0.5 gives panL 0.5 and panR
// 1, so the targets are 0.4 left and 0.8 right.
void Mixer::retarget(Voice& voice) {
  const float panL = voice.pan > 0 ? 1 - voice.pan : 1;
  const float panR = voice.pan < 0 ? 1 + voice.pan : 1;
  Gain& g = voice.gain;
  g.tl = voice.volume * panL;
  g.tr = voice.volume * panR;
  if (voice.fresh) {
    g.l = g.tl;
    g.r = g.tr;
    g.rampLeft = 0;
    return;
  }
  // The ramp starts from the gain applied now, not from the previous target, so a change in the
  // middle of a ramp causes no jump. Going from 1 to 0.5 takes 128 steps of -0.00390625.
  g.dl = (g.tl - g.l) / kRampFrames;
  g.dr = (g.tr - g.r) / kRampFrames;
  g.rampLeft = kRampFrames;
}

void Mixer::start(int v, std::shared_ptr<SoundData> data, int loops) {
  if (!valid(v)) return;
  if (!data) {
    stop(v);
    return;
  }
  Voice& voice = voices_[v];
  voice.data = std::move(data);
  voice.paused = false;
  voice.ended = false;
  voice.fresh = true;
  // Any negative count becomes -1: the mixing code tests != 0 for "plays again" and > 0 for "count
  // down", so -1 loops without running out.
  voice.loopsLeft = loops < 0 ? -1 : loops;
  voice.pitch = 1;
  voice.pan = 0;
  voice.pos = 0;
  voice.consumed = 0;
  voice.bufLen = 0;
  voice.streamFinal = false;
  if (voice.data->stream) {
    // One frame more than a chunk, since refill() keeps the last old frame in front of a full new
    // chunk. Sizing it here keeps allocation out of mixing.
    voice.buf.resize(static_cast<size_t>(kStreamChunk + 1) * voice.data->channels);
    voice.data->stream->rewind();
  }
  // Must follow the resets of fresh and pan: the gains then jump to the centred volume instead of
  // ramping from the previous sound's level.
  retarget(voice);
}

void Mixer::stop(int v) {
  if (!valid(v)) return;
  Voice& voice = voices_[v];
  voice.data.reset();
  voice.ended = false;
  voice.paused = false;
  voice.bufLen = 0;
  voice.streamFinal = false;
}

void Mixer::setPaused(int v, bool paused) {
  if (valid(v)) voices_[v].paused = paused;
}

void Mixer::setVolume(int v, float volume) {
  if (!valid(v)) return;
  voices_[v].volume = clampf(volume, 0, 1);
  retarget(voices_[v]);
}

void Mixer::setPitch(int v, float pitch) {
  // The lower bound keeps pitch from stopping the read position, which would leave the voice
  // playing without ever reaching its end.
  if (valid(v)) voices_[v].pitch = clampf(pitch, 0.01f, 8.0f);
}

void Mixer::setPan(int v, float pan) {
  if (!valid(v)) return;
  voices_[v].pan = clampf(pan, -1, 1);
  retarget(voices_[v]);
}

void Mixer::setMasterVolume(float volume) {
  master_ = clampf(volume, 0, 1);
  // Master gain is the same for both channels, so only the left half of the Gain is used.
  masterGain_.tl = master_;
  if (!mixedOnce_) {
    masterGain_.l = master_;
    masterGain_.rampLeft = 0;
    return;
  }
  masterGain_.dl = (master_ - masterGain_.l) / kRampFrames;
  masterGain_.rampLeft = kRampFrames;
}

bool Mixer::isActive(int v) const { return valid(v) && voices_[v].data && !voices_[v].ended; }
bool Mixer::hasEnded(int v) const { return valid(v) && voices_[v].data && voices_[v].ended; }
double Mixer::consumedFrames(int v) const { return valid(v) ? voices_[v].consumed : 0; }

void Mixer::mixVoice(Voice& voice, float* acc, int frames) {
  if (voice.data->stream)
    mixStream(voice, acc, frames);
  else
    mixLoaded(voice, acc, frames);
  voice.fresh = false;
}

void Mixer::mixLoaded(Voice& voice, float* acc, int frames) {
  const SoundData& d = *voice.data;
  const int64_t len = d.frames;
  const int ch = d.channels;
  // A 22050 Hz sound at pitch 1.5 on a 44100 Hz output advances 0.75 source frames per output
  // frame.
  const double step = static_cast<double>(voice.pitch) * d.rate / rate_;
  Gain& g = voice.gain;
  int produced = 0;
  while (produced < frames) {
    // Ends a sound with no frames or too few samples before it is read. With a length of 0 and
    // endless loops, the wrap below would otherwise repeat for ever.
    if (len <= 0 || d.pcm.size() < static_cast<size_t>(len) * ch) {
      voice.ended = true;
      return;
    }
    if (voice.pos >= static_cast<double>(len)) {
      if (voice.loopsLeft == 0) {
        voice.ended = true;
        return;
      }
      if (voice.loopsLeft > 0) --voice.loopsLeft;
      // Subtracting the length rather than setting 0 keeps the overshoot: position 1000.5 in a
      // 1000-frame sound resumes at 0.5.
      voice.pos -= static_cast<double>(len);
      continue;
    }
    const int16_t* src = d.pcm.data();
    // With another play to come, the last frame blends into the first one, which keeps the loop
    // seam smooth.
    const int16_t* afterLast = voice.loopsLeft != 0 ? src : src + (len - 1) * ch;
    float* out = acc + 2 * produced;
    int n = ch == 1 ? runSpan<1>(src, len, len - 1, afterLast, voice.pos, step, g.l, g.r, g.dl, g.dr, g.tl, g.tr,
                                 g.rampLeft, out, frames - produced)
                    : runSpan<2>(src, len, len - 1, afterLast, voice.pos, step, g.l, g.r, g.dl, g.dr, g.tl, g.tr,
                                 g.rampLeft, out, frames - produced);
    voice.consumed += n * step;
    produced += n;
  }
}

void Mixer::refill(Voice& voice) {
  const int ch = voice.data->channels;
  StreamDecoder& dec = *voice.data->stream;
  // Moves the last decoded frame to index 0 and shifts pos to match: with bufLen 2049 and pos
  // 2048.3, pos becomes 0.3.
  if (voice.bufLen > 0) {
    std::copy_n(voice.buf.data() + (voice.bufLen - 1) * ch, ch, voice.buf.data());
    voice.pos -= static_cast<double>(voice.bufLen - 1);
    voice.bufLen = 1;
  }
  int16_t* dst = voice.buf.data() + voice.bufLen * ch;
  int got = dec.read(dst, kStreamChunk);
  // At the end of a play the next one is decoded right behind the kept frame, so interpolation
  // also runs across the loop seam.
  if (got <= 0 && voice.loopsLeft != 0) {
    if (voice.loopsLeft > 0) --voice.loopsLeft;
    dec.rewind();
    // Nothing even after a rewind means an empty stream: end rather than
    // spin on it for ever.
    got = dec.read(dst, kStreamChunk);
  }
  if (got <= 0) {
    voice.streamFinal = true;
    return;
  }
  voice.bufLen += got;
}

void Mixer::mixStream(Voice& voice, float* acc, int frames) {
  const SoundData& d = *voice.data;
  const int ch = d.channels;
  const double step = static_cast<double>(voice.pitch) * d.rate / rate_;
  Gain& g = voice.gain;
  int produced = 0;
  while (produced < frames) {
    // Each refill either adds frames or sets streamFinal, so this repetition comes to an end.
    if (!voice.streamFinal && (voice.bufLen == 0 || voice.pos >= static_cast<double>(voice.bufLen - 1))) {
      refill(voice);
      continue;
    }
    // Until the decoder runs dry, stop one frame short so the frame after
    // always exists; at the very end the last frame is its own neighbour.
    const int64_t limit = voice.streamFinal ? voice.bufLen : voice.bufLen - 1;
    // Reached only once streamFinal is set, because the refill test above catches this position
    // earlier. An empty stream has limit 0 and ends here at once.
    if (voice.pos >= static_cast<double>(limit)) {
      voice.ended = true;
      return;
    }
    const int16_t* src = voice.buf.data();
    const int64_t last = voice.bufLen - 1;
    // Read only in the final stretch. Before that limit equals last, so the index stays below last
    // and the neighbour is in buf.
    const int16_t* afterLast = src + last * ch;
    float* out = acc + 2 * produced;
    int n = ch == 1 ? runSpan<1>(src, limit, last, afterLast, voice.pos, step, g.l, g.r, g.dl, g.dr, g.tl, g.tr,
                                 g.rampLeft, out, frames - produced)
                    : runSpan<2>(src, limit, last, afterLast, voice.pos, step, g.l, g.r, g.dl, g.dr, g.tl, g.tr,
                                 g.rampLeft, out, frames - produced);
    voice.consumed += n * step;
    produced += n;
  }
}

// frames must not exceed kMaxBlock, the size acc_ was given; mix() sees to that.
void Mixer::mixBlock(int16_t* out, int frames) {
  float* acc = acc_.data();
  std::fill_n(acc, static_cast<size_t>(frames) * 2, 0.0f);
  for (Voice& voice : voices_)
    if (voice.data && !voice.paused && !voice.ended) mixVoice(voice, acc, frames);
  mixedOnce_ = true;
  Gain& m = masterGain_;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      float s = acc[2 * i + c] * m.l * 32768.0f;
      // Clamping comes before the narrowing cast: a sum of 1.5 scales to 49152 and becomes 32767.
      s = clampf(s, -32768.0f, 32767.0f);
      out[2 * i + c] = static_cast<int16_t>(std::lrintf(s));
    }
    // Stepped once per frame, after both channels, so left and right get the same master level.
    stepRamp(m.l, m.dl, m.tl, m.rampLeft);
  }
}

void Mixer::mix(int16_t* out, int frames) {
  while (frames > 0) {
    // A request for 5000 frames runs as 2048, 2048 and 904; zero or fewer frames write nothing.
    int n = std::min(frames, kMaxBlock);
    mixBlock(out, n);
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace engine::audio
