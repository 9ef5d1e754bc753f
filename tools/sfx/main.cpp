// sfxsynth: renders the sound-effect recipes of assets/sounds/ to Ogg Vorbis
// files, one per name, in the manner of the classic procedural effect
// generators (oscillator, envelope, pitch sweep, noise, filters), with
// layers and a short echo so the bank sounds like one game.
//
//   sfxsynth --recipe assets/sounds/explode.sfx --out <resources>/sounds [--wav DIR]
//
// Always built optimised and without sanitizers: it is a build step.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dsp.h"
#include "oggenc.h"
#include "recipe.h"

namespace {

using namespace audiotool;
// Recipes give times in seconds; they turn into sample counts through this rate, and the filters
// and both file writers are given the same one.
constexpr int kRate = 44100;

// Typed reads from one recipe map, each with a fallback for a missing key. It holds references, so
// the map and the error string must outlive it. num and sweep report a malformed value only by
// setting error, and a later one overwrites an earlier one, so the caller tests error after its
// reads.
struct Values {
  const std::map<std::string, std::string>& m;
  std::string& error;
  double num(const char* key, double fallback) const {
    auto it = m.find(key);
    if (it == m.end()) return fallback;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    // At least one character must parse and nothing may follow the number: "0.2" passes, while
    // "0.2s" and an empty value are errors.
    if (end == it->second.c_str() || *end) error = std::string("bad number for ") + key + ": " + it->second;
    return v;
  }
  sfx::Sweep sweep(const char* key, double fallback) const {
    auto it = m.find(key);
    if (it == m.end()) return {fallback, fallback};
    bool ok = true;
    auto s = sfx::parseSweep(it->second, ok);
    if (!ok) error = std::string("bad value for ") + key + ": " + it->second;
    return s;
  }
  // An empty list stands for a missing key, and the callers take it as the feature being off.
  std::vector<double> list(const char* key) const {
    std::vector<double> out;
    auto it = m.find(key);
    if (it == m.end()) return out;
    std::stringstream in(it->second);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::strtod(item.c_str(), nullptr));
    return out;
  }
  std::string text(const char* key, const std::string& fallback) const {
    auto it = m.find(key);
    return it == m.end() ? fallback : it->second;
  }
};

// Moves in equal ratios, as the ear hears pitch: from 440 to 880, the middle (u = 0.5) is about
// 622, not 660. An end at or below zero has no usable ratio, so such a sweep runs in a straight
// line.
double expSweep(const sfx::Sweep& s, double u) {
  if (!s.swept() || s.from <= 0 || s.to <= 0) return s.from + (s.to - s.from) * u;
  return s.from * std::pow(s.to / s.from, u);
}
double linSweep(const sfx::Sweep& s, double u) { return s.from + (s.to - s.from) * u; }

bool waveOf(const std::string& name, Wave& w) {
  static const std::pair<const char*, Wave> table[] = {{"sine", Wave::sine},         {"square", Wave::square},
                                                       {"saw", Wave::saw},           {"triangle", Wave::triangle},
                                                       {"noise", Wave::noise},       {"pnoise", Wave::pitchedNoise}};
  for (auto& [n, v] : table)
    if (name == n) {
      w = v;
      return true;
    }
  return false;
}

// Renders one layer into `out` (mixing), scaled in pitch and time.
bool renderLayer(const sfx::Layer& layer, double pitchScale, double timeScale, uint64_t seed, std::vector<double>& out,
                 std::string& error) {
  Wave wave;
  if (!waveOf(layer.wave, wave)) {
    error = "unknown wave " + layer.wave;
    return false;
  }
  Values v{layer.values, error};
  sfx::Sweep freq = v.sweep("freq", 440);
  bool linearFreq = v.text("fcurve", "exp") == "lin";
  sfx::Sweep duty = v.sweep("duty", 0.5);
  double at = v.num("at", 0) * timeScale;
  double dur = v.num("dur", 0.2) * timeScale;
  double attack = v.num("attack", 0.003) * timeScale;
  // dur is already scaled, so the default divides the scale out before the common multiplication
  // puts it back. With dur 0.2 and timeScale 0.95, dur is 0.19 and the default decay 0.114, still
  // 60 percent of it.
  double decay = v.num("decay", dur / timeScale * 0.6) * timeScale;
  double shape = v.num("shape", 2);
  double punch = v.num("punch", 0);
  sfx::Sweep gain = v.sweep("gain", 1);
  // The three filters default to 0, which the sample loop reads as switched off.
  sfx::Sweep lowpass = v.sweep("lowpass", 0);
  sfx::Sweep highpass = v.sweep("highpass", 0);
  sfx::Sweep bandpass = v.sweep("bandpass", 0);
  double res = v.num("res", 0.1);
  double vib = v.num("vib", 0), vibRate = v.num("vibrate", 6);
  auto steps = v.list("steps");
  double stepTime = v.num("steptime", 0.06) * timeScale;
  double trem = v.num("trem", 0), tremRate = v.num("tremrate", 10);
  double retrig = v.num("retrig", 0) * timeScale;
  int crush = static_cast<int>(v.num("crush", 0));
  int hold = std::max(1, static_cast<int>(v.num("hold", 1)));
  // One test covers all the reads above. It relies on error being empty on entry, since the string
  // is shared with the caller.
  if (!error.empty()) return false;
  if (dur <= 0) {
    error = "a layer needs dur > 0";
    return false;
  }
  // Shrinks both parts by one factor so that the rise ends before the fall begins. For dur 0.2,
  // attack 0.1 and decay 0.3, k is 0.5, which leaves 0.05 and 0.15.
  if (attack + decay > dur) {
    double k = dur / (attack + decay);
    attack *= k;
    decay *= k;
  }

  // Noise, filters and phase start afresh for each layer, so a layer sounds the same whatever was
  // mixed before it.
  Noise noise(seed);
  Svf lp, bp;
  HighPass hp;
  double phase = 0, held = noise.bipolar(), lastOut = 0;
  size_t start = static_cast<size_t>(at * kRate);
  size_t n = static_cast<size_t>(dur * kRate);
  // Only ever grows the buffer: a shorter layer must not cut off an earlier, longer one.
  if (out.size() < start + n) out.resize(start + n, 0);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double u = t / dur;
    // retrig restarts the pitch sweep alone; the envelope, duty and filters go on following u.
    // With retrig 0.05, t = 0.12 is 0.02 into the third sweep, so ur is 0.4.
    double ur = retrig > 0 ? std::fmod(t, retrig) / retrig : u;
    double f = (linearFreq ? linSweep(freq, ur) : expSweep(freq, ur)) * pitchScale;
    // The steps are factors on the frequency, and the last one holds to the end. With a step time
    // of 0.06, t = 0.13 picks index 2.
    if (!steps.empty()) f *= steps[std::min(steps.size() - 1, static_cast<size_t>(t / stepTime))];
    // vib is a depth in semitones: 1 swings the pitch by about 6 percent each way.
    if (vib > 0) f *= std::pow(2.0, vib / 12 * std::sin(kTau * vibRate * t));
    // Keeps the frequency under half the sample rate, at most 21609 Hz.
    double dt = std::clamp(f / kRate, 0.0, 0.49);
    // Adding up the phase, rather than computing it from f * t, keeps the wave unbroken while f
    // changes.
    phase += dt;
    if (phase >= 1) {
      phase -= std::floor(phase);
      // Pitched noise draws a new value only when a cycle ends, so freq sets its colour; plain
      // noise draws one for every sample.
      if (wave == Wave::pitchedNoise) held = noise.bipolar();
    }
    if (wave == Wave::noise) held = noise.bipolar();
    // The limits keep a square wave from collapsing into a constant at a duty of 0 or 1.
    double s = oscillate(wave, phase, dt, std::clamp(linSweep(duty, u), 0.02, 0.98), held);

    // The filters run in series and carry state from sample to sample, so each must see every
    // sample once, in order.
    if (lowpass.from > 0) s = lp.lowpass(s, expSweep(lowpass, u), res, kRate);
    if (bandpass.from > 0) s = bp.bandpass(s, expSweep(bandpass, u), res, kRate);
    if (highpass.from > 0) s = hp.run(s, expSweep(highpass, u), kRate);

    // Rise, hold, fall. The hold starts at 1 + punch and slides down to 1 where the decay begins;
    // the fall is a power curve, so with shape 2 the gain halfway through is 0.25.
    double env;
    if (attack <= 0 && decay <= 0)
      env = 1;
    else if (t < attack)
      env = t / attack;
    else if (t < dur - decay)
      env = 1 + punch * (1 - (t - attack) / std::max(1e-6, dur - decay - attack));
    else
      env = (1 + 0) * std::pow(std::max(0.0, (dur - t) / decay), shape);
    // Tremolo only lowers the gain, between 1 and 1 - trem.
    if (trem > 0) env *= 1 - trem * 0.5 * (1 + std::sin(kTau * tremRate * t));
    s *= env * linSweep(gain, u);

    if (crush > 0) {
      // crush acts as a bit count: 4 gives q = 8, so samples snap to steps of 1/8.
      double q = std::pow(2.0, crush - 1);
      s = std::round(s * q) / q;
    }
    if (hold > 1) {
      // Repeats one sample out of every `hold`: a hold of 4 leaves an effective rate of 11025 Hz.
      if (i % static_cast<size_t>(hold) == 0) lastOut = s;
      s = lastOut;
    }
    out[start + i] += s;
  }
  return true;
}

// Renders one name of a section: mixes its layers, adds the echo, scales the peak to 1, applies
// drive, shapes the ends and sets the level. The echo comes before the peak is measured because it
// can raise it, and the level comes last so the trim threshold does not depend on it.
bool renderSection(const sfx::Section& section, size_t index, std::vector<double>& out, std::string& error) {
  Values v{section.values, error};
  double vary = v.num("vary", 0.06), varyTime = v.num("varytime", 0.05);
  size_t count = section.names.size();
  // k runs from -1 to 1 over the names; a single name gets 0 and stays unvaried. Three names with
  // the defaults get pitches 0.94, 1 and 1.06 and lengths 1.05, 1 and 0.95.
  double k = count > 1 ? static_cast<double>(index) / static_cast<double>(count - 1) * 2 - 1 : 0;
  // Members spread evenly from low and long to high and short.
  double pitchScale = 1 + vary * k;
  double timeScale = 1 - varyTime * k;
  // Seeding from the name keeps a sound's noise the same when its section is reordered; the offset
  // per layer gives each layer its own noise.
  uint64_t seed = hashName(section.names[index].c_str());
  for (size_t l = 0; l < section.layers.size(); ++l)
    if (!renderLayer(section.layers[l], pitchScale, timeScale, seed + l * 7919, out, error)) return false;

  // A short echo gives the bank one shared room.
  // A loop (engine hums) is played with loops = -1: no echo tail, no
  // trimming and no fades, so its last sample runs on into its first.
  bool loop = v.num("loop", 0) != 0;
  // Three values: delay in seconds, feedback and echo level. Any other count means no echo.
  auto echo = v.list("echo");
  if (!loop && echo.size() == 3 && echo[0] > 0) {
    size_t delay = static_cast<size_t>(echo[0] * kRate);
    double tail = v.num("tail", echo[0] * 4);
    out.resize(out.size() + static_cast<size_t>(tail * kRate), 0);
    std::vector<double> wet(out.size(), 0);
    // Runs forward, so each repeat feeds the next. With 0.1, 0.5, 0.3 a click returns after 0.1 s
    // at 0.3 and after 0.2 s at 0.15.
    for (size_t i = delay; i < out.size(); ++i) wet[i] = (out[i - delay] + wet[i - delay] * echo[1]);
    for (size_t i = 0; i < out.size(); ++i) out[i] += wet[i] * echo[2];
  }
  double drive = v.num("drive", 0);
  double peak = 0;
  for (double s : out) peak = std::max(peak, std::fabs(s));
  // Silence has no peak to divide by.
  if (peak <= 0) {
    error = "renders silence";
    return false;
  }
  for (double& s : out) {
    s /= peak;
    // Dividing by the curve's value at 1 keeps the peak at 1 while quieter samples rise: with
    // drive 1, 0.5 becomes about 0.79.
    if (drive > 0) s = std::tanh(s * (1 + drive)) / std::tanh(1 + drive);
  }
  // Trim the inaudible end, then fade the last milliseconds so no effect
  // ends on a click.
  double level = std::clamp(v.num("level", 0.8), 0.05, 0.98);
  if (loop) {
    // The end fades into the start over `xfade` seconds, so filtered noise
    // joins as smoothly as the tones; tones whose cycles fit the fade stay
    // in phase across it.
    size_t x = std::min(out.size() / 4, static_cast<size_t>(v.num("xfade", 0.02) * kRate));
    size_t n = out.size() - x;
    for (size_t i = 0; i < x; ++i) {
      // At i = 0 the weight is 0, so the loop starts with out[n], the very sample that followed
      // out[n - 1], its new last one. That makes the wrap continuous; the start's own samples then
      // take over.
      double w = static_cast<double>(i) / x;
      out[i] = out[i] * w + out[n + i] * (1 - w);
    }
    out.resize(n);
    for (double& s : out) s *= level;
    return error.empty();
  }
  size_t end = out.size();
  while (end > 1 && std::fabs(out[end - 1]) < 1e-3) --end;
  // Keeps at least 882 samples (20 ms), padding a shorter sound with silence.
  out.resize(std::max<size_t>(end, kRate / 50));
  // About 8 ms at the end and 1 ms at the start, each at most a quarter of the sound, so the two
  // fades cannot overlap.
  size_t fade = std::min<size_t>(out.size() / 4, kRate / 125);
  for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<double>(i) / fade;
  size_t fadeIn = std::min<size_t>(out.size() / 4, kRate / 1000);
  for (size_t i = 0; i < fadeIn; ++i) out[i] *= static_cast<double>(i) / fadeIn;
  for (double& s : out) s *= level;
  // Settings read after the layers do not stop the work when malformed; they turn into a failure
  // here.
  return error.empty();
}

// Writes 16-bit mono PCM. The fields go out in the machine's own byte order, while WAV expects
// little-endian.
bool writeWav(const std::string& path, const std::vector<float>& pcm) {
  makeParents(path);
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t x) { f.write(reinterpret_cast<const char*>(&x), 4); };
  auto u16 = [&](uint16_t x) { f.write(reinterpret_cast<const char*>(&x), 2); };
  uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  // Without the clamp, a sample beyond full scale would wrap round to the opposite sign.
  for (float s : pcm) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  std::string recipePath, outDir, wavDir;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--recipe")) recipePath = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) outDir = argv[i + 1];
    else if (!std::strcmp(argv[i], "--wav")) wavDir = argv[i + 1];
  }
  if (recipePath.empty() || outDir.empty()) {
    std::fprintf(stderr, "usage: sfxsynth --recipe FILE.sfx --out DIR [--wav DIR]\n");
    return 2;
  }
  std::ifstream in(recipePath);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", recipePath.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  sfx::Recipe recipe;
  std::string error;
  if (!sfx::parseRecipe(text.str(), recipe, error)) {
    std::fprintf(stderr, "%s: %s\n", recipePath.c_str(), error.c_str());
    return 1;
  }
  // The first failure ends the run with a non-zero code, so the build step fails; files already
  // written for earlier names stay.
  for (const auto& section : recipe.sections) {
    for (size_t i = 0; i < section.names.size(); ++i) {
      std::vector<double> mono;
      if (!renderSection(section, i, mono, error)) {
        std::fprintf(stderr, "%s:%d: %s: %s\n", recipePath.c_str(), section.line, section.names[i].c_str(),
                     error.c_str());
        return 1;
      }
      std::vector<float> pcm(mono.begin(), mono.end());
      const std::string& name = section.names[i];
      if (!writeOgg(outDir + "/" + name + ".ogg", pcm, 1, kRate, 0.5f, name)) return 1;
      if (!wavDir.empty()) writeWav(wavDir + "/" + name + ".wav", pcm);
    }
  }
  return 0;
}
