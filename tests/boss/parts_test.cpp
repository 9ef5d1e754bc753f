// The boss's body, eye, particles and smoke on their own.
#include <algorithm>
#include <cmath>

#include "boss/bossBody.h"
#include "boss/bossCommon.h"
#include "boss/bossEye.h"
#include "boss/bossParticles.h"
#include "bossFixture.h"
#include "engine/display/shapes.h"

namespace {

using bossTesting::BossTest;

class Parts : public BossTest {};

// Reads a single layer, so a test can tell which one is wrong; 0 means that it shows none of the
// five levels.
int frameLevelOf(const bossBody::Body& b, int layer) {
  const auto& s = b.layers[size_t(layer - 1)].sprite;
  for (int n = 1; n <= 5; ++n)
    if (s->sheetFrame() ==
        bossCommon::frameNumber("nanoByteSprites", "nanoByteLayer0" + std::to_string(layer) + "Level0" + std::to_string(n)))
      return n;
  return 0;
}

TEST_F(Parts, APunchedBodyShowsTheNextLevelBelowFive) {
  // The look after a hit is the level plus one, held at 5: 2 gives 3, 4 gives 5, and both 5 and 6
  // give 5. No frame is run in between, so the change must be immediate.
  for (auto [level, after] : {std::pair{2, 3}, std::pair{4, 5}, std::pair{5, 5}, std::pair{6, 5}}) {
    SCOPED_TRACE(level);
    auto b = place(bossBody::create(level));
    b->punch();
    for (int layer = 1; layer <= 3; ++layer) EXPECT_EQ(frameLevelOf(*b, layer), after);
    b->destroy();
  }
}

TEST_F(Parts, TheBodySpinsUpOnItsEasedSpeed) {
  auto b = place(bossBody::create(1));
  // The outer layers wait at a reduced scale until activation; the instant start sets them to full
  // size without running a frame.
  EXPECT_FLOAT_EQ(b->layers[1].sprite->xScale(), 0.7f);
  b->instantActivate();
  EXPECT_FLOAT_EQ(b->layers[1].sprite->xScale(), 1.0f);
  EXPECT_FLOAT_EQ(b->layers[2].sprite->xScale(), 1.25f);
  harness.step(100);
  EXPECT_NEAR(b->speed.eased, 6.34, 0.01);
  // Layer 1 turns 0.75 of speed x factor a frame.
  const double before = helperFunctions::absAngle(b->layers[0].sprite->rotation());
  // Speed and factor are read after this step, so the turn is compared with the eased values this
  // frame left behind.
  harness.step();
  const double turned = b->layers[0].sprite->rotation() - before;
  EXPECT_NEAR(turned, 0.75 * b->speed.eased * b->factor.eased, 1e-3);
  b->destroy();
}

TEST_F(Parts, AResumedBodyJittersWhateverItDidBefore) {
  auto b = place(bossBody::create(1));
  // The body was never activated, so the spinning and jitter seen below can only come from
  // resume().
  b->pause();
  b->resume();
  for (int i = 0; i < 10; ++i) {
    harness.step();
    const double d = std::hypot(b->inner->x(), b->inner->y());
    // The offset is between 1 and 2 px long in every frame, with 0.1 allowed for rounding.
    EXPECT_GE(d, 0.9);
    EXPECT_LE(d, 2.1);
  }
  EXPECT_TRUE(b->spinning);
  b->destroy();
}

TEST_F(Parts, CompressFreezesThenWhirlsAndSettles) {
  auto b = place(bossBody::create(1));
  b->instantActivate();
  b->compress();
  // Starts above the layer's full scale of 1.25, so the first sample always replaces it.
  float least = 2;
  // Eleven frames are about 183 ms, still inside the 200 ms freeze; the 100 ms run after the loop
  // crosses its end.
  for (int i = 0; i < 11; ++i) {
    harness.step();
    least = std::min(least, b->layers[2].sprite->xScale());
    EXPECT_FALSE(b->jitter) << "frozen for 200 ms";
  }
  EXPECT_NEAR(least, 0.75, 0.02);
  harness.runFor(100);
  EXPECT_FLOAT_EQ(b->layers[2].sprite->xScale(), 1.25f);
  EXPECT_TRUE(b->jitter);
  // The field actual holds the goal that eased moves towards at the given rate. The whirl sets the
  // goal to 100 at once, and within another second it is back at 2.
  EXPECT_EQ(b->speed.actual, 100);
  EXPECT_EQ(b->rate, 0.1);
  harness.runFor(1000);
  EXPECT_EQ(b->speed.actual, 2);
  b->destroy();
}

// dx and dy place the target relative to the eye. The rest are the settled values expected for the
// eye's lean, the pupil, and the brow's tilt and raise.
struct LookCase {
  const char* name;
  double dx, dy;
  double leanX, leanY, pupilX, pupilY, tilt, raise;
};

TEST_F(Parts, TheEyeLeansThePupilRisesAndTheBrowTilts) {
  const LookCase cases[] = {
      {"right", 400, 0, 30, 0, 10, 3.5, 10, 0},
      {"up", 0, -400, 0, -30, 0, -0.75, -10, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = place(bossEye::create(1), 100, 100);
    auto target = engine::display::newRect(groups::get().background, float(100 + c.dx), float(100 + c.dy), 2, 2);
    e->setTarget(target);
    e->instantActivate();
    engine::timers::cancel(e->blinkTimer);  // keeps idle blinks out of it
    // 240 frames are four seconds, enough for the eased positions to come within 0.05 px of their
    // goals.
    harness.step(240);
    EXPECT_NEAR(e->eyeGroup->x(), c.leanX, 0.05);
    EXPECT_NEAR(e->eyeGroup->y(), c.leanY, 0.05);
    EXPECT_NEAR(e->pupilGroup->x(), c.pupilX, 0.05);
    EXPECT_NEAR(e->pupilGroup->y(), c.pupilY, 0.05);
    // The goal is compared exactly, its eased follower only within a tolerance.
    EXPECT_EQ(e->browTilt.actual, c.tilt);
    EXPECT_NEAR(e->browTilt.eased, c.tilt, 0.01);
    EXPECT_EQ(e->browRaise.actual, c.raise);
    e->destroy();
    target->removeSelf();
  }
}

TEST_F(Parts, AShutEyeShutsAtOnceAndDoesNotBlinkUntilItOpens) {
  auto e = place(bossEye::create(1));
  e->instantActivate();
  harness.step();
  e->shutEye(1);
  // Checked before any frame has run: the socket closes inside shutEye(), while the brow's goals
  // are only set by the next frame.
  EXPECT_EQ(e->socketHeight(), 0);
  harness.step();
  EXPECT_EQ(e->browShift.actual, -5);
  EXPECT_EQ(e->browTilt.actual, -10);
  EXPECT_EQ(e->browRaise.actual, 15);
  // Watches 300 frames, five seconds, and stops at the first blink so that the message names its
  // frame.
  for (int i = 0; i < 60 * 5; ++i) {
    harness.step();
    ASSERT_FALSE(e->blinkShut) << "frame " << i;
  }
  e->resetShock();
  bool blinked = false;
  // The idle blink has no fixed moment, so the test waits up to ten seconds and leaves the loop as
  // soon as one is seen.
  for (int i = 0; i < 60 * 10 && !blinked; ++i) {
    harness.step();
    blinked = e->blinkShut;
  }
  EXPECT_TRUE(blinked) << "the idle blink comes back once it is open";
  e->destroy();
}

TEST_F(Parts, ABlinkHidesTheSocketForSixFrames) {
  auto e = place(bossEye::create(1));
  e->instantActivate();
  engine::timers::cancel(e->blinkTimer);
  harness.step();
  // Asked inside a frame, as the eye's own timers do.
  engine::timers::performWithDelay(1, [e] { e->blink(); });
  int hidden = 0;
  // Twenty frames are well over the six expected, so a socket that stayed hidden would be counted
  // as too many.
  for (int i = 0; i < 20; ++i) {
    harness.step();
    hidden += !e->socket->isVisible();
  }
  EXPECT_EQ(hidden, 6);
  e->destroy();
}

TEST_F(Parts, AHitShowsTheNextCrackGroup) {
  struct Case {
    int level;
    std::vector<int> before, after;
  };
  for (const auto& c : {Case{1, {}, {1, 2}}, Case{4, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6, 7}},
                        Case{5, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}}}) {
    SCOPED_TRACE(c.level);
    auto e = place(bossEye::create(c.level));
    EXPECT_EQ(e->visibleCrackLines(), c.before);
    e->punch(0);
    EXPECT_EQ(e->visibleCrackLines(), c.after);
    EXPECT_FALSE(e->mayCough);
    // Three seconds on, the eye is still vibrating and half shut, so the effects of a hit outlast
    // the hit itself.
    harness.runFor(3000);
    EXPECT_TRUE(e->vibrating);
    EXPECT_EQ(e->shutAmount, 0.5);
    e->destroy();
  }
}

TEST_F(Parts, PoolsFollowTheGraphicsLevel) {
  struct Case {
    int graphics, squares, debris, smoke;
  };
  // The sizes are 20, 60 and 100 percent of the full pools, rounded up. Of 14 squares, 2.8 becomes
  // 3 and 8.4 becomes 9.
  for (const auto& c : {Case{1, 3, 2, 4}, Case{2, 9, 6, 12}, Case{3, 14, 10, 20}}) {
    SCOPED_TRACE(c.graphics);
    // Must come before the creates, which size the pools; a later change would not show in these
    // counts.
    globals::gameSettings.graphicLevel = c.graphics;
    auto p = place(bossParticles::create());
    auto s = place(bossSmoke::create(2));
    EXPECT_EQ(p->bigSquares->objects.size(), size_t(c.squares));
    EXPECT_EQ(p->smallSquares->objects.size(), size_t(c.squares));
    EXPECT_EQ(p->debrisPieces->objects.size(), size_t(c.debris));
    EXPECT_EQ(s->squares->objects.size(), size_t(c.smoke));
    p->destroy();
    s->destroy();
  }
}

TEST_F(Parts, LeaveBehindSnapsEverySquareBackWithAFlash) {
  gameVars.fx = effects::create();
  auto p = place(bossParticles::create());
  startClock();
  p->leaveBehind();
  std::vector<double> snaps, flashes;
  int hiddenBefore = 0;
  bool flashShown = false;
  while (elapsed() < 4000) {
    harness.step();
    int hidden = 0;
    // A square that has snapped back is still in use but no longer visible, which tells it from a
    // free slot.
    for (const auto& o : p->bigSquares->objects) hidden += o->inUse && !o->node()->isVisible();
    // Notes one time for each newly hidden square, so several that vanish in the same frame are
    // each recorded.
    for (; hiddenBefore < hidden; ++hiddenBefore) snaps.push_back(elapsed());
    const bool shown = gameVars.fx->flash && gameVars.fx->flash->isVisible();
    // Only the change from hidden to shown counts. Squares that snap while a flash is still up
    // share it, which is why between 1 and 14 flashes are accepted.
    if (shown && !flashShown) flashes.push_back(elapsed());
    flashShown = shown;
  }
  ASSERT_EQ(snaps.size(), 14u);
  for (double t : snaps) {
    EXPECT_GE(t, 2900);
    EXPECT_LE(t, 3720);
  }
  EXPECT_GE(flashes.size(), 1u);
  EXPECT_LE(flashes.size(), 14u);
  EXPECT_NE(p->sublayers[0]->rotation(), 0) << "the sublayers turn from 2 s on";
  p->destroy();
}

TEST_F(Parts, FarDebrisTravelsFiveTimesAsFarAHundredTimesAsLong) {
  auto p = place(bossParticles::create());
  p->debris(5, true);
  for (const auto& o : p->debrisPieces->objects) {
    if (o->inUse) {
      EXPECT_NEAR(std::hypot(o->node()->x(), o->node()->y()), 20, 0.01) << "starts 20 px out";
    }
  }
  // Halfway through the long first leg no piece may have passed 750 px yet. The second run brings
  // the total to 15100 ms, just after that leg.
  harness.runFor(7400);
  for (const auto& o : p->debrisPieces->objects) {
    if (o->inUse) {
      EXPECT_LT(std::hypot(o->node()->x(), o->node()->y()), 750);
    }
  }
  harness.runFor(7700);
  int thrown = 0;
  for (const auto& o : p->debrisPieces->objects) {
    if (!o->inUse) continue;
    ++thrown;
    const double d = std::hypot(o->node()->x(), o->node()->y());
    // The limits are five times 75 and 150 px, with 15 px more at the far end for the slow drift.
    EXPECT_GE(d, 375);
    EXPECT_LE(d, 765) << "past its first leg, now on the slow drift";
  }
  EXPECT_EQ(thrown, 5);
  p->destroy();
}

TEST_F(Parts, SmokeMakesTheEyeAndBodyCoughUntilItStops) {
  auto e = place(bossEye::create(5));
  auto b = place(bossBody::create(5));
  auto s = place(bossSmoke::create(5));
  // Smoke acts on the eye and body it is given here; without this call the eye would have no cough
  // to show.
  s->init(e, b);
  e->instantActivate();
  bool coughed = false;
  // Puffs come by chance, so the loop allows three seconds and ends at the first cough, seen as a
  // fully shut eye.
  for (int i = 0; i < 60 * 3 && !coughed; ++i) {
    harness.step();
    coughed = e->shutAmount == 1;
  }
  EXPECT_TRUE(coughed);
  // Puffs already in the air may finish after stop(). Once they have had two seconds to fade, any
  // slot in use would be a new puff.
  s->stop();
  harness.runFor(2000);  // the last puffs fade out
  for (int i = 0; i < 60 * 3; ++i) {
    harness.step();
    for (const auto& o : s->squares->objects) ASSERT_FALSE(o->inUse) << "no puff after stop";
  }
  s->destroy();
  e->destroy();
  b->destroy();
}

}  // namespace
