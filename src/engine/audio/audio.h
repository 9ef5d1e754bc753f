// Sound for the game: numbered channels on our own mixer (engine/audio/mixer.h)
// played by the SDL audio device, or on a null back-end that keeps the same
// state and timing with no sound at all.
//
// Channels are numbered 1..channelCount() (the game uses 32). Channel 0 in
// stop/pause/resume/setVolume/fade means "every channel". The first
// reservedChannels() channels are never picked when play() is asked for any
// free channel; the game keeps its music there and plays on them by number.
// A channel's volume belongs to the channel and stays across plays (a fade
// out leaves it at 0 until it is set again); pitch and pan belong to the
// source, the one play of one sound, and start at 1 and 0 with each play.
//
// Back-ends:
//   device  our mixer in the SDL audio callback (its own thread). Every call
//           here comes from the game thread; the audio thread only mixes and
//           marks voices that ran out. Those ends are picked up, and their
//           completion callbacks called, on the game thread in update().
//   null    no device: positions are worked out from engine::clock, so on the
//           virtual clock a test knows to the frame when each sound ends.
//           Used when asked, when the engine clock is virtual (automatic), and
//           when the device cannot be opened (one log line; CI has no sound
//           card).
// Both back-ends agree on state and durations: a sound ends after
// frames / rate * (loops + 1) seconds of playing, stretched by 1 / pitch for
// the time each pitch was in force; paused time does not count.
//
// update() runs at engine::frame::Phase::audio (init() registers it): it
// advances fades and positions to the engine clock and delivers completion
// callbacks of sounds that ran to their end. A stop (stop(), a play() that
// replaces a channel's sound, a fade that stops, dispose()) calls the
// callback at once, with completed = false, after the channel's new state is
// in place. Callbacks may call anything here, including play() on the
// channel that just finished.
// If something clears every frame hook (engine::frame::clearAll), call init()
// again to re-register.
//
// Every entry point works before init() as well: the first call starts the
// automatic back-end with default options. Bad arguments (unknown channel, a
// value that is not a number) are logged and ignored; nothing throws.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/sound.h"

namespace engine::audio {

enum class Backend { automatic, device, null };

struct InitOptions {
  Backend backend = Backend::automatic;
  int channels = 32;
  int sampleRate = 44100;   // asked of the device; it may give another
  int bufferFrames = 512;   // device buffer (latency about 12 ms at 44.1 kHz)
};

// One play of one sound on one channel. Stale once the channel moves on (the
// sound ended, was stopped, or another started there): calls that take a
// Source then do nothing, so a handle kept by a dead object is harmless.
struct Source {
  int channel = 0;
  uint64_t serial = 0;
  explicit operator bool() const { return channel != 0; }
  friend bool operator==(const Source&, const Source&) = default;
};

struct Completion {
  int channel = 0;
  Source source;
  Sound sound;
  bool completed = false;  // true: played to its natural end; false: stopped
};
using CompletionFn = std::function<void(const Completion&)>;

struct PlayOptions {
  int channel = 0;  // 0: the first free channel above the reserved ones
  int loops = 0;    // -1 for ever, 0 once, n: n extra times
  double fadeInMs = 0;  // from silence up to the channel's volume
  CompletionFn onComplete;
};

struct Playing {
  int channel = 0;  // 0 when nothing plays
  Source source;
  explicit operator bool() const { return channel != 0; }
};

struct ChannelState {
  int channel = 0;
  Sound sound;         // empty when the channel is idle
  Source source;
  bool paused = false;
  int loops = 0;
  float volume = 1, pitch = 1, pan = 0;
  bool reserved = false;
};

// Starts (or restarts) audio; returns the back-end actually running.
Backend init(const InitOptions& options = {});
// Stops every sound without calling completions (the game is going away),
// closes the device and removes the frame hook.
void shutdown();
bool isInitialised();
Backend backend();
int channelCount();
int outputRate();

// A sound decoded whole (effects) or a stream (music). Failures give an empty
// handle (see sound.h); playing one is a no-op.
Sound loadSound(const std::string& path);
Sound loadStream(const std::string& path);
// Effects decoded off the game thread. preload() queues files for one
// worker thread, which decodes them (as loadSound would) one after another
// into this unit's table of sounds. loadSound() of a queued path answers
// its sound and takes it out of the table: at once when the worker has it,
// after the worker is done with it when it is decoding that file right now,
// and otherwise decoded at once on the asking thread (the worker then skips
// it). So a sound asked for early is never missing, and no file is read or
// decoded twice. The lines a decode logs are logged on the asking thread
// when the sound is handed out. Paths already queued are not queued again.
void preload(const std::vector<std::string>& paths);
// Waits until the worker has gone through its queue; true when it was busy.
bool waitForPreload();
// Stops the worker after its current file and forgets the table (shutdown()
// and tests).
void cancelPreload();

// Stops the channels playing the sound (completed = false) and empties this
// handle. Other copies keep the data alive but it no longer plays.
void dispose(Sound& sound);

// Plays on opts.channel, stopping what played there, or on the first free
// channel. With no free channel it logs "### No channels available to play
// audio" and plays nothing. A stream already playing elsewhere is moved.
Playing play(const Sound& sound, const PlayOptions& options = {});

// Channels 1..count become reserved; the rest are not. Returns the count kept.
int reserveChannels(int count);
int reservedChannels();
// The first channel at or after `from` that is neither reserved nor holding
// a sound (paused counts as holding); 0 when none.
int findFreeChannel(int from = 1);

// Each returns how many channels it acted on.
int stop(int channel = 0);
int pause(int channel = 0);
int resume(int channel = 0);
int setVolume(int channel, float volume);  // 0..1; cancels a fade
// Moves the channel's volume to `target` over `ms`, linearly; with
// stopAtEnd the channel stops when the fade is done. Only channels holding a
// sound fade; a pause holds the fade too. ms <= 0 applies it at once.
int fade(int channel, float target, double ms, bool stopAtEnd = false);
int fadeOut(int channel, double ms);  // fade(channel, 0, ms, true)
void setMasterVolume(float volume);
float masterVolume();

// 0.01..8 and -1..1, clamped. False when the source is stale.
bool setPitch(const Source& source, float pitch);
bool setPan(const Source& source, float pan);
float pitch(const Source& source);  // 1 when stale
float pan(const Source& source);    // 0 when stale

bool isPlaying(int channel);  // holds a sound and is not paused
bool isPaused(int channel);
bool isFree(int channel);     // not reserved and holding nothing
float volume(int channel);    // the channel's volume, fades included
Sound soundOn(int channel);
Source sourceOn(int channel);
// Time left until the sound's natural end at its current pitch;
// infinity for a sound looping for ever, 0 for an idle channel.
double remainingMs(int channel);
ChannelState channelState(int channel);
// Every channel holding a sound, in channel order (for tests and the harness).
std::vector<ChannelState> activeChannels();

// Advances to the engine clock and delivers completions (see above).
void update();

}  // namespace engine::audio
