/*
 * Turns file bytes, memory bytes or raw samples into SoundData. decodeFile() reads the file and
 * hands its bytes to decodeBytes(), which picks a decoder by the first four bytes. Ogg data is
 * either decoded whole or left in an open decoder that is read while the sound plays; WAV data is
 * converted whole. Messages gather in the caller's list, and the overloads without a list print
 * them before returning.
 */
#include "engine/audio/sound.h"

#include <SDL2/SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace engine::audio {
namespace {

// name() returns a reference, so an empty handle needs a string that outlives the call.
const std::string kEmptyName;

// What a decode has to say. The decoders collect their lines here instead
// of logging, so they can run on the preload worker; whoever hands the
// sound to the game thread prints them there.
struct Notes {
  // A reference, so Notes can be passed by value and every copy still appends to the caller's
  // list.
  std::vector<std::string>& lines;
  // Text beyond 1023 characters is cut. The format attribute counts the hidden this as argument 1,
  // hence 2 and 3.
  void say(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    lines.emplace_back(buf);
  }
};

// libvorbisfile reads through these so a stream decodes from the bytes kept
// in memory. The decoder owns the bytes and is never moved (it lives behind a
// unique_ptr), so the pointer handed to libvorbisfile stays valid.
class OggDecoder final : public StreamDecoder {
 public:
  explicit OggDecoder(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  ~OggDecoder() override {
    // Only a successful open leaves something for ov_clear to release.
    if (open_) ov_clear(&vf_);
  }
  // A copied vf_ would still point at the first decoder's bytes, and both destructors would clear
  // the same libvorbisfile state.
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // 0 on success, else libvorbisfile's error code.
  int open() {
    ov_callbacks cb{};
    cb.read_func = &OggDecoder::readCb;
    cb.seek_func = &OggDecoder::seekCb;
    cb.tell_func = &OggDecoder::tellCb;
    // No close callback: the bytes belong to this object and go with it.
    cb.close_func = nullptr;
    int rc = ov_open_callbacks(this, &vf_, nullptr, 0, cb);
    open_ = rc == 0;
    return rc;
  }
  // Like rate() and totalFrames(), needs a successful open() first. The -1 asks for the current
  // section here, and for the whole file in ov_pcm_total.
  int channels() { return ov_info(&vf_, -1)->channels; }
  int rate() { return static_cast<int>(ov_info(&vf_, -1)->rate); }
  int64_t totalFrames() { return ov_pcm_total(&vf_, -1); }

  int read(int16_t* out, int frames) override {
    // setChannels() must have run before the first read, since this count sizes the request: 2048
    // stereo frames are 8192 bytes.
    const int ch = channels_;
    const int wantBytes = frames * ch * 2;
    int gotBytes = 0;
    // ov_read usually returns less than asked, so it is called until the request is full. A short
    // result therefore means the end or an error, as StreamDecoder promises.
    while (gotBytes < wantBytes) {
      int section = 0;
      long n = ov_read(&vf_, reinterpret_cast<char*>(out) + gotBytes, wantBytes - gotBytes,
                       SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
      if (n == OV_HOLE) continue;  // a gap in the data: libvorbisfile resyncs on the next call
      if (n <= 0) {
        // Tells damage from a normal end. Frames decoded before the error are still returned.
        if (n < 0) broken_ = true;
        break;
      }
      gotBytes += static_cast<int>(n);
    }
    // ov_read hands out whole frames, but keep the count honest regardless.
    return gotBytes / (ch * 2);
  }

  void rewind() override {
    // Seeks by byte offset, so no search for a sample position is needed.
    ov_raw_seek(&vf_, 0);
    broken_ = false;
  }

  bool broken() const { return broken_; }
  void setChannels(int ch) { channels_ = ch; }

 private:
  static size_t readCb(void* ptr, size_t size, size_t nmemb, void* self) {
    auto* d = static_cast<OggDecoder*>(self);
    size_t want = size * nmemb;
    // Cannot wrap below zero: seekCb() refuses positions beyond the end and reads advance by at
    // most what is left.
    size_t left = d->bytes_.size() - d->pos_;
    size_t n = want < left ? want : left;
    if (n > 0) std::memcpy(ptr, d->bytes_.data() + d->pos_, n);
    d->pos_ += n;
    // Follows fread: the result counts items, not bytes, and 0 means the end. The test avoids a
    // division by zero.
    return size ? n / size : 0;
  }
  static int seekCb(void* self, ogg_int64_t offset, int whence) {
    auto* d = static_cast<OggDecoder*>(self);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(d->pos_)
                                                              : static_cast<int64_t>(d->bytes_.size());
    int64_t to = base + offset;
    // The position just past the last byte is allowed, because libvorbisfile seeks to the end to
    // learn the length. A refused seek leaves pos_ as it was.
    if (to < 0 || to > static_cast<int64_t>(d->bytes_.size())) return -1;
    d->pos_ = static_cast<size_t>(to);
    return 0;
  }
  static long tellCb(void* self) { return static_cast<long>(static_cast<OggDecoder*>(self)->pos_); }

  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
  OggVorbis_File vf_{};
  bool open_ = false;
  bool broken_ = false;
  int channels_ = 1;
};

std::shared_ptr<SoundData> decodeOgg(std::vector<uint8_t> bytes, const std::string& name, bool stream, Notes note) {
  auto dec = std::make_unique<OggDecoder>(std::move(bytes));
  if (int rc = dec->open(); rc != 0) {
    note.say("audio: cannot decode %s (not readable Ogg Vorbis, error %d)", name.c_str(), rc);
    return nullptr;
  }
  int ch = dec->channels();
  if (ch < 1 || ch > 2) {
    note.say("audio: cannot play %s: %d channels (only mono and stereo)", name.c_str(), ch);
    return nullptr;
  }
  dec->setChannels(ch);
  auto d = std::make_shared<SoundData>();
  d->name = name;
  d->channels = ch;
  d->rate = dec->rate();
  int64_t total = dec->totalFrames();
  if (stream) {
    // A stream's length has to be known now, as its frames are not counted by decoding; a loaded
    // sound does without it.
    if (total < 0) {
      note.say("audio: cannot stream %s: its length is unknown", name.c_str());
      return nullptr;
    }
    d->frames = total;
    // Moves only the pointer; the decoder keeps the address libvorbisfile was given.
    d->stream = std::move(dec);
    return d;
  }
  // Only a hint to spare reallocations. The real length is counted from the decoded samples below,
  // so an unknown total does no harm here.
  if (total > 0) d->pcm.reserve(static_cast<size_t>(total) * ch);
  std::vector<int16_t> chunk(4096 * ch);
  for (;;) {
    int n = dec->read(chunk.data(), 4096);
    if (n <= 0) break;
    d->pcm.insert(d->pcm.end(), chunk.begin(), chunk.begin() + n * ch);
  }
  if (dec->broken()) note.say("audio: %s is damaged; kept the %zu frames before the damage", name.c_str(),
                                 d->pcm.size() / ch);
  d->frames = static_cast<int64_t>(d->pcm.size() / ch);
  return d;
}

std::shared_ptr<SoundData> decodeWav(const std::vector<uint8_t>& bytes, const std::string& name, Notes note) {
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // Wraps the bytes without copying them, so they must outlive the load below.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL close rw, also when loading fails.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
    note.say("audio: cannot decode %s (%s)", name.c_str(), SDL_GetError());
    return nullptr;
  }
  const int outCh = spec.channels >= 2 ? 2 : 1;
  if (spec.channels > 2) {
    SDL_FreeWAV(buf);
    note.say("audio: cannot play %s: %d channels (only mono and stereo)", name.c_str(), spec.channels);
    return nullptr;
  }
  SDL_AudioCVT cvt;
  // The rate is the same on both sides: only the sample format changes here, and the mixer
  // resamples while playing.
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, outCh, spec.freq) < 0) {
    SDL_FreeWAV(buf);
    note.say("audio: cannot convert %s (%s)", name.c_str(), SDL_GetError());
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len times
  // len_mult, not just for the source bytes.
  std::vector<uint8_t> work(static_cast<size_t>(len) * (cvt.needed ? cvt.len_mult : 1));
  if (len > 0) std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  size_t outBytes = len;
  if (cvt.needed) {
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) < 0) {
      note.say("audio: cannot convert %s (%s)", name.c_str(), SDL_GetError());
      return nullptr;
    }
    outBytes = static_cast<size_t>(cvt.len_cvt);
  }
  auto d = std::make_shared<SoundData>();
  d->name = name;
  d->channels = outCh;
  d->rate = spec.freq;
  // Rounds down to whole frames: 4002 bytes of stereo give 1000 frames, or 2000 samples, and the 2
  // spare bytes are dropped.
  d->pcm.resize(outBytes / (2 * outCh) * outCh);
  std::memcpy(d->pcm.data(), work.data(), d->pcm.size() * 2);
  d->frames = static_cast<int64_t>(d->pcm.size() / outCh);
  return d;
}

}  // namespace

const std::string& Sound::name() const { return data_ ? data_->name : kEmptyName; }

std::shared_ptr<SoundData> decodeBytes(std::vector<uint8_t> bytes, const std::string& name, bool stream,
                                       std::vector<std::string>& lines) {
  Notes note{lines};
  // The size test comes first so that memcmp never reads past a shorter input.
  auto starts = [&](const char* magic) { return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0; };
  // The bytes are moved because an Ogg decoder keeps them; decodeWav() only borrows them, as its
  // samples are copied out.
  if (starts("OggS")) return decodeOgg(std::move(bytes), name, stream, note);
  if (starts("RIFF")) return decodeWav(bytes, name, note);
  note.say("audio: cannot decode %s (neither Ogg Vorbis nor WAV)", name.c_str());
  return nullptr;
}

std::shared_ptr<SoundData> decodeFile(const std::string& path, bool stream, std::vector<std::string>& lines) {
  Notes note{lines};
  std::string error;
  auto text = storage::readFile(path, &error);
  if (!text) {
    note.say("audio: cannot open %s: %s", path.c_str(), error.c_str());
    return nullptr;
  }
  // Copies the text into the unsigned bytes the decoders take; the path then serves as the sound's
  // name.
  std::vector<uint8_t> bytes(text->begin(), text->end());
  return decodeBytes(std::move(bytes), path, stream, lines);
}

namespace {
// Prints the lines on failure as well, when d is null and they say why.
std::shared_ptr<SoundData> logged(std::shared_ptr<SoundData> d, const std::vector<std::string>& lines) {
  for (const auto& l : lines) log::print(l);
  return d;
}
}  // namespace

// Logs directly, so it belongs on the game thread; other threads use the overload that takes a
// list.
std::shared_ptr<SoundData> decodeBytes(std::vector<uint8_t> bytes, const std::string& name, bool stream) {
  std::vector<std::string> lines;
  auto d = decodeBytes(std::move(bytes), name, stream, lines);
  return logged(std::move(d), lines);
}

std::shared_ptr<SoundData> decodeFile(const std::string& path, bool stream) {
  std::vector<std::string> lines;
  auto d = decodeFile(path, stream, lines);
  return logged(std::move(d), lines);
}

Sound soundFromSamples(std::vector<int16_t> interleaved, int channels, int rate, std::string name) {
  // The channel tests come before the remainder, so a count of 0 is refused before it could
  // divide.
  if (channels < 1 || channels > 2 || rate <= 0 || interleaved.size() % channels != 0) {
    log::printf("audio: refused samples for %s (%d channels, %d Hz, %zu samples)", name.c_str(), channels, rate,
                interleaved.size());
    return {};
  }
  auto d = std::make_shared<SoundData>();
  d->name = std::move(name);
  d->channels = channels;
  d->rate = rate;
  // Taken before the move below empties the vector. Six stereo samples make 3 frames.
  d->frames = static_cast<int64_t>(interleaved.size() / channels);
  d->pcm = std::move(interleaved);
  return Sound(std::move(d));
}

}  // namespace engine::audio
