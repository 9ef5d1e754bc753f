// sounds and pitch: volumes per channel, the effect bank and its pitch
// change, the music channels, and the track rules. Audio runs on the null
// back-end on the virtual clock, so every end of a sound is known to the
// frame; the music files are tiny WAVs written for each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/pitch.h"
#include "foundation/settingsLink.h"
#include "foundation/sounds.h"

namespace audio = engine::audio;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of `ms` milliseconds of a quiet tone.
void writeWav(const fs::path& path, double ms, int rate = 8000) {
  fs::create_directories(path.parent_path());
  auto frames = static_cast<uint32_t>(ms * rate / 1000);
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + frames * 2);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(1000 * std::sin(i * 0.1))));
}

class SoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::timers::reset();
    audio::shutdown();
    engine::frame::clearAll();
    engine::clock::setVirtual(true);
    engine::clock::reset();
    engine::random::seed(1);
    engine::log::setEcho(false);
    engine::log::clear();
    settingsLink::useMemoryStore();
    sounds::reset();
    globals::gameSettings = {};
    globals::Platform = {};
    globals::game = {};
    gameVars.init();
    resources = fs::path(::testing::TempDir()) / ("tumbit-sounds-" + std::to_string(::getpid()));
    fs::remove_all(resources);
    for (const char* name : {"clickDown", "clickUp", "jump0101", "explode01"})
      writeWav(resources / sounds::effectPath(name), 200);
    for (const auto& track : sounds::trackList) {
      writeWav(resources / sounds::musicPath(track), 2000);
      writeWav(resources / sounds::menuMusicPath(track), 1500);
    }
    engine::storage::setResourceDirectory(resources.string());
    audio::init({audio::Backend::null});
    sounds::init();
    sounds::loadSounds();
    engine::log::clear();
  }

  void TearDown() override {
    sounds::reset();
    audio::shutdown();
    engine::timers::reset();
    engine::frame::clearAll();
    engine::storage::setResourceDirectory("");
    fs::remove_all(resources);
  }

  // Frames at 60 per second: timers first, then the mixer, as the App orders them.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::clock::advance(1000.0 / 60);
      engine::timers::processFrame(engine::clock::now());
      audio::update();
    }
  }
  void stepMs(double ms) { step(static_cast<int>(std::ceil(ms * 60 / 1000)) + 1); }

  void levels(int music, int sfx) {
    settingsLink::set("bgMusic", music);
    settingsLink::set("sfx", sfx);
    globals::gameSettings.musicOn = music > 0;
    globals::gameSettings.audioOn = sfx > 0;
  }

  fs::path resources;
};

// ---- volumes ------------------------------------------------------------------

TEST_F(SoundsTest, VolumesFollowTheLevels) {
  struct Case {
    int level;
    float music, effects;
  } cases[] = {{3, 0.99f, 0.99f}, {2, 0.66f, 0.66f}, {1, 0.33f, 0.33f}};
  for (auto c : cases) {
    SCOPED_TRACE(c.level);
    levels(c.level, c.level);
    sounds::startMenuMusic();
    sounds::updateSettings();
    EXPECT_FLOAT_EQ(audio::volume(1), c.music);  // the audible menu layer
    EXPECT_FLOAT_EQ(audio::volume(2), 0);
    EXPECT_FLOAT_EQ(audio::volume(3), c.music);
    for (int ch : {4, 5, 17, 32}) EXPECT_FLOAT_EQ(audio::volume(ch), c.effects) << ch;
  }
}

TEST_F(SoundsTest, MusicLevelZeroSilencesAndPausesTheMenuLayers) {
  levels(3, 3);
  sounds::startMenuMusic();
  sounds::changeMenuTrack(1);
  levels(0, 3);
  sounds::updateSettings("bgMusic");
  for (int ch : {1, 2, 3}) EXPECT_FLOAT_EQ(audio::volume(ch), 0) << ch;
  EXPECT_TRUE(audio::isPaused(1));
  EXPECT_TRUE(audio::isPaused(2));
  // Coming back up resumes them, at the new level, on the layer that was audible.
  levels(1, 3);
  sounds::updateSettings("bgMusic");
  EXPECT_TRUE(audio::isPlaying(1));
  EXPECT_TRUE(audio::isPlaying(2));
  EXPECT_FLOAT_EQ(audio::volume(1), 0.33f);
  EXPECT_FLOAT_EQ(audio::volume(2), 0);
}

TEST_F(SoundsTest, SettingsKeepTheSilentMenuLayerSilent) {
  levels(3, 3);
  sounds::startMenuMusic();
  sounds::changeMenuTrack(2);
  EXPECT_FLOAT_EQ(audio::volume(1), 0);
  EXPECT_FLOAT_EQ(audio::volume(2), 0.99f);
  levels(2, 3);
  sounds::updateSettings();
  EXPECT_FLOAT_EQ(audio::volume(1), 0);
  EXPECT_FLOAT_EQ(audio::volume(2), 0.66f);
  sounds::changeMenuTrack(7);  // not a layer: nothing changes
  EXPECT_FLOAT_EQ(audio::volume(2), 0.66f);
  EXPECT_EQ(sounds::menuLayer(), 2);
}

TEST_F(SoundsTest, EffectsVolumeNeverReachesTheMusicChannel) {
  levels(3, 1);
  sounds::playMusic();
  stepMs(sounds::kMusicStartDelayMs);
  ASSERT_TRUE(audio::isPlaying(3));
  sounds::updateSettings("sfx");
  sounds::updateSettings();
  EXPECT_FLOAT_EQ(audio::volume(3), 0.99f);
  EXPECT_FLOAT_EQ(audio::volume(4), 0.33f);
  EXPECT_FLOAT_EQ(audio::volume(9), 0.33f);
}

// ---- effects --------------------------------------------------------------------

TEST_F(SoundsTest, EffectsPlayOnFreeChannelsWithTheSeededPitch) {
  engine::random::seed(42);
  std::vector<float> expected;
  for (int i = 0; i < 12; ++i) expected.push_back(1 + engine::random::intRange(-5, 5) / 100.0f);
  engine::random::seed(42);
  std::set<float> seen;
  for (int i = 0; i < 12; ++i) {
    auto p = sounds::play("explode01");
    ASSERT_TRUE(p);
    EXPECT_GT(p.channel, sounds::kReservedChannels);
    float got = audio::pitch(p.source);
    EXPECT_NEAR(got, expected[static_cast<size_t>(i)], 1e-6) << i;
    EXPECT_GE(got, 0.95f - 1e-6);
    EXPECT_LE(got, 1.05f + 1e-6);
    seen.insert(got);
  }
  EXPECT_GT(seen.size(), 3u);  // it does vary
}

TEST_F(SoundsTest, RaisedPitchAndNoPitch) {
  for (int i = 0; i < 20; ++i) {
    auto raised = sounds::play("jump0101", {}, true);
    ASSERT_TRUE(raised);
    EXPECT_GE(audio::pitch(raised.source), 1.45f - 1e-6);
    EXPECT_LE(audio::pitch(raised.source), 1.55f + 1e-6);
    sounds::PlayOptions flat;
    flat.noPitch = true;
    auto click = sounds::play("clickDown", flat);
    ASSERT_TRUE(click);
    EXPECT_FLOAT_EQ(audio::pitch(click.source), 1);
    audio::stop(0);
  }
}

TEST_F(SoundsTest, PitchAndPanAreClamped) {
  auto p = sounds::play("explode01");
  ASSERT_TRUE(p);
  struct Case {
    double in;
    float pitch;
  } pitches[] = {{10, 8}, {0, 0.01f}, {-3, 0.01f}, {2.5, 2.5f}, {NAN, 1}};
  for (auto c : pitches) {
    EXPECT_TRUE(pitch::pitch(p.source, c.in));
    EXPECT_FLOAT_EQ(audio::pitch(p.source), c.pitch) << c.in;
  }
  struct PanCase {
    double in, x, y;
  } pans[] = {{2, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {-7, -1, 0}, {0, 0, -1}};
  for (auto c : pans) {
    auto pos = pitch::position(c.in);
    EXPECT_NEAR(pos.x, c.x, 1e-9) << c.in;
    EXPECT_NEAR(pos.y, c.y, 1e-9) << c.in;
    EXPECT_TRUE(pitch::pan(p.source, c.in));
    EXPECT_NEAR(audio::pan(p.source), c.x, 1e-6) << c.in;
  }
  EXPECT_DOUBLE_EQ(pitch::attenuation(1), 1);  // one unit away: full level
  EXPECT_DOUBLE_EQ(pitch::attenuation(9), 0.5);
  audio::stop(0);
  EXPECT_FALSE(pitch::pitch(p.source, 2));  // a stale source is refused
}

TEST_F(SoundsTest, NoFreeChannelDropsTheEffect) {
  sounds::PlayOptions loop;
  loop.loops = -1;
  for (int ch = sounds::kReservedChannels + 1; ch <= audio::channelCount(); ++ch) ASSERT_TRUE(sounds::play("clickUp", loop));
  engine::log::clear();
  EXPECT_FALSE(sounds::play("explode01"));
  EXPECT_EQ(engine::log::count("### No channels available to play audio"), 1);
  // A caller naming its channel still plays there.
  sounds::PlayOptions on9;
  on9.channel = 9;
  EXPECT_EQ(sounds::play("explode01", on9).channel, 9);
}

TEST_F(SoundsTest, UnknownNamesAndEffectsOff) {
  EXPECT_FALSE(sounds::play("nothingLikeThis"));
  EXPECT_FALSE(sounds::play("nothingLikeThis"));
  EXPECT_EQ(engine::log::count("nothingLikeThis"), 1);
  // In the bank but without a file here: silent too, never a crash.
  EXPECT_FALSE(sounds::play("transition02"));
  globals::gameSettings.audioOn = false;
  EXPECT_FALSE(sounds::play("explode01"));
  EXPECT_TRUE(audio::activeChannels().empty());
}

TEST(SoundBank, HoldsEveryNameWithItsFamiliesComplete) {
  const auto& bank = sounds::bank();
  std::set<std::string> names;
  for (const auto& e : bank) names.insert(e.name);
  EXPECT_EQ(names.size(), bank.size());
  EXPECT_EQ(bank.size(), 125u);
  // Callers compose these: a prefix and a random digit from 1 to n.
  struct Family {
    const char* prefix;
    int count;
  } families[] = {{"jump010", 3},       {"transition0", 3}, {"explode0", 4},     {"land0", 4},
                  {"invalidJump0", 4},  {"glass0", 4},      {"glassSmash0", 3},  {"badJump0", 3},
                  {"badSound0", 2},     {"countDown0", 3},  {"whoosh0", 3},      {"electric0", 3},
                  {"yelp0", 3},         {"freedom0", 3},    {"preJump0", 3},     {"levelParred0", 3},
                  {"runParred0", 3},    {"complete0", 2},   {"squat0", 2},       {"turret0", 3},
                  {"spinner0", 3},      {"console0", 3},    {"barrel0", 3},      {"blastBarrel0", 3},
                  {"blastGate0", 3},    {"bossHurt0", 3},   {"bossLeave0", 3},   {"nanobytePunch0", 3},
                  {"transportImpact0", 3}};
  for (auto f : families)
    for (int i = 1; i <= f.count; ++i) EXPECT_TRUE(names.count(f.prefix + std::to_string(i))) << f.prefix << i;
  for (const char* single : {"jump0201", "jump0303", "clickDown", "clickUp", "woof", "typing", "unlock01", "hurt01",
                             "onOff", "engine", "jetNormal", "follower01", "shing01", "gameBoySwitchOn", "windUp",
                             "exit", "boomer", "boom", "startExplosion01", "death01", "death02", "bossEnd01"})
    EXPECT_TRUE(names.count(single)) << single;
}

// ---- music ---------------------------------------------------------------------------

TEST_F(SoundsTest, MenuMusicStreamsTheTrackStemOnBothLayers) {
  settingsLink::set("currentTrack", 3);
  sounds::startMenuMusic();
  EXPECT_EQ(sounds::mode, "menu");
  EXPECT_EQ(sounds::menuLoop1, 1);
  EXPECT_EQ(sounds::menuLoop2, 2);
  EXPECT_NE(audio::soundOn(1), audio::soundOn(2));  // two streams of one file
  EXPECT_NE(audio::soundOn(1).name().find("menu/03_bees_world.ogg"), std::string::npos);
  EXPECT_EQ(audio::channelState(1).loops, -1);
  EXPECT_EQ(gameVars.trackTitle, "03 bees");
  sounds::stopMenuMusic();
  EXPECT_FALSE(audio::isPlaying(1));
  EXPECT_FALSE(audio::isPlaying(2));
  // Music off starts nothing.
  globals::gameSettings.musicOn = false;
  sounds::startMenuMusic();
  EXPECT_TRUE(audio::activeChannels().empty());
}

TEST_F(SoundsTest, GameplayTrackResumesAfterTheMenusUnlessTheChoiceChanged) {
  sounds::playMusic();
  EXPECT_FALSE(audio::isPlaying(3));  // starts 100 ms later
  stepMs(sounds::kMusicStartDelayMs);
  ASSERT_TRUE(audio::isPlaying(3));
  EXPECT_EQ(sounds::musicLoop, 3);
  EXPECT_EQ(audio::channelState(3).loops, -1);  // no shuffle: loops for ever
  auto first = audio::sourceOn(3);
  step(30);
  sounds::startMenuMusic();
  EXPECT_TRUE(audio::isPaused(3));
  EXPECT_TRUE(audio::isPlaying(1));
  sounds::playMusic();
  EXPECT_TRUE(audio::isPlaying(3));
  EXPECT_EQ(audio::sourceOn(3), first);  // the same play, where it paused
  EXPECT_FALSE(audio::isPlaying(1));
  EXPECT_FLOAT_EQ(audio::volume(3), 0.99f);
  // A new track choice loads afresh.
  settingsLink::set("unlockedTracks", 2);
  sounds::nextTrack();
  sounds::startMenuMusic();
  EXPECT_FALSE(audio::isPlaying(3));
  sounds::playMusic();
  stepMs(sounds::kMusicStartDelayMs);
  EXPECT_NE(audio::sourceOn(3), first);
  EXPECT_NE(audio::soundOn(3).name().find("02_drumgeon"), std::string::npos);
}

// A scene with music of its own on channel 3 (the bonus game loops its
// track there, the end credits play theirs once and stop) replaces the
// paused gameplay track: the menus stop what it left there rather than
// pausing it, and the next run loads its own track instead of resuming
// whatever channel 3 held.
TEST_F(SoundsTest, MusicOfAnotherSceneOnChannel3IsReplacedByTheNextRunsTrack) {
  writeWav(resources / sounds::musicPath("morvik"), 2000);
  struct Case {
    const char* what;
    int loops;
    bool stopsAtItsEnd;
  } cases[] = {{"the bonus game's loop", -1, false}, {"the credits, stopped at their end", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sounds::playMusic();
    stepMs(sounds::kMusicStartDelayMs);
    ASSERT_TRUE(audio::isPlaying(3));
    const auto gameplay = audio::soundOn(3);
    sounds::startMenuMusic();
    ASSERT_TRUE(audio::isPaused(3));
    auto other = audio::loadStream((resources / sounds::musicPath("morvik")).string());
    audio::PlayOptions o;
    o.channel = sounds::kMusicChannel;
    o.loops = c.loops;
    audio::play(other, o);
    step(10);
    if (c.stopsAtItsEnd) audio::stop(sounds::kMusicChannel);
    sounds::startMenuMusic();
    EXPECT_FALSE(audio::isPaused(3)) << "nothing of the other scene waits on channel 3";
    EXPECT_FALSE(audio::isPlaying(3));
    sounds::playMusic();
    stepMs(sounds::kMusicStartDelayMs);
    ASSERT_TRUE(audio::isPlaying(3));
    EXPECT_NE(audio::soundOn(3), other);
    EXPECT_NE(audio::soundOn(3).name().find("01_reboot"), std::string::npos) << audio::soundOn(3).name();
    EXPECT_NE(audio::soundOn(3), gameplay) << "loaded afresh";
    audio::dispose(other);
    sounds::stopMenuMusic();
  }
  // A run's track still due to start when the menus come does not start
  // over them.
  sounds::startMenuMusic();
  sounds::playMusic(true);
  sounds::startMenuMusic();
  stepMs(sounds::kMusicStartDelayMs * 2);
  EXPECT_FALSE(audio::isPlaying(3));
  EXPECT_TRUE(audio::isPlaying(1));
}

TEST_F(SoundsTest, HighQualityMusicPlaysTheTrackFileOfTheTable) {
  struct Case {
    const char* track;
    std::optional<std::string> file;
  } cases[] = {{"07_speed_running", "speed_running.ogg"}, {"11_the_eyes_that_follow", "the_eyes_that_follow.ogg"},
               {"13_credits", "credits.ogg"}, {"01_reboot", std::nullopt}, {"speed_running", "speed_running.ogg"},
               {"7_run", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(sounds::hqFileFor(c.track), c.file) << c.track;

  const fs::path docs = resources / "documents";
  writeWav(docs / "speed_running.ogg", 2000);
  engine::storage::setDocumentsDirectory(docs.string());
  globals::gameSettings.hqMusic = true;
  settingsLink::set("unlockedTracks", 13);
  settingsLink::set("currentTrack", 7);
  sounds::playMusic();
  stepMs(sounds::kMusicStartDelayMs);
  ASSERT_TRUE(audio::isPlaying(3));
  EXPECT_EQ(audio::soundOn(3).name(), (docs / "speed_running.ogg").string());
  // A track with no high-quality file keeps its normal stream.
  settingsLink::set("currentTrack", 1);
  sounds::playMusic(true);
  stepMs(sounds::kMusicStartDelayMs);
  ASSERT_TRUE(audio::isPlaying(3));
  EXPECT_EQ(audio::soundOn(3).name(), (resources / sounds::musicPath("01_reboot")).string());
  engine::storage::setDocumentsDirectory("");
}

TEST_F(SoundsTest, ShuffleMovesOnAtTheNaturalEndOnly) {
  gameVars.shuffleMusic = true;
  settingsLink::set("unlockedTracks", 5);
  sounds::playMusic();
  stepMs(sounds::kMusicStartDelayMs);
  ASSERT_TRUE(audio::isPlaying(3));
  EXPECT_EQ(audio::channelState(3).loops, 0);
  // A stop is not an end.
  auto before = sounds::currentTrack();
  audio::stop(3);
  step(10);
  EXPECT_FALSE(engine::log::contains("END OF TRACK"));
  EXPECT_EQ(sounds::currentTrack(), before);
  // Played through: a random other unlocked track follows.
  sounds::playMusic(true);
  stepMs(sounds::kMusicStartDelayMs);
  auto track = audio::soundOn(3);
  stepMs(track.durationMs());
  EXPECT_EQ(engine::log::count("END OF TRACK"), 1);
  EXPECT_NE(sounds::currentTrack(), before);
  EXPECT_LE(sounds::currentTrack(), 5);
  stepMs(sounds::kMusicStartDelayMs);
  EXPECT_TRUE(audio::isPlaying(3));
  EXPECT_NE(audio::soundOn(3), track);
  // In the menus the end of a track changes nothing.
  engine::log::clear();
  sounds::mode = "menu";
  stepMs(audio::soundOn(3).durationMs());
  EXPECT_FALSE(engine::log::contains("END OF TRACK"));
}

TEST_F(SoundsTest, ForcedLoadAndMusicOff) {
  sounds::playMusic();
  stepMs(sounds::kMusicStartDelayMs);
  auto first = audio::sourceOn(3);
  sounds::forceNewMusicLoad = true;
  sounds::playMusic();
  EXPECT_FALSE(sounds::forceNewMusicLoad);
  stepMs(sounds::kMusicStartDelayMs);
  EXPECT_NE(audio::sourceOn(3), first);
  audio::stop(0);
  globals::gameSettings.musicOn = false;
  sounds::mode = "menu";
  sounds::playMusic();
  EXPECT_EQ(sounds::mode, "gameplay");
  stepMs(sounds::kMusicStartDelayMs);
  EXPECT_FALSE(audio::isPlaying(3));
}

// ---- tracks --------------------------------------------------------------------------

TEST_F(SoundsTest, NextTrackWrapsAtTheUnlockedCount) {
  settingsLink::set("unlockedTracks", 3);
  settingsLink::set("currentTrack", 3);
  sounds::nextTrack();
  EXPECT_EQ(sounds::currentTrack(), 1);
  EXPECT_EQ(gameVars.trackTitle, "01 reboot");
  sounds::nextTrack();
  EXPECT_EQ(sounds::currentTrack(), 2);
  settingsLink::set("currentTrack", 3);
  globals::gameSettings.allTracksUnlocked = true;
  sounds::nextTrack();
  EXPECT_EQ(sounds::currentTrack(), 4);
  EXPECT_EQ(settingsLink::getInt("unlockedTracks", 0), 3);  // the switch is not stored
  EXPECT_GE(settingsLink::memorySaves(), 3);
}

TEST_F(SoundsTest, CountsFromOutsideAreClamped) {
  settingsLink::set("unlockedTracks", 99);
  settingsLink::set("currentTrack", -4);
  EXPECT_EQ(sounds::unlockedTracks(), 13);
  EXPECT_EQ(sounds::currentTrack(), 1);
  settingsLink::set("unlockedTracks", "lots");
  EXPECT_EQ(sounds::unlockedTracks(), 1);
  // A cloud holding more than the local count is taken, clamped.
  globals::Platform.iCloud = true;
  nlohmann::json cloud = 40;
  settingsLink::cloudReader = [&](std::string_view) -> std::optional<nlohmann::json> { return cloud; };
  settingsLink::cloudWriter = [&](std::string_view, const nlohmann::json& v) { cloud = v; };
  settingsLink::set("unlockedTracks", 2);
  settingsLink::set("currentTrack", 13);
  sounds::nextTrack();
  EXPECT_EQ(settingsLink::getInt("unlockedTracks", 0), 13);
  EXPECT_EQ(sounds::currentTrack(), 1);
  // A cloud holding less gets the local count.
  cloud = 0;
  sounds::nextTrack();
  EXPECT_EQ(cloud, 13);
}

TEST_F(SoundsTest, RandomTrackPicksAnotherUnlockedOne) {
  EXPECT_EQ(sounds::randomTrack(), 1);  // one unlocked: stays
  settingsLink::set("unlockedTracks", 4);
  settingsLink::set("currentTrack", 2);
  std::set<int> picks;
  for (int i = 0; i < 40; ++i) {
    int before = sounds::currentTrack();
    int pick = sounds::randomTrack();
    EXPECT_NE(pick, before);
    EXPECT_GE(pick, 1);
    EXPECT_LE(pick, 4);
    EXPECT_EQ(sounds::currentTrack(), pick);
    picks.insert(pick);
  }
  EXPECT_EQ(picks.size(), 4u);
}

TEST_F(SoundsTest, UnlockTrackMakesTheNewOneCurrent) {
  settingsLink::set("unlockedTracks", 2);
  sounds::unlockTrack();
  EXPECT_EQ(sounds::unlockedTracks(), 3);
  EXPECT_EQ(sounds::currentTrack(), 3);
  EXPECT_EQ(gameVars.trackTitle, "03 bees");
  settingsLink::set("unlockedTracks", 13);
  settingsLink::set("currentTrack", 5);
  sounds::unlockTrack();
  EXPECT_EQ(sounds::unlockedTracks(), 13);
  EXPECT_EQ(sounds::currentTrack(), 5);
}

TEST(SoundTracks, NewTrackThresholds) {
  struct Case {
    int stage, runs;
    bool isNew;
  } cases[] = {{1, 1, true},  {1, 4, true},  {1, 8, true},  {1, 10, true}, {1, 5, false}, {2, 5, true},
               {2, 4, false}, {2, 10, true}, {5, 10, true}, {5, 1, false}, {6, 5, false}, {0, 1, false}};
  for (auto c : cases) EXPECT_EQ(sounds::isNewTrack(c.stage, c.runs), c.isNew) << c.stage << " " << c.runs;
  EXPECT_EQ(sounds::trackTitle(11), "11 the eyes that follow");
}

TEST_F(SoundsTest, TrackUnlockCheckRestoresWhatPlayWouldHaveGiven) {
  std::set<std::string> finished;
  settingsLink::scoreReader = [&](std::string_view key) { return finished.count(std::string(key)) ? 4200.0 : 0.0; };
  for (int run = 1; run <= 4; ++run) finished.insert("world1run" + std::to_string(run));
  // Runs 1 and 4 of stage 1 each unlocked a track on top of the first.
  settingsLink::set("unlockedTracks", 1);
  EXPECT_TRUE(sounds::checkForTrackUnlocks());
  EXPECT_EQ(sounds::unlockedTracks(), 3);
  EXPECT_FALSE(sounds::checkForTrackUnlocks());
  settingsLink::set("unlockedTracks", 5);  // never lowered
  EXPECT_FALSE(sounds::checkForTrackUnlocks());
  EXPECT_EQ(sounds::unlockedTracks(), 5);
  // The bonus run (11) is no step of normal play.
  finished.insert("world2run11");
  settingsLink::set("unlockedTracks", 3);
  EXPECT_FALSE(sounds::checkForTrackUnlocks());
  // Everything finished: all 13.
  for (int s = 1; s <= 5; ++s)
    for (int r = 1; r <= 10; ++r) finished.insert("world" + std::to_string(s) + "run" + std::to_string(r));
  EXPECT_TRUE(sounds::checkForTrackUnlocks());
  EXPECT_EQ(sounds::unlockedTracks(), 13);
  settingsLink::scoreReader = nullptr;
}

TEST_F(SoundsTest, LoadSoundsCallsBackLater) {
  bool done = false;
  sounds::loadSounds([&] { done = true; });
  stepMs(sounds::kLoadDelayMs - 50);
  EXPECT_FALSE(done);
  stepMs(100);
  EXPECT_TRUE(done);
}

TEST_F(SoundsTest, AnEffectPlayedBeforeItsDecodeIsDecodedAtOnceAndOnlyOnce) {
  // A fresh bank, asked for at once: whether or not the worker got to it,
  // the effect plays, and later asks answer the very same sound.
  sounds::reset();
  sounds::loadSounds();
  auto first = sounds::effect("explode01");
  ASSERT_TRUE(first);
  EXPECT_TRUE(sounds::play("explode01"));
  audio::waitForPreload();
  EXPECT_EQ(sounds::effect("explode01"), first);
  EXPECT_TRUE(sounds::effect("clickUp"));
  EXPECT_FALSE(sounds::effect("transition02"));  // in the bank, no file here
  EXPECT_FALSE(sounds::effect("nothingLikeThis"));
}

// ---- the built files -----------------------------------------------------------------------

TEST(BuiltAudio, EveryEffectAndTrackIsThere) {
  engine::log::clear();
  std::string root = TUMBIT_RESOURCE_DIR;
  for (const auto& e : sounds::bank()) {
    auto s = audio::loadSound(root + "/" + sounds::effectPath(e.name));
    ASSERT_TRUE(s) << e.name;
    EXPECT_GE(s.durationMs(), 15) << e.name;
    EXPECT_LT(s.durationMs(), 4000) << e.name;
  }
  std::vector<std::string> music;
  for (const auto& t : sounds::trackList) {
    music.push_back(sounds::musicPath(t));
    music.push_back(sounds::menuMusicPath(t));
  }
  music.push_back(sounds::musicPath("intro"));
  music.push_back(sounds::musicPath("morvik"));
  for (const auto& m : music) {
    auto s = audio::loadStream(root + "/" + m);
    ASSERT_TRUE(s) << m;
    EXPECT_TRUE(s.isStream()) << m;
    // The credits track outlasts the end credits' six flights and their
    // "THANKS" (about 106 s); the others stay about a minute.
    const bool credits = m.find("13_credits") != std::string::npos;
    EXPECT_GE(s.durationMs(), credits ? 110000 : 20000) << m;
    EXPECT_LE(s.durationMs(), credits ? 180000 : 70000) << m;
    EXPECT_EQ(s.channels(), 2) << m;
  }
}

// The gameplay tracks and menu stems loop for ever. The jump from the last
// frame back to the first may be no larger than the largest step the music
// makes anywhere (tracks start on a beat, whose attack is such a step) and
// stays far from the swing of a hard cut through a loud passage.
TEST(BuiltAudio, TracksLoopWithoutAClick) {
  std::string root = TUMBIT_RESOURCE_DIR;
  for (const auto& t : sounds::trackList) {
    for (const auto& m : {sounds::musicPath(t), sounds::menuMusicPath(t)}) {
      auto s = audio::loadSound(root + "/" + m);  // decoded whole, to read its ends
      ASSERT_TRUE(s) << m;
      const auto& pcm = s.data()->pcm;
      ASSERT_EQ(s.channels(), 2);
      size_t frames = pcm.size() / 2;
      ASSERT_GT(frames, 1000u);
      int largest = 0;
      for (size_t i = 1; i < frames; ++i)
        for (size_t c = 0; c < 2; ++c) largest = std::max(largest, std::abs(pcm[2 * i + c] - pcm[2 * (i - 1) + c]));
      for (size_t c = 0; c < 2; ++c) {
        int seam = std::abs(pcm[c] - pcm[2 * (frames - 1) + c]);
        EXPECT_LE(seam, largest) << m << " channel " << c;
        // A hard cut of a loud passage jumps by about its full swing.
        EXPECT_LT(seam, 12000) << m << " channel " << c;
      }
    }
  }
}

}  // namespace
