// Writes float samples as an Ogg Vorbis file (libvorbisenc). Shared by the
// effect synthesizer and the music sequencer.
#pragma once
#include <string>
#include <vector>

namespace audiotool {

// `interleaved` holds frames * channels samples in -1..1 (clipped).
// quality: libvorbis VBR quality, -0.1..1. False (with a message on stderr)
// when the file cannot be written.
bool writeOgg(const std::string& path, const std::vector<float>& interleaved, int channels, int rate,
              float quality, const std::string& title);

// Creates the folders above `path`.
bool makeParents(const std::string& path);

}  // namespace audiotool
