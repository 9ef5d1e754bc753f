// The intro story's two figures: the escaping Tumbit's blast out, its spark
// pools by graphics level, and the guys' breathing, shock, crying and tears.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boss/bossFixture.h"
#include "engine/time/tweens.h"
#include "story/guy.h"
#include "story/introSequence.h"
#include "story/introTumbit.h"

namespace {

// Plays the story's figures on a stepped clock and compares their position, scale, sounds and
// child counts with values worked out by hand. A test creates a figure, places it, starts the
// clock and steps frame by frame. runTo stops on the first frame at or past the asked time, so a
// check there can be up to one frame late.
class FiguresTest : public bossTesting::BossTest {
 protected:
  void runTo(double ms) {
    while (elapsed() < ms) harness.step();
  }
  // Every effect that starts playing, in order, noted frame by frame.
  void noteSounds() {
    for (const auto& n : playing()) {
      // A name is kept once, so the list gives the order of first hearing. A sound that starts and
      // ends between two calls is missed, hence the call on each frame.
      if (std::find(heard.begin(), heard.end(), n) == heard.end()) heard.push_back(n);
    }
  }
  static int visibleSparks(const pool::PoolPtr& p) {
    int n = 0;
    for (const auto& o : p->objects) n += o->inUse;
    return n;
  }
  std::vector<std::string> heard;
};

TEST_F(FiguresTest, BlastOutChargesAwayFromTheBossAndDashesAtIt) {
  auto t = introTumbit::create({-60, -120}, {40, -150});
  place(t);
  startClock();
  t->blastOut();
  ASSERT_TRUE(t->figure);
  EXPECT_TRUE(t->figure->isVisible());
  // From (-60, -120) the boss lies at (+100, -30), an angle of -16.7 degrees; a quarter turn added
  // gives 73.3.
  EXPECT_NEAR(t->figure->rotation(), 73.3, 0.1) << "facing the boss while it charges";
  auto channel = t->windUpChannel;
  ASSERT_TRUE(channel) << "windUp keeps its channel";
  while (elapsed() < introTumbit::kChargeMs - 1) {
    noteSounds();
    harness.step();
  }
  // The charge backs off 50 units along the line away from the boss: 50 * (-100, 30) / 104.4 is
  // (-47.9, 14.4), added to the start (-60, -120).
  EXPECT_NEAR(t->figure->x(), -107.9, 0.3);
  EXPECT_NEAR(t->figure->y(), -105.6, 0.3);
  EXPECT_EQ(t->figure->sequence(), "specialJump01Fast");
  harness.step();  // 3000 ms: the lightning, the exit sound, the dash
  noteSounds();
  // Another sound may have taken over the channel by now, so the check fails just when windUp
  // itself is still on it.
  EXPECT_FALSE(engine::audio::soundOn(*channel) && engine::audio::soundOn(*channel).name().find("windUp") !=
                                                     std::string::npos)
      << "the windUp channel stops at 3000 ms";
  runTo(introTumbit::kChargeMs + introTumbit::kDashMs + 20);
  noteSounds();
  EXPECT_FLOAT_EQ(t->figure->x(), 40);
  EXPECT_FLOAT_EQ(t->figure->y(), -150);
  EXPECT_FLOAT_EQ(t->figure->rotation(), 45);
  EXPECT_FALSE(t->figure->isVisible()) << "hidden after the dash";
  const std::vector<std::string> order = {"windUp", "startExplosion01", "exit", "boomer"};
  std::vector<std::string> ours;
  for (const auto& n : heard)
    if (std::find(order.begin(), order.end(), n) != order.end()) ours.push_back(n);
  // Unrelated sounds were filtered out above, so equality proves both the order and that all four
  // were heard.
  EXPECT_EQ(ours, order);
  // Stepping on after destroy gives any callback still pending the chance to run inside the test.
  t->destroy();
  runTo(5000);
}

struct PoolCase {
  int graphicLevel, glow, trail;
};
class SparkPools : public FiguresTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(SparkPools, PoolsShrinkWithTheGraphicsLevelAndAnEmptyPoolYieldsNothing) {
  // The level has to be set before create, because the pools already have their final size when it
  // returns.
  globals::gameSettings.graphicLevel = GetParam().graphicLevel;
  auto t = introTumbit::create({-60, -120}, {40, -150});
  place(t);
  EXPECT_EQ(int(t->glowPool->objects.size()), GetParam().glow);
  EXPECT_EQ(int(t->trailPool->objects.size()), GetParam().trail);
  // Three bursts ask for at least 12 glow sparks, two trails for 20.
  for (int i = 0; i < 3; ++i) t->glowBurst({0, 0});
  // No frame is stepped between the requests and the counts, so no spark can finish and be used
  // twice. The trail shows 20 of 30 at level 3, and all 18 or 6 at the lower levels.
  t->lightningLine({0, 0}, {100, 0});
  t->lightningLine({0, 0}, {100, 0});
  EXPECT_EQ(visibleSparks(t->glowPool), GetParam().glow) << "as many as there are";
  EXPECT_EQ(visibleSparks(t->trailPool), std::min(20, GetParam().trail));
  t->destroy();
  harness.step(30);
}

INSTANTIATE_TEST_SUITE_P(GraphicsLevels, SparkPools,
                         ::testing::Values(PoolCase{3, 10, 30}, PoolCase{2, 6, 18}, PoolCase{1, 2, 6}));

TEST_F(FiguresTest, AGuyBreathesBlinksOnceAndFreezesInShock) {
  auto g = guy::create(1);
  place(g);
  startClock();
  EXPECT_DOUBLE_EQ(g->halfBreathMs(), 100);
  float top = 1;
  bool eyesHid = false;
  double hiddenAt = 0;
  // 1200 ms covers six full breaths of 200 ms and leaves time for the eyes to reopen after the
  // blink at about 1050 ms.
  while (elapsed() < 1200) {
    harness.step();
    top = std::max(top, g->body->yScale());
    if (!g->eyes->isVisible() && !eyesHid) {
      eyesHid = true;
      hiddenAt = elapsed();
    }
  }
  // Frames seldom land exactly on the peak of a breath, so the largest sampled scale may fall
  // slightly short.
  EXPECT_NEAR(top, guy::kBreathScale, 0.02);
  EXPECT_TRUE(eyesHid);
  EXPECT_NEAR(hiddenAt, 1050, 17);
  EXPECT_TRUE(g->eyes->isVisible()) << "and open again 50 ms later";
  g->shock();
  harness.step(20);
  EXPECT_FLOAT_EQ(g->body->yScale(), guy::kShockScale) << "frozen, stretched";
  EXPECT_EQ(guy::create(2)->halfBreathMs(), 90);
}

TEST_F(FiguresTest, CryingWithoutShockSobsFasterAndTearsStopAtDestroy) {
  auto g1 = guy::create(1);
  auto g2 = guy::create(2);
  place(g1);
  place(g2);
  harness.step(5);
  g1->cry();
  g2->cry();
  // Crying multiplies the half breath by 0.65: 100 becomes 65 and the second guy's 90 becomes
  // 58.5.
  EXPECT_DOUBLE_EQ(g1->halfBreathMs(), 65);
  EXPECT_DOUBLE_EQ(g2->halfBreathMs(), 58.5);
  // A full breath now takes about 130 ms: count the peaks over a second.
  int peaks = 0;
  float prev = g1->body->yScale();
  bool rising = true;
  startClock();
  while (elapsed() < 1000) {
    harness.step();
    const float v = g1->body->yScale();
    // A peak is the first fall after a rise. Equal samples count as rising, so a flat top is
    // counted once.
    if (rising && v < prev) ++peaks;
    rising = v >= prev;
    prev = v;
  }
  EXPECT_NEAR(peaks, 1000 / 130.0, 2);
  EXPECT_NEAR(g1->tears, 1000 / guy::kTearMs, 3) << "a tear every 50 ms";
  const int before = g1->tears;
  g1->destroy();
  harness.step(1);
  EXPECT_GT(g1->numChildren(), 2) << "the falling tears finish their fall";
  harness.step(60);
  // The counter records tears made, not tears present, so it stays put while the fallen ones leave
  // the group.
  EXPECT_EQ(g1->tears, before) << "no new tear after destroy";
  EXPECT_EQ(g1->numChildren(), 2) << "only the body and the eyes are left";
}

TEST_F(FiguresTest, TheOlderCutSceneBringsTheBossInAndSwingsItsAimPoint) {
  auto o = std::static_pointer_cast<introSequence::IntroSequence>(introSequence::create());
  place(o);
  EXPECT_FALSE(o->isVisible()) << "hidden outside the editor";
  ASSERT_TRUE(gameVars.fx) << "its own screen effects";
  startClock();
  levelObject::call(o->init, *o);
  ASSERT_TRUE(o->boss && o->aimPoint);
  EXPECT_FLOAT_EQ(o->aimPoint->x(), -200);
  EXPECT_FALSE(o->boss->body->isVisible());
  runTo(introSequence::kIntroMs + 20);
  EXPECT_TRUE(o->boss->body->isVisible()) << "the boss grows into view at 5000 ms";
  runTo(introSequence::kAimMs + 1000);
  EXPECT_NEAR(o->aimPoint->x(), -50, 1);
  // The swing takes 1000 ms each way; the extra 50 ms lets the last frame settle on -200.
  runTo(introSequence::kAimMs + 2050);
  EXPECT_FLOAT_EQ(o->aimPoint->x(), -200);
  EXPECT_FALSE(o->destroy) << "it has no destroy; its timers stop with it";
  o->boss->destroy();
}

}  // namespace
