/*
 * Encodes interleaved float samples as a variable-bitrate Ogg Vorbis file. Samples enter the
 * encoder in chunks and come out as blocks, then packets, then Ogg pages, which are appended to a
 * temporary file. The stream headers have to be written before any audio, and the target is
 * replaced only once the temporary file has been flushed and closed. Failures are printed to
 * stderr and returned as false.
 */
#include "oggenc.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace audiotool {

// A bare file name needs no folder and counts as success, as does a folder that already exists.
bool makeParents(const std::string& path) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return true;
  std::filesystem::create_directories(parent, ec);
  return !ec;
}

bool writeOgg(const std::string& path, const std::vector<float>& pcm, int channels, int rate, float quality,
              const std::string& title) {
  if (!makeParents(path)) {
    std::fprintf(stderr, "cannot make the folder of %s\n", path.c_str());
    return false;
  }
  // Written beside the target and renamed, so an interrupted build never
  // leaves a torn file that CMake would take for up to date.
  std::string tmp = path + ".part";
  FILE* out = std::fopen(tmp.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", tmp.c_str());
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    std::fprintf(stderr, "vorbis encoder refused %d channels at %d Hz\n", channels, rate);
    std::fclose(out);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
  vorbis_comment_add_tag(&vc, "ENCODER", "tumbit tools");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // A fixed serial keeps rebuilt files byte-identical.
  ogg_stream_init(&os, static_cast<int>(std::hash<std::string>{}(title) & 0x7fffffff));

  ogg_packet header, comm, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  // Flushing forces the headers out even though they do not fill a page, because Vorbis audio must
  // begin on a fresh page.
  while (ogg_stream_flush(&os, &og) != 0) {
    std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), out);
    std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), out);
  }

  const size_t frames = pcm.size() / static_cast<size_t>(channels);
  const size_t chunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min(chunk, frames - pos);
    // Submitting zero samples marks the end of input. The encoder then releases its last blocks,
    // and the final page carries the end flag that stops the outer loop. Empty input comes here at
    // once.
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // Splits the interleaved input into one array per channel: in stereo, frame 5 is read from
      // pcm[10] and pcm[11].
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buf[c][i] = std::clamp(pcm[(pos + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)], -1.0f, 1.0f);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og) != 0) {
          std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), out);
          std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), out);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Torn down in reverse order of setup; vi goes last because vd was built on it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Buffered data may fail to reach the disk only now, so both results count. fclose stands first
  // in its test so that it runs even after a failed flush.
  bool ok = std::fflush(out) == 0;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "writing %s failed\n", tmp.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::fprintf(stderr, "cannot rename %s: %s\n", tmp.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

}  // namespace audiotool
