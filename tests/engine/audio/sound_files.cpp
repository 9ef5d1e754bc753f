/*
 * Produces the audio files and samples the tests feed to the engine. A sine is generated as
 * interleaved 16-bit samples, then either laid out byte by byte as a WAV in memory and written in
 * one go, or pushed through libvorbisenc and libogg page by page. The files are meant to live in a
 * temporary directory whose lifetime is tied to an object. The Vorbis path depends on its call
 * order: headers first, then audio blocks, then the end-of-stream mark, and finally the clean-up
 * in reverse.
 */
#include "sound_files.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace audiotest {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tumbit-audio-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer, and
  // path_ is taken from it afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code overload reports failure instead of throwing; an exception leaving a destructor
  // would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<int16_t> sine(int frames, int channels, int rate, double hz, double amplitude) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // The amplitude must not exceed 32767, or the cast to 16 bits no longer holds the value.
    auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) out[static_cast<size_t>(i) * channels + c] = v;
  }
  return out;
}

namespace {
// WAV is little-endian, so the low byte goes first whatever the host's order: 0x1234 is stored as
// 34 12. Bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
}  // namespace

void writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate,
              WavFormat format) {
  std::vector<uint8_t> data;
  const int bits = format == WavFormat::u8 ? 8 : format == WavFormat::s16 ? 16 : 32;
  const uint16_t tag = format == WavFormat::f32 ? 3 : 1;  // IEEE float, else PCM
  for (int16_t s : samples) {
    switch (format) {
      case WavFormat::u8:
        // 8-bit WAV samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and
        // 32767 becomes 255.
        data.push_back(static_cast<uint8_t>((s >> 8) + 128));
        break;
      case WavFormat::s16:
        put16(data, static_cast<uint16_t>(s));
        break;
      case WavFormat::f32: {
        float f = s / 32768.0f;
        uint32_t u;
        // Copying the bytes gives the float's bit pattern without breaking the aliasing rules.
        std::memcpy(&u, &f, 4);
        put32(data, u);
        break;
      }
    }
  }
  std::vector<uint8_t> f;
  auto tagStr = [&](const char* s) { f.insert(f.end(), s, s + 4); };
  tagStr("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36, plus the samples.
  put32(f, static_cast<uint32_t>(36 + data.size()));
  tagStr("WAVE");
  tagStr("fmt ");
  put32(f, 16);
  put16(f, tag);
  put16(f, static_cast<uint16_t>(channels));
  put32(f, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
  put32(f, static_cast<uint32_t>(rate * channels * bits / 8));
  put16(f, static_cast<uint16_t>(channels * bits / 8));
  put16(f, static_cast<uint16_t>(bits));
  tagStr("data");
  put32(f, static_cast<uint32_t>(data.size()));
  f.insert(f.end(), data.begin(), data.end());
  writeBytes(path, f);
}

bool writeOgg(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // On refusal only vi has been set up, so only vi is cleared. The output file is already open by
  // then, so an empty one stays behind.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 20240611);
  ogg_page og;
  ogg_packet op;
  auto writePage = [&] {
    out.write(reinterpret_cast<const char*>(og.header), og.header_len);
    out.write(reinterpret_cast<const char*>(og.body), og.body_len);
  };

  ogg_packet h1, h2, h3;
  // Vorbis needs its three header packets before any audio. They are flushed rather than paged out
  // normally, because the first audio packet has to start on a fresh page.
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  while (ogg_stream_flush(&os, &og)) writePage();

  // Moves everything the encoder has ready through to the file: blocks become packets, packets
  // become pages. A page is written only once it is full, so a remainder can stay in the stream
  // until the final flush.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) writePage();
      }
    }
  };
  const size_t frames = samples.size() / channels;
  for (size_t at = 0; at < frames; at += 1024) {
    int n = static_cast<int>(std::min<size_t>(1024, frames - at));
    // The encoder wants one float array per channel in the range -1 to 1, so the interleaved
    // samples are split and divided by 32768.
    float** buf = vorbis_analysis_buffer(&vd, n);
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) buf[c][i] = samples[(at + i) * channels + c] / 32768.0f;
    vorbis_analysis_wrote(&vd, n);
    drain();
  }
  // A length of zero marks the end of the stream; the drain after it collects the last blocks, and
  // the flush writes out the partly filled page.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &og)) writePage();

  // The block refers to the dsp state and the dsp state to vi, so they are cleared in that order.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return static_cast<bool>(out);
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace audiotest
