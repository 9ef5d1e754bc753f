/*
 * Plays clips as nodes of the display tree, timed by the engine clock. load() opens or probes a
 * clip and play() starts its time; detail::updateVideos() then calls advance() on each tracked
 * video, which adds the elapsed time, moves due frames from the decoder to the texture and
 * delivers the ended event. The g_videos list holds weak pointers, so tracking a video does not
 * keep it alive. play() does nothing until a load() has succeeded.
 */
#include "engine/platform/video.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/platform/internal.h"
#include "engine/platform/platform.h"

#if defined(TUMBIT_PLATFORM_WITH_STORAGE) && __has_include("engine/storage/files.h")
#include "engine/storage/files.h"
#define TUMBIT_VIDEO_STORAGE 1
#endif
#if defined(TUMBIT_PLATFORM_WITH_DISPLAY) && __has_include("engine/display/image.h")
#include "engine/display/image.h"
#include "engine/display/texture.h"
#define TUMBIT_VIDEO_DISPLAY 1
#endif

namespace engine::platform {
namespace {
std::vector<std::weak_ptr<Video>> g_videos;
VideoBackend g_default = VideoBackend::automatic;

// Videos made without newVideo() join the update list when they load.
void track(const std::weak_ptr<Video>& v) {
  if (v.expired()) return;
  // Neither pointer ordering before the other means both share one owner. A video from newVideo()
  // is listed already, so its load() adds no second entry.
  for (auto& w : g_videos)
    if (!w.owner_before(v) && !v.owner_before(w)) return;
  g_videos.push_back(v);
}

std::filesystem::path resolve(const std::filesystem::path& p) {
  if (p.is_absolute()) return p;
#ifdef TUMBIT_VIDEO_STORAGE
  return std::filesystem::path(storage::resourceDirectory()) / p;
#else
  return p;
#endif
}
}  // namespace

#ifdef TUMBIT_VIDEO_DISPLAY
struct Video::ImageLink {
  display::TexturePtr texture;
  std::shared_ptr<display::Image> image;
};
#else
// Defined even without the display, because the unique_ptr member needs a complete type to delete.
struct Video::ImageLink {};
#endif

VideoBackend resolveVideoBackend(VideoBackend requested) {
  if (requested == VideoBackend::automatic) requested = g_default;
  if (requested != VideoBackend::automatic) return requested;
  // Asked at construction: a video keeps the back-end it got even if SDL video starts later.
  return SDL_WasInit(SDL_INIT_VIDEO) ? VideoBackend::decoder : VideoBackend::null;
}

void setDefaultVideoBackend(VideoBackend backend) { g_default = backend; }

Video::Video(float width, float height, VideoBackend backend)
    : w_(std::max(0.0f, width)), h_(std::max(0.0f, height)), backend_(resolveVideoBackend(backend)) {}

Video::~Video() = default;

Rect Video::localBounds() const { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }

bool Video::load(const std::filesystem::path& path) {
  detail::ensureInstalled();
  // Also lists a video again that was dropped from the updates after its removal.
  track(std::static_pointer_cast<Video>(weak_from_this().lock()));
  playing_ = false;
  ended_ = failed_ = endDelivered_ = false;
  positionMs_ = 0;
  pendingFrame_ = frameDirty_ = false;
  framesShown_ = 0;
  shown_.clear();
  decoder_.reset();
  clip_.reset();
  auto full = resolve(path);
  if (backend_ == VideoBackend::decoder) {
    auto dec = std::make_unique<VideoDecoder>();
    if (dec->open(full)) {
      clip_ = dec->info();
      decoder_ = std::move(dec);
    }
  } else {
    clip_ = probeClip(full);
  }
  if (!clip_) {
    log::printf("video: clip %s cannot be played; it ends at once", path.string().c_str());
    // Only sets the flags; the event comes from the next advance(), so a listener set after load()
    // still hears of the failure.
    end(true);
    return false;
  }
  if (decoder_) attachImage();
  return true;
}

void Video::play() {
  if (ended_ || !clip_ || isRemoved()) return;
  // Time spent paused must not count. A second play() on a running clip leaves the mark alone, or
  // the time since the last update would be lost.
  if (!playing_) lastNowMs_ = clock::now();
  playing_ = true;
}

void Video::pause() { playing_ = false; }

void Video::seekToStart() {
  // After a failed load there is nothing to play, and clearing ended_ would lose the error event
  // if it is still due.
  if (failed_) return;
  positionMs_ = 0;
  ended_ = false;
  endDelivered_ = false;
  lastNowMs_ = clock::now();
  // The frame held back belongs to the old position; next() must fetch the first one again.
  pendingFrame_ = false;
  if (decoder_) decoder_->rewind();
}

void Video::end(bool error) {
  playing_ = false;
  ended_ = true;
  failed_ = failed_ || error;
}

void Video::advance(double nowMs) {
  // Checked before the delivery below, so a removed video sends no event even if its end was
  // already due.
  if (isRemoved()) {
    playing_ = false;
    return;
  }
  if (playing_) {
    positionMs_ += std::max(0.0, nowMs - lastNowMs_);
    lastNowMs_ = nowMs;
    if (decoder_) showFrame();
    double length = clip_ ? clip_->durationMs : 0;
    bool decoderDone = decoder_ && decoder_->atEnd() && !pendingFrame_;
    // A hair of slack: sixty frames of 1000/60 ms added up may fall a
    // rounding error short of one second.
    constexpr double kSlackMs = 1e-3;
    // A known length decides alone: a decoder that runs dry early leaves its last picture up until
    // then. With no length, the decoder's last frame ends the clip, and the null back-end ends at
    // its first playing update.
    if ((length > 0 && positionMs_ >= length - kSlackMs) || (length <= 0 && (decoderDone || !decoder_))) {
      if (length > 0) positionMs_ = length;
      end(false);
    }
  }
  if (ended_ && !endDelivered_) {
    // Set before the call, so a listener that calls seekToStart() and play() can clear it and get
    // another ended event later.
    endDelivered_ = true;
    auto fn = listener_;  // local copy: the listener may replace itself
    if (fn) {
      VideoEvent e;
      e.phase = VideoPhase::ended;
      e.error = failed_;
      e.video = std::static_pointer_cast<Video>(shared_from_this());
      fn(e);
    }
  }
}

// Shows the latest frame that is due at the current position. Frames that
// fall due together after a stall are decoded and skipped, so the picture
// catches up with the clock instead of running slow.
void Video::showFrame() {
  bool any = false;
  while (true) {
    if (!pendingFrame_) {
      if (!decoder_->next()) break;
      pendingFrame_ = true;
    }
    // With frames at 0, 40, 80 and 120 ms and a position of 100, the first three are taken, 80
    // stays on screen and 120 waits as the pending frame.
    if (decoder_->frameTimeMs() > positionMs_ + 1e-3) break;
    shown_ = decoder_->rgba();
    pendingFrame_ = false;
    ++framesShown_;
    any = true;
  }
  if (!any) return;
#ifdef TUMBIT_VIDEO_DISPLAY
  if (image_ && image_->texture && clip_)
    image_->texture->setPixels(clip_->width, clip_->height, shown_.data());
#endif
}

void Video::attachImage() {
#ifdef TUMBIT_VIDEO_DISPLAY
  if (!clip_) return;
  if (image_ && image_->image) image_->image->removeSelf();
  image_ = std::make_unique<ImageLink>();
  // Black until the first frame is due, as a player's surface is.
  std::vector<uint8_t> black(static_cast<size_t>(clip_->width) * clip_->height * 4, 0);
  // Alpha is the fourth byte of each pixel (3, 7, 11 and so on); left at zero the picture would be
  // transparent.
  for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
  image_->texture = display::Texture::fromPixels(clip_->width, clip_->height, black.data(), "video");
  auto self = std::static_pointer_cast<Group>(shared_from_this());
  image_->image = display::newImageRect(self, image_->texture, w_, h_);
  image_->image->setPosition(0, 0);
#endif
}

VideoPtr newVideo(const GroupPtr& parent, float x, float y, float w, float h, VideoBackend backend) {
  auto v = std::make_shared<Video>(w, h, backend);
  v->setPosition(x, y);
  v->name = "video";
  if (parent) parent->insert(v);
  std::erase_if(g_videos, [](const std::weak_ptr<Video>& p) { return p.expired(); });
  g_videos.push_back(v);
  detail::ensureInstalled();
  return v;
}

void detail::updateVideos(const frame::FrameInfo&) {
  double now = clock::now();
  // A copy: a listener may make or remove videos.
  auto list = g_videos;
  for (auto& w : list)
    if (auto v = w.lock()) v->advance(now);
  // Dropped only after the loop, when listeners have had their chance to remove videos.
  std::erase_if(g_videos, [](const std::weak_ptr<Video>& p) {
    auto v = p.lock();
    return !v || v->isRemoved();
  });
}

void detail::resetVideos() {
  g_videos.clear();
  g_default = VideoBackend::automatic;
}

}  // namespace engine::platform
