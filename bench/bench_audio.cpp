// The mixer's cost per 10 ms of output, run directly (no device). The game
// plays up to 28 effects and 4 music streams; 16 pitched sources is the busy
// case we budget for: under 0.5 ms of CPU per 10 ms of sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "benchReport.h"
#include "../tests/engine/audio/sound_files.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace {

using engine::audio::Mixer;
using engine::audio::Sound;

std::vector<int16_t> noise(int frames, int channels, uint32_t seed) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * channels);
  for (auto& v : s) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<int16_t>(static_cast<int32_t>(seed >> 16) - 32768) / 4;
  }
  return s;
}

// 16 looping effects, mono and stereo, each at its own pitch and pan, the
// way the game plays them (1 +- 0.05, some raised by 0.5).
void startEffects(Mixer& m, int count, int sourceRate) {
  for (int v = 0; v < count; ++v) {
    int ch = v % 3 == 0 ? 2 : 1;
    Sound s = engine::audio::soundFromSamples(noise(sourceRate, ch, 7u + v), ch, sourceRate);
    m.start(v, s.data(), -1);
    m.setPitch(v, 0.95f + 0.01f * (v % 11) + (v % 4 == 0 ? 0.5f : 0.0f));
    m.setPan(v, -1.0f + 2.0f * v / (count - 1));
    m.setVolume(v, 0.66f);
  }
}

void mixLoop(benchmark::State& state, Mixer& m, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  for (auto _ : state) {
    m.mix(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// Arg: the output rate; each iteration mixes 10 ms of it.
void BM_Mix16Pitched(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  Mixer m(rate, 32);
  startEffects(m, 16, 44100);
  mixLoop(state, m, rate / 100);
}
BENCHMARK(BM_Mix16Pitched)->Arg(44100)->Arg(48000)->Unit(benchmark::kMicrosecond);

// The in-game peak: 12 effects plus 4 Ogg Vorbis music streams decoding as
// they play (two menu layers, the gameplay track, the story music).
void BM_Mix12EffectsAnd4Streams(benchmark::State& state) {
  engine::log::setEcho(false);
  audiotest::TempDir dir;
  std::string path = dir.file("music.ogg");
  // A tone with noise on it, so the encoder has real work to leave for the decoder.
  std::vector<int16_t> music = audiotest::sine(44100 * 4, 2, 44100, 220, 9000);
  std::vector<int16_t> hiss = noise(44100 * 4, 2, 99);
  for (size_t i = 0; i < music.size(); ++i) music[i] = static_cast<int16_t>(music[i] + hiss[i] / 4);
  if (!audiotest::writeOgg(path, music, 2, 44100)) {
    state.SkipWithError("could not encode the test music");
    return;
  }
  Mixer m(44100, 32);
  startEffects(m, 12, 44100);
  std::vector<Sound> streams;
  for (int v = 12; v < 16; ++v) {
    streams.push_back(engine::audio::Sound(engine::audio::decodeFile(path, true)));
    m.start(v, streams.back().data(), -1);
  }
  mixLoop(state, m, 441);
}
BENCHMARK(BM_Mix12EffectsAnd4Streams)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchreport::main(argc, argv); }
