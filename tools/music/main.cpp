// musicseq: renders a score of assets/music/ to an Ogg Vorbis loop.
//
//   musicseq --score assets/music/01_reboot.score --out music/desktop/01_reboot.ogg [--menu]
//
// --menu keeps only the parts the score's "menu" line names (the menu stem).
// The loop is seamless: everything that rings on past the last bar (release
// tails, echoes, reverb) is folded back onto the first bars, so a player
// that jumps from the last sample to the first hears no seam. Only the
// master limiter, which is not linear, runs after the fold.
//
// Always built optimised and without sanitizers: it is a build step.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dsp.h"
#include "oggenc.h"
#include "score.h"

namespace {

using namespace audiotool;
constexpr int kRate = 44100;
// Six extra seconds are rendered for releases, echoes and reverb. What still sounds after that is
// cut off before the fold.
constexpr double kTailSeconds = 6;

struct Stereo {
  std::vector<float> l, r;
  explicit Stereo(size_t n = 0) : l(n, 0), r(n, 0) {}
  size_t size() const { return l.size(); }
};

// Holds a reference to the part's map, so it must not outlive the part. A missing key gives the
// fallback, but text that strtod cannot parse gives 0, not the fallback.
struct Params {
  const std::map<std::string, std::string>& m;
  double num(const char* k, double fallback) const {
    auto it = m.find(k);
    return it == m.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
  }
  std::string text(const char* k, const std::string& fallback) const {
    auto it = m.find(k);
    return it == m.end() ? fallback : it->second;
  }
  std::vector<double> list(const char* k) const {
    std::vector<double> out;
    auto it = m.find(k);
    if (it == m.end()) return out;
    std::stringstream in(it->second);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::strtod(item.c_str(), nullptr));
    return out;
  }
};

// ---- drums -------------------------------------------------------------------------

std::vector<float> drumSample(const std::string& kind, double tune, double decay, uint64_t seed) {
  Noise noise(seed);
  double len = 0.6 * decay;
  size_t n = static_cast<size_t>(len * kRate);
  std::vector<float> out(n, 0);
  Svf bp;
  HighPass hp, hp2;
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Stays 0 when the kind matches no branch, so the result is all zeros. renderPart relies on
    // this to detect an unknown kind.
    double s = 0;
    if (kind == "kick") {
      // At tune 1 the pitch drops from 150 Hz at the hit to about 84 Hz after 30 ms and settles at
      // 45 Hz. The phase is accumulated step by step because the frequency keeps changing.
      double f = 45 * tune + (150 - 45) * tune * std::exp(-t / 0.03);
      phase += f / kRate;
      s = std::sin(kTau * phase) * std::exp(-t / (0.22 * decay));
      if (t < 0.004) s += noise.bipolar() * 0.5 * (1 - t / 0.004);
      s = std::tanh(s * 1.6);
    } else if (kind == "snare") {
      phase += 190 * tune / kRate;
      double tone = std::sin(kTau * phase);
      double nz = bp.lowpass(hp.run(noise.bipolar(), 1800, kRate), 7500, 0.1, kRate);
      s = tone * 0.5 * std::exp(-t / (0.05 * decay)) + nz * 0.8 * std::exp(-t / (0.11 * decay));
    } else if (kind == "hat" || kind == "openhat") {
      double nz = hp2.run(hp.run(noise.bipolar(), 7000 * tune, kRate), 7000 * tune, kRate);
      s = nz * 1.4 * std::exp(-t / ((kind == "hat" ? 0.025 : 0.16) * decay));
    } else if (kind == "clap") {
      double env = 0;
      // Three bursts, 11 ms apart. Taking the maximum instead of the sum keeps the envelope at or
      // below 1 where they overlap; the longer tail at 0.7 takes over about 2 ms after the last
      // burst.
      for (double at : {0.0, 0.011, 0.022})
        if (t >= at) env = std::max(env, std::exp(-(t - at) / 0.006));
      if (t >= 0.022) env = std::max(env, std::exp(-(t - 0.022) / (0.12 * decay)) * 0.7);
      s = bp.bandpass(noise.bipolar(), 1400 * tune, 0.4, kRate) * env * 2.2;
    } else if (kind == "tom") {
      double f = 95 * tune + 90 * tune * std::exp(-t / 0.05);
      phase += f / kRate;
      s = std::sin(kTau * phase) * std::exp(-t / (0.2 * decay));
    } else if (kind == "perc") {
      double f = 620 * tune + 300 * tune * std::exp(-t / 0.01);
      phase += f / kRate;
      s = std::sin(kTau * phase) * std::exp(-t / (0.045 * decay));
    }
    out[i] = static_cast<float>(s);
  }
  return out;
}

// ---- synth voices ----------------------------------------------------------------------

struct SynthPatch {
  Wave wave = Wave::saw;
  bool supersaw = false;
  // Detune is in cents, cut in Hz, fenv in octaves; a, d and r are seconds, and s is a level from
  // 0 to 1.
  double duty = 0.5, detune = 14, cut = 4000, res = 0.2, fenv = 0, a = 0.005, d = 0.2, s = 0.6, r = 0.1;
  double vib = 0, vibRate = 5.5, glide = 0;
};

SynthPatch patchOf(const Params& p) {
  SynthPatch s;
  std::string w = p.text("wave", "saw");
  s.supersaw = w == "supersaw";
  // Any unlisted name, including "supersaw", falls through to saw.
  s.wave = w == "square" ? Wave::square : w == "triangle" ? Wave::triangle : w == "sine" ? Wave::sine : Wave::saw;
  s.duty = p.num("duty", 0.5);
  s.detune = p.num("detune", 14);
  s.cut = p.num("cut", 4000);
  s.res = p.num("res", 0.2);
  s.fenv = p.num("fenv", 0);
  // The floors on a, d and r matter because renderVoice divides by all three.
  s.a = std::max(0.001, p.num("a", 0.005));
  s.d = std::max(0.001, p.num("d", 0.2));
  s.s = std::clamp(p.num("s", 0.6), 0.0, 1.0);
  s.r = std::max(0.005, p.num("r", 0.1));
  s.vib = p.num("vib", 0);
  s.vibRate = p.num("vibrate", 5.5);
  s.glide = p.num("glide", 0);
  return s;
}

// Renders one note into a stereo part buffer at `start` (samples).
void renderVoice(const SynthPatch& p, double midi, double fromMidi, double gateSec, double velocity, size_t start,
                 Stereo& out, uint64_t seed) {
  Noise noise(seed);
  const int voices = p.supersaw ? 5 : 1;
  double phases[5], offsets[5], pans[5];
  for (int v = 0; v < voices; ++v) {
    phases[v] = noise.uniform();
    // Spreads the voices evenly over -1 to 1. Five voices give -1, -0.5, 0, 0.5 and 1, so a detune
    // of 14 cents yields pitch factors from about 0.992 to 1.008, with the outer voices panned to
    // 0.7 either side.
    double k = voices > 1 ? static_cast<double>(v) / (voices - 1) * 2 - 1 : 0;
    offsets[v] = std::pow(2.0, k * p.detune / 1200);
    pans[v] = k * 0.7;
  }
  double gainL[5], gainR[5];
  for (int v = 0; v < voices; ++v) {
    // Equal-power panning: a centred voice gets cos(pi/4) * sqrt(2) = 1 on both sides. Dividing by
    // the root of the voice count keeps five voices near the loudness of one.
    double a = (pans[v] + 1) * M_PI / 4;
    gainL[v] = std::cos(a) / std::sqrt(static_cast<double>(voices)) * M_SQRT2;
    gainR[v] = std::sin(a) / std::sqrt(static_cast<double>(voices)) * M_SQRT2;
  }
  Svf fl, fr;
  size_t n = static_cast<size_t>((gateSec + p.r) * kRate);
  // Shortens the note to what fits in the buffer, or to nothing if it starts past the end, so the
  // writes below stay in range.
  if (start + n > out.size()) n = out.size() > start ? out.size() - start : 0;
  double releaseFrom = 0;
  double coefCut = p.cut;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double env;
    if (t < gateSec) {
      // Linear attack, linear decay, then hold. With a 0.005, d 0.2 and s 0.6, the level at 0.105
      // s is 1 - 0.4 * 0.1 / 0.2 = 0.8.
      env = t < p.a ? t / p.a : t < p.a + p.d ? 1 - (1 - p.s) * (t - p.a) / p.d : p.s;
      // Remembers the last level before the gate closes, so a note released during its attack
      // fades from where it got to. With a gate of half the attack time it fades from about 0.5,
      // without a jump.
      releaseFrom = env;
    } else {
      env = releaseFrom * std::max(0.0, 1 - (t - gateSec) / p.r);
    }
    double m = midi;
    // Slides linearly in semitones, so the glide sounds even at any pitch. A fromMidi of 0 means
    // there is no earlier note to slide from.
    if (p.glide > 0 && fromMidi > 0 && t < p.glide) m = fromMidi + (midi - fromMidi) * (t / p.glide);
    // Depth is in semitones and fades in over the first 0.3 s, so the note starts on pitch.
    if (p.vib > 0) m += p.vib * std::sin(kTau * p.vibRate * t) * std::min(1.0, t / 0.3);
    double f = noteFrequency(m);
    // Recomputed every 16 samples to save the pow and exp calls; i = 0 qualifies, so the first
    // sample already has its cutoff. With cut 1000 and fenv 2 it opens at 4000 Hz and falls back
    // towards 1000 Hz.
    if ((i & 15) == 0) coefCut = std::min(18000.0, p.cut * std::pow(2.0, p.fenv * std::exp(-t / p.d)));
    double l = 0, r = 0;
    for (int v = 0; v < voices; ++v) {
      double dt = f * offsets[v] / kRate;
      phases[v] += dt;
      if (phases[v] >= 1) phases[v] -= 1;
      double s = oscillate(p.supersaw ? Wave::saw : p.wave, phases[v], dt, p.duty, 0);
      l += s * gainL[v];
      r += s * gainR[v];
    }
    l = fl.lowpass(l, coefCut, p.res, kRate);
    // A single voice is centred with equal gains, so the left result serves both sides and the
    // second filter is not needed.
    r = voices > 1 ? fr.lowpass(r, coefCut, p.res, kRate) : l;
    double g = env * velocity;
    out.l[start + i] += static_cast<float>(l * g);
    out.r[start + i] += static_cast<float>(r * g);
  }
}

// ---- effects ------------------------------------------------------------------------------

void applyDelay(Stereo& s, double seconds, double feedback, double mix) {
  size_t d = static_cast<size_t>(seconds * kRate);
  // A zero delay would make each echo depend on its own sample, and one as long as the buffer
  // would produce nothing, so both leave the signal alone.
  if (d == 0 || d >= s.size()) return;
  std::vector<float> wl(s.size(), 0), wr(s.size(), 0);
  // Ping-pong: each echo crosses to the other side.
  for (size_t i = d; i < s.size(); ++i) {
    // A left hit returns on the right after d samples at 0.5, then on the left after 2d at 0.5 *
    // feedback. The echoes go to separate buffers and are mixed in afterwards, so this loop reads
    // only the dry signal.
    wl[i] = static_cast<float>(s.r[i - d] * 0.5 + wr[i - d] * feedback);
    wr[i] = static_cast<float>(s.l[i - d] * 0.5 + wl[i - d] * feedback);
  }
  for (size_t i = 0; i < s.size(); ++i) {
    s.l[i] += static_cast<float>(wl[i] * mix);
    s.r[i] += static_cast<float>(wr[i] * mix);
  }
}

// A small Schroeder-Moorer room: eight damped combs into four all-passes.
void reverb(const std::vector<float>& in, std::vector<float>& out, double room, int spread) {
  static const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int allpasses[4] = {556, 441, 341, 225};
  // Feedback runs from 0.7 to 0.97. Staying below 1 is what makes the tail die away.
  double fb = 0.7 + 0.27 * std::clamp(room, 0.0, 1.0), damp = 0.3;
  out.assign(in.size(), 0);
  // The combs run in parallel: each reads the same input and adds to the output. Their differing
  // lengths keep the echoes from lining up.
  for (int c = 0; c < 8; ++c) {
    std::vector<float> buf(static_cast<size_t>(combs[c] + spread), 0);
    size_t idx = 0;
    double store = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      double y = buf[idx];
      // A one-pole low-pass inside the feedback loop, so high frequencies fade faster than low
      // ones on each pass.
      store = y * (1 - damp) + store * damp;
      buf[idx] = static_cast<float>(in[i] * 0.015 + store * fb);
      out[i] += static_cast<float>(y);
      idx = (idx + 1) % buf.size();
    }
  }
  // The all-passes run in series, each rewriting the output in place, which thickens the echoes.
  for (int a = 0; a < 4; ++a) {
    std::vector<float> buf(static_cast<size_t>(allpasses[a] + spread), 0);
    size_t idx = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      double b = buf[idx];
      double x = out[i];
      buf[idx] = static_cast<float>(x + b * 0.5);
      out[i] = static_cast<float>(b - x);
      idx = (idx + 1) % buf.size();
    }
  }
}

// ---- the sequencer --------------------------------------------------------------------------

struct Render {
  const music::Score& score;
  bool menuOnly;
  double stepSec;
  size_t loopSamples = 0;
  int totalSteps = 0;
  std::string error;

  // Four steps to a beat and 16 to a bar: tempo 120 gives 0.125 s a step, so four bars last 8 s,
  // or 352800 samples. Every song entry must name an existing section, because at() throws
  // otherwise.
  explicit Render(const music::Score& s, bool menu) : score(s), menuOnly(menu), stepSec(60.0 / s.tempo / 4) {
    for (const auto& name : s.song) totalSteps += s.sections.at(name).bars * 16;
    loopSamples = static_cast<size_t>(std::llround(totalSteps * stepSec * kRate));
  }

  size_t stepStart(int globalStep) const {
    double t = globalStep * stepSec;
    // Delays odd steps by a fraction of a step. At tempo 120 with swing 0.2, step 1 starts at 0.15
    // s, sample 6615. Each start is computed from the song's beginning, so rounding errors do not
    // add up.
    if (globalStep % 2 == 1) t += score.swing * stepSec;
    return static_cast<size_t>(std::llround(t * kRate));
  }

  bool kept(const std::string& part) const {
    if (!menuOnly) return true;
    return std::find(score.menu.begin(), score.menu.end(), part) != score.menu.end();
  }

  void renderPart(const music::Part& part, Stereo& dry, std::vector<float>& sendL, std::vector<float>& sendR) {
    Params p{part.values};
    // The part gets its own buffer so that its delay, gain and pan touch nothing else; the result
    // is then added to the shared mix and reverb sends.
    Stereo buf(dry.size());
    bool isSynth = part.kind == "synth";
    SynthPatch patch = isSynth ? patchOf(p) : SynthPatch{};
    std::vector<float> drum;
    if (!isSynth) {
      drum = drumSample(part.kind, p.num("tune", 1), p.num("decay", 1), hashName(part.name.c_str()));
      bool any = false;
      for (float v : drum) any = any || v != 0;
      if (!any) {
        error = "unknown part kind " + part.kind + " (line " + std::to_string(part.line) + ")";
        return;
      }
    }
    std::string follow = p.text("follow", "none");
    std::string order = p.text("order", "up");
    int oct = static_cast<int>(p.num("oct", 3));
    int span = std::max(1, static_cast<int>(p.num("span", 2)));
    bool mono = p.num("mono", 0) != 0 || patch.glide > 0;
    // Stays 0 until the first note has played, which stops that note from gliding.
    double lastMidi = 0;
    // Steps from the start of the song to the current section.
    int offset = 0;
    uint64_t seed = hashName(part.name.c_str());
    for (const auto& secName : score.song) {
      const auto& sec = score.sections.at(secName);
      int len = sec.bars * 16;
      auto pit = sec.patterns.find(part.name);
      if (pit != sec.patterns.end() && !pit->second.empty()) {
        const auto& pat = pit->second;
        // Restarts with each section, so an arpeggio begins on its first tone there.
        int arpIndex = 0;
        for (int s = 0; s < len; ++s) {
          // Patterns shorter than the section repeat: 16 steps in a four-bar section play four
          // times.
          const auto& st = pat[static_cast<size_t>(s) % pat.size()];
          if (!st.hit) continue;
          size_t at = stepStart(offset + s);
          double vel = st.accent ? 1.0 : 0.8;
          if (!isSynth) {
            for (size_t i = 0; i < drum.size() && at + i < buf.size(); ++i) {
              buf.l[at + i] += static_cast<float>(drum[i] * vel);
              buf.r[at + i] += static_cast<float>(drum[i] * vel);
            }
            continue;
          }
          // Counts the hold steps after this hit. The search stops at the section's end, so a note
          // cannot be tied into the next one.
          int holds = 0;
          while (s + holds + 1 < len && pat[static_cast<size_t>(s + holds + 1) % pat.size()].hold) ++holds;
          // The gate closes early to separate notes. At 0.125 s a step, a lone hit lasts 0.106 s
          // and a hit with three holds 0.485 s.
          double gate = (holds + 1) * stepSec * (holds > 0 ? 0.97 : 0.85);
          int bar = s / 16;
          // The chord is taken from the bar where the note starts; a note held across the bar line
          // keeps it.
          int root = sec.chordRoots[static_cast<size_t>(bar)];
          const auto& iv = sec.chords[static_cast<size_t>(bar)];
          std::vector<int> notes;
          // MIDI numbering: octave 3 with root 0 gives 48.
          int base = (oct + 1) * 12 + root;
          if (follow == "root") {
            notes.push_back(base + (st.follow == 1 ? 12 : st.follow == 2 ? 7 : 0));
          } else if (follow == "chord") {
            for (int i : iv) notes.push_back(base + i);
          } else if (follow == "arp") {
            std::vector<int> tones;
            // Stacks the chord over span octaves: intervals 0, 4, 7 with span 2 give 0, 4, 7, 12,
            // 16, 19 above the base.
            for (int o = 0; o < span; ++o)
              for (int i : iv) tones.push_back(base + i + 12 * o);
            std::sort(tones.begin(), tones.end());
            if (order == "down") std::reverse(tones.begin(), tones.end());
            // Appends the way back without repeating either end: four tones play as 0 1 2 3 2 1
            // and then start over.
            if (order == "updown" && tones.size() > 2)
              for (size_t k = tones.size() - 2; k > 0; --k) tones.push_back(tones[k]);
            // Only hits advance the index, so rests do not skip tones.
            notes.push_back(tones[static_cast<size_t>(arpIndex++) % tones.size()] + (st.follow == 1 ? 12 : 0));
          } else {
            notes = st.notes;
            if (notes.empty()) notes.push_back(base);
          }
          for (size_t k = 0; k < notes.size(); ++k) {
            // Dividing by the root of the note count keeps a chord near the level of a single
            // note. The seed changes with step and note, so starting phases vary while the render
            // stays repeatable.
            renderVoice(patch, notes[k], mono ? lastMidi : 0, gate, vel / std::sqrt(static_cast<double>(notes.size())), at,
                        buf, seed + static_cast<uint64_t>(offset + s) * 31 + k);
          }
          lastMidi = notes.back();
        }
      }
      // Advances even when the part has no pattern here, which keeps later sections aligned with
      // the other parts.
      offset += len;
    }
    auto delay = p.list("delay");
    // Takes exactly three values: time in steps, feedback and mix. Any other count means no delay.
    // Three steps at tempo 120 are 0.375 s.
    if (delay.size() == 3) applyDelay(buf, delay[0] * stepSec, delay[1], delay[2]);
    double gain = p.num("gain", 0.5), pan = std::clamp(p.num("pan", 0), -1.0, 1.0), rev = p.num("rev", 0.15);
    double a = (pan + 1) * M_PI / 4, gl = std::cos(a) * M_SQRT2, gr = std::sin(a) * M_SQRT2;
    HighPass hl, hr;
    for (size_t i = 0; i < buf.size(); ++i) {
      // Below 30 Hz there is only rumble that eats the limiter's headroom.
      double l = hl.run(buf.l[i], 30, kRate) * gain * gl, r = hr.run(buf.r[i], 30, kRate) * gain * gr;
      dry.l[i] += static_cast<float>(l);
      dry.r[i] += static_cast<float>(r);
      // The send is taken after gain and pan, so the reverb follows the part's place in the mix.
      sendL[i] += static_cast<float>(l * rev);
      sendR[i] += static_cast<float>(r * rev);
    }
  }

  bool run(std::vector<float>& interleaved, double targetRms) {
    size_t n = loopSamples + static_cast<size_t>(kTailSeconds * kRate);
    Stereo dry(n);
    std::vector<float> sendL(n, 0), sendR(n, 0);
    int kept_ = 0;
    for (const auto& part : score.parts) {
      if (!kept(part.name)) continue;
      ++kept_;
      renderPart(part, dry, sendL, sendR);
      if (!error.empty()) return false;
    }
    if (kept_ == 0) {
      error = "no parts to render";
      return false;
    }
    std::vector<float> wetL, wetR;
    reverb(sendL, wetL, score.room, 0);
    // The extra 23 samples lengthen every delay line on the right, so the two tails differ and the
    // room sounds wide.
    reverb(sendR, wetR, score.room, 23);
    // Fold everything past the loop's end back onto its start.
    std::vector<double> l(loopSamples, 0), r(loopSamples, 0);
    for (size_t i = 0; i < n; ++i) {
      // The modulo also handles a tail longer than the loop: a 2 s loop takes the 6 s tail as
      // three more layers.
      l[i % loopSamples] += dry.l[i] + wetL[i];
      r[i % loopSamples] += dry.r[i] + wetR[i];
    }
    double sum = 0;
    for (size_t i = 0; i < loopSamples; ++i) sum += l[i] * l[i] + r[i] * r[i];
    double rms = std::sqrt(sum / (2.0 * loopSamples));
    // Stops before the division by rms below.
    if (rms <= 0) {
      error = "renders silence";
      return false;
    }
    double k = targetRms / rms;
    interleaved.resize(loopSamples * 2);
    double peak = 0;
    for (size_t i = 0; i < loopSamples; ++i) {
      // Quiet samples pass almost unchanged, 0.17 becoming about 0.168, while peaks bend towards a
      // ceiling of 0.95. Each sample is shaped on its own, with no state that could reopen the
      // seam.
      double a = 0.95 * std::tanh(l[i] * k / 0.95), b = 0.95 * std::tanh(r[i] * k / 0.95);
      interleaved[2 * i] = static_cast<float>(a);
      interleaved[2 * i + 1] = static_cast<float>(b);
      peak = std::max({peak, std::fabs(a), std::fabs(b)});
    }
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string scorePath, outPath;
  bool menu = false;
  for (int i = 1; i < argc; ++i) {
    // An option given last without its value is ignored; the check after the loop then catches the
    // empty path.
    if (!std::strcmp(argv[i], "--score") && i + 1 < argc) scorePath = argv[++i];
    else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) outPath = argv[++i];
    else if (!std::strcmp(argv[i], "--menu")) menu = true;
  }
  if (scorePath.empty() || outPath.empty()) {
    std::fprintf(stderr, "usage: musicseq --score FILE.score --out FILE.ogg [--menu]\n");
    return 2;
  }
  std::ifstream in(scorePath);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", scorePath.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  music::Score score;
  std::string error;
  if (!music::parseScore(text.str(), score, error)) {
    std::fprintf(stderr, "%s: %s\n", scorePath.c_str(), error.c_str());
    return 1;
  }
  // With an empty menu list kept() would reject every part, so this reports the cause before
  // rendering.
  if (menu && score.menu.empty()) {
    std::fprintf(stderr, "%s: no menu line for the menu stem\n", scorePath.c_str());
    return 1;
  }
  Render render(score, menu);
  std::vector<float> pcm;
  // The menu stem sits a little below the gameplay mix.
  if (!render.run(pcm, menu ? 0.13 : 0.17)) {
    std::fprintf(stderr, "%s: %s\n", scorePath.c_str(), render.error.c_str());
    return 1;
  }
  // Without a slash, find_last_of returns npos, and adding 1 wraps it to 0, so the whole path is
  // kept.
  std::string title = scorePath.substr(scorePath.find_last_of('/') + 1);
  if (menu) title += " (menu)";
  return writeOgg(outPath, pcm, 2, kRate, 0.4f, title) ? 0 : 1;
}
