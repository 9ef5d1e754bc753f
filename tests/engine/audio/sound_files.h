// Small sound files made on the spot, so no binary file is committed:
// WAVs written by hand, Ogg Vorbis encoded with libvorbisenc.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// A private directory under the system temp dir, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Interleaved 16-bit sine, the same phase on every channel.
std::vector<int16_t> sine(int frames, int channels, int rate, double hz, double amplitude);

// WAV sample layouts SDL reads.
enum class WavFormat { u8, s16, f32 };
// Writes `samples` (16-bit, interleaved) as a WAV in the given layout.
void writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate,
              WavFormat format = WavFormat::s16);
// Encodes `samples` as Ogg Vorbis (VBR quality 0.5). False if the encoder refused.
bool writeOgg(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readBytes(const std::string& path);

}  // namespace audiotest
