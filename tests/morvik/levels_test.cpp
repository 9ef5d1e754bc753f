// Morvik levels: the random layouts' shape over many seeds, fresh layouts
// on every build, the catalogue's pieces, and the shake that puts a level
// back at its start without touching the clocks.
#include <cmath>

#include "engine/core/random.h"
#include "engine/input/shake.h"
#include "fixture.h"

namespace morviktest {
namespace {

using namespace morvik;

// Layouts are checked at two stages: as plain records straight from randomLevel::generate, and as
// built pieces with bodies in the physics world. The tests that build need physics started first,
// and those that go through generateLevel also need the layers from groups::init. Each built level
// is destroyed by its own test, which takes its bodies out of the world. The helper here tells
// whether a drawn value is a whole number.
bool whole(double v) { return v == std::floor(v); }

TEST_F(MorvikTest, ThousandSeededLayoutsKeepTheirShape) {
  for (uint64_t seed = 1; seed <= 1000; ++seed) {
    engine::random::seed(seed);
    auto r = randomLevel::generate();
    ASSERT_EQ(r.size(), 23u) << seed;
    EXPECT_EQ(r[0].kind, "bluePlayer");
    EXPECT_TRUE(r[0].canGrab);
    EXPECT_EQ(r[0].pos, (Point{0, 0}));
    EXPECT_EQ(r[1].kind, "girder");
    EXPECT_EQ(r[1].pos, (Point{0, 0}));
    EXPECT_GE(r[1].rotation, 1);
    EXPECT_LE(r[1].rotation, 360);
    // The 23 records are the square, the girder under it, twenty loose girders at 2 to 21 and the
    // end point at 22, which stays within 100 px of the centre where the others may lie up to 200
    // away.
    for (size_t i = 2; i < 23; ++i) {
      const auto& p = r[i];
      double range = i == 22 ? 100 : 200;
      // A deadly girder is compared with its own name and so passes; any other kind before the
      // last must be a plain girder.
      EXPECT_EQ(p.kind, i == 22 ? "blueEndPoint" : p.kind == "deathGirder" ? "deathGirder" : "girder") << seed;
      for (double v : {p.pos.x, p.pos.y}) {
        EXPECT_LE(std::abs(v), range) << seed << " piece " << i;
        EXPECT_TRUE(whole(v));
      }
      EXPECT_GE(p.rotation, 1);
      EXPECT_LE(p.rotation, 360);
      EXPECT_LE(std::abs(p.velocity.x), 50);
      EXPECT_LE(std::abs(p.velocity.y), 50);
      EXPECT_LE(std::abs(p.angularVelocity), 10);
      EXPECT_TRUE(whole(p.rotation) && whole(p.velocity.x) && whole(p.angularVelocity));
    }
  }
}

TEST_F(MorvikTest, TheCatalogueBuildsThePiecesWithTheirFlags) {
  engine::physics::start();
  struct Case {
    const char* kind;
    float w, h;
    bool grabbed, autoGrab, kills;
    const char* color;
  };
  for (auto c : {Case{"girder", 50, 3, true, false, false, ""}, Case{"fatGirder", 70, 20, true, false, false, ""},
                 Case{"deathGirder", 50, 3, false, false, true, ""}, Case{"deathBrick", 7, 7, true, false, true, ""},
                 Case{"redEndPoint", 30, 30, true, true, false, "red"}}) {
    auto p = objectData::build({.kind = c.kind});
    ASSERT_TRUE(p) << c.kind;
    EXPECT_FLOAT_EQ(p->width(), c.w) << c.kind;
    EXPECT_FLOAT_EQ(p->height(), c.h) << c.kind;
    EXPECT_EQ(p->canBeGrabbed, c.grabbed) << c.kind;
    EXPECT_EQ(p->autoGrab, c.autoGrab) << c.kind;
    EXPECT_EQ(p->kills, c.kills) << c.kind;
    EXPECT_EQ(p->color, c.color) << c.kind;
    ASSERT_TRUE(p->body) << c.kind;
    // Takes the body out before the next kind is built, so the pieces do not pile up in the world.
    engine::physics::removeBody(*p);
  }
  // An unknown kind gives null and a log line naming it, not a failure.
  EXPECT_FALSE(objectData::build({.kind = "anvil"}));
  EXPECT_TRUE(h.logContains("anvil"));
}

TEST_F(MorvikTest, TwoBuildsInARowDiffer) {
  groups::init();
  engine::physics::start();
  auto a = generateLevel::generate(1);
  std::vector<Point> first;
  // The positions are copied out because the pieces go with the level just below.
  for (auto& p : a->pieces()) first.push_back(p->record.pos);
  a->destroy();
  auto b = generateLevel::generate(1);
  std::vector<Point> second;
  for (auto& p : b->pieces()) second.push_back(p->record.pos);
  EXPECT_EQ(b->pieces().size(), 23u);
  // The generator is not seeded again between the builds, so the second draws fresh numbers even
  // for the same level number.
  EXPECT_NE(first, second);
  b->destroy();
  EXPECT_EQ(engine::physics::bodyCount(), 0);
}

TEST_F(MorvikTest, AShakePutsTheLevelBackAndLeavesTheClocks) {
  groups::init();
  engine::physics::start();
  auto level = generateLevel::generate(1);
  level->setGroup(groups::layers.background);
  auto player = morvik::gameVars.active_player();
  ASSERT_TRUE(player);
  // A second of play lets the pieces drift and the life bar shrink, so that the reset has
  // something to undo and the bar something to keep.
  h.runFor(1000);
  // Set by hand, as no square has reached home, to see the shake clear it.
  morvik::gameVars.playersHome = 1;
  float barScale = player->lifeBar->xScale();
  auto end = endPoint(level);
  ASSERT_TRUE(end);
  // If the end point had not moved, the position checks below would pass without any reset.
  ASSERT_NE(end->x(), end->record.pos.x);  // it drifted (no end point starts still)

  engine::input::injectShake();
  h.step(1);
  EXPECT_EQ(morvik::gameVars.playersHome, 0);
  EXPECT_TRUE(player->canGrab);
  EXPECT_FALSE(player->grabPoint);
  h.runFor(20);
  for (auto& p : level->pieces()) {
    // Back at the start, then a step or two of drift and of overlapping pieces pushing apart.
    EXPECT_NEAR(p->x(), p->record.pos.x, 6) << p->record.kind;
    EXPECT_NEAR(p->y(), p->record.pos.y, 6) << p->record.kind;
  }
  EXPECT_TRUE(player->lifeBar);
  EXPECT_LT(player->lifeBar->xScale(), barScale);  // still shrinking, not refilled
  level->destroy();
}

}  // namespace
}  // namespace morviktest
