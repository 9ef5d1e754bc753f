// Reading video clips with Debian's FFmpeg libraries: the clip's facts from
// its header, and its frames one by one as RGBA pixels (the display shows
// them through a texture). No GL, no threads: the caller decodes on the
// main thread as the clip's time advances.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine::platform {

struct ClipInfo {
  int width = 0, height = 0;  // pixels of a decoded frame
  double fps = 0;
  double durationMs = 0;
  // From the container's index when it has one, else duration times rate.
  long frameCount = 0;
};

// Header only: opens the container, reads the video stream's facts and
// closes it. nullopt (and a log line) for a missing or unreadable file or
// one without a video stream.
std::optional<ClipInfo> probeClip(const std::filesystem::path& path);

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // false (and a log line) when the clip cannot be opened or decoded.
  bool open(const std::filesystem::path& path);
  void close();
  bool isOpen() const;
  const ClipInfo& info() const { return info_; }

  // Decodes the next frame into rgba(); false at the end of the clip or on
  // a decoding error (logged once).
  bool next();
  // The last decoded frame: width * height * 4 bytes, top row first, alpha 255.
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  // Presentation time of that frame from the clip's start.
  double frameTimeMs() const { return frameTimeMs_; }
  long framesDecoded() const { return framesDecoded_; }
  bool atEnd() const { return atEnd_; }
  // Back to the first frame; false when the container cannot seek (it is then
  // reopened from the start, which works for any file).
  bool rewind();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  ClipInfo info_;
  std::filesystem::path path_;
  std::vector<uint8_t> rgba_;
  double frameTimeMs_ = 0;
  long framesDecoded_ = 0;
  bool atEnd_ = false;
};

// Writes a short MPEG-4 clip (in an .mp4 or .avi container, by the file's
// extension) of `frames` frames; paint(frame, rgba) fills each frame's
// width * height * 4 bytes (default: a moving gradient). For tests and tools
// that need a clip without committing one. false and a log line on failure.
// width and height must be even.
bool writeClip(const std::filesystem::path& path, int width, int height, int frames, int fps,
               const std::function<void(int frame, uint8_t* rgba)>& paint = {});

}  // namespace engine::platform
