// Small signal blocks shared by the effect synthesizer and the sequencer:
// a repeatable noise source, band-limited oscillators, a state-variable
// filter and a one-pole high-pass.
#pragma once
#include <cmath>
#include <cstdint>

namespace audiotool {

inline constexpr double kTau = 6.283185307179586;

// xorshift64*: the same seed gives the same noise on every machine.
struct Noise {
  uint64_t s;
  explicit Noise(uint64_t seed = 1) : s(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ull;
  }
  double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double bipolar() { return uniform() * 2 - 1; }
};

inline uint64_t hashName(const char* s) {
  uint64_t h = 1469598103934665603ull;
  while (*s) h = (h ^ static_cast<unsigned char>(*s++)) * 1099511628211ull;
  return h;
}

// Removes the step discontinuity of saw and square waves (PolyBLEP), so
// high notes do not alias into a hiss.
inline double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

enum class Wave { sine, square, saw, triangle, noise, pitchedNoise };

// One oscillator step: phase in [0, 1), dt = freq / rate.
inline double oscillate(Wave w, double phase, double dt, double duty, double noiseHeld) {
  switch (w) {
    case Wave::sine:
      return std::sin(kTau * phase);
    case Wave::saw:
      return 2 * phase - 1 - polyBlep(phase, dt);
    case Wave::square: {
      double v = phase < duty ? 1 : -1;
      v += polyBlep(phase, dt);
      double t2 = phase - duty;
      if (t2 < 0) t2 += 1;
      v -= polyBlep(t2, dt);
      return v;
    }
    case Wave::triangle:
      return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::noise:
    case Wave::pitchedNoise:
      return noiseHeld;
  }
  return 0;
}

// Chamberlin state-variable filter, run twice per sample for stability up
// to high cutoffs.
struct Svf {
  double low = 0, band = 0;
  // Returns the low-pass output; band-pass in `band`, high-pass via in - low - q*band.
  double lowpass(double in, double cutoff, double res, double rate) {
    double f = 2 * std::sin(M_PI * std::fmin(cutoff, rate * 0.22) / (2 * rate));
    double q = 2 - 2 * std::fmin(res, 0.97);
    for (int i = 0; i < 2; ++i) {
      low += f * band;
      double high = in - low - q * band;
      band += f * high;
    }
    return low;
  }
  double bandpass(double in, double cutoff, double res, double rate) {
    lowpass(in, cutoff, res, rate);
    return band;
  }
};

struct HighPass {
  double prevIn = 0, prevOut = 0;
  double run(double in, double cutoff, double rate) {
    double rc = 1 / (kTau * cutoff);
    double a = rc / (rc + 1 / rate);
    double out = a * (prevOut + in - prevIn);
    prevIn = in;
    prevOut = out;
    return out;
  }
};

inline double noteFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12); }

}  // namespace audiotool
