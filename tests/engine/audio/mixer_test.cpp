// The mixer on real samples: what comes out for known input.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace audiotest {
namespace {

using engine::audio::Mixer;
using engine::audio::Sound;
using engine::audio::soundFromSamples;

constexpr int kRate = 44100;

// A mono ramp: sample i is 10 * i, so a read position shows in the output.
Sound ramp(int frames, int rate = kRate) {
  // 10 * i fits 16 bits only up to i = 3276, so a ramp must not be longer than 3277 frames; the
  // longest one used here has 3000.
  std::vector<int16_t> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(10 * i);
  return soundFromSamples(std::move(s), 1, rate);
}

Sound constant(int frames, int16_t value, int channels = 1) {
  return soundFromSamples(std::vector<int16_t>(static_cast<size_t>(frames) * channels, value), channels, kRate);
}

std::vector<int16_t> mix(Mixer& m, int frames) {
  // The buffer starts filled with a non-zero value, so a frame that the mixer skips, or adds to
  // instead of overwriting, shows up in the checks, silence included.
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  m.mix(out.data(), frames);
  return out;
}

struct RateCase {
  const char* name;
  float pitch;
  int sourceRate;
  // Equals pitch * sourceRate / kRate: a 22050 Hz source at pitch 1 steps by 0.5, and at pitch 2
  // by 1.
  double step;  // source frames read per output frame
};
void PrintTo(const RateCase& k, std::ostream* os) { *os << k.name; }


class ReadSpeed : public ::testing::TestWithParam<RateCase> {};

TEST_P(ReadSpeed, PitchAndSourceRateSetTheReadStep) {
  const RateCase& k = GetParam();
  const int len = 1000;
  Mixer m(kRate, 4);
  m.start(0, ramp(len, k.sourceRate).data(), 0);
  m.setPitch(0, k.pitch);
  // The number of output frames whose read position still lies inside the sound. At step 1.5 that
  // is ceil(666.67) = 667, the last one reading position 999; at step 0.5 it is 2000, the last
  // reading 999.5, which holds the final sample. The 50 frames asked for on top must be silent.
  const int outFrames = static_cast<int>(std::ceil(len / k.step));
  std::vector<int16_t> out = mix(m, outFrames + 50);
  for (int i = 0; i < outFrames; ++i) {
    double pos = i * k.step;
    double expect = pos < len - 1 ? 10 * pos : 10 * (len - 1);  // the last frame has no neighbour
    // Positions between two source frames are interpolated, so position 1.5 should give 15; the
    // tolerance of 1 leaves room for rounding.
    ASSERT_NEAR(out[2 * i], expect, 1.0) << "output frame " << i;
    ASSERT_EQ(out[2 * i], out[2 * i + 1]) << "mono is centred";
  }
  for (int i = outFrames; i < outFrames + 50; ++i) ASSERT_EQ(out[2 * i], 0) << "silence after the end, frame " << i;
  EXPECT_TRUE(m.hasEnded(0));
  // The last step may carry the read position past the end, so the count is only exact to within
  // one step.
  EXPECT_NEAR(m.consumedFrames(0), len, k.step);
}

INSTANTIATE_TEST_SUITE_P(Steps, ReadSpeed,
                         ::testing::Values(RateCase{"same", 1, kRate, 1}, RateCase{"pitch2", 2, kRate, 2},
                                           RateCase{"pitchHalf", 0.5f, kRate, 0.5},
                                           RateCase{"pitch1_5", 1.5f, kRate, 1.5},
                                           RateCase{"halfRateSource", 1, 22050, 0.5},
                                           RateCase{"halfRateAtPitch2", 2, 22050, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, PitchChangeTakesEffectMidSound) {
  Mixer m(kRate, 1);
  m.start(0, ramp(2000).data(), 0);
  std::vector<int16_t> a = mix(m, 100);
  m.setPitch(0, 2);
  std::vector<int16_t> b = mix(m, 100);
  // The first block ends on source frame 99 and the second begins on 100, so nothing is skipped or
  // repeated at the change. From there each output frame moves two source frames: the last reads
  // 100 + 2 * 99 = 298, giving 2980.
  EXPECT_EQ(a[2 * 99], 990);
  EXPECT_EQ(b[0], 1000);
  EXPECT_EQ(b[2 * 99], 1000 + 2 * 990);
}

struct PanCase {
  float pan;
  int left, right;
};
void PrintTo(const PanCase& k, std::ostream* os) { *os << "pan " << k.pan; }


class Panning : public ::testing::TestWithParam<PanCase> {};

// Only the side away from the pan is scaled, by 1 - |pan|: at -0.5 the right drops to 8000 and the
// left stays at 16000, at 0.25 the left drops to 12000. The pan is set before the first mix, so it
// must hold from frame 0 without a ramp.
TEST_P(Panning, BalanceTurnsDownTheFarSide) {
  Mixer m(kRate, 1);
  m.start(0, constant(4000, 16000).data(), 0);
  m.setPan(0, GetParam().pan);
  std::vector<int16_t> out = mix(m, 1000);
  for (int i = 0; i < 1000; i += 97) {
    EXPECT_EQ(out[2 * i], GetParam().left) << "frame " << i;
    EXPECT_EQ(out[2 * i + 1], GetParam().right) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, Panning,
                         ::testing::Values(PanCase{-1, 16000, 0}, PanCase{1, 0, 16000}, PanCase{0, 16000, 16000},
                                           PanCase{-0.5f, 16000, 8000}, PanCase{0.25f, 12000, 16000}),
                         [](const auto& info) {
                           std::string n = std::to_string(info.param.pan);
                           // gtest accepts only letters, digits and underscores in these names, so
                           // -0.500000 becomes panm0_500000.
                           for (char& c : n) c = c == '-' ? 'm' : c == '.' ? '_' : c;
                           return "pan" + n;
                         });

TEST(Mixer, StereoSourceKeepsItsSides) {
  std::vector<int16_t> s;
  for (int i = 0; i < 500; ++i) {
    s.push_back(1000);
    s.push_back(-3000);
  }
  Mixer m(kRate, 1);
  m.start(0, soundFromSamples(std::move(s), 2, kRate).data(), 0);
  std::vector<int16_t> out = mix(m, 10);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], -3000);
  m.setPan(0, 1);  // ramps over a few ms; look after it
  out = mix(m, Mixer::kRampFrames + 10);
  // Full right pan silences the left side but does not fold its samples into the right, which
  // keeps its own -3000.
  EXPECT_EQ(out[2 * (Mixer::kRampFrames + 5)], 0);
  EXPECT_EQ(out[2 * (Mixer::kRampFrames + 5) + 1], -3000);
}

TEST(Mixer, VolumeAndMasterScale) {
  Mixer m(kRate, 2);
  m.start(0, constant(20000, 16000).data(), 0);
  m.setVolume(0, 0.5f);  // before the first sample: at once
  m.setMasterVolume(0.5f);
  std::vector<int16_t> out = mix(m, 1000);
  // 16000 * 0.5 * 0.5 = 4000, already on the first frame because both volumes were set before
  // anything was mixed.
  EXPECT_EQ(out[0], 4000);
  EXPECT_EQ(out[1999], 4000);

  // While playing, a change ramps instead of jumping, then holds.
  m.setVolume(0, 1);
  out = mix(m, 1000);
  // The target is now 16000 * 1 * 0.5 = 8000. The first frame must still be near the old 4000,
  // frame 60 somewhere between the two, and frame kRampFrames exactly on the target, so these
  // checks need a ramp longer than 60 frames.
  EXPECT_GE(out[0], 4000);
  EXPECT_LT(out[0], 4200);
  EXPECT_GT(out[2 * 60], 4000);
  EXPECT_LT(out[2 * 60], 8000);
  EXPECT_EQ(out[2 * Mixer::kRampFrames], 8000);
  EXPECT_EQ(out[1998], 8000);
  m.setVolume(0, 0);
  out = mix(m, 1000);
  EXPECT_EQ(out[2 * Mixer::kRampFrames], 0);
}

TEST(Mixer, OverloadSaturatesInsteadOfWrapping) {
  Mixer m(kRate, 4);
  m.start(0, constant(1000, 30000).data(), 0);
  m.start(1, constant(1000, 30000).data(), 0);
  m.start(2, constant(1000, -30000).data(), 0);
  m.start(3, constant(1000, -30000).data(), 0);
  m.setPan(0, 1);  // + + on the right only
  m.setPan(1, 1);
  m.setPan(2, -1);  // - - on the left only
  m.setPan(3, -1);
  // Each side sums to 60000 or -60000. Cut down to 16 bits these would come out as -5536 and 5536,
  // with the sign flipped, so the clamp has to happen on the wider sum. Panning the pairs apart
  // tests both limits in one call.
  std::vector<int16_t> out = mix(m, 100);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(out[2 * i], -32768);
    ASSERT_EQ(out[2 * i + 1], 32767);
  }
}

TEST(Mixer, LoopsPlayExtraTimesThenEnd) {
  Mixer m(kRate, 2);
  m.start(0, ramp(100).data(), 2);
  m.start(1, ramp(100).data(), -1);
  // The two voices are panned fully apart so that each can be read on its own side of a single
  // output.
  m.setPan(0, -1);
  m.setPan(1, 1);
  std::vector<int16_t> out = mix(m, 400);
  // A loop count of 2 means two repeats after the first pass, so 3 * 100 = 300 frames are heard
  // before the silence.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(out[2 * i], 10 * (i % 100)) << "frame " << i;
  for (int i = 300; i < 400; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;
  EXPECT_TRUE(m.hasEnded(0));
  EXPECT_FALSE(m.isActive(0));
  mix(m, 10037);
  EXPECT_TRUE(m.isActive(1)) << "loops -1 plays for ever";
  out = mix(m, 100);
  // The endless voice has read 400 + 10037 = 10437 frames, which is 37 into its 100-frame loop,
  // hence 10 * 37.
  EXPECT_EQ(out[1], 370);
  m.stop(0);
  // A voice that ran out keeps reporting hasEnded until it is stopped, which lets the caller
  // notice the end and then free the voice.
  EXPECT_FALSE(m.hasEnded(0)) << "stop releases it";
}

TEST(Mixer, PausedVoiceIsSilentAndKeepsItsPlace) {
  Mixer m(kRate, 1);
  m.start(0, ramp(1000).data(), 0);
  mix(m, 50);
  m.setPaused(0, true);
  std::vector<int16_t> out = mix(m, 200);
  for (int16_t s : out) ASSERT_EQ(s, 0);
  m.setPaused(0, false);
  out = mix(m, 1);
  // Fifty frames were read before the pause and none of the 200 silent ones count, so playback
  // resumes at frame 50, at full level from its first sample.
  EXPECT_EQ(out[0], 500);
}

TEST(Mixer, OddSizesAndLargeRequests) {
  Mixer m(kRate, 1);
  m.start(0, ramp(3000).data(), 0);
  // More than one internal block in a call, and a zero-length call.
  std::vector<int16_t> out = mix(m, Mixer::kMaxBlock + 7);
  // The ramp has to reach past the block boundary, so this expects kMaxBlock + 7 to be at most
  // 3000.
  EXPECT_EQ(out[2 * (Mixer::kMaxBlock + 6)], 10 * (Mixer::kMaxBlock + 6));
  m.mix(out.data(), 0);
  // Starting nothing or outside the voices is ignored.
  m.start(0, nullptr, 0);
  EXPECT_FALSE(m.isActive(0));
  m.start(5, ramp(10).data(), 0);
  // With one voice only index 0 exists; 5 and -1 lie on either side of the range and must leave
  // the output silent.
  m.setPitch(-1, 2);
  out = mix(m, 10);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
}  // namespace audiotest
