// Video clips in the display tree. A Video is a group node of a given size,
// centred on its position; its parent owns it like any node, and
// removeSelf() ends it (no event follows).
//
// Back-ends:
//   decoder  decodes the clip (video_decoder.h) as its time advances and
//            shows the current frame in an image that fills the rectangle.
//   null     decodes nothing: only the clip's length is read from its header,
//            and it ends after that long on the engine clock, so a headless
//            test on the virtual clock sees the same timing as a player.
//   automatic (the default) takes the decoder when SDL video is up (window or
//            offscreen), else null.
//
// Time: a playing clip advances by the engine clock's time between frames
// (engine::clock, read at each platform update), so a pause holds it and a
// stall does not skip the end. It ends on the first update at or after its
// length; the ended event is delivered once, from the platform's frame hook.
// A clip that cannot be found or read ends at the next update, with a log
// line, so a screen waiting for the end is never stuck.
//
//   auto v = platform::newVideo(view, cx, cy, w, h);
//   v->setListener([weak = std::weak_ptr(v)](const platform::VideoEvent& e) {
//     if (auto v = weak.lock(); v && e.phase == platform::VideoPhase::ended) { v->pause(); v->removeSelf(); }
//   });
//   v->load("videos/vid01.mp4");
//   v->play();
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/node.h"
#include "engine/platform/video_decoder.h"

namespace engine::platform {

enum class VideoBackend { automatic, decoder, null };
enum class VideoPhase { ended };

class Video;

struct VideoEvent {
  VideoPhase phase = VideoPhase::ended;
  bool error = false;  // ended because the clip could not be played
  std::weak_ptr<Video> video;
};

class Video : public Group {
 public:
  Video(float width, float height, VideoBackend backend);
  ~Video() override;

  // Relative paths are read from the resource directory. Replaces any clip
  // loaded before. false (and an ended event with error set) when the clip
  // cannot be read.
  bool load(const std::filesystem::path& path);
  void play();
  void pause();
  // Back to the first frame; a clip that had ended can be played again. A
  // playing clip goes on playing from the start.
  void seekToStart();

  bool isPlaying() const { return playing_; }
  bool hasEnded() const { return ended_; }
  double positionMs() const { return positionMs_; }
  // Facts of the loaded clip; nullopt before load or after a failed one.
  const std::optional<ClipInfo>& clip() const { return clip_; }
  VideoBackend backend() const { return backend_; }
  // Frames shown so far (decoder back-end; the null back-end shows none).
  long framesShown() const { return framesShown_; }
  // The pixels of the frame on screen (decoder back-end), else empty.
  const std::vector<uint8_t>& currentFrame() const { return shown_; }

  using Listener = std::function<void(const VideoEvent&)>;
  void setListener(Listener fn) { listener_ = std::move(fn); }

  float boxWidth() const { return w_; }
  float boxHeight() const { return h_; }
  Rect localBounds() const override;
  float width() const override { return w_; }
  float height() const override { return h_; }

  // Moves the clip on to the engine time nowMs (the platform hook calls it).
  void advance(double nowMs);

 private:
  void end(bool error);
  void showFrame();
  void attachImage();

  float w_, h_;
  VideoBackend backend_;
  std::optional<ClipInfo> clip_;
  std::unique_ptr<VideoDecoder> decoder_;
  std::vector<uint8_t> shown_;
  bool pendingFrame_ = false;  // the decoder holds a frame not yet due
  bool frameDirty_ = false;
  long framesShown_ = 0;
  struct ImageLink;  // the display's texture and image node, when it is built in
  std::unique_ptr<ImageLink> image_;
  bool playing_ = false, ended_ = false, failed_ = false, endDelivered_ = false;
  double positionMs_ = 0, lastNowMs_ = 0;
  Listener listener_;
};

using VideoPtr = std::shared_ptr<Video>;

// Makes a video of w x h content px centred on (x, y), inserted into parent
// when one is given.
VideoPtr newVideo(const GroupPtr& parent, float x, float y, float w, float h,
                  VideoBackend backend = VideoBackend::automatic);

// What automatic means from now on (tests force null or decoder).
void setDefaultVideoBackend(VideoBackend backend);
// The back-end automatic picks at this moment.
VideoBackend resolveVideoBackend(VideoBackend requested);

}  // namespace engine::platform
