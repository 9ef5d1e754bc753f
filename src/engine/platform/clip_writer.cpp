// Encoding a short clip: only tests and tools use it, so it favours plain
// code over speed (one frame at a time, no threads).
#include "engine/platform/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine::platform {
namespace {

// Owns the FFmpeg objects of one clip. The pointers start null and the free calls below accept
// null, so writeClip() can return at any step and release just what it had allocated.
struct Encoder {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  AVStream* stream = nullptr;
  bool headerWritten = false;

  ~Encoder() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    // avformat_free_context() does not close the output handle, so the file is closed first, while
    // fmt still holds it.
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  // Sends one frame (nullptr flushes) and writes every packet that comes out.
  bool encode(AVFrame* f) {
    if (avcodec_send_frame(codec, f) < 0) return false;
    // One frame in may give no packet or several. EAGAIN means the encoder wants more input and
    // EOF that a flush has drained it; both end the loop as success.
    while (true) {
      int rc = avcodec_receive_packet(codec, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      // The encoder counts in 1/fps, but the muxer may have picked another unit when the header
      // was written. At 25 fps with a stream unit of 1/12800, frame 3 becomes 3 * 512 = 1536.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      rc = av_interleaved_write_frame(fmt, packet);
      av_packet_unref(packet);
      if (rc < 0) return false;
    }
  }
};

// Test picture: red rises left to right, green top to bottom, and blue steps by 37 a frame,
// wrapping at 256 (frame 7 gives 259, so 3), which makes neighbouring frames differ.
void defaultPaint(int n, int w, int h, uint8_t* rgba) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
      // Dividing by w - 1 brings the last column to exactly 255; a picture one pixel wide divides
      // by 1 instead of 0.
      p[0] = static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
      p[1] = static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
      p[2] = static_cast<uint8_t>((n * 37) & 0xff);
      p[3] = 255;
    }
}

}  // namespace

// Sets up encoder, container and converter, then paints, converts and encodes frame by frame.
// paint gets the frame number from 0 and a tightly packed RGBA buffer, top row first; the buffer
// is reused, so pixels it leaves alone keep the previous frame's values.
bool writeClip(const std::filesystem::path& path, int width, int height, int frames, int fps,
               const std::function<void(int, uint8_t*)>& paint) {
  std::string p = path.string();
  auto fail = [&](const char* why) {
    log::printf("video: cannot write %s: %s", p.c_str(), why);
    return false;
  };
  // YUV420P stores colour at half size in both directions, hence even sides.
  if (width <= 0 || height <= 0 || (width & 1) || (height & 1)) return fail("the size must be even and positive");
  if (frames <= 0 || fps <= 0) return fail("no frames");

  Encoder e;
  if (avformat_alloc_output_context2(&e.fmt, nullptr, nullptr, p.c_str()) < 0 || !e.fmt)
    return fail("unknown container");
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) return fail("no MPEG-4 encoder");
  e.stream = avformat_new_stream(e.fmt, nullptr);
  e.codec = avcodec_alloc_context3(codec);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!e.stream || !e.codec || !e.frame || !e.packet) return fail("out of memory");

  e.codec->width = width;
  e.codec->height = height;
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  // With a unit of 1/fps, a timestamp is simply the frame number.
  e.codec->time_base = AVRational{1, fps};
  e.codec->framerate = AVRational{fps, 1};
  e.codec->gop_size = 12;
  e.codec->bit_rate = 400000;
  // Some containers keep the codec headers once in the file header instead of in the stream; the
  // encoder must know this before it is opened.
  if (e.fmt->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e.codec, codec, nullptr) < 0) return fail("the encoder refused the settings");
  // Copied only after opening, because the encoder fills in its header data then.
  if (avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) return fail("stream parameters");
  e.stream->time_base = e.codec->time_base;
  e.stream->avg_frame_rate = e.codec->framerate;

  // Formats flagged NOFILE do their own output and get no file handle.
  if (!(e.fmt->oformat->flags & AVFMT_NOFILE) && avio_open(&e.fmt->pb, p.c_str(), AVIO_FLAG_WRITE) < 0)
    return fail("cannot create the file");
  if (avformat_write_header(e.fmt, nullptr) < 0) return fail("cannot write the header");
  e.headerWritten = true;

  e.frame->format = e.codec->pix_fmt;
  e.frame->width = width;
  e.frame->height = height;
  if (av_frame_get_buffer(e.frame, 0) < 0) return fail("out of memory");
  e.sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                         nullptr, nullptr);
  if (!e.sws) return fail("no colour conversion");

  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int n = 0; n < frames; ++n) {
    if (paint)
      paint(n, rgba.data());
    else
      defaultPaint(n, width, height, rgba.data());
    // The encoder may still hold a reference to the buffer of the previous frame; this gives the
    // frame a buffer of its own before it is overwritten.
    if (av_frame_make_writable(e.frame) < 0) return fail("frame buffer");
    const uint8_t* src[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {width * 4, 0, 0, 0};
    sws_scale(e.sws, src, srcStride, 0, height, e.frame->data, e.frame->linesize);
    e.frame->pts = n;
    if (!e.encode(e.frame)) return fail("encoding failed");
  }
  // The null frame drains packets the encoder held back; they must be written before the trailer
  // closes the container.
  if (!e.encode(nullptr)) return fail("encoding failed");
  if (av_write_trailer(e.fmt) < 0) return fail("cannot finish the file");
  return true;
}

}  // namespace engine::platform
