/*
 * Reads clips through FFmpeg: openContainer() finds the video stream, probeClip() takes its facts
 * and closes it again, and VideoDecoder keeps it open to turn packets into RGBA frames. Each
 * next() feeds packets to the codec until one frame comes out, scales it into the one buffer rgba_
 * and sets its time from the clip's start. So a frame's pixels last only until the following
 * next(), open() or close(). After the end, next() stays false until rewind() or open().
 */
#include "engine/platform/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/files.h"

namespace engine::platform {
namespace {

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// FFmpeg prints to stderr by itself; the engine's log is where a test looks,
// so it is kept quiet and our own lines say what failed.
void quietFfmpeg() {
  static bool done = false;
  if (!done) av_log_set_level(AV_LOG_FATAL);
  done = true;
}

// A time base is the length of one tick in seconds: 45000 ticks of 1/90000 are 500 ms.
double toMs(int64_t ts, AVRational tb) { return ts * av_q2d(tb) * 1000.0; }

ClipInfo readInfo(AVFormatContext* fmt, AVStream* st) {
  ClipInfo info;
  info.width = st->codecpar->width;
  info.height = st->codecpar->height;
  AVRational rate = av_guess_frame_rate(fmt, st, nullptr);
  info.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  // The video stream's own length comes first, since the container's may cover a longer sound
  // track. If neither is known, durationMs stays 0.
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    info.durationMs = toMs(st->duration, st->time_base);
  else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
    info.durationMs = fmt->duration * 1000.0 / AV_TIME_BASE;
  // Without a stored count it is estimated: 2500 ms at 30 frames a second gives 75.
  if (st->nb_frames > 0)
    info.frameCount = static_cast<long>(st->nb_frames);
  else if (info.fps > 0)
    info.frameCount = std::lround(info.durationMs / 1000.0 * info.fps);
  return info;
}

// Frees nothing itself: after openContainer() returns true, the caller owns fmt and must close it.
struct Opened {
  AVFormatContext* fmt = nullptr;
  int stream = -1;
};

// Opens the container and finds the video stream; logs why not. Only a
// regular file is handed to FFmpeg: its open waits forever on a named pipe.
bool openContainer(const std::filesystem::path& path, Opened& out) {
  quietFfmpeg();
  std::string p = path.string();
  std::string why;
  auto file = storage::openRegularFile(p, &why);
  if (!file) {
    log::printf("video: cannot open %s: %s", p.c_str(), why.c_str());
    return false;
  }
  int rc = avformat_open_input(&out.fmt, file->name().c_str(), nullptr, nullptr);
  // avformat_open_input() frees the context itself when it fails, so only the later failures close
  // it.
  if (rc < 0) {
    log::printf("video: cannot open %s: %s", p.c_str(), avError(rc).c_str());
    return false;
  }
  rc = avformat_find_stream_info(out.fmt, nullptr);
  if (rc < 0) {
    log::printf("video: cannot read %s: %s", p.c_str(), avError(rc).c_str());
    avformat_close_input(&out.fmt);
    return false;
  }
  out.stream = av_find_best_stream(out.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (out.stream < 0) {
    log::printf("video: %s holds no video stream", p.c_str());
    avformat_close_input(&out.fmt);
    return false;
  }
  return true;
}

}  // namespace

std::optional<ClipInfo> probeClip(const std::filesystem::path& path) {
  Opened o;
  if (!openContainer(path, o)) return std::nullopt;
  ClipInfo info = readInfo(o.fmt, o.fmt->streams[o.stream]);
  avformat_close_input(&o.fmt);
  return info;
}

struct VideoDecoder::Impl {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  int64_t startPts = 0;
  bool flushing = false;  // the container is exhausted; draining the codec
  bool failed = false;

  // Also runs for a half-built Impl when open() gives up early; these calls accept null pointers.
  ~Impl() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&fmt);
  }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::isOpen() const { return impl_ != nullptr; }

// Leaves path_ as it is; it is read only while impl_ is set, and open() sets both.
void VideoDecoder::close() {
  impl_.reset();
  info_ = {};
  rgba_.clear();
  frameTimeMs_ = 0;
  framesDecoded_ = 0;
  atEnd_ = false;
}

bool VideoDecoder::open(const std::filesystem::path& path) {
  close();
  Opened o;
  if (!openContainer(path, o)) return false;
  // Built in a local and moved to impl_ only at the end, so every early return frees what was made
  // and leaves the decoder closed.
  auto impl = std::make_unique<Impl>();
  impl->fmt = o.fmt;
  impl->stream = o.stream;
  AVStream* st = impl->fmt->streams[o.stream];
  std::string p = path.string();
  const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!dec) {
    log::printf("video: no decoder for the video of %s", p.c_str());
    return false;
  }
  impl->codec = avcodec_alloc_context3(dec);
  impl->packet = av_packet_alloc();
  impl->frame = av_frame_alloc();
  if (!impl->codec || !impl->packet || !impl->frame) {
    log::print("video: out of memory");
    return false;
  }
  int rc = avcodec_parameters_to_context(impl->codec, st->codecpar);
  if (rc >= 0) rc = avcodec_open2(impl->codec, dec, nullptr);
  if (rc < 0) {
    log::printf("video: cannot start the decoder for %s: %s", p.c_str(), avError(rc).c_str());
    return false;
  }
  info_ = readInfo(impl->fmt, st);
  if (info_.width <= 0 || info_.height <= 0) {
    log::printf("video: %s has no picture size", p.c_str());
    info_ = {};
    return false;
  }
  // Some streams do not start at zero. A first tick of 9000 at 1/90000 would otherwise put every
  // frame 100 ms late.
  impl->startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  impl_ = std::move(impl);
  path_ = path;
  rgba_.assign(static_cast<size_t>(info_.width) * info_.height * 4, 0);
  return true;
}

bool VideoDecoder::next() {
  if (!impl_ || atEnd_) return false;
  Impl& d = *impl_;
  while (true) {
    int rc = avcodec_receive_frame(d.codec, d.frame);
    // One packet need not give one frame: a codec may want several before the first, then hand out
    // those it held back. So output is asked for before more input is read.
    if (rc == 0) break;
    if (rc == AVERROR_EOF) {
      atEnd_ = true;
      return false;
    }
    if (rc != AVERROR(EAGAIN)) {
      if (!d.failed) log::printf("video: decoding %s failed: %s", path_.string().c_str(), avError(rc).c_str());
      d.failed = true;
      atEnd_ = true;
      return false;
    }
    // The codec wants more input.
    if (d.flushing) {
      atEnd_ = true;
      return false;
    }
    rc = av_read_frame(d.fmt, d.packet);
    if (rc < 0) {
      // End of the container: an empty packet asks the codec for what it holds back.
      d.flushing = true;
      avcodec_send_packet(d.codec, nullptr);
      continue;
    }
    // Packets of other streams, such as sound, are skipped but still released below.
    if (d.packet->stream_index == d.stream) {
      rc = avcodec_send_packet(d.codec, d.packet);
      // A bad packet is logged once and decoding goes on with the next, whereas an error from
      // avcodec_receive_frame() ends the clip.
      if (rc < 0 && rc != AVERROR(EAGAIN) && !d.failed) {
        log::printf("video: a damaged packet in %s: %s", path_.string().c_str(), avError(rc).c_str());
        d.failed = true;
      }
    }
    av_packet_unref(d.packet);
  }

  AVFrame* f = d.frame;
  // A stream whose frames change size is scaled to the size it started with.
  d.sws = sws_getCachedContext(d.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), info_.width,
                               info_.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!d.sws) {
    av_frame_unref(f);
    if (!d.failed) log::printf("video: cannot convert the frames of %s", path_.string().c_str());
    d.failed = true;
    atEnd_ = true;
    return false;
  }
  uint8_t* dst[4] = {rgba_.data(), nullptr, nullptr, nullptr};
  // Rows are packed without padding: a width of 640 gives 2560 bytes a row.
  int dstStride[4] = {info_.width * 4, 0, 0, 0};
  sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
  // Without a timestamp the time is counted from the rate: at 25 frames a second, the frame after
  // three decoded ones is due at 120 ms.
  int64_t pts = f->best_effort_timestamp;
  AVRational tb = d.fmt->streams[d.stream]->time_base;
  if (pts != AV_NOPTS_VALUE)
    frameTimeMs_ = toMs(pts - d.startPts, tb);
  else if (info_.fps > 0)
    frameTimeMs_ = framesDecoded_ * 1000.0 / info_.fps;
  ++framesDecoded_;
  av_frame_unref(f);
  return true;
}

// False does not mean the clip is unusable: after a failed seek it has been reopened, and isOpen()
// tells whether that worked.
bool VideoDecoder::rewind() {
  if (!impl_) return false;
  Impl& d = *impl_;
  int rc = av_seek_frame(d.fmt, d.stream, d.startPts, AVSEEK_FLAG_BACKWARD);
  if (rc < 0) {
    // Opening again always lands on the first frame; the caller is told the
    // cheap way did not work.
    auto path = path_;
    open(path);
    return false;
  }
  // The codec still holds frames from the old position, and once drained it takes no packets until
  // it is flushed.
  avcodec_flush_buffers(d.codec);
  d.flushing = false;
  d.failed = false;
  // next() returns at once while this is set, so a clip played to its end would give no more
  // frames.
  atEnd_ = false;
  framesDecoded_ = 0;
  frameTimeMs_ = 0;
  return true;
}

}  // namespace engine::platform
