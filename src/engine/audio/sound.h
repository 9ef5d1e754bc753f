// Sounds as the mixer sees them, and the decoders that make them.
//
// Two kinds, chosen by the caller at load time:
//   loaded  decoded whole into memory as signed 16-bit frames. Effects: short,
//           started often, the same one on several channels at once.
//   stream  the compressed file is kept in memory and decoded a chunk at a
//           time while it plays. Music: minutes long, so decoding it whole
//           would cost tens of megabytes per track; several streams can play
//           at once, each its own source, but one stream plays on one channel
//           at a time (it has one read position).
// Keeping a stream's bytes in memory means the audio thread never waits on
// the disk.
//
// Formats: Ogg Vorbis (libvorbisfile) and WAV (SDL_LoadWAV, any format SDL
// reads, converted to 16-bit). A WAV asked for as a stream is simply loaded:
// it is uncompressed, so there is nothing to gain by decoding it late.
// The format is told by the file's first bytes, not by its name.
// Sources have one or two channels; more are refused.
//
// Failures (missing file, unknown format, broken data) log one line through
// engine::log and give an empty handle, which every audio call accepts and
// ignores.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

// Incremental decoder of one stream. Called by the mixer under its lock, so
// by one thread at a time; it never logs (it may run on the audio thread).
class StreamDecoder {
 public:
  virtual ~StreamDecoder() = default;
  // Up to `frames` interleaved frames; fewer only at the end of the data,
  // 0 once the end is reached (or the data is broken past this point).
  virtual int read(int16_t* out, int frames) = 0;
  virtual void rewind() = 0;
};

struct SoundData {
  std::string name;  // where it came from, for log lines and tests
  int channels = 1;  // 1 or 2
  int rate = 44100;  // frames per second
  int64_t frames = 0;  // length of one play
  std::vector<int16_t> pcm;  // a loaded sound: frames * channels samples
  std::unique_ptr<StreamDecoder> stream;  // a stream; pcm stays empty

  bool isStream() const { return stream != nullptr; }
  double durationMs() const { return rate > 0 ? frames * 1000.0 / rate : 0; }
};

// What the game holds. Copies share the same data; an empty handle is what a
// failed load gives.
class Sound {
 public:
  Sound() = default;
  explicit Sound(std::shared_ptr<SoundData> data) : data_(std::move(data)) {}

  explicit operator bool() const { return data_ != nullptr; }
  bool isStream() const { return data_ && data_->isStream(); }
  // One play at pitch 1; 0 for an empty handle.
  double durationMs() const { return data_ ? data_->durationMs() : 0; }
  int64_t frames() const { return data_ ? data_->frames : 0; }
  int rate() const { return data_ ? data_->rate : 0; }
  int channels() const { return data_ ? data_->channels : 0; }
  const std::string& name() const;

  const std::shared_ptr<SoundData>& data() const { return data_; }
  void reset() { data_.reset(); }
  friend bool operator==(const Sound& a, const Sound& b) { return a.data_ == b.data_; }

 private:
  std::shared_ptr<SoundData> data_;
};

// Reads and decodes a file; `name` in log lines is the path.
std::shared_ptr<SoundData> decodeFile(const std::string& path, bool stream);
// Decodes bytes already in memory (the stream keeps them).
std::shared_ptr<SoundData> decodeBytes(std::vector<uint8_t> bytes, const std::string& name, bool stream);
// The same, with the lines they would log appended to `lines` instead, so
// any thread may call them (engine::log belongs to the game thread).
std::shared_ptr<SoundData> decodeFile(const std::string& path, bool stream, std::vector<std::string>& lines);
std::shared_ptr<SoundData> decodeBytes(std::vector<uint8_t> bytes, const std::string& name, bool stream,
                                       std::vector<std::string>& lines);
// A loaded sound from samples made in code (generated effects, benchmarks).
// Refuses (empty handle, one log line) a channel count other than 1 or 2, a
// rate that is not positive or a sample count that is not whole frames.
Sound soundFromSamples(std::vector<int16_t> interleaved, int channels, int rate, std::string name = "samples");

}  // namespace engine::audio
