// The boss composite: what each damage level shows, the staged and the
// instant start, the punch and the explosion timelines with their sounds,
// and that nothing of a destroyed boss acts again.
#include <algorithm>
#include <optional>

#include "boss/boss.h"
#include "boss/bossCommon.h"
#include "bossFixture.h"
#include "engine/display/text.h"

namespace {

using bossTesting::BossTest;

// Returns the level whose artwork is on all three layers at once, or 0 when none fits. A body that
// switched only some of its layers therefore gives 0 and fails a check, where a look at one layer
// would pass.
int bodyFrameLevel(const boss::Boss& b) {
  for (int n = 1; n <= 5; ++n) {
    bool all = true;
    for (int layer = 1; layer <= 3; ++layer) {
      const auto& s = b.body->layers[size_t(layer - 1)].sprite;
      const std::string name = "nanoByteLayer0" + std::to_string(layer) + "Level0" + std::to_string(n);
      all = all && s->sheetFrame() == bossCommon::frameNumber("nanoByteSprites", name);
    }
    if (all) return n;
  }
  return 0;
}

// Counts pool slots in use, not pieces ever thrown, so a throw that finds the pool full adds
// nothing here.
int debrisThrown(const boss::Boss& b) {
  int n = 0;
  for (const auto& p : b.particles->debrisPieces->objects) n += p->inUse;
  return n;
}

// Thank-you texts lie in the captive group itself (the symbol is in its
// body group).
int thankYous(const bossTumbitBody::Captive& c) {
  int n = 0;
  for (const auto& child : c.children()) n += std::dynamic_pointer_cast<engine::display::Text>(child) != nullptr;
  return n;
}

class Boss : public BossTest {
 protected:
  // An empty level is passed on as it is, so the tests also cover a boss created without one.
  boss::BossPtr make(std::optional<int> level) {
    auto b = boss::create(level);
    place(b, 0, 0);
    return b;
  }
};

// The frames field is the level whose artwork is expected, not a number of frames. It differs from
// the given level at both ends of the range.
struct LevelCase {
  std::optional<int> level;
  int frames;
  std::vector<int> crackLines;
  bool smokes;
};

TEST_F(Boss, EachLevelShowsItsFramesCracksAndSmoke) {
  // No level and level 0 both look like level 1. Level 7 keeps level 5's frames and all seven
  // crack lines, yet starts no smoke timer.
  const LevelCase cases[] = {
      {std::nullopt, 1, {}, false},
      {0, 1, {}, false},
      {1, 1, {}, false},
      {2, 2, {1, 2}, true},
      {4, 4, {1, 2, 3, 4, 5}, true},
      {5, 5, {1, 2, 3, 4, 5, 6, 7}, true},
      {7, 5, {1, 2, 3, 4, 5, 6, 7}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level ? std::to_string(*c.level) : "none");
    auto b = make(c.level);
    EXPECT_EQ(bodyFrameLevel(*b), c.frames);
    EXPECT_EQ(b->eye->visibleCrackLines(), c.crackLines);
    // A timer id other than zero means that a puff is scheduled.
    EXPECT_EQ(b->smoke->timer != 0, c.smokes);
    b->destroy();
  }
  EXPECT_EQ(bossSmoke::rhythmFor(2).periodMs, 350);
  EXPECT_EQ(bossSmoke::rhythmFor(5).chance, 2);
}

TEST_F(Boss, ALevelAboveFiveKeepsItsLookAtAPunchAndFreesWithSymbols) {
  auto b = make(7);
  // Random shocks are turned off so that they cannot change the captives during the five seconds
  // this test runs.
  for (auto& c : b->tumbits->bodies) c->canShock(false);
  b->instantActivate();
  b->punch(true);  // no sound
  harness.runFor(1000);
  EXPECT_EQ(bodyFrameLevel(*b), 5);
  EXPECT_EQ(b->eye->visibleCrackLines().size(), 7u);
  // 2 x 7 asks for 14 pieces; the pool has ten, so the rest are dropped.
  EXPECT_EQ(debrisThrown(*b), 10) << "2 x level, as many as the pool holds";
  harness.runFor(4000);
  for (auto& c : b->tumbits->bodies) EXPECT_EQ(thankYous(*c), 0) << "a symbol, not a shout";
  // Its smoke never puffs.
  for (const auto& s : b->smoke->squares->objects) EXPECT_FALSE(s->inUse);
  b->destroy();
}

TEST_F(Boss, ActivateFlashesSevenTimesAndTheEyeTracksFromFourSeconds) {
  recordFlashes();
  auto b = make(1);
  auto hero = makeHero(200, 0);
  b->setTarget(hero);
  // The recorder subtracts t0 when a flash fires, so the clock has to start right before
  // activate() for the times to count from it.
  startClock();
  b->activate();
  // A timer fires on the first frame at or after its due time, so each flash gets a window of two
  // frames. The one due at 1000 ms must come before about 1033 ms.
  const double frame = 1000.0 / 60;
  // 3950 ms is just short of the eye's start at 4000 ms; the 200 ms run below carries the clock
  // past it.
  harness.runFor(3950);
  EXPECT_FALSE(b->eye->active);
  EXPECT_TRUE(b->body->spinning) << "the body started at 500 ms";
  harness.runFor(200);
  EXPECT_TRUE(b->eye->active);
  const double expected[] = {0, 100, 1000, 1750, 1900, 2800, 4000};
  ASSERT_EQ(flashTimes.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_GE(flashTimes[i], expected[i]) << i;
    EXPECT_LT(flashTimes[i], expected[i] + 2 * frame) << i;
  }
  // Runs well past the last expected flash to show that no eighth one follows.
  harness.runFor(3000);
  EXPECT_EQ(flashTimes.size(), 7u);
  b->destroy();
}

TEST_F(Boss, InstantActivateTracksAndSpinsFromTheNextFrame) {
  auto b = make(1);
  // The hero stands to the right of the boss, which is why the eye's x must grow.
  auto hero = makeHero(200, 0);
  b->setTarget(hero);
  b->instantActivate();
  const float before = b->body->layers[0].sprite->rotation();
  harness.step();
  EXPECT_TRUE(b->eye->active);
  EXPECT_NE(b->body->layers[0].sprite->rotation(), before);
  EXPECT_GT(b->eye->eyeGroup->x(), 1) << "leaning towards the hero";
  b->destroy();
}

TEST_F(Boss, AQuietPunchPlaysOnlyAHurtSoundAndWarpsAway) {
  recordFlashes();
  auto b = make(2);
  b->instantActivate();
  b->punch(true);  // no sound
  // punch() does its work on a later frame, so the test steps until a sound is heard, for five
  // frames at the most.
  ASSERT_TRUE(harness.stepUntil([&] { return !playing().empty(); }, 5));
  startClock();
  EXPECT_EQ(playing().size(), 1u);
  EXPECT_EQ(countPlaying("bossHurt0"), 1);
  EXPECT_FALSE(b->bossLeaveSound);
  EXPECT_EQ(flashTimes.size(), 1u) << "one flash, without an electric sound";
  // The two runs put 3250 and 3350 ms on either side of the moment the core is hidden.
  harness.runFor(3250);
  EXPECT_TRUE(b->core->isVisible());
  harness.runFor(100);
  EXPECT_FALSE(b->core->isVisible()) << "hidden about 3300 ms after the first step";
  EXPECT_TRUE(b->particles->isVisible()) << "the particles stay";
  b->destroy();
}

TEST_F(Boss, ALoudPunchHoldsItsLeaveSoundUntilItEnds) {
  auto b = make(1);
  b->punch();
  harness.step(2);
  EXPECT_EQ(countPlaying("nanobytePunch0"), 1);
  EXPECT_EQ(countPlaying("bossHurt0"), 1);
  EXPECT_EQ(countPlaying("bossLeave0"), 1);
  ASSERT_TRUE(b->bossLeaveSound);
  EXPECT_TRUE(engine::audio::isPlaying(*b->bossLeaveSound));
  // The limit is 1200 frames, or 20 seconds, so a handle that is never cleared fails the test
  // instead of hanging it.
  ASSERT_TRUE(harness.stepUntil([&] { return !b->bossLeaveSound; }, 60 * 20)) << "cleared when it ends";
  b->destroy();
}

TEST_F(Boss, ALevelFourPunchShowsLevelFiveAndThrowsDebrisByGraphicsLevel) {
  for (int graphics : {3, 1}) {
    SCOPED_TRACE(graphics);
    // Set before the boss is made, because the particle pools take their size from the graphics
    // level at creation.
    globals::gameSettings.graphicLevel = graphics;
    auto b = make(4);
    b->punch(true);  // no sound
    harness.runFor(50);
    EXPECT_EQ(bodyFrameLevel(*b), 5);
    EXPECT_EQ(b->eye->visibleCrackLines().size(), 7u);
    // The throw counts the level before the hit, 2 x 4 = 8, although the body already shows level
    // 5. At graphics level 1 the pool has two pieces, which caps it at 2.
    EXPECT_EQ(debrisThrown(*b), graphics == 3 ? 8 : 2);
    b->destroy();
  }
}

TEST_F(Boss, TheExplosionSoundsAtOnceBurstsAtOneAndAHalfSecondsAndFreesWithThanks) {
  auto b = make(5);
  auto hero = makeHero(0, 200);
  b->setTarget(hero);
  b->instantActivate();
  b->explode();
  harness.step();
  EXPECT_EQ(countPlaying("nanobytePunch0"), 2);
  EXPECT_EQ(countPlaying("bossHurt0"), 1);
  EXPECT_EQ(countPlaying("bossEnd01"), 1);
  EXPECT_EQ(debrisThrown(*b), 5);
  // Stops at about 1417 ms, before the burst at 1500, while body and eye must still be showing.
  // The next run ends near 1917 ms, after both the burst and the far debris.
  harness.runFor(1400);
  EXPECT_TRUE(b->body->layers[0].sprite->isVisible());
  EXPECT_TRUE(b->eye->eyeGroup->isVisible());
  harness.runFor(500);
  for (const auto& l : b->body->layers) EXPECT_FALSE(l.sprite->isVisible());
  EXPECT_FALSE(b->eye->eyeGroup->isVisible());
  for (const auto& s : b->particles->sublayers) EXPECT_FALSE(s->isVisible());
  EXPECT_FALSE(b->smoke->running);
  // The five pieces thrown at once are still in use, so these five fill the pool of ten.
  EXPECT_EQ(debrisThrown(*b), 10) << "five far pieces at 1750 ms";
  EXPECT_TRUE(b->core->isVisible()) << "never warped away";
  harness.runFor(1500);
  for (const auto& c : b->tumbits->bodies) EXPECT_EQ(thankYous(*c), 2);
  b->destroy();
}

// Covers both moments of a destroy: before the punch has had a frame to start, and while its leave
// sound is playing.
TEST_F(Boss, DestroyEndsEverythingOnce) {
  {
    auto b = make(3);
    b->punch();
    b->destroy();
    harness.runFor(500);
    EXPECT_TRUE(playing().empty()) << "the punch never started";
    b->destroy();  // a second call does nothing
    EXPECT_FALSE(b->alive);
    EXPECT_FALSE(b->parent());
  }
  {
    auto b = make(3);
    b->punch();
    harness.step(2);
    ASSERT_TRUE(b->bossLeaveSound);
    // Copied out first, because destroy() empties bossLeaveSound and the channel could not be
    // asked about afterwards.
    const int channel = *b->bossLeaveSound;
    b->destroy();
    EXPECT_FALSE(engine::audio::isPlaying(channel));
    EXPECT_FALSE(b->bossLeaveSound);
    harness.runFor(5000);  // the captives' one-shot steps find them gone
  }
}

// Two separate conditions block a cough, the boss's own pause and the global animation flag. The
// last call, with both lifted, shows that the zeros before it came from them.
TEST_F(Boss, NoCoughWhilePausedOrWhileAnimationsArePaused) {
  auto b = make(1);
  b->instantActivate();
  harness.step();
  b->pause();
  b->cough();
  harness.step(2);
  EXPECT_EQ(b->eye->shutAmount, 0);
  EXPECT_EQ(b->body->inner->xScale(), 1);
  b->resume();
  gameVars.pauseAnimations = true;
  b->cough();
  harness.step(2);
  EXPECT_EQ(b->eye->shutAmount, 0);
  EXPECT_EQ(b->body->inner->xScale(), 1);
  // The flag is global, so it has to be put back for the cough below to work.
  gameVars.pauseAnimations = false;
  b->cough();
  harness.step(1);
  EXPECT_EQ(b->eye->shutAmount, 1);
  EXPECT_LT(b->body->inner->xScale(), 1);
  b->destroy();
}

TEST_F(Boss, LeaveWarpsAwayAndPopsAndLookAtBadGuysMovesOnlyItsObject) {
  auto b = make(1);
  b->instantActivate();
  b->leave();
  harness.runFor(2400);
  EXPECT_FALSE(b->core->isVisible());
  harness.runFor(400);
  // The pop is looked for among the boss's direct children, since anything inside the core would
  // be hidden along with it.
  auto pops = std::count_if(b->children().begin(), b->children().end(), [](const engine::NodePtr& n) {
    return std::dynamic_pointer_cast<engine::display::Sprite>(n) != nullptr;
  });
  EXPECT_EQ(pops, 1) << "the exit pop";

  auto mover = engine::display::newGroup(groups::get().background);
  std::vector<LevelObjectPtr> spikes;
  for (int i = 0; i < 2; ++i) {
    auto s = LevelObject::create();
    s->isSpikes = true;
    place(s, 100.0 * (i + 1), 50);
    spikes.push_back(s);
  }
  // The plain object between the two spikes must be skipped: the mover goes from x 100 straight to
  // x 200.
  gameVars.levelObjects = {spikes[0], LevelObject::create(), spikes[1]};
  b->lookAtBadGuys(mover);
  // Samples at 150, 750 and 1750 ms: at the first spikes, at the second, and long after, to show
  // that it does not start over.
  harness.runFor(150);
  EXPECT_NEAR(mover->x(), 100, 0.5);
  harness.runFor(600);
  EXPECT_NEAR(mover->x(), 200, 0.5);
  EXPECT_NEAR(mover->y(), 50, 0.5);
  harness.runFor(1000);
  EXPECT_NEAR(mover->x(), 200, 0.5) << "two killers: it stops at the last";
  b->destroy();
}

}  // namespace
