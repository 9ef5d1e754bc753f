// Everything the player hears: the bank of sound effects, played on free
// channels with a slight random pitch; the music on the reserved channels;
// the two volume settings; and the 13 music tracks with the rules by which
// they unlock and are chosen.
//
// Channels (the engine mixer has 32; 1 to 4 are reserved, never picked for
// an effect):
//   1, 2  the two layers of the menu music (title and stage screen), both
//         streaming the track's menu stem, one audible at a time
//   3     the gameplay track; also the credits and the bonus game's music
//   4     the intro story's music and the Veskel craft's engine loop
// Volumes are levels 0..3 from the settings "bgMusic" and "sfx"; a channel's
// volume is the level times 0.33 (level 3 gives 0.99). The music volume goes
// to the audible menu layer and channel 3; the effects volume to channels 4
// and up, never to channel 3.
//
// Files (built by tools/sfx and tools/music into the resource directory):
//   effects    "sounds/" name ".ogg", decoded whole from `loadSounds` on, by
//              the audio unit's worker (the first play of one not decoded
//              yet decodes it at once)
//   gameplay   "music/" musicFolder "/" track ".ogg", streamed
//   menu stem  "music/" musicFolder "/menu/" track "_world.ogg", streamed
//   others     "music/" musicFolder "/intro.ogg", "/morvik.ogg"; the credits
//              play track 13 "13_credits"
// With high-quality music on, a track that has a high-quality file (see
// hqMusicFiles below) streams that file from the documents directory
// instead; a track without one keeps its normal stream.
//
// Stored settings go through settingsLink: "bgMusic", "sfx" (read),
// "currentTrack", "unlockedTracks" (read, written and saved), and best times
// by run key for checkForTrackUnlocks. Counts from a store or the cloud are
// clamped to 1..13 before use.
//
// Everything runs on the game thread; the 500 ms callback of loadSounds, the
// 100 ms delayed start of a gameplay track and the end-of-track callback come
// later through engine timers and audio completions on the same thread.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"

namespace sounds {

inline constexpr int kMenuChannel1 = 1, kMenuChannel2 = 2, kMusicChannel = 3, kStoryChannel = 4;
inline constexpr int kReservedChannels = 4;
inline constexpr double kVolumeStep = 0.33;
inline constexpr int kTrackCount = 13;
// Milliseconds from loading the bank to its callback, and from loading a
// gameplay track to starting it.
inline constexpr double kLoadDelayMs = 500, kMusicStartDelayMs = 100;

// The tracks in order by file name; settings "currentTrack" and
// "unlockedTracks" are positions in it (1..13).
inline const std::array<std::string, kTrackCount> trackList = {
    "01_reboot", "02_drumgeon", "03_bees", "04_rainbow_thumbs", "05_creeper", "06_paris", "07_speed_running",
    "08_run", "09_drifter", "10_forgotten", "11_the_eyes_that_follow", "12_kielder", "13_credits"};
// The high-quality music files, in the order the music download fetches
// them (frontEnd/musicDownload.h), without their extension: the mixer plays
// OGG, so they are fetched and stored with kMusicFileExtension. A track
// plays the file named as the track without its "NN_" prefix
// ("07_speed_running" plays "speed_running"); tracks whose name is not here
// ("01_reboot") have no high-quality file. This is the one table both the
// download and playMusic read.
inline constexpr const char* kMusicFileExtension = ".ogg";
inline constexpr std::array<const char*, 16> hqMusicFiles = {
    "rails", "q0rr1n", "console", "nanobytes", "forgotten", "speed_running", "run", "the_eyes_that_follow",
    "paris", "bees", "creeper", "the_end", "kielder", "intro", "credits", "morvik"};
// The documents-directory file name of a track's high-quality file
// ("07_speed_running" -> "speed_running.ogg"); nothing for a track without one.
std::optional<std::string> hqFileFor(std::string_view track);

// Per stage, the counts of runs with a best time at which a track unlocks.
inline const std::array<std::vector<int>, 5> trackUnlockThresholds = {
    std::vector<int>{1, 4, 8, 10}, std::vector<int>{5, 10}, std::vector<int>{5, 10}, std::vector<int>{5, 10},
    std::vector<int>{5, 10}};

// One effect of the bank. `useMedia` marks the effects one mobile platform
// plays as short event sounds outside the channels; the desktop has no such
// facility, so there they play like the others.
struct BankEntry {
  std::string name;
  bool useMedia = false;
};
// Every effect the game plays: 125 names, numbered families complete.
const std::vector<BankEntry>& bank();

// ---- fields of the unit (read by other units) ------------------------------
inline std::string mode;  // "menu" or "gameplay"; empty until the first music call
inline engine::audio::Sound menuSound, worldSound;  // the two menu streams
inline int menuLoop1 = 0, menuLoop2 = 0;            // their channels while playing
// The gameplay stream. The intro cut-scene keeps its own stream here too, so
// the next gameplay track releases it.
inline engine::audio::Sound musicTrack;
inline int musicLoop = 0;  // channel of the gameplay track, 0 when none
// Set by the music download when it completes: the next playMusic loads the
// track afresh (the game's _forceNewMusicLoad).
inline bool forceNewMusicLoad = false;
// The trade-show difficulty being played (the game's _activeExpo), 1..3.
inline std::optional<int> activeExpo;

// ---- set-up -----------------------------------------------------------------
// Reserves channels 1 to 4 and applies both volume settings.
void init();
// Loads every effect of the bank: the audio unit's worker decodes them off
// the game thread (engine::audio::preload), so the start is not held up;
// calls onDone 500 ms later when given.
void loadSounds(std::function<void()> onDone = {});
// An effect of the bank after loadSounds: collected from the worker, or
// decoded at once when the worker has not reached it yet, so it is never
// missing. Empty for a name the bank lacks or whose file cannot be read.
engine::audio::Sound effect(std::string_view name);

// ---- effects ------------------------------------------------------------------
struct PlayOptions {
  int channel = 0;  // 0: the first free channel above the reserved ones
  int loops = 0;    // -1 for ever
  engine::audio::CompletionFn onComplete;
  bool noPitch = false;  // keep pitch 1 (menu clicks)
};
struct Played {
  int channel = 0;
  engine::audio::Source source;
  explicit operator bool() const { return channel != 0; }
};
// Plays one effect: nothing while effects are off, when every channel is
// busy ("### No channels available to play audio") or for a name the bank
// lacks (logged once per name). Unless noPitch the pitch is 1 + k / 100 with
// k a whole number from -5 to 5, and 0.5 higher with raisePitch (the hero's
// launch).
Played play(std::string_view name, const PlayOptions& options = {}, bool raisePitch = false);

// ---- music ----------------------------------------------------------------------
// The menu stem on channels 1 and 2. Channel 3 pauses when it still holds
// the gameplay track; anything else there (the bonus game's or the credits'
// music) stops, since a scene that plays its own music on channel 3 has
// replaced the gameplay track.
void startMenuMusic();
void stopMenuMusic();
// Layer 1 makes channel 1 audible and mutes 2, layer 2 the other way round;
// the switch is instant. Other values change nothing.
void changeMenuTrack(int layer);
// The gameplay track on channel 3: resumed where it paused, unless the track
// choice changed, forceNew, or channel 3 no longer holds it (another scene's
// music took the channel, or the track ended): then loaded afresh. With shuffle on it plays once and, at its
// natural end (not a stop), a random other track follows.
void playMusic(bool forceNew = false);
// which: empty for both, "bgMusic" or "sfx".
void updateSettings(std::string_view which = {});
// Channel volume of a level (0..3, clamped).
float volumeFor(int level);
// The audible menu layer (1 or 2).
int menuLayer();

// ---- tracks -----------------------------------------------------------------------
int currentTrack();    // clamped to 1..13
int unlockedTracks();  // clamped to 1..13
// "01_reboot" -> "01 reboot".
std::string trackTitle(int track);
// Refreshes gameVars.trackTitle from the current track.
void getTrackInfo();
// Lifts a stored unlocked count that is below what the best times earn (a
// reinstall with restored times); never lowers one. True when raised.
bool checkForTrackUnlocks();
bool isNewTrack(int stage, int runCount);
void unlockTrack();
void nextTrack();
int randomTrack();

// ---- paths -------------------------------------------------------------------------
std::string effectPath(std::string_view name);      // "sounds/jump0101.ogg"
std::string musicPath(std::string_view fileName);   // "music/desktop/intro.ogg"
std::string menuMusicPath(std::string_view track);  // "music/desktop/menu/03_bees_world.ogg"

// Drops the unit's state, its pending timers and the loaded bank (tests).
void reset();

}  // namespace sounds
