// The compass: where the arrow goes for an end point far off screen, and its
// fades in and out as the end point leaves and re-enters the margin.
#include "playCore/compass.h"

#include "engine/core/stage.h"
#include "hudFixture.h"
#include "levelObjects/levelObject.h"

namespace {
using hudtest::HudTest;

struct PlaceCase {
  const char* name;
  Point hero, end;
  bool shows;
  Point at;
  double rotation;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class CompassPlace : public HudTest, public ::testing::WithParamInterface<PlaceCase> {};

// Screen 321 x 481 (W, H): edges at -150 and W + 150, H + 150.
TEST_P(CompassPlace, PutsTheArrowOnTheLineFromHeroToEndPoint) {
  const auto& c = GetParam();
  auto p = compass::place(c.hero, c.end);
  ASSERT_EQ(p.has_value(), c.shows);
  if (!p) return;
  EXPECT_NEAR(p->at.x, c.at.x, 1e-6);
  EXPECT_NEAR(p->at.y, c.at.y, 1e-6);
  EXPECT_NEAR(p->rotation, c.rotation, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CompassPlace,
    ::testing::Values(
        PlaceCase{"withinTheMarginLeft", {160, 240}, {-150, 240}, false, {}, 0},
        PlaceCase{"withinTheMarginBelow", {160, 240}, {160, 481 + 150}, false, {}, 0},
        PlaceCase{"straightUp", {160, 240}, {160, -400}, true, {160, 20}, 360},
        PlaceCase{"straightRight", {160, 240}, {900, 240}, true, {301, 240}, 90},
        PlaceCase{"straightLeft", {160, 240}, {-600, 240}, true, {20, 240}, 270},
        // Up and left at 45 degrees: the line meets y = 20 at x = 160 - 220.
        PlaceCase{"upLeftTopWins", {160, 240}, {-540, -460}, true, {-60, 20}, 225 + 90},
        // Beyond left and bottom: the bottom edge wins, 20 px above it.
        PlaceCase{"leftAndBottom", {160, 240}, {-540, 940}, true, {160 - 221, 461}, 135 + 90}),
    [](const auto& info) { return std::string(info.param.name); });

class CompassTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    hero = LevelObject::create();
    end = LevelObject::create();
    engine::stage()->insert(hero);
    engine::stage()->insert(end);
    hero->setPosition(160, 240);
    gameVars.players = {hero};
    gameVars.activePlayer = 1;
    gameVars.endPoint = end;
  }
  LevelObjectPtr hero, end;
};

TEST_F(CompassTest, FadesInWhenTheEndPointLeavesTheMarginAndOutWhenItComesBack) {
  end->setPosition(160, 100);
  auto c = compass::create();
  harness.step();
  EXPECT_FALSE(c->showing);
  EXPECT_FALSE(c->arrow->isVisible());

  end->setPosition(160, -400);
  harness.step();
  EXPECT_TRUE(c->showing);
  EXPECT_FALSE(c->arrow->isVisible());  // shown once the 200 ms fade ends
  EXPECT_FLOAT_EQ(c->arrow->x(), 160);
  EXPECT_FLOAT_EQ(c->arrow->y(), 20);
  EXPECT_NEAR(std::fmod(c->arrow->rotation(), 360.0), 0, 1e-3);  // pointing up
  harness.runFor(210);
  EXPECT_TRUE(c->arrow->isVisible());
  EXPECT_FLOAT_EQ(c->arrow->alpha(), 0.5f);

  // The hero moves: the arrow follows along the top edge.
  hero->setPosition(100, 300);
  harness.step();
  EXPECT_GT(c->arrow->x(), 100);
  EXPECT_FLOAT_EQ(c->arrow->y(), 20);

  end->setPosition(160, -120);  // back within 150 px of the top
  harness.step();
  EXPECT_FALSE(c->showing);
  harness.runFor(100);
  EXPECT_TRUE(c->arrow->isVisible());
  EXPECT_LT(c->arrow->alpha(), 0.5f);
  harness.runFor(120);
  EXPECT_FALSE(c->arrow->isVisible());
  EXPECT_FLOAT_EQ(c->arrow->alpha(), 0.5f);
  c->destroy();
  EXPECT_FALSE(c->arrow);
}

TEST_F(CompassTest, ComingBackDuringTheFadeInNeverLeavesTheArrowShown) {
  end->setPosition(160, -400);
  auto c = compass::create();
  harness.step();
  harness.runFor(100);
  end->setPosition(160, 100);
  harness.runFor(400);
  EXPECT_FALSE(c->arrow->isVisible());
}

TEST_F(CompassTest, DoesNothingWithoutHeroOrWithTheEndPointGone) {
  end->setPosition(160, -400);
  gameVars.players.clear();
  auto c = compass::create();
  harness.step(5);
  EXPECT_FALSE(c->showing);

  gameVars.players = {hero};
  auto d = compass::create();
  end->removeSelf();  // its layer went
  harness.step(5);
  EXPECT_FALSE(d->showing);
  end.reset();
  gameVars.endPoint.reset();
  harness.step(5);
  EXPECT_FALSE(d->showing);
}

}  // namespace
