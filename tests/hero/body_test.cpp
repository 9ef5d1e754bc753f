// The hero's body: which sequence it shows for the hero's status and flags
// (ghost bodies too), the dead limbs, the sequences that play once, the
// flicker and blink while playing and during a pause, the glows, the squat
// sound, and the creature clone.
//
// The bodies under test are fed by a status table of their own, with a real
// hero on a real platform as their `body` (its jumpAnimation and
// justGrabbed), so the hero's own monitor never writes what a case sets.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/storage/files.h"
#include "foundation/sounds.h"
#include "heroFixture.h"
#include "hero/glowPositionsModule.h"
#include "hero/playerClone.h"

namespace {

using playerBody::PlayerBody;
using playerBody::PlayerBodyPtr;

class HeroBody : public HeroLevel {
 protected:
  player::PlayerPtr hero;

  void SetUp() override {
    HeroLevel::SetUp();
    hero = spawnOn(platform(0, 0));
  }
  void TearDown() override {
    hero.reset();
    HeroLevel::TearDown();
  }

  PlayerBodyPtr makeBody(bool ghost = false) {
    auto b = playerBody::create(ghost);
    b->setGroup(level);
    b->status = std::make_shared<HeroStatus>();
    b->body = hero;
    b->num = 1;
    b->setColor();  // as the hero's spawn ends: its own colours, playing
    return b;
  }

  static void expectGlowsAt(const bodyParts::Glows& glows, Point g1, Point g2) {
    ASSERT_TRUE(glows[0] && glows[1]);
    EXPECT_FLOAT_EQ(glows[0]->x(), float(g1.x));
    EXPECT_FLOAT_EQ(glows[0]->y(), float(g1.y));
    EXPECT_FLOAT_EQ(glows[1]->x(), float(g2.x));
    EXPECT_FLOAT_EQ(glows[1]->y(), float(g2.y));
  }
};

// ---- the sequence choice --------------------------------------------------------------

struct ChoiceCase {
  const char* name;
  bool ghost;
  // What the body is told; a first frame of flight in "jump02" comes before
  // it when `fromFlight` is set, so "keeps" means it keeps "jump02".
  bool fromFlight;
  std::function<void(PlayerBody& body, HeroStatus& status, player::Player& hero)> tell;
  std::set<std::string> shows;  // any one of these
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

void flying(HeroStatus& s) {
  s.dancing = false;
  s.aiming = false;
}

const ChoiceCase kChoices[] = {
    {"HeldShowsStand", false, true, [](PlayerBody&, HeroStatus& s, player::Player&) { s.dancing = true; }, {"stand"}},
    {"ActiveHeroAimingSquats", false, true, [](PlayerBody&, HeroStatus& s, player::Player&) { s.aiming = true; },
     {"squat"}},
    {"AnotherHeroAimingKeepsItsPose", false, true,
     [](PlayerBody& b, HeroStatus& s, player::Player&) {
       s.aiming = true;
       b.num = 2;
     },
     {"jump02"}},
    {"FlightShowsTheLaunchAnimation", false, false,
     [](PlayerBody&, HeroStatus& s, player::Player& h) {
       flying(s);
       h.jumpAnimation = "specialJump01";
     },
     {"specialJump01"}},
    {"JustGrabbedSquats", false, true, [](PlayerBody&, HeroStatus&, player::Player& h) { h.justGrabbed = true; },
     {"squat"}},
    {"ForceSquat", false, true, [](PlayerBody&, HeroStatus&, player::Player&) { gameVars.forceSquat = true; },
     {"squat"}},
    {"ForcedAnimationOverSquat", false, true,
     [](PlayerBody& b, HeroStatus&, player::Player& h) {
       h.justGrabbed = true;
       b.forceAnimation = "bubbleFloat";
     },
     {"bubbleFloat"}},
    {"GoalOverForcedAnimation", false, true,
     [](PlayerBody& b, HeroStatus&, player::Player&) {
       b.forceAnimation = "bubbleFloat";
       b.headingForGoal = true;
     },
     {"specialJump02"}},
    {"DeathOverEverything", false, true,
     [](PlayerBody& b, HeroStatus& s, player::Player&) {
       s.aiming = true;
       b.headingForGoal = true;
       b.isDead = true;
     },
     {"death"}},
    {"DriftDeathNeverShowsDeath", false, true,
     [](PlayerBody& b, HeroStatus& s, player::Player&) {
       flying(s);
       b.isDead = true;
       b.isDriftDeath = true;
     },
     {"jump02"}},
    {"GhostInFlightEarlyJumps", true, false,
     [](PlayerBody&, HeroStatus& s, player::Player&) {
       flying(s);
       s.grabbing = true;
       s.jumpNumber = 2;
     },
     {"jump01", "jump02", "jump03"}},
    {"GhostInFlightLaterJumps", true, false,
     [](PlayerBody&, HeroStatus& s, player::Player&) {
       flying(s);
       s.grabbing = true;
       s.jumpNumber = 3;
     },
     {"specialJump01", "specialJump02"}},
    {"GhostAimingSquatsWhoeverIsActive", true, true,
     [](PlayerBody& b, HeroStatus& s, player::Player&) {
       s.aiming = true;
       b.num = 2;
     },
     {"squat"}},
    {"GhostGrabbingWinsOverDeath", true, false,
     [](PlayerBody& b, HeroStatus& s, player::Player&) {
       flying(s);
       s.grabbing = true;
       b.isDead = true;
     },
     {"jump01", "jump02", "jump03"}},
};

class BodyChoice : public HeroBody, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(BodyChoice, ShowsTheSequenceTheRulesPick) {
  const ChoiceCase& c = GetParam();
  auto body = makeBody(c.ghost);
  HeroStatus& s = *body->status;
  if (c.fromFlight) {
    flying(s);
    hero->jumpAnimation = "jump02";
    harness.step();
    ASSERT_EQ(body->getSequence(), "jump02");
  }
  hero->jumpAnimation = "jump02";
  c.tell(*body, s, *hero);
  harness.step();
  EXPECT_TRUE(c.shows.count(body->getSequence())) << body->getSequence();
  for (const auto& layer : body->layers()) EXPECT_EQ(layer->sequence(), body->getSequence());
  // The limbs are out exactly in the death pose.
  EXPECT_EQ(body->limbs()->isVisible(), body->getSequence() == "death");
  body->destroy();
}

INSTANTIATE_TEST_SUITE_P(Hero, BodyChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroBody, AGhostInFlightDrawsANewJumpEveryFrame) {
  auto body = makeBody(true);
  flying(*body->status);
  body->status->grabbing = true;
  std::set<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    harness.step();
    seen.insert(body->getSequence());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"jump01", "jump02", "jump03"}));
  body->destroy();
}

TEST_F(HeroBody, AForcedSequenceHoldsUntilReset) {
  auto body = makeBody();
  body->setSequence("spin");
  body->status->aiming = true;
  harness.step(10);
  EXPECT_EQ(body->getSequence(), "spin");
  body->isDead = true;
  harness.step(3);
  EXPECT_EQ(body->getSequence(), "spin");
  EXPECT_FALSE(body->limbs()->isVisible());
  body->resetSequence();
  EXPECT_EQ(body->getSequence(), "spin");  // the rules pick again at the next frame
  harness.step();
  EXPECT_EQ(body->getSequence(), "death");
  EXPECT_TRUE(body->limbs()->isVisible());
  body->destroy();
}

TEST_F(HeroBody, ABodyMadeOutsidePlayShowsOnlyWhatItIsTold) {
  gameVars.gamemode = "menu";
  auto body = makeBody();
  body->status->aiming = true;
  body->isDead = true;
  harness.step(5);
  EXPECT_EQ(body->getSequence(), "stand");
  body->setSequence("death");
  EXPECT_TRUE(body->limbs()->isVisible());
  body->setSequence("jump01");
  EXPECT_FALSE(body->limbs()->isVisible());
  body->destroy();
}

TEST_F(HeroBody, TheRealHeroDiesWithItsLimbsOut) {
  ASSERT_TRUE(hero->playerBody->limbs());
  EXPECT_FALSE(hero->playerBody->limbs()->isVisible());
  hero->die(false, false);
  harness.runFor(100);
  EXPECT_EQ(hero->getSequence(), "death");
  EXPECT_TRUE(hero->playerBody->limbs()->isVisible());
  // The limbs are the back-most part of the body.
  EXPECT_EQ(hero->playerBody->group()->child(1), hero->playerBody->limbs());
}

TEST_F(HeroBody, TheLimbsAreNineThinPiecesPlacedAboutTheirOuterEnds) {
  auto limbs = deadLimbs::create();
  EXPECT_FALSE(limbs->isVisible());
  ASSERT_EQ(limbs->numChildren(), 9);
  // Drawn back to front, so the last child is the first piece: the bar.
  auto bar = limbs->child(9);
  EXPECT_FLOAT_EQ(bar->width(), 8);
  EXPECT_FLOAT_EQ(bar->height(), 2);
  engine::Rect b = bar->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, -4);
  EXPECT_FLOAT_EQ(b.yMin, 6);
  // The lower left limb (third piece) turned 135 degrees about its right
  // end at (-9, 13): its other end is 12 px up and to the right.
  auto leg = limbs->child(7);
  EXPECT_FLOAT_EQ(leg->width(), 12);
  engine::Vec2 foot = leg->localToContent(12, 1), hip = leg->localToContent(0, 1);
  EXPECT_NEAR(foot.x, -9, 1e-4);
  EXPECT_NEAR(foot.y, 13, 1e-4);
  EXPECT_NEAR(hip.x, -9 + 12 * std::sqrt(0.5), 1e-4);
  EXPECT_NEAR(hip.y, 13 - 12 * std::sqrt(0.5), 1e-4);
  // The tips sit in front of their limbs and take the tip colours.
  auto tip = std::dynamic_pointer_cast<engine::display::DisplayObject>(limbs->child(8));
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->fillColor(), colorSchemes::color("playerLayer05"));
  auto arm = std::dynamic_pointer_cast<engine::display::DisplayObject>(limbs->child(1));
  EXPECT_EQ(arm->fillColor(), colorSchemes::color("playerLayer03"));
  limbs->setBlack();
  EXPECT_EQ(arm->fillColor(), colorSchemes::color("playerLayer03"));
}

// ---- sequences that play once -----------------------------------------------------------

TEST_F(HeroBody, SpinAndPunchPlayOnceAndHoldTheirLastFrame) {
  for (const char* name : {"spin", "punch"}) {
    auto body = makeBody();
    body->setSequence(name);
    harness.runFor(1000);
    for (const auto& layer : body->layers()) {
      EXPECT_EQ(layer->frame(), layer->numFrames()) << name;
      EXPECT_FALSE(layer->isPlaying()) << name;
    }
    EXPECT_EQ(body->getSequence(), name);
    body->destroy();
  }
}

// ---- flicker and blink ------------------------------------------------------------------

TEST_F(HeroBody, WhilePlayingLayerSevenFlickersAndLayerFourBlinks) {
  auto body = makeBody();
  const double born = harness.now();
  const auto& top = body->layers()[6];
  const auto& lids = body->layers()[3];
  float alpha = top->alpha();
  int playingFrames = 0, changes = 0;
  bool hidden = false;
  double hiddenAt = 0, lastBlink = -1;
  int blinks = 0;
  for (int i = 0; i < 60 * 6; ++i) {
    harness.step();
    ++playingFrames;
    if (top->alpha() != alpha) {
      ++changes;
      // Every third playing frame, first to a random tenth, then back to 1.
      EXPECT_EQ(playingFrames % playerBody::kFlickerFrames, 0) << "frame " << playingFrames;
      if (changes % 2 == 1) {
        float tenths = top->alpha() * 10;
        EXPECT_NEAR(tenths, std::round(tenths), 1e-4);
        EXPECT_GE(tenths, 4 - 1e-4);
        EXPECT_LE(tenths, 7 + 1e-4);
      } else {
        EXPECT_FLOAT_EQ(top->alpha(), 1);
      }
      alpha = top->alpha();
    }
    if (!lids->isVisible() && !hidden) {
      hidden = true;
      hiddenAt = harness.now();
      if (lastBlink >= 0) {
        // The next wait starts once the layer shows again.
        EXPECT_GE(hiddenAt - lastBlink, 1000 + bodyParts::kBlinkShutMs - 1e-6);
        EXPECT_LE(hiddenAt - lastBlink, 2000 + bodyParts::kBlinkShutMs + 3 * 1000.0 / 60);
      } else {
        EXPECT_GE(hiddenAt - born, 1000 - 1e-6);
      }
      lastBlink = hiddenAt;
      ++blinks;
    } else if (lids->isVisible() && hidden) {
      hidden = false;
      EXPECT_GE(harness.now() - hiddenAt, bodyParts::kBlinkShutMs - 1e-6);
      EXPECT_LE(harness.now() - hiddenAt, bodyParts::kBlinkShutMs + 1000.0 / 60 + 1e-6);
    }
  }
  EXPECT_GE(changes, 100);
  EXPECT_GE(blinks, 3);
  body->destroy();
}

TEST_F(HeroBody, DuringAPauseTheLayersStopAndNeitherFlickerNorBlink) {
  auto body = makeBody();
  harness.runFor(600);  // "stand" on its second frame
  gameVars.isPlaying = false;
  harness.step();
  EXPECT_TRUE(body->isPaused());
  const int frame = body->layers()[0]->frame();
  const float alpha = body->layers()[6]->alpha();
  for (int i = 0; i < 60 * 4; ++i) {
    harness.step();
    for (const auto& layer : body->layers()) ASSERT_FALSE(layer->isPlaying());
    ASSERT_EQ(body->layers()[0]->frame(), frame);
    ASSERT_FLOAT_EQ(body->layers()[6]->alpha(), alpha);
    ASSERT_TRUE(body->layers()[3]->isVisible()) << "at " << harness.now();
  }
  gameVars.isPlaying = true;
  body->resume();
  harness.step(3);
  EXPECT_TRUE(body->layers()[0]->isPlaying());
  body->destroy();
}

TEST_F(HeroBody, DestroyEndsTheListenerAndTheBlink) {
  auto body = makeBody();
  auto group = body->group();
  engine::NodeWeak lids = body->layers()[3];
  body->destroy();
  EXPECT_EQ(group->numChildren(), 1);  // the limbs, which go with the group
  EXPECT_TRUE(lids.expired());
  EXPECT_FALSE(body->status);
  body->status = std::make_shared<HeroStatus>();
  body->isDead = true;
  harness.runFor(2500);
  EXPECT_EQ(body->getSequence(), "stand");
  // A body dropped without destroy leaves nothing behind either.
  makeBody().reset();
  harness.runFor(2500);
}

// ---- glows ----------------------------------------------------------------------------

TEST_F(HeroBody, GlowsFollowTheFramesOfThePose) {
  auto body = makeBody();
  const auto& layer = body->layers()[0];
  // "stand" frame 2.
  ASSERT_TRUE(harness.stepUntil([&] { return body->getSequence() == "stand" && layer->frame() == 2; }, 120));
  expectGlowsAt(body->glows(), {-5, 12}, {5, 12});
  // A pose without an entry leaves them where they were.
  body->forceAnimation = "bubbleFloat";
  harness.step(5);
  EXPECT_EQ(body->getSequence(), "bubbleFloat");
  expectGlowsAt(body->glows(), {-5, 12}, {5, 12});
  // "specialJump01" frame 3.
  body->forceAnimation = "specialJump01";
  ASSERT_TRUE(harness.stepUntil([&] { return body->getSequence() == "specialJump01" && layer->frame() == 3; }, 60));
  expectGlowsAt(body->glows(), {-1, -5}, {1, -5});
  // The glows are the body's front-most parts, in the seventh layer's colour.
  auto group = body->group();
  EXPECT_EQ(group->child(group->numChildren()), body->glows()[1]);
  EXPECT_EQ(body->glows()[0]->fillColor(), colorSchemes::color("playerLayer07"));
  EXPECT_FLOAT_EQ(body->glows()[0]->xScale(), 0.4f);
  EXPECT_FLOAT_EQ(body->glows()[0]->alpha(), float(colorSchemes::getAlpha("glowAlpha")));
  body->destroy();
}

TEST(GlowTable, EachCallAnswersItsOwnCopy) {
  auto a = glowPositionsModule::get();
  a.erase("death");
  a["stand"][0].glow1.x = 99;
  auto b = glowPositionsModule::get();
  ASSERT_TRUE(glowPositionsModule::find(b, "death", 1));
  EXPECT_DOUBLE_EQ(glowPositionsModule::find(b, "stand", 1)->glow1.x, -5);
  // specialJump02 tilts one way for frames 1 to 4 and the other for 5 to 8.
  const auto* early = glowPositionsModule::find(b, "specialJump02", 2);
  const auto* late = glowPositionsModule::find(b, "specialJump02", 6);
  EXPECT_EQ(early->glow1, (Point{-3, -19}));
  EXPECT_EQ(early->glow2, (Point{3, -17}));
  EXPECT_EQ(late->glow1, (Point{-3, -17}));
  EXPECT_EQ(late->glow2, (Point{3, -19}));
  // One shared list for both speeds of specialJump01.
  EXPECT_EQ(glowPositionsModule::find(b, "specialJump01Slow", 5)->glow2, (Point{15, -5}));
  for (const char* none : {"bubbleFloat", "specialJump02Slow", "specialJump01Fast", "punch", "spin"})
    EXPECT_FALSE(glowPositionsModule::find(b, none, 1)) << none;
  EXPECT_FALSE(glowPositionsModule::find(b, "stand", 3));
  EXPECT_FALSE(glowPositionsModule::find(b, "stand", 0));
}

// ---- the squat sound ----------------------------------------------------------------------

class SquatSound : public HeroBody {
 protected:
  std::optional<double> angle;
  std::set<uint64_t> plays;  // every squat sound heard, by its play

  void SetUp() override {
    HeroBody::SetUp();
    engine::storage::setResourceDirectory(TUMBIT_RESOURCE_DIR);
    globals::gameSettings.audioOn = true;
    sounds::init();
    sounds::loadSounds();
    heroLinks::aimAngle = [this] { return angle; };
  }
  void TearDown() override {
    sounds::reset();
    HeroBody::TearDown();
  }

  void listen(int frames) {
    for (int i = 0; i < frames; ++i) {
      harness.step();
      for (const auto& ch : engine::audio::activeChannels())
        if (ch.sound.name().find("squat0") != std::string::npos) plays.insert(ch.source.serial);
    }
  }
};

TEST_F(SquatSound, PlaysOncePerAimAndOnlyWithAnAimAngle) {
  gameVars.aiming = true;  // a finger down on the held hero, no pull worked out yet
  listen(30);
  EXPECT_EQ(hero->getSequence(), "squat");
  EXPECT_TRUE(plays.empty());
  angle = -90;
  listen(30);
  EXPECT_EQ(plays.size(), 1u);
  // Letting go and aiming again without a flight between: still one.
  gameVars.aiming = false;
  angle.reset();
  listen(5);
  gameVars.aiming = true;
  angle = -90;
  listen(30);
  EXPECT_EQ(plays.size(), 1u);
  // A flight arms it again.
  gameVars.aiming = false;
  angle.reset();
  auto next = platform(0, -100);
  ASSERT_TRUE(hero->jump(request(-90)));
  ASSERT_TRUE(harness.stepUntil([&] { return hero->grabbedObject.lock() == next; }, 60));
  listen(30);
  gameVars.aiming = true;
  angle = -90;
  listen(5);
  EXPECT_EQ(plays.size(), 2u);
}

// ---- the creature clone ---------------------------------------------------------------------

TEST_F(HeroBody, TheCloneStartsStillInStandWithItsGlowsInPlace) {
  auto clone = playerClone::create();
  level->insert(clone);
  // Seven layers and two glows; no limbs.
  ASSERT_EQ(clone->numChildren(), playerBody::kLayers + 2);
  for (const auto& child : clone->children()) EXPECT_FALSE(std::dynamic_pointer_cast<deadLimbs::DeadLimbs>(child));
  for (const auto& layer : clone->layers()) {
    EXPECT_EQ(layer->sequence(), "stand");
    EXPECT_EQ(layer->frame(), 1);
    EXPECT_FALSE(layer->isPlaying());
  }
  expectGlowsAt(clone->glows(), {-5, 10}, {5, 10});
  EXPECT_EQ(clone->glows()[0]->fillColor(), colorSchemes::color("tracer"));
  // No stand offset, whatever it shows.
  clone->setSequence("stand");
  harness.runFor(600);
  EXPECT_FLOAT_EQ(clone->x(), 0);
  EXPECT_FLOAT_EQ(clone->y(), 0);
  for (const auto& layer : clone->layers()) EXPECT_FLOAT_EQ(layer->y(), 0);
  expectGlowsAt(clone->glows(), {-5, 12}, {5, 12});
  // Poses without glow offsets leave them where they are.
  for (const char* still : {"bubbleFloat", "specialJump01Fast"}) {
    clone->setSequence(still);
    harness.runFor(300);
    expectGlowsAt(clone->glows(), {-5, 12}, {5, 12});
  }
  // The clone has no death: an unknown sequence changes no layer.
  clone->setSequence("death");
  EXPECT_EQ(clone->layers()[0]->sequence(), "specialJump01Fast");
  // Glows follow the shown sequence.
  clone->setSequence("specialJump01");
  ASSERT_TRUE(harness.stepUntil([&] { return clone->layers()[0]->frame() == 3; }, 60));
  expectGlowsAt(clone->glows(), {-1, -5}, {1, -5});
  clone->destroy();
  EXPECT_EQ(clone->numChildren(), 2);  // the glows stay until the owner removes the clone
  clone->removeSelf();
}

TEST_F(HeroBody, TheCloneFlashesInOneColourAndBlinksEvenWhenTheGameIsNotPlaying) {
  gameVars.isPlaying = false;
  auto clone = playerClone::create();
  level->insert(clone);
  clone->setColor("tracer");
  for (const auto& layer : clone->layers()) {
    EXPECT_EQ(layer->fillColor(), colorSchemes::color("tracer"));
    EXPECT_TRUE(layer->isPlaying());
  }
  engine::timers::performWithDelay(clone, 300, [c = std::weak_ptr(clone)] {
    if (auto cl = c.lock()) cl->setDefaultColor();
  });
  harness.runFor(250);
  EXPECT_EQ(clone->layers()[6]->fillColor(), colorSchemes::color("tracer"));
  harness.runFor(100);
  for (int i = 0; i < playerBody::kLayers; ++i)
    EXPECT_EQ(clone->layers()[i]->fillColor(), colorSchemes::color(bodyParts::layerKey(i + 1))) << i;
  ASSERT_TRUE(harness.stepUntil([&] { return !clone->layers()[3]->isVisible(); }, 2100 * 60 / 1000));
  clone->pauseSequence();
  for (const auto& layer : clone->layers()) EXPECT_FALSE(layer->isPlaying());
  clone->destroy();
  clone->removeSelf();
  harness.runFor(2500);
}

}  // namespace
