#include "foundation/sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/pitch.h"
#include "foundation/settingsLink.h"

namespace sounds {
namespace {

namespace audio = engine::audio;

constexpr const char* kEffectExtension = ".ogg";
constexpr const char* kMusicExtension = kMusicFileExtension;
constexpr const char* kMusicTag = "sounds.music";

// Every effect of the bank from loadSounds on: its file, and its sound once
// collected from the audio unit (the first time it is played).
struct Loaded {
  std::string path;
  audio::Sound sound;
  bool collected = false;
};
std::map<std::string, Loaded, std::less<>> g_loaded;
std::set<std::string, std::less<>> g_reportedMissing;
bool g_gameplayTrackLoaded = false;
int g_menuLayer = 1;
engine::timers::TimerId g_musicStart = 0;

std::vector<BankEntry> makeBank() {
  const char* withMedia =
      "badJump01 badJump02 badJump03 blastGate01 blastGate02 blastGate03 bossEnd01 bossEnd02 bossEnd03 "
      "bossHurt01 bossHurt02 bossHurt03 clickDown clickUp countDown01 countDown02 countDown03 death01 death02 "
      "death03 explode01 explode02 explode03 explode04 freedom01 freedom02 freedom03 gameBoySwitchOn yelp01 "
      "yelp02 yelp03 complete01 complete02 invalidJump01 invalidJump02 invalidJump03 invalidJump04 glass01 "
      "glass02 glass03 glass04 glassSmash01 glassSmash02 glassSmash03 glassSmash04 goodSound01 goodSound02 "
      "jump0101 jump0102 jump0103 jump0201 jump0301 jump0302 jump0303 land01 land02 land03 land04 "
      "nanobytePunch01 nanobytePunch02 nanobytePunch03 preJump01 preJump02 preJump03 levelParred01 "
      "levelParred02 levelParred03 rocket01 rocket02 rocket03 runParred01 runParred02 runParred03 shing01 "
      "spinner01 spinner02 spinner03 squat01 squat02 startExplosion01 startExplosion02 startExplosion03 "
      "transition01 transition02 transition03 transportImpact01 transportImpact02 transportImpact03 turret01 "
      "turret02 turret03 typing unlock01 woof";
  const char* withoutMedia =
      "badSound01 badSound02 barrel01 barrel02 barrel03 blastBarrel01 blastBarrel02 blastBarrel03 boom boomer "
      "bossLeave01 bossLeave02 bossLeave03 engine electric01 electric02 electric03 exit follower01 follower02 "
      "jetNormal console01 console02 console03 hurt01 onOff transport01 windUp whoosh01 whoosh02 whoosh03";
  std::vector<BankEntry> out;
  for (auto [names, media] : {std::pair{withMedia, true}, std::pair{withoutMedia, false}}) {
    std::istringstream in(names);
    std::string name;
    while (in >> name) out.push_back({name, media});
  }
  return out;
}

int clampTrack(int n) { return std::clamp(n, 1, kTrackCount); }
int clampLevel(int n) { return std::clamp(n, 0, 3); }

// Reads the two volume levels into the switches, as every music call does
// before it sets a volume.
int readMusicLevel() {
  globals::gameSettings.musicLevel = clampLevel(settingsLink::getInt("bgMusic", 3));
  return globals::gameSettings.musicLevel;
}
int readAudioLevel() {
  globals::gameSettings.audioLevel = clampLevel(settingsLink::getInt("sfx", 3));
  return globals::gameSettings.audioLevel;
}

// The gameplay file of the current track (or the trade-show board's track).
std::string gameplayFileName() {
  getTrackInfo();
  if (globals::game.expoMode) {
    // The trade-show boards play fixed tracks: 1 "bees", 2 "speed_running",
    // 3 "paris", which are tracks 3, 7 and 6 of the list.
    int board = activeExpo.value_or(1);
    return trackList[board == 2 ? 6 : board == 3 ? 5 : 2];
  }
  return trackList[static_cast<size_t>(currentTrack() - 1)];
}

std::string menuFileName() {
  getTrackInfo();
  if (globals::game.expoMode) return trackList[2];
  return trackList[static_cast<size_t>(currentTrack() - 1)];
}

std::string resourcePath(const std::string& relative) {
  auto full = engine::storage::pathFor(relative, engine::storage::Root::resource);
  return full ? *full : relative;
}

void release(audio::Sound& sound) {
  if (sound) audio::dispose(sound);
  sound.reset();
}

void storeTrackCounts(std::optional<int> unlocked, std::optional<int> current) {
  if (unlocked) settingsLink::set("unlockedTracks", *unlocked);
  if (current) settingsLink::set("currentTrack", *current);
  settingsLink::save();
}

// Whether channel 3 still holds the gameplay track, playing or paused. A
// scene with music of its own there (the bonus game, the credits) has
// replaced it, and a track that ended is gone too: then there is nothing to
// pause or resume, and the next run loads its track afresh.
bool gameplayTrackHeld() {
  return g_gameplayTrackLoaded && musicTrack && audio::soundOn(kMusicChannel) == musicTrack;
}

void onTrackEnd(const audio::Completion& c) {
  // A stop (a new track, the menus, dispose) is not the end of the track.
  if (!c.completed) return;
  if (c.sound != musicTrack) return;
  if (mode != "gameplay" || !gameVars.shuffleMusic) return;
  randomTrack();
  playMusic(true);
  engine::log::print("END OF TRACK");
}

}  // namespace

const std::vector<BankEntry>& bank() {
  static const std::vector<BankEntry> entries = makeBank();
  return entries;
}

// ---- paths -----------------------------------------------------------------------

std::string effectPath(std::string_view name) { return "sounds/" + std::string(name) + kEffectExtension; }

std::string musicPath(std::string_view fileName) {
  return "music/" + globals::musicFolder + "/" + std::string(fileName) + kMusicExtension;
}

std::optional<std::string> hqFileFor(std::string_view track) {
  // "NN_" comes off only as a whole: two digits and an underscore.
  if (track.size() > 3 && std::isdigit(static_cast<unsigned char>(track[0])) &&
      std::isdigit(static_cast<unsigned char>(track[1])) && track[2] == '_')
    track.remove_prefix(3);
  for (const char* f : hqMusicFiles)
    if (track == f) return std::string(f) + kMusicFileExtension;
  return std::nullopt;
}

std::string menuMusicPath(std::string_view track) {
  return "music/" + globals::musicFolder + "/menu/" + std::string(track) + "_world" + kMusicExtension;
}

// ---- set-up ------------------------------------------------------------------------

void init() {
  audio::reserveChannels(kReservedChannels);
  updateSettings();
}

void loadSounds(std::function<void()> onDone) {
  std::vector<std::string> paths;
  for (const auto& entry : bank()) {
    if (g_loaded.count(entry.name)) continue;
    std::string path = resourcePath(effectPath(entry.name));
    paths.push_back(path);
    g_loaded.emplace(entry.name, Loaded{std::move(path), {}, false});
  }
  // Decoded by the audio unit's worker; effect() collects each one.
  audio::preload(paths);
  if (onDone) engine::timers::performWithDelay(kLoadDelayMs, std::move(onDone));
}

audio::Sound effect(std::string_view name) {
  auto it = g_loaded.find(name);
  if (it == g_loaded.end()) return {};
  Loaded& e = it->second;
  if (!e.collected) {
    e.sound = audio::loadSound(e.path);
    e.collected = true;
  }
  return e.sound;
}

// ---- effects -----------------------------------------------------------------------

Played play(std::string_view name, const PlayOptions& options, bool raisePitch) {
  if (!globals::gameSettings.audioOn) return {};
  if (options.channel == 0 && audio::findFreeChannel(kReservedChannels + 1) == 0) {
    engine::log::print("### No channels available to play audio");
    return {};
  }
  audio::Sound sound = effect(name);
  if (!sound) {
    if (g_reportedMissing.insert(std::string(name)).second)
      engine::log::print("sounds: no effect \"" + std::string(name) + "\"");
    return {};
  }
  audio::PlayOptions o;
  o.channel = options.channel;
  o.loops = options.loops;
  o.onComplete = options.onComplete;
  audio::Playing p = pitch::play(sound, o);
  if (!p) return {};
  if (!options.noPitch) {
    double value = 1 + engine::random::intRange(-5, 5) / 100.0;
    if (raisePitch) value += 0.5;
    pitch::pitch(p.source, value);
  }
  return {p.channel, p.source};
}

// ---- music ---------------------------------------------------------------------------

float volumeFor(int level) { return static_cast<float>(clampLevel(level) * kVolumeStep); }
int menuLayer() { return g_menuLayer; }

void startMenuMusic() {
  if (!globals::gameSettings.musicOn) return;
  mode = "menu";
  // A gameplay track still due to start would play over the menu.
  engine::timers::cancel(g_musicStart);
  g_musicStart = 0;
  // A paused gameplay track picks up where it was at the next run; whatever
  // else channel 3 holds stops.
  if (gameplayTrackHeld()) {
    audio::pause(kMusicChannel);
  } else {
    audio::stop(kMusicChannel);
    g_gameplayTrackLoaded = false;
  }
  std::string file = menuFileName();
  release(menuSound);
  release(worldSound);
  std::string path = resourcePath(menuMusicPath(file));
  menuSound = audio::loadStream(path);
  worldSound = audio::loadStream(path);
  audio::PlayOptions loop;
  loop.loops = -1;
  loop.channel = kMenuChannel1;
  menuLoop1 = audio::play(menuSound, loop).channel;
  loop.channel = kMenuChannel2;
  menuLoop2 = audio::play(worldSound, loop).channel;
}

void stopMenuMusic() {
  audio::stop(kMenuChannel1);
  audio::stop(kMenuChannel2);
  menuLoop1 = menuLoop2 = 0;
}

void changeMenuTrack(int layer) {
  float v = volumeFor(readMusicLevel());
  if (layer == 1) {
    audio::setVolume(kMenuChannel1, v);
    audio::setVolume(kMenuChannel2, 0);
  } else if (layer == 2) {
    audio::setVolume(kMenuChannel1, 0);
    audio::setVolume(kMenuChannel2, v);
  } else {
    return;
  }
  g_menuLayer = layer;
}

void playMusic(bool forceNew) {
  mode = "gameplay";
  if (forceNewMusicLoad) {
    forceNew = true;
    forceNewMusicLoad = false;
  }
  if (!globals::gameSettings.musicOn) return;
  float v = volumeFor(readMusicLevel());
  if (gameplayTrackHeld() && !forceNew) {
    audio::resume(kMusicChannel);
    stopMenuMusic();
    changeMenuTrack(1);
  } else {
    std::string file = gameplayFileName();
    g_gameplayTrackLoaded = true;
    release(musicTrack);
    std::string path;
    std::optional<std::string> hq;
    if (globals::gameSettings.hqMusic)
      if (auto name = hqFileFor(file)) hq = engine::storage::pathFor(*name, engine::storage::Root::documents);
    path = hq ? *hq : resourcePath(musicPath(file));
    musicTrack = audio::loadStream(path);
    changeMenuTrack(1);
    stopMenuMusic();
    if (musicLoop != 0) audio::stop(musicLoop);
    musicLoop = 0;
    // One start per load: a second call within the delay replaces the first.
    engine::timers::cancel(g_musicStart);
    engine::timers::Options o;
    o.tag = kMusicTag;
    g_musicStart = engine::timers::performWithDelay(
        kMusicStartDelayMs,
        [] {
          g_musicStart = 0;
          if (!musicTrack) return;
          audio::PlayOptions p;
          p.channel = kMusicChannel;
          p.loops = gameVars.shuffleMusic ? 0 : -1;
          p.onComplete = onTrackEnd;
          musicLoop = audio::play(musicTrack, p).channel;
        },
        o);
  }
  audio::setVolume(kMusicChannel, v);
}

void updateSettings(std::string_view which) {
  int sfx = readAudioLevel();
  int music = readMusicLevel();
  if (which.empty() || which == "bgMusic") {
    if (!globals::gameSettings.musicOn) {
      for (int ch : {kMenuChannel1, kMenuChannel2, kMusicChannel}) audio::setVolume(ch, 0);
      audio::pause(kMenuChannel1);
      audio::pause(kMenuChannel2);
    } else {
      float v = volumeFor(music);
      // Only the audible layer comes up; both at once would play the menu
      // stem twice over.
      audio::setVolume(kMenuChannel1, g_menuLayer == 1 ? v : 0);
      audio::setVolume(kMenuChannel2, g_menuLayer == 2 ? v : 0);
      audio::setVolume(kMusicChannel, v);
      // Back from music off: the menu layers were paused there.
      audio::resume(kMenuChannel1);
      audio::resume(kMenuChannel2);
    }
  }
  if ((which.empty() || which == "sfx") && globals::gameSettings.audioOn) {
    float v = volumeFor(sfx);
    for (int ch = kStoryChannel; ch <= audio::channelCount(); ++ch) audio::setVolume(ch, v);
  }
}

// ---- tracks ------------------------------------------------------------------------------

int currentTrack() { return clampTrack(settingsLink::getInt("currentTrack", 1)); }
int unlockedTracks() { return clampTrack(settingsLink::getInt("unlockedTracks", 1)); }

std::string trackTitle(int track) {
  std::string t = trackList[static_cast<size_t>(clampTrack(track) - 1)];
  std::replace(t.begin(), t.end(), '_', ' ');
  return t;
}

void getTrackInfo() { gameVars.trackTitle = trackTitle(currentTrack()); }

bool isNewTrack(int stage, int runCount) {
  if (stage < 1 || stage > 5) return false;
  const auto& t = trackUnlockThresholds[static_cast<size_t>(stage - 1)];
  return std::find(t.begin(), t.end(), runCount) != t.end();
}

bool checkForTrackUnlocks() {
  // Normal play starts with one track and unlocks one more at each threshold
  // a stage's finished runs 1 to 10 reach (the bonus run does not count), so
  // the restored count is one more than the thresholds reached.
  int reached = 0;
  for (int stage = 1; stage <= 5; ++stage) {
    int finished = 0;
    for (int run = 1; run <= 10; ++run)
      if (settingsLink::getScore("world" + std::to_string(stage) + "run" + std::to_string(run)) != 0) ++finished;
    for (int t : trackUnlockThresholds[static_cast<size_t>(stage - 1)])
      if (t <= finished) ++reached;
  }
  int earned = clampTrack(1 + reached);
  if (unlockedTracks() >= earned) return false;
  settingsLink::set("unlockedTracks", earned);
  settingsLink::save();
  return true;
}

void unlockTrack() {
  g_gameplayTrackLoaded = false;
  int unlocked = unlockedTracks();
  if (unlocked < kTrackCount) {
    ++unlocked;
    storeTrackCounts(unlocked, unlocked);
  } else {
    settingsLink::save();
  }
  getTrackInfo();
}

void nextTrack() {
  g_gameplayTrackLoaded = false;
  int unlocked = unlockedTracks();
  if (globals::Platform.iCloud && settingsLink::cloudReader) {
    auto cloud = settingsLink::cloudReader("unlockedTracks");
    // The cloud's number may be anything: bounded as a double before it
    // becomes an int (a cast of 1e300 or a NaN to int is undefined).
    int held = 0;
    if (cloud && cloud->is_number()) {
      const double n = cloud->get<double>();
      if (std::isfinite(n)) held = clampTrack(static_cast<int>(std::clamp(n, 1.0, double(kTrackCount))));
    }
    if (held < unlocked) {
      if (auto write = settingsLink::cloudWriter) write("unlockedTracks", unlocked);
    } else if (held > unlocked) {
      unlocked = held;
      settingsLink::set("unlockedTracks", unlocked);
    }
  }
  if (globals::gameSettings.allRunsUnlocked || globals::gameSettings.allTracksUnlocked) unlocked = kTrackCount;
  int current = currentTrack();
  current = current < unlocked ? current + 1 : 1;
  storeTrackCounts(std::nullopt, current);
  getTrackInfo();
}

int randomTrack() {
  int unlocked = unlockedTracks();
  int current = currentTrack();
  if (unlocked <= 1) return current;
  int pick = current;
  while (pick == current) pick = engine::random::intRange(1, unlocked);
  storeTrackCounts(std::nullopt, pick);
  return pick;
}

void reset() {
  engine::timers::cancel(g_musicStart);
  g_musicStart = 0;
  engine::audio::cancelPreload();
  g_loaded.clear();
  g_reportedMissing.clear();
  g_gameplayTrackLoaded = false;
  g_menuLayer = 1;
  mode.clear();
  menuSound.reset();
  worldSound.reset();
  musicTrack.reset();
  menuLoop1 = menuLoop2 = musicLoop = 0;
  forceNewMusicLoad = false;
  activeExpo.reset();
}

}  // namespace sounds
