// Loading WAV and Ogg Vorbis, streaming, and files that are not there or
// not sound.
#include <sys/stat.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/audio/mixer.h"
#include "fixture.h"
#include "sound_files.h"

namespace audiotest {
namespace {

using audio::Mixer;
using audio::PlayOptions;
using audio::Sound;

double relativeError(const std::vector<int16_t>& want, const std::vector<int16_t>& got) {
  double err = 0, sig = 0;
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
    double d = static_cast<double>(got[i]) - want[i];
    err += d * d;
    sig += static_cast<double>(want[i]) * want[i];
  }
  return std::sqrt(err / sig);
}

struct WavCase {
  const char* name;
  WavFormat format;
  int channels;
  int rate;
  int tolerance;  // in 16-bit steps; 8-bit keeps only the top byte
};
void PrintTo(const WavCase& k, std::ostream* os) { *os << k.name; }


class WavFormats : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavFormats, LoadsAs16BitWithItsRateAndLength) {
  const WavCase& k = GetParam();
  log::setEcho(false);
  TempDir dir;
  const int frames = k.rate / 4;
  std::vector<int16_t> src = sine(frames, k.channels, k.rate, 440, 12000);
  std::string path = dir.file("tone.wav");
  writeWav(path, src, k.channels, k.rate, k.format);

  Sound s = audio::loadSound(path);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s.isStream());
  EXPECT_EQ(s.channels(), k.channels);
  EXPECT_EQ(s.rate(), k.rate);
  EXPECT_EQ(s.frames(), frames);
  EXPECT_NEAR(s.durationMs(), 250, 0.1);
  ASSERT_EQ(s.data()->pcm.size(), src.size());
  for (size_t i = 0; i < src.size(); i += 37) ASSERT_NEAR(s.data()->pcm[i], src[i], k.tolerance) << "sample " << i;

  // A WAV asked for as a stream is simply loaded.
  EXPECT_FALSE(audio::loadStream(path).isStream());
}

INSTANTIATE_TEST_SUITE_P(Layouts, WavFormats,
                         ::testing::Values(WavCase{"s16mono", WavFormat::s16, 1, 44100, 0},
                                           WavCase{"s16stereo22k", WavFormat::s16, 2, 22050, 0},
                                           WavCase{"u8mono", WavFormat::u8, 1, 11025, 256},
                                           WavCase{"f32stereo48k", WavFormat::f32, 2, 48000, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class OggFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
  }
  std::string ogg(const std::string& name, const std::vector<int16_t>& pcm, int channels, int rate = 44100) {
    std::string path = dir.file(name);
    EXPECT_TRUE(writeOgg(path, pcm, channels, rate));
    return path;
  }
  TempDir dir;
};

TEST_F(OggFiles, LoadedOggDecodesWholeToTheSamplesWritten) {
  std::vector<int16_t> src = sine(22050, 1, 44100, 440, 12000);
  // Named .mp3 on purpose: the content decides, as the game's names keep .mp3.
  Sound s = audio::loadSound(ogg("tone.mp3", src, 1));
  ASSERT_TRUE(s);
  EXPECT_FALSE(s.isStream());
  EXPECT_EQ(s.channels(), 1);
  EXPECT_EQ(s.rate(), 44100);
  EXPECT_EQ(s.frames(), 22050);
  EXPECT_NEAR(s.durationMs(), 500, 1e-9);
  EXPECT_LT(relativeError(src, s.data()->pcm), 0.1);
  EXPECT_TRUE(log::lines().empty());
}

TEST_F(OggFiles, StreamKnowsItsLengthWithoutDecoding) {
  std::vector<int16_t> src = sine(48000 * 3 / 2, 2, 48000, 220, 9000);
  Sound s = audio::loadStream(ogg("music.ogg", src, 2, 48000));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s.isStream());
  EXPECT_TRUE(s.data()->pcm.empty());
  EXPECT_EQ(s.channels(), 2);
  EXPECT_EQ(s.rate(), 48000);
  EXPECT_EQ(s.frames(), 72000);
  EXPECT_NEAR(s.durationMs(), 1500, 1e-9);
}

TEST_F(OggFiles, StreamMixesLikeTheLoadedSoundAcrossChunksAndLoops) {
  // Long enough for many decode chunks; an odd pitch puts reads between
  // samples and across chunk and loop seams.
  std::vector<int16_t> src = sine(57330, 2, 44100, 331, 10000);
  for (size_t i = 1; i < src.size(); i += 2) src[i] = static_cast<int16_t>(-src[i] / 2);
  std::string path = ogg("seams.ogg", src, 2);
  Sound loaded = audio::loadSound(path);
  Sound stream = audio::loadStream(path);
  ASSERT_TRUE(loaded && stream);

  auto render = [](const Sound& s) {
    Mixer m(44100, 2);
    m.start(1, s.data(), 1);
    m.setPitch(1, 1.37f);
    std::vector<int16_t> out;
    std::vector<int16_t> block(2 * 441);
    int blocks = 0;
    while (m.isActive(1) && blocks < 1000) {
      m.mix(block.data(), 441);
      out.insert(out.end(), block.begin(), block.end());
      ++blocks;
    }
    return std::make_pair(out, m.consumedFrames(1));
  };
  auto [a, consumedA] = render(loaded);
  auto [b, consumedB] = render(stream);
  ASSERT_EQ(a.size(), b.size()) << "both end in the same block";
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  EXPECT_LE(worst, 2);
  // Two plays at pitch 1.37: about 2 * 57330 / 1.37 output frames.
  EXPECT_NEAR(a.size() / 2.0, 2 * 57330 / 1.37, 441);
  EXPECT_NEAR(consumedA, 2 * 57330, 2);
  EXPECT_NEAR(consumedB, 2 * 57330, 2);
  // And it is the music, not silence: loudness like the source.
  EXPECT_LT(relativeError(std::vector<int16_t>(src.begin(), src.begin() + 2000),
                          [&] {
                            Mixer m(44100, 1);
                            m.start(0, stream.data(), 0);
                            std::vector<int16_t> o(2000);
                            m.mix(o.data(), 1000);
                            return o;
                          }()),
            0.1);
}

class StreamChannels : public NullAudio {
 protected:
  TempDir dir;
};

TEST_F(StreamChannels, StreamsPlayTogetherAndOneStreamMovesBetweenChannels) {
  std::string path = dir.file("menu.ogg");
  ASSERT_TRUE(writeOgg(path, sine(44100, 1, 44100, 440, 8000), 1, 44100));
  // Both menu layers stream the same file, each its own stream.
  Sound menu = audio::loadStream(path), world = audio::loadStream(path);
  PlayOptions p;
  p.loops = -1;
  p.channel = 1;
  ASSERT_TRUE(audio::play(menu, p));
  p.channel = 2;
  ASSERT_TRUE(audio::play(world, p));
  EXPECT_TRUE(audio::isPlaying(1) && audio::isPlaying(2));

  // One stream has one read position, so playing it elsewhere moves it.
  p.channel = 3;
  p.loops = 0;
  p.onComplete = record();
  audio::play(menu, p);
  EXPECT_FALSE(audio::isPlaying(1));
  EXPECT_TRUE(audio::isPlaying(2));
  EXPECT_EQ(audio::soundOn(3), menu);
  p.channel = 4;
  p.onComplete = nullptr;
  audio::play(menu, p);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].c.channel, 3);
  EXPECT_FALSE(done[0].c.completed);
  EXPECT_NEAR(audio::remainingMs(4), 1000, 1e-6);
  step(59);
  EXPECT_TRUE(audio::isPlaying(4));
  step();
  EXPECT_FALSE(audio::isPlaying(4));
}

struct BadFile {
  const char* name;
  std::vector<uint8_t> bytes;  // empty: the file is not created
  const char* logged;
  bool pipe = false;  // a named pipe in the file's place
};
void PrintTo(const BadFile& k, std::ostream* os) { *os << k.name; }


class BadFiles : public NullAudio, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, LogOneLineAndGiveAnEmptyHandle) {
  TempDir dir;
  std::string path = dir.file("sound.ogg");
  if (!GetParam().bytes.empty()) writeBytes(path, GetParam().bytes);
  if (GetParam().pipe) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  }
  for (bool stream : {false, true}) {
    log::clear();
    Sound s = stream ? audio::loadStream(path) : audio::loadSound(path);
    EXPECT_FALSE(s);
    EXPECT_EQ(log::lines().size(), 1u);
    EXPECT_EQ(log::count(GetParam().logged), 1) << (log::lines().empty() ? "" : log::lines()[0]);
    EXPECT_FALSE(audio::play(s));
    audio::setPitch(audio::sourceOn(1), 2);
    EXPECT_TRUE(audio::activeChannels().empty());
  }
}

std::vector<uint8_t> truncatedOgg() {
  TempDir dir;
  std::string path = dir.file("t.ogg");
  writeOgg(path, sine(4410, 1, 44100, 440, 8000), 1, 44100);
  std::vector<uint8_t> b = readBytes(path);
  b.resize(60);  // inside the first header
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadFiles,
    ::testing::Values(BadFile{"missing", {}, "cannot open"},
                      BadFile{"notSound", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "cannot decode"},
                      BadFile{"brokenWav", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E', 'x'}, "cannot decode"},
                      BadFile{"truncatedOgg", truncatedOgg(), "cannot decode"},
                      // Read as it stands, a pipe would hold the loader until a writer came.
                      BadFile{"pipe", {}, "not a regular file", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

// The preload worker: every queued file is handed out exactly as loadSound
// decodes it, whether the worker got there first or the ask did; a file
// that cannot be read says so on the asking thread, when it is asked for.
TEST(Preload, HandsOutEveryQueuedSoundWhoeverDecodesIt) {
  log::setEcho(false);
  log::clear();
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    paths.push_back(dir.file("fx" + std::to_string(i) + ".ogg"));
    ASSERT_TRUE(writeOgg(paths.back(), sine(22050, 1, 44100, 220.0 + 20 * i, 9000), 1, 44100));
  }
  paths.push_back(dir.file("missing.ogg"));
  audio::preload(paths);
  // Asked for at once: the last real one is very likely not reached yet.
  Sound early = audio::loadSound(paths[11]);
  ASSERT_TRUE(early);
  EXPECT_EQ(early.frames(), 22050);
  audio::waitForPreload();
  EXPECT_FALSE(log::contains("missing.ogg"));  // nothing said off the game thread
  for (int i = 0; i < 11; ++i) {
    Sound s = audio::loadSound(paths[static_cast<size_t>(i)]);
    ASSERT_TRUE(s) << i;
    Sound direct = audio::loadSound(paths[static_cast<size_t>(i)]);  // out of the table: read afresh
    ASSERT_TRUE(direct);
    EXPECT_NE(s.data(), direct.data());
    EXPECT_EQ(s.data()->pcm, direct.data()->pcm) << i;
  }
  EXPECT_FALSE(audio::loadSound(paths.back()));
  EXPECT_EQ(log::count("cannot open"), 1);
  audio::cancelPreload();
}

TEST(Preload, CancelledWorkStillLoadsWhenAskedFor) {
  log::setEcho(false);
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 20; ++i) {
    paths.push_back(dir.file("w" + std::to_string(i) + ".wav"));
    writeWav(paths.back(), sine(4410, 2, 44100, 330, 8000), 2, 44100);
  }
  audio::preload(paths);
  audio::cancelPreload();  // forgets the table: plain loads from here on
  for (const auto& p : paths) EXPECT_EQ(audio::loadSound(p).frames(), 4410);
}

}  // namespace
}  // namespace audiotest
