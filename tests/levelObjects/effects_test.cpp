// The shared effects: the explosion's dust and its clean-up, the landing
// bounce's distances and directions, and the console screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/shapes.h"
#include "engine/time/tweens.h"
#include "levelObjects/console.h"
#include "levelObjects/explode.h"
#include "levelObjects/platformBounce.h"
#include "kindsFixture.h"

namespace {

using kindsTesting::KindsTest;

// These tests read the background layer straight from groups, since the explosion puts its
// rectangle and its squares there and hands nothing back.
class Explosion : public KindsTest {};

TEST_F(Explosion, ThrowsEightToFifteenSquaresAndLeavesNothingBehind) {
  auto& layer = *groups::get().background;
  // Five explosions at once turn the random 8 to 15 squares of each into a sum between 40 and 75,
  // so the bounds below are products of five.
  for (int i = 0; i < 5; ++i) explode::explode({100, 50, 60, 20, 30});
  // Without the gameplay scene's effects object the dust still bursts.
  ASSERT_EQ(gameVars.fx, nullptr);
  // No frame has run yet, so each explosion has added just its rectangle; the squares come while
  // time passes.
  EXPECT_EQ(layer.numChildren(), 5);
  auto rect = std::dynamic_pointer_cast<engine::display::RectShape>(layer.child(1));
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->width(), 60);
  EXPECT_FLOAT_EQ(rect->rotation(), 30);
  EXPECT_NEAR(rect->alpha(), 0.2, 1e-6);
  harness.runFor(60);
  // At 60 ms the five rectangles are still in the layer, so they are taken off the child count to
  // leave the squares alone.
  const int thrown = layer.numChildren() - 5;
  EXPECT_GE(thrown, 5 * 8);
  EXPECT_LE(thrown, 5 * 15);
  harness.runFor(400);
  EXPECT_EQ(layer.numChildren(), thrown) << "the rectangles burst and go";
  harness.runFor(7700);
  EXPECT_EQ(layer.numChildren(), 0) << "every square is removed at the end of its fade";
}

TEST_F(Explosion, SquaresDriftSlowlyAwayFromTheCentre) {
  explode::explode({0, 0, 60, 20, 0});
  harness.runFor(400);  // the dust rectangle is gone
  auto& layer = *groups::get().background;
  std::vector<std::pair<std::shared_ptr<engine::Node>, double>> start;
  // The explosion is centred on the origin, so the length of a square's position is its distance
  // from the centre. It is stored per square because the squares have already travelled for 400 ms
  // by now.
  for (auto& c : layer.children()) start.emplace_back(c, std::hypot(c->x(), c->y()));
  ASSERT_GE(start.size(), 8u);
  harness.runFor(1000);
  for (auto& [node, r0] : start) {
    // The run lasts one second, so the gain in distance in pixels reads directly as a speed in
    // pixels per second. The bounds of 15 and 90 leave a margin around 21 and 83.
    const double moved = std::hypot(node->x(), node->y()) - r0;
    EXPECT_GT(moved, 15) << "about 21 px/s at the slowest";
    EXPECT_LT(moved, 90) << "about 83 px/s at the fastest";
  }
}

// ---- the landing bounce ------------------------------------------------------------

class Bounce : public KindsTest {
 protected:
  // Gives a plain object whose onBounce hook comes from platformBounce::add. The tests call that
  // hook themselves, so no contact or real landing is needed to start a nudge.
  LevelObjectPtr target(double x = 0, double y = 0, double rotation = 0) {
    auto o = place(LevelObject::create(), x, y);
    o->setRotation(float(rotation));
    platformBounce::add(*o);
    return o;
  }
  // The largest displacement from (x0, y0) over the nudge.
  Point peak(const LevelObjectPtr& o, double x0, double y0, const engine::NodePtr& moving = nullptr) {
    Point best{};
    // Starting below zero makes the first frame count even when nothing moves, so a landing that
    // gives no nudge returns (0, 0) from a real sample.
    double far = -1;
    // Fifteen frames, a quarter of a second, cover the whole nudge out and back; callers rely on
    // this when they check the resting position right afterwards.
    for (int i = 0; i < 15; ++i) {
      harness.step();
      const auto& n = moving ? moving : engine::NodePtr(o);
      const double d = std::hypot(n->x() - x0, n->y() - y0);
      if (d > far) {
        far = d;
        best = {n->x() - x0, n->y() - y0};
      }
    }
    return best;
  }
};

// The landing speed is downward, and the distance is the expected peak in pixels along the same
// axis.
struct SpeedCase {
  double speed, distance;
};
class BounceSpeeds : public Bounce, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(BounceSpeeds, NudgeAwayFromTheHerosFaceByLandingSpeed) {
  auto o = target(100, 100);
  auto hero = makeHero();
  hero->setLinearVelocity(0, GetParam().speed);
  hero->landedSide = "top";
  // The last argument tells a launch (true) from a landing (false). For a landing the distance is
  // taken from the hero's velocity, so that has to be set before the call.
  levelObject::call(o->onBounce, *o, *hero, false);
  const Point p = peak(o, 100, 100);
  EXPECT_NEAR(p.x, 0, 0.01);
  EXPECT_NEAR(p.y, GetParam().distance, 0.01) << "a hero on top pushes it down";
  EXPECT_FLOAT_EQ(o->x(), 100);
  EXPECT_FLOAT_EQ(o->y(), 100) << "and it comes back";
}

// The values sit on both sides of each limit, and a limit belongs to the smaller nudge: 10 gives 0
// but 11 gives 5, 550 gives 5 but 551 gives 10, 600 gives 10 but 601 gives 20.
INSTANTIATE_TEST_SUITE_P(Speeds, BounceSpeeds,
                         ::testing::Values(SpeedCase{5, 0}, SpeedCase{10, 0}, SpeedCase{11, 5}, SpeedCase{550, 5},
                                           SpeedCase{551, 10}, SpeedCase{600, 10}, SpeedCase{601, 20}));

TEST_F(Bounce, ALaunchAlwaysNudgesTenPixelsAwayFromTheFace) {
  auto o = target(0, 0, 90);  // turned to face right: "bottom" faces left
  auto hero = makeHero();
  hero->landedSide = "bottom";
  // A landing at this speed would give no nudge at all, so the ten pixels can come only from the
  // launch rule.
  levelObject::call(o->onBounce, *o, *hero, true);  // a hero at rest
  const Point p = peak(o, 0, 0);
  EXPECT_NEAR(p.x, 10, 0.01);  // rotation 90 - 90 = 0: to the right
  EXPECT_NEAR(p.y, 0, 0.01);
}

TEST_F(Bounce, ADriftingObjectIsNeverNudged) {
  auto o = target(0, 0);
  o->linear = {5, 0};
  auto hero = makeHero();
  // A landing at 700 would push a still object by 20 pixels, so the zero displacement below is due
  // to the drift and not to a soft landing.
  hero->setLinearVelocity(0, 700);
  hero->landedSide = "top";
  levelObject::call(o->onBounce, *o, *hero, false);
  levelObject::call(o->onBounce, *o, *hero, true);
  EXPECT_FALSE(o->bounceObject.lock());
  harness.step(10);
  EXPECT_EQ(o->x(), 0);
  EXPECT_EQ(o->y(), 0);
}

TEST_F(Bounce, AnObjectOnWaypointsIsNudgedThroughItsBounceObject) {
  auto o = target(40, 40);
  // The tween touches only alpha and lasts 100 seconds. It is there to make waypointAnimation
  // non-null for the whole test without moving the object itself.
  o->waypointAnimation = engine::tweens::to(o, {{engine::Prop::alpha, 1}}, {.time = 100000});
  auto hero = makeHero();
  hero->setLinearVelocity(0, 300);
  hero->landedSide = "top";
  levelObject::call(o->onBounce, *o, *hero, false);
  // The strong pointer keeps the circle readable after the nudge has ended and the object has let
  // go of it.
  auto circle = o->bounceObject.lock();
  ASSERT_TRUE(circle);
  EXPECT_FALSE(circle->isVisible());
  // The circle's displacement is measured from (0, 0) and not from the object's (40, 40), so it
  // carries the offset alone: 5 pixels for a speed of 300.
  const Point p = peak(o, 0, 0, circle);
  EXPECT_NEAR(p.y, 5, 0.01);
  EXPECT_EQ(o->x(), 40) << "the object itself stays on its path";
  EXPECT_EQ(o->y(), 40);
  // The test still holds the circle, so an empty lock here means that the field was reset, not
  // merely that its target expired.
  EXPECT_FALSE(o->bounceObject.lock()) << "cleared and removed at the end";
}

// ---- the console screen ------------------------------------------------------------

class Consoles : public KindsTest {};

// The layout is checked for each of the five kinds before any scrolling, then one console scrolls
// for ten seconds to test the wrap.
TEST_F(Consoles, DashRowsStayInsideTheWindowAndWrapAsTheyScroll) {
  auto host = place(LevelObject::create());
  for (int kind = 1; kind <= 5; ++kind) {
    auto c = console::create(kind, host);
    host->insert(c);
    const auto& w = c->window;
    EXPECT_EQ(c->screen->width(), float(w.width));
    ASSERT_FALSE(c->dashes.empty());
    for (auto& d : c->dashes) {
      EXPECT_LT(d->x(), w.width / 2) << "kind " << kind;
      EXPECT_GE(d->y(), -w.height / 2 - 0.01);
      EXPECT_EQ(d->height(), 2);
    }
    // Rounding up fills the window while the last row still starts inside it. With a height of 47
    // and a gap of 5, say, there are 10 rows, from -23.5 down to 21.5.
    const int rows = int(std::ceil(w.height / console::kRowGap));
    EXPECT_NEAR(c->dashes.back()->y(), -w.height / 2 + (rows - 1) * console::kRowGap, 0.01);
  }
  auto c = console::create(1, host);
  host->insert(c);
  harness.runFor(10000);
  // The dashes are positioned relative to the text group, which does the scrolling, so a row's
  // place in the window is the sum of both y values.
  for (auto& d : c->dashes) EXPECT_LE(c->text->y() + d->y(), c->window.height / 2 + 0.01);
  EXPECT_GT(c->text->y(), 0) << "the screen scrolled";
  c->destroy();
}

TEST_F(Consoles, TheWarningColourReachesDashesOneByOneAsTheyWrap) {
  // A scheme in which the two screen colours differ.
  for (const auto& name : colorSchemes::levelSchemeNames()) {
    // If both names gave one colour, a turned dash could not be told from an unturned one. The
    // assertion below stops the test when no scheme separates them.
    if (colorSchemes::get("playerLayer05", name) != colorSchemes::get("consoleTextIntro", name)) {
      colorSchemes::setScheme(name, true);
      break;
    }
  }
  const auto bad = colors::toColor(colorSchemes::get("playerLayer05"));
  const auto good = colors::toColor(colorSchemes::get("consoleTextIntro"));
  ASSERT_NE(bad, good);
  auto host = place(LevelObject::create());
  auto c = console::create(1, host);
  host->insert(c);
  c->destroy();  // stop the timer and listener: the test scrolls by hand
  c->setGoodColor();
  for (auto& d : c->dashes) {
    EXPECT_EQ(d->fillColor(), good);
    EXPECT_TRUE(d->alpha() == 1.0f || std::abs(d->alpha() - 0.7f) < 1e-6);
  }
  c->setBadColor();
  for (auto& d : c->dashes) EXPECT_EQ(d->fillColor(), good) << "nothing turns before it wraps";
  c->text->setY(6);  // the last row passes the bottom edge
  // Wrapping changes a dash's own y while scrolling moves only the group, so a changed y marks
  // exactly the dashes that wrapped.
  std::vector<float> before;
  for (auto& d : c->dashes) before.push_back(d->y());
  c->wrap();
  int turned = 0;
  for (size_t i = 0; i < c->dashes.size(); ++i) {
    const auto& d = c->dashes[i];
    const bool wrapped = d->y() != before[i];
    EXPECT_EQ(d->fillColor(), wrapped ? bad : good);
    if (wrapped) {
      EXPECT_NEAR(d->y(), before[i] - (47 + 5), 1e-4);
    }
    turned += wrapped;
  }
  // Some dashes must have turned and some not, otherwise the loop would have checked just one of
  // its two outcomes.
  EXPECT_GT(turned, 0);
  EXPECT_LT(turned, int(c->dashes.size()));
}

}  // namespace
