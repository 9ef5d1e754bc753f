// The pickup: its collection and the count it feeds, the look of one the
// player already owns, its hop and notes, and the hardcore strip's icon.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/display/text.h"
#include "levelObjects/gameboy.h"
#include "levelObjects/kinds.h"
#include "playServices/hardcoreMap.h"
#include "kindsFixture.h"

namespace {

using gameboy::Gameboy;
using gameboy::GameboyPtr;
using kindsTesting::KindsTest;

class Pickup : public KindsTest {
 protected:
  GameboyPtr make(double x = 0, double y = 0) {
    auto g = std::static_pointer_cast<Gameboy>(levelObjects::builds().at("gameboy")(nullptr));
    return place(g, x, y);
  }
  // Calls the hit hook directly, without a contact, so a test decides exactly how many touches
  // there are. The first listed player is reused, and a hero is made only when there is none.
  void hit(const GameboyPtr& g) {
    auto hero = gameVars.players.empty() ? makeHero() : gameVars.players[0].lock();
    levelObject::call(g->functionOnHit, *g, *hero, nullptr);
  }
  // Counts only direct children of the background layer, where the time text of a collection is
  // put.
  int texts() const {
    int n = 0;
    for (auto& c : groups::get().background->children()) n += bool(std::dynamic_pointer_cast<engine::display::Text>(c));
    return n;
  }
};

TEST_F(Pickup, IsASmallSensorTheHeroHits) {
  auto g = make();
  EXPECT_TRUE(g->isGameboy);
  ASSERT_TRUE(g->hasBody());
  EXPECT_TRUE(g->isSensor());
  EXPECT_TRUE(g->functionOnHit && g->init && g->destroy);
  EXPECT_FALSE(g->canBeGrabbed);
  EXPECT_FALSE(g->kills);
}

TEST_F(Pickup, ATouchCollectsItOnceAndCountsIt) {
  gameVars.gotGameboy = 0;
  auto g = make(40, 50);
  levelObject::call(g->init, *g);
  hit(g);
  EXPECT_TRUE(g->got);
  EXPECT_FALSE(g->isVisible());
  EXPECT_EQ(gameVars.gotGameboy, 1);
  EXPECT_EQ(texts(), 1);
  // The pickup is invisible by now but its body remains, so further contacts can still reach the
  // hook and must not count again.
  hit(g);
  EXPECT_EQ(gameVars.gotGameboy, 1) << "a second touch changes nothing";
  EXPECT_TRUE(g->hasBody()) << "its body stays in the world";
  // The time text blinks from 500 ms and is gone at 840 ms.
  harness.runFor(480);
  EXPECT_EQ(texts(), 1);
  // Together with the 480 ms above this makes 880 ms, just past the end of the blinking.
  harness.runFor(400);
  EXPECT_EQ(texts(), 0);
}

TEST_F(Pickup, CountsFromNothingAndAddsUpOverARun) {
  // The count starts out empty rather than at zero, so the first touch has to treat empty as zero
  // and leave 1 behind.
  ASSERT_FALSE(gameVars.gotGameboy.has_value());
  auto a = make(), b = make(100, 0);
  hit(a);
  hit(b);
  EXPECT_EQ(gameVars.gotGameboy, 2);
}

TEST_F(Pickup, AHiddenPickupCountsWithoutBurstTextOrSound) {
  gameVars.gotGameboy = 0;
  auto g = make();
  g->setVisible(false);
  // The hero is made before the children are counted, so nothing it may add is mistaken for an
  // effect of the touch.
  makeHero();
  const int before = groups::get().background->numChildren();
  hit(g);
  EXPECT_EQ(gameVars.gotGameboy, 1);
  EXPECT_EQ(texts(), 0);
  EXPECT_EQ(groups::get().background->numChildren(), before);
}

TEST_F(Pickup, OneAlreadyOwnedForThisRunIsPaleAndItsNotesFlyLeft) {
  gameVars.activeWorld = 1;
  gameVars.activeRun = 4;
  // The key is put together from the world and the run set above, and both must be in place before
  // init for the pickup to recognise itself as owned.
  playerData.gameboys.set("world1run4", true);
  auto g = make(0, 0);
  levelObject::call(g->init, *g);
  EXPECT_TRUE(g->ownedLook);
  EXPECT_FALSE(g->layer1->isVisible());
  const auto pale = colors::toColor(colorSchemes::get("lightDust"));
  EXPECT_EQ(g->layer2->fillColor(), pale);
  EXPECT_EQ(g->glow->fillColor(), colors::toColor(colorSchemes::get("gameBoy02")));
  int seen = 0;
  for (int i = 0; i < 40; ++i) {
    harness.step(5);
    for (auto& n : g->notes->objects) {
      // The pool keeps its idle notes in the same list, and those have no meaningful position to
      // check.
      if (!n->inUse) continue;
      ++seen;
      EXPECT_LT(n->node()->x(), 0);
      EXPECT_EQ(std::static_pointer_cast<engine::display::Sprite>(n->node())->fillColor(), pale);
    }
  }
  // Guards against a loop that met no flying note and so checked nothing. A note seen in several
  // samples counts each time, so the number itself says little.
  EXPECT_GT(seen, 0);
}

// The save data marks the same run as owned, but no world or run is active, so there is nothing to
// match it against.
TEST_F(Pickup, OwnedLookNeedsAChosenRun) {
  playerData.gameboys.set("world1run4", true);
  auto g = make();
  levelObject::call(g->init, *g);
  EXPECT_FALSE(g->ownedLook);
  EXPECT_TRUE(g->layer1->isVisible());
}

TEST_F(Pickup, HopsTenPixelsTiltingEachWayAndInitDoesNotStartASecondCycle) {
  auto g = make();
  levelObject::call(g->init, *g);
  levelObject::call(g->init, *g);
  float top = 0, left = 0, right = 0;
  for (int i = 0; i < 60; ++i) {
    harness.step();
    // Up is negative y, so the highest point of the hop is the minimum.
    top = std::min(top, g->hop->y());
    left = std::min(left, g->hop->rotation());
    right = std::max(right, g->hop->rotation());
  }
  EXPECT_NEAR(top, -10, 0.01);
  EXPECT_NEAR(right, 1, 0.01);
  EXPECT_NEAR(left, -1, 0.01);
  // Two cycles side by side would put the group at the top twice per 300 ms.
  int tops = 0;
  // 36 frames are 600 ms, two cycles of 300 ms, and a single cycle touches the top once each time.
  // The threshold lets only the frame at the very top count.
  for (int i = 0; i < 36; ++i) {
    harness.step();
    tops += g->hop->y() < -9.999f;
  }
  EXPECT_EQ(tops, 2);
}

TEST_F(Pickup, NotesComeFromAPoolScaledByTheGraphicsLevel) {
  for (auto [level, notes, bursts] : {std::tuple{3, 6, 4}, {2, 4, 3}, {1, 2, 1}}) {
    // The pool sizes are fixed when the pickup is made, so the level is set first: level 3 gives 6
    // notes and 4 bursts, level 1 gives 2 and 1.
    globals::gameSettings.graphicLevel = level;
    auto g = make();
    EXPECT_EQ(int(g->notes->objects.size()), notes);
    EXPECT_EQ(int(g->burst->objects.size()), bursts);
    levelObject::call(g->destroy, *g);
  }
}

TEST_F(Pickup, InAHardcoreRunOnlyTheFirstPickupBlinksTheStrip) {
  gameVars.hardcoreMode = true;
  gameVars.hardcoreIsGameboyed = true;
  gameVars.gotGameboy = 0;
  auto strip = hardcoreMap::create(1);
  groups::get().background->insert(strip);
  gameVars.hardcoreMap = strip;
  // The icon is compared with its own earlier state, so the test does not depend on whether the
  // strip starts with it shown.
  const bool shown = strip->pickupIcon->isVisible();
  auto a = make(), b = make(60, 0);
  hit(a);
  harness.runFor(400);
  EXPECT_NE(strip->pickupIcon->isVisible(), shown);
  hit(b);
  harness.runFor(400);
  EXPECT_NE(strip->pickupIcon->isVisible(), shown) << "the second pickup changes only the count";
  EXPECT_EQ(gameVars.gotGameboy, 2);
}

TEST_F(Pickup, DestroyStopsTheHopAndEmptiesThePools) {
  auto g = make();
  levelObject::call(g->init, *g);
  harness.step(30);
  levelObject::call(g->destroy, *g);
  EXPECT_TRUE(g->notes->objects.empty());
  EXPECT_TRUE(g->burst->objects.empty());
  // Read after destroy, possibly in the middle of a hop: the group has to stay where it was
  // stopped and need not return to its base.
  const float y = g->hop->y();
  harness.step(30);
  EXPECT_EQ(g->hop->y(), y);
}

}  // namespace
