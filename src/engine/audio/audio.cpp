/*
 * Keeps a table of numbered channels, each holding at most one sound, and plays them through a
 * mixer fed to an SDL device or by clock arithmetic alone. Calls that depend on time first run
 * settle(), which carries positions and fades up to the engine clock, and then change the channel
 * and mirror the change into the mixer. A sound leaves its channel through release(), which hands
 * back the completion callback instead of calling it; callers collect these and run deliver()
 * last, once the table is consistent. update(), hooked into the audio phase of the frame, finds
 * sounds that ran out or finished a stopping fade. The mixer is shared with SDL's audio thread and
 * is touched under the mutex.
 */
#include "engine/audio/audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/audio/mixer.h"
#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"

namespace engine::audio {
namespace {

// Virtual frames are 1000/60 ms; n of them may sum to a hair under a round
// number of milliseconds, and a sound due at 500 ms must still end on frame 30.
constexpr double kEpsMs = 1e-6;
constexpr int kMaxChannels = 256;
constexpr const char* kNoChannelLine = "### No channels available to play audio";

// One slot of the table. A non-null data pointer is what marks it busy; volume outlives the sound,
// while release() puts the per-play fields back to their defaults.
struct Channel {
  std::shared_ptr<SoundData> data;  // empty: idle
  // Identifies one play: it is matched against Source::serial, so a handle from an earlier play on
  // the same channel is recognised as stale.
  uint64_t serial = 0;
  bool paused = false;
  int loops = 0;
  float volume = 1, pitch = 1, pan = 0;
  CompletionFn onComplete;
  // Fade: elapsed only counts while playing, so a pause holds it.
  bool fading = false, fadeStop = false, fadeDone = false;
  // The volume runs in a straight line from fadeFrom to fadeTo as fadeElapsed goes from 0 to
  // fadeMs.
  float fadeFrom = 0, fadeTo = 0;
  double fadeMs = 0, fadeElapsed = 0;
  // Null back-end: sound time played, in ms at pitch 1, over all loops.
  double posMs = 0;
};

// A completion waiting to be called, detached from the channel so that it survives whatever
// happens to the table meanwhile.
struct Pending {
  CompletionFn fn;
  Completion event;
};

struct State {
  bool initialised = false;
  Backend backend = Backend::null;
  std::vector<Channel> channels;
  int reserved = 0;
  float master = 1;
  // Not reset by init() or shutdown(), so a Source kept across a restart cannot match a new play.
  uint64_t nextSerial = 1;
  double lastMs = 0;  // engine clock at the last settle
  frame::HookId hook = 0;
  int rate = 44100;

  // Device back-end. The mutex is shared by the audio callback (mixing) and
  // the game thread (every change to the mixer); nothing else crosses.
  SDL_AudioDeviceID device = 0;
  // True only when openDevice() started SDL's audio subsystem itself; otherwise whoever started it
  // keeps it running after shutdown().
  bool ownsSdlAudio = false;
  std::mutex mutex;
  std::unique_ptr<Mixer> mixer;

  ~State() {
    // A program that never called shutdown(): stop the callback before the
    // mixer it reads is destroyed.
    if (device) SDL_CloseAudioDevice(device);
  }
};

State& S() {
  static State s;
  return s;
}

void audioCallback(void* userdata, Uint8* stream, int len) {
  auto* s = static_cast<State*>(userdata);
  std::lock_guard<std::mutex> lock(s->mutex);
  // A frame is two 16-bit samples, 4 bytes, so a 2048-byte buffer asks for 512 frames. With no
  // mixer the buffer must still be filled, here with silence.
  if (s->mixer)
    s->mixer->mix(reinterpret_cast<int16_t*>(stream), len / 4);
  else
    std::memset(stream, 0, static_cast<size_t>(len));
}

template <class F>
void withMixer(F&& f) {
  // Does nothing on the null back-end, so callers need no branch of their own. The mutex is not
  // recursive: f must not call withMixer() again, directly or through helpers such as
  // reachedEnd().
  State& s = S();
  if (s.backend != Backend::device) return;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.mixer) f(*s.mixer);
}

void ensure() {
  if (!S().initialised) init();
}

int count() { return static_cast<int>(S().channels.size()); }
bool valid(int c) { return c >= 1 && c <= count(); }
// Channels count from 1 and the vector from 0. The caller must have checked c, and the reference
// dies when init() or shutdown() rebuilds the vector.
Channel& chan(int c) { return S().channels[static_cast<size_t>(c - 1)]; }

// Lets 0 through, since callers read it as "all channels" or "pick one"; code that indexes with c
// must deal with 0 first.
bool checkChannel(int c, const char* what) {
  if (c == 0 || valid(c)) return true;
  log::printf("audio: %s: no channel %d (1..%d)", what, c, count());
  return false;
}

bool checkNumber(double v, const char* what) {
  if (std::isfinite(v)) return true;
  log::printf("audio: %s: ignored a value that is not a number", what);
  return false;
}

// Channels a call acts on: one, or all for 0.
template <class F>
int forChannels(int c, F&& f) {
  // Expects c to have passed checkChannel(). The result counts the channels for which f returned
  // true, not the channels visited.
  int n = 0;
  int lo = c == 0 ? 1 : c, hi = c == 0 ? count() : c;
  for (int i = lo; i <= hi; ++i)
    if (f(i, chan(i))) ++n;
  return n;
}

double totalMs(const Channel& ch) {
  // Infinity keeps an endless loop from ever comparing as finished. Otherwise loops are extra
  // passes: 500 ms with loops = 2 gives 1500 ms.
  if (ch.loops < 0) return std::numeric_limits<double>::infinity();
  return ch.data->durationMs() * (ch.loops + 1);
}

// Brings fades and null-back-end positions up to the engine clock.
void settle() {
  State& s = S();
  double now = clock::now();
  double dt = now - s.lastMs;
  // Moved even when no time has passed or the clock went back, so the next step is measured from
  // the current reading.
  s.lastMs = now;
  if (dt <= 0) return;
  for (int c = 1; c <= count(); ++c) {
    Channel& ch = chan(c);
    if (!ch.data || ch.paused) continue;
    // Position is kept in the sound's own time: 100 ms of clock at pitch 2 adds 200 ms. This is
    // why a pitch change has to settle first.
    if (s.backend == Backend::null) ch.posMs += dt * ch.pitch;
    if (ch.fading) {
      ch.fadeElapsed += dt;
      if (ch.fadeElapsed >= ch.fadeMs - kEpsMs) {
        ch.volume = ch.fadeTo;
        ch.fading = false;
        // Only flags the stop. settle() also runs inside plain queries such as volume(), so the
        // release and its callback are left to update().
        ch.fadeDone = ch.fadeStop;
      } else {
        // For example, fading from 1 to 0 over 200 ms gives 0.75 after 50 ms.
        ch.volume = ch.fadeFrom + (ch.fadeTo - ch.fadeFrom) * static_cast<float>(ch.fadeElapsed / ch.fadeMs);
      }
      float v = ch.volume;
      withMixer([&](Mixer& m) { m.setVolume(c - 1, v); });
    }
  }
}

bool reachedEnd(int c) {
  Channel& ch = chan(c);
  if (!ch.data) return false;
  if (S().backend == Backend::null) return ch.loops >= 0 && ch.posMs >= totalMs(ch) - kEpsMs;
  bool ended = false;
  withMixer([&](Mixer& m) { ended = m.hasEnded(c - 1); });
  return ended;
}

// Empties the channel and returns its callback uncalled. The event is filled before the fields are
// cleared, so it still carries the sound and serial of the play that ended. Volume is deliberately
// not among the fields reset, as it belongs to the channel.
Pending release(int c, bool completed) {
  Channel& ch = chan(c);
  Pending p;
  p.event = Completion{c, Source{c, ch.serial}, Sound(ch.data), completed};
  p.fn = std::move(ch.onComplete);
  ch.onComplete = nullptr;
  ch.data.reset();
  ch.serial = 0;
  ch.paused = false;
  ch.loops = 0;
  ch.pitch = 1;
  ch.pan = 0;
  ch.posMs = 0;
  ch.fading = ch.fadeStop = ch.fadeDone = false;
  withMixer([&](Mixer& m) { m.stop(c - 1); });
  return p;
}

// A stop reports a natural end when the sound had in fact already run out
// (between two updates), so "completed" always means "was heard to the end".
bool stopInto(int c, std::vector<Pending>& out) {
  if (!chan(c).data) return false;
  // Must come before release(), which drops the data and stops the voice that reachedEnd() looks
  // at.
  bool natural = reachedEnd(c);
  out.push_back(release(c, natural));
  return true;
}

// Called with no state reference held: a callback may play, stop, or even
// shut the module down.
void deliver(std::vector<Pending>& list) {
  for (auto& p : list)
    if (p.fn) p.fn(p.event);
}

// Returns false with no device open and SDL audio released again if it was started here, so init()
// can simply stay on the null back-end.
bool openDevice(const InitOptions& o) {
  State& s = S();
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::printf("audio: no sound device (%s); sounds run silently on the null back-end", SDL_GetError());
      return false;
    }
    s.ownsSdlAudio = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = o.sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(o.bufferFrames);
  want.callback = audioCallback;
  want.userdata = &s;
  // Only the rate and buffer size may differ from the request. Format and channel count are held
  // to 16-bit stereo, which the 4-byte frame in audioCallback() relies on.
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (s.device == 0) {
    log::printf("audio: no sound device (%s); sounds run silently on the null back-end", SDL_GetError());
    if (s.ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.ownsSdlAudio = false;
    return false;
  }
  {
    // The device starts paused, so the callback cannot run before this.
    std::lock_guard<std::mutex> lock(s.mutex);
    // Built with the rate the device actually gave, which may not be the one asked for. The mutex
    // is taken directly because the back-end is still marked null here, which would make
    // withMixer() skip the work.
    s.mixer = std::make_unique<Mixer>(have.freq, count());
    s.mixer->setMasterVolume(s.master);
  }
  s.rate = have.freq;
  log::printf("audio: %s device at %d Hz, %d frames per buffer", SDL_GetCurrentAudioDriver(), have.freq,
              have.samples);
  SDL_PauseAudioDevice(s.device, 0);
  return true;
}

}  // namespace

Backend init(const InitOptions& options) {
  State& s = S();
  // A restart drops playing sounds without completions, and the fresh channel table below puts
  // channel volumes back to 1.
  if (s.initialised) shutdown();
  InitOptions o = options;
  o.channels = std::clamp(o.channels, 1, kMaxChannels);
  o.sampleRate = std::clamp(o.sampleRate, 8000, 192000);
  o.bufferFrames = std::clamp(o.bufferFrames, 64, 8192);
  s.initialised = true;
  s.channels.assign(static_cast<size_t>(o.channels), Channel{});
  s.reserved = 0;
  s.master = 1;
  s.rate = o.sampleRate;
  // Starts the time base now, so the first settle() does not count time from before init().
  s.lastMs = clock::now();
  s.backend = Backend::null;
  Backend want = o.backend;
  // On a virtual clock a real device would run at its own pace, so automatic picks the null
  // back-end there.
  if (want == Backend::automatic) want = clock::isVirtual() ? Backend::null : Backend::device;
  if (want == Backend::device && openDevice(o)) s.backend = Backend::device;
  s.hook = frame::add(frame::Phase::audio, [](const frame::FrameInfo&) { update(); });
  return s.backend;
}

void shutdown() {
  // Done before the initialised check because loading does not need init(), so there may be
  // preloads to cancel even when no audio was started.
  cancelPreload();
  State& s = S();
  if (!s.initialised) return;
  frame::remove(s.hook);
  s.hook = 0;
  // Closing joins the audio thread, so nothing reads the mixer after this.
  if (s.device) SDL_CloseAudioDevice(s.device);
  s.device = 0;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mixer.reset();
  }
  if (s.ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.ownsSdlAudio = false;
  // Drops the stored callbacks along with the channels; none of them is called.
  s.channels.clear();
  s.reserved = 0;
  s.backend = Backend::null;
  s.initialised = false;
}

bool isInitialised() { return S().initialised; }
Backend backend() { return S().backend; }
int channelCount() {
  ensure();
  return count();
}
int outputRate() {
  ensure();
  return S().rate;
}

namespace detail {
std::optional<Sound> takePreloaded(const std::string& path);  // preload.cpp
}

Sound loadSound(const std::string& path) {
  // A preloaded result is used when there is one; otherwise the file is decoded whole on the
  // calling thread.
  if (auto s = detail::takePreloaded(path)) return *s;
  return Sound(decodeFile(path, false));
}
Sound loadStream(const std::string& path) { return Sound(decodeFile(path, true)); }

void dispose(Sound& sound) {
  if (!sound) return;
  ensure();
  settle();
  std::vector<Pending> done;
  for (int c = 1; c <= count(); ++c)
    if (chan(c).data == sound.data()) stopInto(c, done);
  // Emptied before the callbacks run, so they already see the caller's handle as empty.
  sound.reset();
  deliver(done);
}

// Validates everything before touching a channel, so a rejected call leaves what was playing
// alone. The old sound is then released, the new one installed and started in the mixer, and only
// after that are the old sound's callbacks run.
Playing play(const Sound& sound, const PlayOptions& options) {
  ensure();
  if (!sound) return {};  // its load already said why
  if (!checkChannel(options.channel, "play")) return {};
  if (!checkNumber(options.fadeInMs, "play fade-in")) return {};
  State& s = S();
  settle();
  int c = options.channel;
  if (c == 0) {
    c = findFreeChannel(1);
    if (c == 0) {
      log::print(kNoChannelLine);
      return {};
    }
  }
  std::vector<Pending> done;
  // A stream plays on one channel at a time, so its other channel is stopped first; effects may
  // overlap with themselves.
  if (sound.isStream())
    for (int i = 1; i <= count(); ++i)
      if (i != c && chan(i).data == sound.data()) stopInto(i, done);
  stopInto(c, done);

  Channel& ch = chan(c);
  ch.data = sound.data();
  ch.serial = s.nextSerial++;
  ch.loops = options.loops < 0 ? -1 : options.loops;
  ch.onComplete = options.onComplete;
  if (options.fadeInMs > 0) {
    ch.fading = true;
    ch.fadeStop = false;
    ch.fadeFrom = 0;
    // Read before volume is zeroed below: a channel at 0.8 fades from 0 up to 0.8, and one left at
    // 0 by a fade-out stays silent.
    ch.fadeTo = ch.volume;
    ch.fadeMs = options.fadeInMs;
    ch.fadeElapsed = 0;
    ch.volume = 0;
  }
  float vol = ch.volume;
  int loops = ch.loops;
  withMixer([&](Mixer& m) {
    m.start(c - 1, sound.data(), loops);
    m.setVolume(c - 1, vol);
  });
  // Taken before deliver(), since a callback may start something else on this channel; the
  // returned source is then already stale but still names this play.
  Playing result{c, Source{c, ch.serial}};
  deliver(done);
  return result;
}

int reserveChannels(int n) {
  ensure();
  // Only affects how free channels are picked; sounds already on these channels keep playing.
  S().reserved = std::clamp(n, 0, count());
  return S().reserved;
}

int reservedChannels() {
  ensure();
  return S().reserved;
}

int findFreeChannel(int from) {
  ensure();
  // With 4 reserved, from = 1 starts the search at 5 and from = 7 at 7. If every channel is
  // reserved the loop does not run and the answer is 0.
  for (int c = std::max(from, S().reserved + 1); c <= count(); ++c)
    if (!chan(c).data) return c;
  return 0;
}

int stop(int channel) {
  ensure();
  if (!checkChannel(channel, "stop")) return 0;
  settle();
  std::vector<Pending> done;
  int n = forChannels(channel, [&](int c, Channel&) { return stopInto(c, done); });
  // Runs after all the channels are stopped, so a sound started by a callback is not cut off by
  // the same stop(0).
  deliver(done);
  return n;
}

int pause(int channel) {
  ensure();
  if (!checkChannel(channel, "pause")) return 0;
  // Counts the time up to now while the channels still run; once paused is set, settle() skips
  // them.
  settle();
  return forChannels(channel, [](int c, Channel& ch) {
    if (!ch.data || ch.paused) return false;
    ch.paused = true;
    withMixer([&](Mixer& m) { m.setPaused(c - 1, true); });
    return true;
  });
}

int resume(int channel) {
  ensure();
  if (!checkChannel(channel, "resume")) return 0;
  settle();  // paused channels do not advance, so the pause is not counted
  return forChannels(channel, [](int c, Channel& ch) {
    if (!ch.data || !ch.paused) return false;
    ch.paused = false;
    withMixer([&](Mixer& m) { m.setPaused(c - 1, false); });
    return true;
  });
}

int setVolume(int channel, float v) {
  ensure();
  // The finite check has to precede the clamp, because std::clamp would let a NaN through.
  if (!checkChannel(channel, "setVolume") || !checkNumber(v, "setVolume")) return 0;
  settle();
  v = std::clamp(v, 0.0f, 1.0f);
  return forChannels(channel, [v](int c, Channel& ch) {
    ch.volume = v;
    // Clearing fadeDone also calls off a fade-out that has reached its end but has not yet been
    // released by update(). Idle channels are set and counted too, so channel 0 returns the full
    // channel count.
    ch.fading = ch.fadeDone = false;
    withMixer([&](Mixer& m) { m.setVolume(c - 1, v); });
    return true;
  });
}

int fade(int channel, float target, double ms, bool stopAtEnd) {
  ensure();
  if (!checkChannel(channel, "fade") || !checkNumber(target, "fade") || !checkNumber(ms, "fade")) return 0;
  settle();
  target = std::clamp(target, 0.0f, 1.0f);
  std::vector<Pending> done;
  int n = forChannels(channel, [&](int c, Channel& ch) {
    if (!ch.data) return false;
    // Handled apart from the timed path, which also keeps settle() from dividing by a zero fadeMs.
    if (ms <= 0) {
      ch.volume = target;
      ch.fading = ch.fadeDone = false;
      withMixer([&](Mixer& m) { m.setVolume(c - 1, target); });
      if (stopAtEnd) stopInto(c, done);
      return true;
    }
    ch.fading = true;
    ch.fadeStop = stopAtEnd;
    ch.fadeDone = false;
    // Since settle() has just run, a fade that replaces another starts from the volume reached so
    // far and does not jump.
    ch.fadeFrom = ch.volume;
    ch.fadeTo = target;
    ch.fadeMs = ms;
    ch.fadeElapsed = 0;
    return true;
  });
  deliver(done);
  return n;
}

int fadeOut(int channel, double ms) { return fade(channel, 0, ms, true); }

void setMasterVolume(float v) {
  ensure();
  if (!checkNumber(v, "setMasterVolume")) return;
  S().master = std::clamp(v, 0.0f, 1.0f);
  float m = S().master;
  withMixer([&](Mixer& mx) { mx.setMasterVolume(m); });
}

float masterVolume() {
  ensure();
  return S().master;
}

namespace {
// Null unless the channel still holds the very play the source names. The pointer is good only
// until the channel table is rebuilt.
Channel* live(const Source& src) {
  if (!valid(src.channel)) return nullptr;
  Channel& ch = chan(src.channel);
  return ch.data && ch.serial == src.serial ? &ch : nullptr;
}
}  // namespace

bool setPitch(const Source& src, float p) {
  ensure();
  if (!checkNumber(p, "setPitch")) return false;
  if (!live(src)) return false;
  settle();  // time so far counts at the old pitch
  Channel& ch = chan(src.channel);
  // The lower bound also keeps the divisions by pitch in remainingMs() away from zero.
  ch.pitch = std::clamp(p, 0.01f, 8.0f);
  float v = ch.pitch;
  withMixer([&](Mixer& m) { m.setPitch(src.channel - 1, v); });
  return true;
}

bool setPan(const Source& src, float p) {
  ensure();
  if (!checkNumber(p, "setPan")) return false;
  Channel* ch = live(src);
  if (!ch) return false;
  // Pan has no effect on timing, so no settle() is needed first.
  ch->pan = std::clamp(p, -1.0f, 1.0f);
  float v = ch->pan;
  withMixer([&](Mixer& m) { m.setPan(src.channel - 1, v); });
  return true;
}

float pitch(const Source& src) {
  ensure();
  Channel* ch = live(src);
  return ch ? ch->pitch : 1.0f;
}

float pan(const Source& src) {
  ensure();
  Channel* ch = live(src);
  return ch ? ch->pan : 0.0f;
}

bool isPlaying(int c) {
  ensure();
  return valid(c) && chan(c).data && !chan(c).paused;
}

bool isPaused(int c) {
  ensure();
  return valid(c) && chan(c).data && chan(c).paused;
}

bool isFree(int c) {
  ensure();
  return valid(c) && c > S().reserved && !chan(c).data;
}

float volume(int c) {
  ensure();
  if (!valid(c)) return 0;
  // Brings a running fade up to date, so the answer is the volume at this moment and not at the
  // last frame.
  settle();
  return chan(c).volume;
}

Sound soundOn(int c) {
  ensure();
  return valid(c) ? Sound(chan(c).data) : Sound();
}

Source sourceOn(int c) {
  ensure();
  if (!valid(c) || !chan(c).data) return {};
  return Source{c, chan(c).serial};
}

double remainingMs(int c) {
  ensure();
  if (!valid(c) || !chan(c).data) return 0;
  settle();
  Channel& ch = chan(c);
  if (ch.loops < 0) return std::numeric_limits<double>::infinity();
  // A 1000 ms sound with loops = 1, at position 500 and pitch 2, has (2000 - 500) / 2 = 750 ms
  // left.
  if (S().backend == Backend::null) return std::max(0.0, totalMs(ch) - ch.posMs) / ch.pitch;
  double consumed = 0;
  bool ended = false;
  // Both values are read under one lock so that they describe the same moment of mixing.
  withMixer([&](Mixer& m) {
    consumed = m.consumedFrames(c - 1);
    ended = m.hasEnded(c - 1);
  });
  if (ended) return 0;
  // Works in frames of the sound's own rate: 44100 frames at 44100 Hz with 22050 consumed leaves
  // 500 ms at pitch 1.
  double left = static_cast<double>(ch.data->frames) * (ch.loops + 1) - consumed;
  return std::max(0.0, left) * 1000.0 / ch.data->rate / ch.pitch;
}

ChannelState channelState(int c) {
  ensure();
  ChannelState st;
  // An unknown channel gives the default state, recognisable by channel = 0. An idle one still
  // reports its number, volume and reserved flag.
  if (!valid(c)) return st;
  settle();
  const Channel& ch = chan(c);
  st.channel = c;
  st.sound = Sound(ch.data);
  st.source = ch.data ? Source{c, ch.serial} : Source{};
  st.paused = ch.data && ch.paused;
  st.loops = ch.loops;
  st.volume = ch.volume;
  st.pitch = ch.pitch;
  st.pan = ch.pan;
  st.reserved = c <= S().reserved;
  return st;
}

std::vector<ChannelState> activeChannels() {
  ensure();
  std::vector<ChannelState> out;
  for (int c = 1; c <= count(); ++c)
    if (chan(c).data) out.push_back(channelState(c));
  return out;
}

void update() {
  State& s = S();
  // Returns instead of calling ensure(), so an update alone does not start audio.
  if (!s.initialised) return;
  settle();
  std::vector<Pending> done;
  for (int c = 1; c <= count(); ++c) {
    if (!chan(c).data) continue;
    // The natural end is tested first, so a sound that runs out as its fade-out finishes is
    // reported as completed. Callbacks wait until the loop is over, because they may change or
    // clear the channels it walks.
    if (reachedEnd(c))
      done.push_back(release(c, true));
    else if (chan(c).fadeDone)
      done.push_back(release(c, false));
  }
  deliver(done);
}

}  // namespace engine::audio
