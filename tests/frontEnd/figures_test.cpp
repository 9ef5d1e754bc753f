// The creature figure and the celebrating figure: poses, layers, colours,
// the dead limbs, the bounce and the lifetime of the per-frame update; and
// the real hero still posing its landing and death figures with them.
#include "engine/core/random.h"
#include "frontEndFixture.h"
#include "hero/endTumbit.h"
#include "hero/heroFixture.h"
#include "hero/tumbitClone.h"

namespace {

using frontendtest::frameOf;
using frontendtest::sameColor;

using FigureTest = frontendtest::FrontEndTest;

TEST_F(FigureTest, NewFigureStaysOnSquatFrameOneUntilPlay) {
  auto f = tumbitClone::create();
  engine::stage()->insert(f);
  ASSERT_EQ(f->layers().size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(frameOf(f->layers()[i]), tumbitClone::frameName("squat01", int(i) + 1, 1));
  EXPECT_EQ(f->animation(), "squat");
  harness.runFor(700);
  EXPECT_EQ(frameOf(f->layers()[0]), "squat01Layer01Frame01");
  f->play();
  harness.runFor(300);  // 250 ms a frame
  EXPECT_EQ(frameOf(f->layers()[0]), "squat01Layer01Frame02");
  EXPECT_EQ(frameOf(f->layers()[5]), "squat01Layer06Frame02");

  // A switch shows the first frame of the new pose and does not play it.
  f->setAnimation("working");
  harness.runFor(1200);
  EXPECT_EQ(frameOf(f->layers()[0]), "working01Layer01Frame01");
  EXPECT_FALSE(f->layers()[0]->isPlaying());
}

TEST_F(FigureTest, EverySequenceShowsItsPoseFrames) {
  auto f = tumbitClone::create(true);
  for (const auto& s : tumbitClone::kSequences) {
    SCOPED_TRACE(s.name);
    f->setAnimation(s.name);
    EXPECT_EQ(f->animation(), s.name);
    for (size_t l = 0; l < f->layers().size(); ++l) {
      const auto& layer = f->layers()[l];
      EXPECT_EQ(layer->numFrames(), s.frames);
      layer->setFrame(s.frames);
      EXPECT_EQ(frameOf(layer), tumbitClone::frameName(s.pose, int(l) + 1, s.frames));
    }
  }
  f->setAnimation("noSuchPose");
  EXPECT_EQ(f->animation(), "specialJump02");
}

TEST_F(FigureTest, DeadLimbsShowOnlyForDeath) {
  auto f = tumbitClone::create();
  ASSERT_NE(f->deadLimbs(), nullptr);
  EXPECT_EQ(f->child(1), f->deadLimbs());  // behind every layer
  EXPECT_FALSE(f->deadLimbs()->isVisible());
  f->setAnimation("death");
  EXPECT_TRUE(f->deadLimbs()->isVisible());
  f->setAnimation("corner");
  EXPECT_FALSE(f->deadLimbs()->isVisible());
  f->setAnimation("death");
  f->setAnimation("stand");
  EXPECT_FALSE(f->deadLimbs()->isVisible());
}

// The creature figure shows the nine limbs in death and in no other pose,
// whatever pose it came from.
TEST_F(FigureTest, ShowsTheNineLimbsInDeathAndInNoOtherPose) {
  auto f = tumbitClone::create(true);
  ASSERT_EQ(f->deadLimbs()->numChildren(), 9);
  EXPECT_EQ(f->child(1), f->deadLimbs());
  for (const auto& from : tumbitClone::kSequences)
    for (const auto& to : tumbitClone::kSequences) {
      f->setAnimation(from.name);
      f->setAnimation(to.name);
      EXPECT_EQ(f->deadLimbs()->isVisible(), std::string_view(to.name) == "death") << from.name << " -> " << to.name;
    }
  f->setBlack();
  f->setAnimation("death");
  EXPECT_TRUE(f->deadLimbs()->isVisible());
  EXPECT_EQ(f->deadLimbs()->numChildren(), 9);
}

TEST_F(FigureTest, LayersTakeGameOrInterfaceColours) {
  auto six = tumbitClone::create(false);
  auto seven = tumbitClone::create(true);
  EXPECT_EQ(six->layers().size(), 6u);
  ASSERT_EQ(seven->layers().size(), 7u);
  EXPECT_TRUE(sameColor(seven->layers()[6]->fillColor(), colorSchemes::get("playerLayer07")));
  EXPECT_EQ(frameOf(seven->layers()[6]), "squat01Layer07Frame01");
  colorSchemes::setSchemeUI("stage03", true);
  six->setUI();
  for (size_t i = 0; i < 6; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "playerLayer%02zu", i + 1);
    EXPECT_TRUE(sameColor(six->layers()[i]->fillColor(), colorSchemes::getUI(key))) << key;
  }
  six->setBlack();  // changes nothing
  EXPECT_TRUE(sameColor(six->layers()[0]->fillColor(), colorSchemes::getUI("playerLayer01")));
}

TEST_F(FigureTest, CelebratingFigureDrawsItsPassTimeAndStartFrameOnce) {
  engine::random::seed(42);
  double pass = engine::random::intRange(250, 350) * 1.5;
  int start = engine::random::intRange(1, 17);
  engine::random::seed(42);
  auto f = endTumbit::create(false);
  EXPECT_EQ(f->passTime(), pass);
  EXPECT_EQ(f->startFrame(), start);
  ASSERT_EQ(f->layers().size(), 6u);
  for (const auto& l : f->layers()) {
    EXPECT_EQ(l->frame(), start);
    EXPECT_TRUE(l->isPlaying());
  }
  EXPECT_TRUE(sameColor(f->layers()[1]->fillColor(), colorSchemes::getUI("playerLayer02")));
  EXPECT_TRUE(sameColor(endTumbit::create(true)->layers()[1]->fillColor(), colorSchemes::get("playerLayer02")));
  // Its frames are the interface sheet's creature poses.
  f->layers()[0]->setFrame(9);
  EXPECT_EQ(frameOf(f->layers()[0]), "jump01Layer01Frame02");
}

TEST_F(FigureTest, BounceFollowsTheFrameOfLayerOne) {
  auto f = endTumbit::create(true);
  engine::stage()->insert(f);
  auto& first = f->layers()[0];
  first->pause();
  const float heights[17] = {0, 0, 0, 0, 0, 0, -30, -30, -40, -40, -45, -40, -30, -30, 0, 0, 0};
  for (int frame = 1; frame <= 17; ++frame) {
    first->setFrame(frame);
    harness.step();
    EXPECT_FLOAT_EQ(f->inner()->y(), heights[frame - 1]) << frame;
  }
  EXPECT_FLOAT_EQ(f->y(), 0);  // only the inner group moves
}

TEST_F(FigureTest, CelebratingFigureOutlivesItsParentAndDestroysQuietly) {
  auto parent = engine::display::newGroup(nullptr);
  auto f = endTumbit::create(false);
  parent->insert(f);
  harness.step(5);
  parent->removeSelf();
  parent.reset();
  harness.step(30);
  f->destroy();
  f->destroy();
  EXPECT_TRUE(f->isRemoved());
  // The update is gone: the inner group no longer follows layer 1.
  f->inner()->setY(123);
  harness.step(30);
  EXPECT_FLOAT_EQ(f->inner()->y(), 123);
  f.reset();
  harness.step(3);
}

// The hero keeps posing its own figures: the landing snap's "corner" and the
// death fall's "death".
class HeroPoses : public HeroLevel {};

TEST_F(HeroPoses, LandingAndDeathFiguresShowTheirPoses) {
  auto hero = spawn(0, 0);
  ASSERT_NE(hero->inbetween, nullptr);
  EXPECT_FALSE(hero->inbetween->isVisible());
  hero->inbetween->setAnimation("corner");
  EXPECT_EQ(frameOf(hero->inbetween->layers()[0]), "corner01Layer01Frame01");

  auto before = groups::get().gameplay->numChildren();
  hero->marioDeath(false);
  ASSERT_EQ(groups::get().gameplay->numChildren(), before + 1);
  auto fig = std::dynamic_pointer_cast<tumbitClone::TumbitClone>(groups::get().gameplay->children().back());
  ASSERT_NE(fig, nullptr);
  EXPECT_EQ(fig->animation(), "death");
  EXPECT_EQ(frameOf(fig->layers()[0]), "death01Layer01Frame01");
  EXPECT_TRUE(fig->deadLimbs()->isVisible());
  harness.runFor(1200);
}

}  // namespace
