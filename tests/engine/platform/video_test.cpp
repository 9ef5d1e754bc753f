/*
 * Follows video clips from encoding to playback: writeClip() makes real files in the fixture's
 * folder, the probe and the decoder read them back, and players of both backends run them on a
 * virtual clock. A step() is 1/60 second and the first one after play() stands at position 0, so n
 * steps reach (n - 1) * 16.7 ms. A player tells its listener of the end once per run, during a
 * step and never from inside load() or play(). The fixture's counters record those calls.
 */
#include "engine/platform/video.h"
#include "engine/platform/video_decoder.h"

#include <sys/stat.h>

#include "fixture.h"

namespace platformtest {
namespace {

using platform::VideoBackend;
using platform::VideoEvent;

class VideoTest : public PlatformTest {
 protected:
  // 30 frames at 30 fps: one second.
  fs::path clip(int frames = 30, int fps = 30, int w = 64, int h = 48, const char* name = "clip.mp4") {
    fs::path p = dir / name;
    // An ASSERT cannot be used in a function that returns a value, so a failed encode is recorded
    // here and the path is returned all the same. The last log line goes into the message as the
    // reason.
    EXPECT_TRUE(platform::writeClip(p, w, h, frames, fps)) << (log::lines().empty() ? "" : log::lines().back());
    return p;
  }
  platform::VideoPtr video(VideoBackend backend) {
    auto v = platform::newVideo(stage(), 160, 240, 320, 240, backend);
    v->setListener([this](const VideoEvent& e) {
      ++ended;
      endedWithError = e.error;
      endedAtMs = clock::now();
      // The event carries a weak pointer, and the player must still be alive while its listener
      // runs.
      EXPECT_FALSE(e.video.expired());
    });
    return v;
  }
  int ended = 0;
  bool endedWithError = false;
  double endedAtMs = -1;
};

TEST_F(VideoTest, TheDecoderReadsTheFrameCountAndSizeOfAGeneratedClip) {
  struct Case {
    int frames, fps, w, h;
    const char* name;
  };
  // The cases vary frame rate, picture shape and container, so that nothing is right by matching
  // one default.
  for (Case c : {Case{12, 24, 64, 48, "a.mp4"}, Case{30, 30, 160, 90, "b.mp4"}, Case{5, 10, 32, 32, "c.avi"}}) {
    fs::path p = clip(c.frames, c.fps, c.w, c.h, c.name);
    auto info = platform::probeClip(p);
    ASSERT_TRUE(info) << c.name;
    EXPECT_EQ(info->width, c.w) << c.name;
    EXPECT_EQ(info->height, c.h) << c.name;
    EXPECT_EQ(info->frameCount, c.frames) << c.name;
    EXPECT_NEAR(info->fps, c.fps, 0.01) << c.name;
    // One frame's length plus 1 ms is allowed either way. For 12 frames at 24 fps that is 500 ms,
    // give or take 42.7.
    EXPECT_NEAR(info->durationMs, 1000.0 * c.frames / c.fps, 1000.0 / c.fps + 1) << c.name;

    platform::VideoDecoder dec;
    ASSERT_TRUE(dec.open(p)) << c.name;
    EXPECT_EQ(dec.info().frameCount, c.frames);
    // Counted by decoding, independently of the frame count that info() reports.
    long n = 0;
    double lastMs = -1;
    while (dec.next()) {
      ++n;
      EXPECT_GT(dec.frameTimeMs(), lastMs) << "frames out of order in " << c.name;
      lastMs = dec.frameTimeMs();
      // Four bytes a pixel and no padding between the rows.
      ASSERT_EQ(dec.rgba().size(), static_cast<size_t>(c.w) * c.h * 4);
    }
    EXPECT_EQ(n, c.frames) << c.name;
    EXPECT_TRUE(dec.atEnd());
    // A frame's time is its start, so the last one lies a frame before the end of the clip: 458.3
    // ms for 12 frames at 24 fps.
    EXPECT_NEAR(lastMs, 1000.0 * (c.frames - 1) / c.fps, 1) << c.name;
  }
}

TEST_F(VideoTest, DecodedPixelsAreThePaintedOnesAndRewindStartsOver) {
  fs::path p = dir / "colours.mp4";
  // Frame n is a flat grey of level 40 + 40 n; MPEG-4 is lossy, so allow a little.
  ASSERT_TRUE(platform::writeClip(p, 32, 32, 4, 10, [](int n, uint8_t* rgba) {
    for (int i = 0; i < 32 * 32; ++i) {
      rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = static_cast<uint8_t>(40 + 40 * n);
      rgba[i * 4 + 3] = 255;
    }
  }));
  platform::VideoDecoder dec;
  ASSERT_TRUE(dec.open(p));
  for (int n = 0; n < 4; ++n) {
    ASSERT_TRUE(dec.next());
    const auto& px = dec.rgba();
    // The pixel at row 16, column 16, byte offset 2112, well away from the edges.
    size_t mid = (16 * 32 + 16) * 4;
    EXPECT_NEAR(px[mid], 40 + 40 * n, 6) << "frame " << n;
    EXPECT_EQ(px[mid + 3], 255);
  }
  EXPECT_FALSE(dec.next());
  ASSERT_TRUE(dec.rewind());
  ASSERT_TRUE(dec.next());
  // Level 40 is the first frame's; the last one had 160, so a picture left over from before the
  // rewind would show.
  EXPECT_NEAR(dec.rgba()[(16 * 32 + 16) * 4], 40, 6);
  EXPECT_NEAR(dec.frameTimeMs(), 0, 0.5);
}

TEST_F(VideoTest, UnreadableFilesAreRefusedWithALogLine) {
  writeAll(dir / "junk.mp4", "this is not a video");
  // FFmpeg's own open would wait for a writer on the pipe for ever.
  ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0644), 0);
  fs::create_directories(dir / "folder.mp4");
  for (fs::path p : {dir / "missing.mp4", dir / "junk.mp4", dir / "pipe.mp4", dir / "folder.mp4"}) {
    // Cleared for each file so that the count below belongs to this one alone.
    log::clear();
    EXPECT_FALSE(platform::probeClip(p)) << p;
    platform::VideoDecoder dec;
    EXPECT_FALSE(dec.open(p)) << p;
    EXPECT_FALSE(dec.next());
    // One line from the probe and one from open(); asking an unopened decoder for a frame adds
    // none.
    EXPECT_EQ(log::count("video: cannot"), 2) << p;
  }
  log::clear();
  platform::probeClip(dir / "pipe.mp4");
  EXPECT_TRUE(log::contains("pipe.mp4: not a regular file"));
}

TEST_F(VideoTest, TheNullPlayerEndsAfterTheClipsLengthOnTheVirtualClock) {
  auto v = video(VideoBackend::null);
  ASSERT_TRUE(v->load(clip(30, 30)));  // 1000 ms
  EXPECT_EQ(v->backend(), VideoBackend::null);
  v->play();
  // Frames at 0, 16.7, ... ms; the 60th frame is at 983 ms, the 61st at 1000.
  step(60);
  EXPECT_EQ(ended, 0);
  EXPECT_NEAR(v->positionMs(), 983.3, 0.5);
  // This step lands on 1000 ms, exactly the clip's length, and that already counts as the end.
  step();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(endedWithError);
  EXPECT_NEAR(endedAtMs, 1000, 0.01);
  EXPECT_TRUE(v->hasEnded());
  EXPECT_FALSE(v->isPlaying());
  step(30);
  EXPECT_EQ(ended, 1) << "the end is told once";
}

TEST_F(VideoTest, PauseHoldsTheClipAndSeekToStartPlaysItAgain) {
  auto v = video(VideoBackend::null);
  ASSERT_TRUE(v->load(clip(30, 30)));
  v->play();
  step(30);  // 483 ms in (the first frame counts from play)
  v->pause();
  // Two seconds of pause, far more than the clip has left, so it would end here if paused time
  // counted.
  step(120);
  EXPECT_EQ(ended, 0);
  double held = v->positionMs();
  v->play();
  step(30);
  EXPECT_EQ(ended, 0);
  // The first step after resuming adds no time, just as after the first play(), so 30 steps add 29
  // frames: 483.3 + 483.3 = 966.7 ms.
  EXPECT_NEAR(v->positionMs(), held + 29 * 1000.0 / 60, 0.5);
  // These two reach 983.3 and then 1000 ms.
  step(2);
  EXPECT_EQ(ended, 1);

  // An instruction clip loops: back to the start and play again.
  v->seekToStart();
  EXPECT_FALSE(v->hasEnded());
  v->play();
  // A full run again: the position starts from 0 and the end is reported a second time, one step
  // after these sixty.
  step(60);
  EXPECT_EQ(ended, 1);
  step();
  EXPECT_EQ(ended, 2);
}

TEST_F(VideoTest, AMissingClipEndsAtOnceWithALogLine) {
  auto v = video(VideoBackend::null);
  EXPECT_FALSE(v->load("videos/vid09.mp4"));
  EXPECT_TRUE(log::contains("vid09.mp4"));
  v->play();
  EXPECT_EQ(ended, 0) << "told inside load()";
  // The failed load is kept until a step, so a listener is never called before the caller has got
  // control back from play().
  step();
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(endedWithError);
  step(10);
  EXPECT_EQ(ended, 1);
}

TEST_F(VideoTest, ARemovedVideoSaysNothingMore) {
  auto v = video(VideoBackend::null);
  ASSERT_TRUE(v->load(clip(3, 30)));
  v->play();
  // Only 16.7 of the clip's 100 ms have passed, so the end is still to come when the video leaves
  // the stage.
  step(2);
  v->removeSelf();
  step(30);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(v->isPlaying());
  // And a video dropped by everyone is simply gone.
  std::weak_ptr<platform::Video> weak = v;
  // The stage let go of it in removeSelf(), so this was the last owner.
  v.reset();
  step();
  EXPECT_TRUE(weak.expired());
}

TEST_F(VideoTest, TheEndedListenerMayRemoveTheVideo) {
  auto v = platform::newVideo(stage(), 0, 0, 10, 10, VideoBackend::null);
  std::weak_ptr<platform::Video> weak = v;
  v->setListener([&](const VideoEvent& e) {
    ++ended;
    // The listener reaches the player through the event's weak pointer. Capturing a shared pointer
    // instead would make the player own itself through its listener, and it would never be freed.
    if (auto self = e.video.lock()) {
      self->pause();
      self->removeSelf();
    }
  });
  ASSERT_TRUE(v->load(clip(3, 30)));
  v->play();
  // From here removeSelf() in the listener drops the stage's hold while the player is still
  // reporting its end; self keeps it alive only to the close of that block.
  v.reset();  // only the stage holds it now
  step(10);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(weak.expired());
}

TEST_F(VideoTest, TheDecodingPlayerShowsTheFrameDueAtEachMoment) {
  auto v = video(VideoBackend::decoder);
  ASSERT_TRUE(v->load(clip(10, 20)));  // 10 frames, 50 ms apart: 500 ms
  EXPECT_EQ(v->backend(), VideoBackend::decoder);
  v->play();
  step();  // 0 ms: frame 0 is due
  EXPECT_EQ(v->framesShown(), 1);
  EXPECT_EQ(v->currentFrame().size(), 64u * 48 * 4);
  // Eight steps in all. Frames fall due at 0, 50 and 100 ms, and the fourth only at 150.
  step(7);  // 116.7 ms: frames 1 and 2 as well
  EXPECT_EQ(v->framesShown(), 3);
  // A stall: every frame due meanwhile is passed, and the clip ends on time.
  clock::advance(1000);
  step();
  // Frames passed over in the stall count as shown too, so all ten are in the number.
  EXPECT_EQ(v->framesShown(), 10);
  EXPECT_EQ(ended, 1);
}

TEST_F(VideoTest, AutomaticPicksTheNullPlayerWithoutVideo) {
  // The choice below depends on this: with SDL's video running, automatic need not give the null
  // player.
  ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
  EXPECT_EQ(platform::resolveVideoBackend(VideoBackend::automatic), VideoBackend::null);
  // The default replaces only what automatic stands for; a backend asked for by name is kept.
  platform::setDefaultVideoBackend(VideoBackend::decoder);
  EXPECT_EQ(platform::resolveVideoBackend(VideoBackend::automatic), VideoBackend::decoder);
  EXPECT_EQ(platform::resolveVideoBackend(VideoBackend::null), VideoBackend::null);
}

}  // namespace
}  // namespace platformtest
