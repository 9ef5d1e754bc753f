// Channels, timing and completions on the null back-end and the virtual clock.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "fixture.h"

namespace audiotest {
namespace {

using audio::Playing;
using audio::PlayOptions;

// Drives the audio module in 60 fps steps of a virtual clock, so every end, fade and pause can be
// pinned to an exact frame. A typical test plays silence of a known length, steps to one frame
// before the expected event, checks that nothing has happened, then steps once more. Completions
// gathered in the fixture's done list show which play ended, on which frame, and whether it ran
// out or was cut short. Two parameterized suites cover when a sound ends and the ways it can end.
// The rest cover channel choice, fades, pausing, per-channel state and bad input.
struct EndCase {
  const char* name;
  double soundMs;
  int loops;
  float pitch;
  long endFrame;  // at 60 fps, frame n starts at n * 16.67 ms
};
void PrintTo(const EndCase& k, std::ostream* os) { *os << k.name; }


class EndsOnTime : public NullAudio, public ::testing::WithParamInterface<EndCase> {};

// The expected frame is soundMs * (loops + 1) / pitch, divided by 16.67 ms and rounded up.
// loopAndPitch2 gives 500 * 2 / 2 = 500 ms, frame 30; pitch8 gives 125 ms, which is 7.5 frames, so
// frame 8.
TEST_P(EndsOnTime, CompletesOnTheFirstFrameAtOrAfterItsEnd) {
  const EndCase& k = GetParam();
  audio::Sound s = silence(k.soundMs);
  PlayOptions o;
  o.loops = k.loops;
  o.onComplete = record();
  Playing p = audio::play(s, o);
  ASSERT_TRUE(p);
  ASSERT_TRUE(audio::setPitch(p.source, k.pitch));

  // Stops one frame short, so both an early and a late completion fail the test.
  step(static_cast<int>(k.endFrame - 1));
  EXPECT_TRUE(done.empty()) << "ended early, on frame " << (done.empty() ? 0 : done[0].frame);
  EXPECT_TRUE(audio::isPlaying(p.channel));
  step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].frame, k.endFrame);
  EXPECT_TRUE(done[0].c.completed);
  EXPECT_EQ(done[0].c.channel, p.channel);
  EXPECT_EQ(done[0].c.source, p.source);
  EXPECT_EQ(done[0].c.sound, s);
  EXPECT_FALSE(audio::isPlaying(p.channel));
  EXPECT_FALSE(audio::soundOn(p.channel));
  // Two more seconds of frames, to catch a completion delivered a second time.
  step(120);
  EXPECT_EQ(done.size(), 1u) << "a finished sound completes once";
}

INSTANTIATE_TEST_SUITE_P(Durations, EndsOnTime,
                         ::testing::Values(EndCase{"once", 500, 0, 1, 30}, EndCase{"twoExtraLoops", 500, 2, 1, 90},
                                           EndCase{"pitch2Halves", 500, 0, 2, 15},
                                           EndCase{"pitchHalfDoubles", 500, 0, 0.5f, 60},
                                           EndCase{"loopAndPitch2", 500, 1, 2, 30},
                                           EndCase{"pitch8", 1000, 0, 8, 8},  // 125 ms
                                           EndCase{"between frames", 510, 0, 1, 31}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so "between frames" becomes "between_frames".
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(NullAudio, PitchChangedWhilePlayingStretchesOnlyTheRest) {
  PlayOptions o;
  o.onComplete = record();
  Playing p = audio::play(silence(1000), o);
  step(15);  // 250 ms at pitch 1: 750 ms of sound left
  ASSERT_TRUE(audio::setPitch(p.source, 2));
  // Remaining time is counted at the current pitch: 750 ms of sound at pitch 2 lasts 375 ms, which
  // puts the end at 250 + 375 = 625 ms.
  EXPECT_NEAR(audio::remainingMs(p.channel), 375, 1e-6);
  step(22);  // 616.7 ms
  EXPECT_TRUE(done.empty());
  step();  // 633.3 ms >= 625
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].frame, 38);
}

TEST_F(NullAudio, EndlessLoopNeverCompletesUntilStopped) {
  PlayOptions o;
  o.loops = -1;
  o.onComplete = record();
  Playing p = audio::play(silence(100), o);
  // Ten seconds, or a hundred passes of the 100 ms sound.
  step(600);
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(std::isinf(audio::remainingMs(p.channel)));
  // The return value is the number of channels stopped.
  EXPECT_EQ(audio::stop(p.channel), 1);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].c.completed);
}

struct EndWay {
  const char* name;
  std::function<void(NullAudio&, const Playing&, const audio::Sound&)> act;
  bool completed;
  bool atOnce;  // delivered inside the call, not at the next audio phase
};
void PrintTo(const EndWay& k, std::ostream* os) { *os << k.name; }


class HowItEnds : public NullAudio, public ::testing::WithParamInterface<EndWay> {};

TEST_P(HowItEnds, CallbackTellsNaturalEndFromStop) {
  audio::Sound s = silence(500);
  PlayOptions o;
  // Used in place of record() because the channel has to be inspected from inside the callback.
  // When the sound was replaced, the channel may already hold another source, so the check is only
  // that the old one is gone.
  o.onComplete = [this](const audio::Completion& c) {
    // The channel's new state is already in place when the callback runs.
    EXPECT_NE(audio::sourceOn(c.channel), c.source);
    done.push_back({c, frame()});
  };
  Playing p = audio::play(s, o);
  step(6);
  GetParam().act(*this, p, s);
  // The delayed cases leave act one frame short of the end, so the list is still empty here and
  // the single step below delivers the completion.
  if (!GetParam().atOnce) {
    EXPECT_TRUE(done.empty());
    step();
  }
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].c.completed, GetParam().completed);
  EXPECT_EQ(done[0].c.source, p.source);
}

// The body has already played 6 frames, 100 ms of the 500. "natural" adds 23 to reach frame 29,
// and the body's last step makes 30, which is 500 ms. "fadeOut" needs 6 frames for its 100 ms: 5
// here and 1 in the body.
INSTANTIATE_TEST_SUITE_P(
    Ways, HowItEnds,
    ::testing::Values(
        EndWay{"natural", [](NullAudio& t, const Playing&, const audio::Sound&) { t.step(23); }, true, false},
        EndWay{"stop", [](NullAudio&, const Playing& p, const audio::Sound&) { audio::stop(p.channel); }, false,
               true},
        EndWay{"stopAll", [](NullAudio&, const Playing&, const audio::Sound&) { audio::stop(); }, false, true},
        EndWay{"replaced",
               [](NullAudio&, const Playing& p, const audio::Sound&) {
                 PlayOptions o;
                 o.channel = p.channel;
                 audio::play(silence(200), o);
               },
               false, true},
        EndWay{"fadeOut", [](NullAudio& t, const Playing& p, const audio::Sound&) {
                 audio::fadeOut(p.channel, 100);
                 t.step(5);
               },
               false, false},
        EndWay{"dispose",
               [](NullAudio&, const Playing&, const audio::Sound& s) {
                 // dispose empties the handle it is given and act receives a const one, so a copy
                 // is disposed of. The playing sound still ends, although the test body keeps its
                 // own handle.
                 audio::Sound mine = s;
                 audio::dispose(mine);
                 EXPECT_FALSE(mine);
               },
               false, true},
        // Ran out between two frames, stopped before the audio phase noticed:
        // it was heard to the end, so it counts as completed.
        EndWay{"stoppedAfterRunningOut",
               [](NullAudio&, const Playing& p, const audio::Sound&) {
                 // Moves the clock without stepping a frame, so the sound is past its 500 ms end
                 // while its completion is still undelivered when stop is called.
                 clock::advance(1000);
                 audio::stop(p.channel);
               },
               true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NullAudio, CallbackMayStartTheNextSoundOnItsChannel) {
  // Music that picks the next track when one ends.
  int ended = 0;
  // A named std::function, so the lambda can hand itself to the next play. It captures ended and
  // next by reference, so both must outlive the last completion; the third call starts nothing
  // more, which ends the chain inside this test.
  std::function<void(const audio::Completion&)> next = [&](const audio::Completion& c) {
    ++ended;
    if (ended < 3) {
      PlayOptions o;
      o.channel = c.channel;
      o.onComplete = next;
      EXPECT_TRUE(audio::play(silence(100), o));
    }
  };
  PlayOptions o;
  o.channel = 3;
  o.onComplete = next;
  audio::play(silence(100), o);
  step(6);  // 100 ms
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(audio::isPlaying(3));
  // Each follow-up starts in the frame its predecessor ended, so the three 100 ms sounds end on
  // frames 6, 12 and 18 with no gap.
  step(6);
  step(6);
  EXPECT_EQ(ended, 3);
  EXPECT_FALSE(audio::isPlaying(3));
}

class FewChannels : public NullAudio {
  int channels() const override { return 8; }
};

TEST_F(FewChannels, NoFreeChannelLogsAndPlaysNothing) {
  audio::reserveChannels(4);
  // With 1 to 4 reserved, automatic picks run upwards from 5 to 8 and fill the rest.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(audio::play(silence(1000)).channel, 5 + i);
  Playing none = audio::play(silence(1000));
  EXPECT_FALSE(none);
  EXPECT_EQ(none.channel, 0);
  EXPECT_FALSE(none.source);
  EXPECT_EQ(log::count("### No channels available to play audio"), 1);
  EXPECT_EQ(audio::activeChannels().size(), 4u);

  // A reserved channel asked for by number still plays.
  PlayOptions o;
  o.channel = 2;
  EXPECT_EQ(audio::play(silence(1000), o).channel, 2);
  // And a channel freed by a stop is picked again.
  audio::stop(6);
  EXPECT_EQ(audio::play(silence(1000)).channel, 6);
  // Still one line: neither the play on reserved channel 2 nor the one on freed channel 6 logged
  // anything.
  EXPECT_EQ(log::count("### No channels available to play audio"), 1);
}

TEST_F(FewChannels, ReservedChannelsAreNeverPickedAsFree) {
  EXPECT_EQ(audio::reserveChannels(4), 4);
  EXPECT_EQ(audio::findFreeChannel(), 5);
  // The argument is where the search starts; 2 is reserved, so the search moves on to 5, while 7
  // is free and returned as it is.
  EXPECT_EQ(audio::findFreeChannel(2), 5);
  EXPECT_EQ(audio::findFreeChannel(7), 7);
  // Channel 1 is idle, yet reserved channels do not count as free.
  EXPECT_FALSE(audio::isFree(1));
  EXPECT_TRUE(audio::isFree(5));
  PlayOptions o;
  o.channel = 5;
  audio::play(silence(1000), o);
  audio::pause(5);  // paused still holds its channel
  EXPECT_EQ(audio::findFreeChannel(), 6);
  for (int c = 6; c <= 8; ++c) audio::play(silence(1000));
  // 0 means that no channel is free, since real channels start at 1.
  EXPECT_EQ(audio::findFreeChannel(), 0);
  for (int c = 1; c <= 4; ++c) EXPECT_FALSE(audio::isPlaying(c)) << "reserved channel " << c << " was used";
  EXPECT_EQ(audio::reserveChannels(99), 8) << "clamped to the channel count";
  EXPECT_EQ(audio::reserveChannels(0), 0);
}

TEST_F(NullAudio, FadeReachesItsTargetAtItsTime) {
  PlayOptions o;
  o.channel = 3;
  o.onComplete = record();
  audio::play(silence(10000), o);
  EXPECT_EQ(audio::fade(3, 0.2f, 500), 1);
  step(15);  // half way
  // Volume falls linearly from 1 to 0.2, so after 250 of the 500 ms it is 1 - 0.8 / 2 = 0.6.
  EXPECT_NEAR(audio::volume(3), 0.6f, 1e-4);
  // Frame 29 is 483 ms, where the volume is still about 0.227.
  step(14);
  EXPECT_GT(audio::volume(3), 0.2f);
  step();  // 500 ms
  EXPECT_FLOAT_EQ(audio::volume(3), 0.2f);
  step(30);
  EXPECT_FLOAT_EQ(audio::volume(3), 0.2f);
  EXPECT_TRUE(audio::isPlaying(3)) << "a fade without stop keeps playing";

  // Fade out: stops on time, and the channel stays at 0 for the next play.
  audio::fadeOut(3, 300);
  // 17 frames are 283 ms, one frame short of the 300 ms fade.
  step(17);
  EXPECT_TRUE(done.empty());
  step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].c.completed);
  EXPECT_FALSE(audio::isPlaying(3));
  EXPECT_FLOAT_EQ(audio::volume(3), 0.0f);
}

TEST_F(NullAudio, FadeOfIdleChannelsAndSetVolumeCancellingAFade) {
  EXPECT_EQ(audio::fade(5, 0.5f, 100), 0) << "only channels holding a sound fade";
  audio::play(silence(5000));
  audio::play(silence(5000));
  // Channel 0 addresses every channel holding a sound, here the two just started.
  EXPECT_EQ(audio::fade(0, 0.5f, 1000), 2);
  step(30);
  audio::setVolume(1, 0.9f);  // cancels channel 1's fade only
  step(60);
  EXPECT_FLOAT_EQ(audio::volume(1), 0.9f);
  EXPECT_FLOAT_EQ(audio::volume(2), 0.5f);
}

TEST_F(NullAudio, FadeInRisesToTheChannelVolume) {
  // The volume set before the play is the fade-in's target: 0 at the start, 0.4 after 100 of the
  // 200 ms, then 0.8.
  audio::setVolume(4, 0.8f);
  PlayOptions o;
  o.channel = 4;
  o.fadeInMs = 200;
  audio::play(silence(5000), o);
  EXPECT_FLOAT_EQ(audio::volume(4), 0.0f);
  step(6);
  EXPECT_NEAR(audio::volume(4), 0.4f, 1e-4);
  step(6);
  EXPECT_FLOAT_EQ(audio::volume(4), 0.8f);
}

TEST_F(NullAudio, PauseHoldsTheRemainingTimeAndTheFade) {
  PlayOptions o;
  o.channel = 3;
  o.onComplete = record();
  audio::play(silence(1000), o);
  // Fades to silence without stopping, so the sound can still run to its natural end and report
  // completed.
  audio::fade(3, 0, 600);
  step(18);  // 300 ms
  EXPECT_EQ(audio::pause(3), 1);
  EXPECT_TRUE(audio::isPaused(3));
  EXPECT_FALSE(audio::isPlaying(3));
  EXPECT_NEAR(audio::remainingMs(3), 700, 1e-6);
  EXPECT_NEAR(audio::volume(3), 0.5f, 1e-4);
  step(120);
  EXPECT_TRUE(done.empty());
  EXPECT_NEAR(audio::remainingMs(3), 700, 1e-6);
  EXPECT_NEAR(audio::volume(3), 0.5f, 1e-4);
  EXPECT_EQ(audio::pause(3), 0) << "already paused";

  EXPECT_EQ(audio::resume(3), 1);
  // The fade had 300 ms left at the pause, so it reaches 0 well before these 683 ms are over.
  step(41);  // 683 ms of the 700
  EXPECT_TRUE(done.empty());
  EXPECT_FLOAT_EQ(audio::volume(3), 0.0f);
  step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].c.completed);
  // The 120 paused frames delay the end one for one: 18 played before the pause and 42 after it
  // make the full 1000 ms.
  EXPECT_EQ(done[0].frame, 18 + 120 + 42);
}

TEST_F(NullAudio, ChannelStateAndStaleSources) {
  audio::setMasterVolume(0.7f);
  audio::setVolume(7, 0.4f);
  PlayOptions o;
  o.channel = 7;
  o.loops = 2;
  audio::Sound s = silence(300);
  Playing first = audio::play(s, o);
  audio::setPitch(first.source, 1.2f);
  audio::setPan(first.source, -0.5f);

  audio::ChannelState st = audio::channelState(7);
  EXPECT_EQ(st.sound, s);
  EXPECT_EQ(st.source, first.source);
  EXPECT_EQ(st.loops, 2);
  // The channel reports its own volume, without the master volume of 0.7 multiplied in.
  EXPECT_FLOAT_EQ(st.volume, 0.4f);
  EXPECT_FLOAT_EQ(st.pitch, 1.2f);
  EXPECT_FLOAT_EQ(st.pan, -0.5f);
  EXPECT_FLOAT_EQ(audio::masterVolume(), 0.7f);
  ASSERT_EQ(audio::activeChannels().size(), 1u);
  EXPECT_EQ(audio::activeChannels()[0].channel, 7);

  // A new play on the channel: volume stays with the channel, pitch and pan
  // start over, and the old source no longer reaches anything.
  Playing second = audio::play(silence(300), o);
  EXPECT_NE(second.source, first.source);
  EXPECT_FLOAT_EQ(audio::volume(7), 0.4f);
  EXPECT_FLOAT_EQ(audio::pitch(second.source), 1.0f);
  EXPECT_FLOAT_EQ(audio::pan(second.source), 0.0f);
  // A source names one play, not the channel, so a handle kept from the replaced play is refused
  // and cannot alter its successor.
  EXPECT_FALSE(audio::setPitch(first.source, 3));
  EXPECT_FALSE(audio::setPan(first.source, 1));
  EXPECT_FLOAT_EQ(audio::pitch(second.source), 1.0f);

  // Clamping at the boundary.
  audio::setPitch(second.source, 10);
  EXPECT_FLOAT_EQ(audio::pitch(second.source), 8.0f);
  audio::setPitch(second.source, 0);
  // Pitch is held between 0.01 and 8, so a pitch of 0 cannot freeze a sound in place.
  EXPECT_FLOAT_EQ(audio::pitch(second.source), 0.01f);
  audio::setPan(second.source, 2);
  EXPECT_FLOAT_EQ(audio::pan(second.source), 1.0f);
  audio::setVolume(7, 3);
  EXPECT_FLOAT_EQ(audio::volume(7), 1.0f);
}

TEST_F(NullAudio, BadArgumentsAreLoggedAndIgnored) {
  Playing p = audio::play(silence(300));
  EXPECT_FALSE(audio::setPitch(p.source, NAN));
  EXPECT_FLOAT_EQ(audio::pitch(p.source), 1.0f);
  EXPECT_EQ(audio::setVolume(p.channel, INFINITY), 0);
  EXPECT_FLOAT_EQ(audio::volume(p.channel), 1.0f);
  PlayOptions o;
  o.channel = 40;
  EXPECT_FALSE(audio::play(silence(300), o));
  EXPECT_EQ(audio::stop(-1), 0);
  EXPECT_FALSE(audio::isPlaying(99));
  // NAN and INFINITY are both reported with this wording, and both leave the old value in place.
  EXPECT_EQ(log::count("not a number"), 2);
  EXPECT_EQ(log::count("no channel"), 2);
  EXPECT_TRUE(audio::isPlaying(p.channel));
}

TEST_F(NullAudio, EmptyHandleIsANoOp) {
  audio::Sound nothing;
  Playing p = audio::play(nothing);
  EXPECT_FALSE(p);
  EXPECT_TRUE(audio::activeChannels().empty());
  EXPECT_TRUE(log::lines().empty()) << "the failed load is what logs, not each play";
  // Disposing of an empty handle must be harmless too.
  audio::dispose(nothing);
}

TEST_F(NullAudio, CallsBeforeInitStartTheModule) {
  // Shuts the module down first, so that the play below has to start it again by itself.
  audio::shutdown();
  EXPECT_FALSE(audio::isInitialised());
  EXPECT_TRUE(audio::play(silence(100)));  // virtual clock: starts on the null back-end
  EXPECT_TRUE(audio::isInitialised());
  EXPECT_EQ(audio::backend(), audio::Backend::null);
  EXPECT_EQ(audio::channelCount(), 32);
}

}  // namespace
}  // namespace audiotest
