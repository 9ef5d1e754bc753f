// The run tile, the hardcore tile and the hardcore progress bar: icons by
// saved flags, the press rules, the flashes on the virtual clock, the locked
// looks and the bar's marker.
#include "engine/platform/fakes.h"
#include "engine/time/timers.h"
#include "frontEnd/hardcoreChunk.h"
#include "frontEnd/hardcoreProgress.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/runButton.h"
#include "frontEndFixture.h"

namespace {

using frontendtest::frameOf;
using frontendtest::runKey;
using frontendtest::sameColor;

// Gives each test world 2 as the active world and a list of the sounds played, so that saved flags
// are looked up under runKey(2, n) and silence can be checked as well as sound.
class TileTest : public frontendtest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    gameVars.activeWorld = 2;
    menuSounds::setPlayer([this](std::string_view n) { played.push_back(std::string(n)); });
  }
  void TearDown() override {
    // The player holds this fixture, so it is taken out before the fixture goes away.
    menuSounds::setPlayer(nullptr);
    FrontEndTest::TearDown();
  }

  // Puts a 50 by 50 tile of world 2 on the stage at 160, 240, the point the touch tests press. The
  // world and size given in the options are overwritten.
  runButton::RunButtonPtr tile(runButton::Options o) {
    o.worldNumber = 2;
    o.w = 50;
    o.h = 50;
    auto t = runButton::create(o);
    engine::stage()->insert(t);
    t->setPosition(160, 240);
    return t;
  }

  static bool isOn(const uiParts::FlashIcon& i) { return sameColor(i.icon->fillColor(), colorSchemes::getUI("buttonIconOn")); }
  static bool isOff(const uiParts::FlashIcon& i) {
    return sameColor(i.icon->fillColor(), colorSchemes::getUI("buttonIconOff"));
  }
  // Steps to `ms` after `start`.
  void at(double start, double ms) { harness.runFor(start + ms - harness.now()); }

  std::vector<std::string> played;
};

TEST_F(TileTest, IconsFollowTheFlagsOnceColoured) {
  // If the two colours were equal, isOn and isOff would both hold and the icon checks would prove
  // nothing.
  ASSERT_FALSE(sameColor(colors::toColor(colorSchemes::getUI("buttonIconOn")),
                         colorSchemes::getUI("buttonIconOff")));
  // The time alone turns the complete icon on; no par is saved for run 3 and no pickup is given,
  // so the other two end up off.
  auto t = tile({.num = 3, .time = "00:10:00"});
  for (auto* i : {&t->completeIcon(), &t->parIcon(), &t->pickupIcon()})
    EXPECT_TRUE(sameColor(i->icon->fillColor(), colorSchemes::getUI("bg01")));  // hidden until coloured
  t->setColor();
  EXPECT_TRUE(isOn(t->completeIcon()));
  EXPECT_TRUE(isOff(t->parIcon()));
  EXPECT_TRUE(isOff(t->pickupIcon()));
  EXPECT_EQ(frameOf(t->completeIcon().icon), "iconLevelCompleteSmall");
  EXPECT_EQ(t->number()->text(), "3.");

  // Selection swaps the plain tile for the frame and colours the icons too.
  playerData.pars.set(runKey(2, 4), true);
  // Here each icon has a different source: par comes from the store, the pickup from the option,
  // and complete stays off because there is no time.
  auto u = tile({.num = 4, .gameboy = true});
  u->select(true);
  EXPECT_TRUE(u->selectionFrame()->isVisible());
  EXPECT_FALSE(u->tile()->isVisible());
  EXPECT_TRUE(isOff(u->completeIcon()));
  EXPECT_TRUE(isOn(u->parIcon()));
  EXPECT_TRUE(isOn(u->pickupIcon()));
  u->navigationDeselect();
  EXPECT_FALSE(u->selectionFrame()->isVisible());
  EXPECT_TRUE(u->tile()->isVisible());
}

TEST_F(TileTest, ParMergesWithTheCloudCopy) {
  auto cloud = useCloud();
  // Run 5 has its par only in the cloud and run 6 only in the local store. Creating the tiles
  // copies each to the other side, so both flags must be in place before the tiles are made.
  cloud->preset("p" + runKey(2, 5), 1);
  playerData.pars.set(runKey(2, 6), true);
  auto five = tile({.num = 5});
  auto six = tile({.num = 6});
  EXPECT_TRUE(five->parred());
  EXPECT_EQ(playerData.pars.getBool(runKey(2, 5)), true);
  EXPECT_TRUE(six->parred());
  EXPECT_EQ(cloud->values().at("p" + runKey(2, 6)), 1);
}

TEST_F(TileTest, PressesSelectThenStartAndDoubleClickOnce) {
  int fnc = 0, press = 0, dbl = 0;
  auto t = tile({.num = 1, .onPress = [&] { ++press; }, .fnc = [&] { ++fnc; }, .onDoubleClick = [&] { ++dbl; }});
  harness.touch(engine::TouchPhase::began, 160, 240);
  // The content sinks while the finger is down and is back at 0 on release.
  EXPECT_EQ(t->content()->y(), runButton::kSink);
  harness.touch(engine::TouchPhase::ended, 160, 240);
  EXPECT_EQ(t->content()->y(), 0);
  // The first click only selects: fnc runs, while onPress waits for a click on a tile that is
  // already selected.
  EXPECT_EQ(fnc, 1);
  EXPECT_EQ(press, 0);
  EXPECT_EQ(t->timesClicked, 1);
  EXPECT_EQ(played, (std::vector<std::string>{"clickDown", "clickUp"}));
  played.clear();

  harness.tap(160, 240);
  EXPECT_EQ(fnc, 2);
  EXPECT_EQ(press, 1);
  // The second click is both a press and the double click; the third is a press only.
  EXPECT_EQ(dbl, 1);
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0], "clickDown");
  // The starting click plays one of three jump sounds, so any of them is accepted, and it comes
  // before clickUp.
  EXPECT_TRUE(played[1] == "jump0101" || played[1] == "jump0102" || played[1] == "jump0103") << played[1];
  EXPECT_EQ(played[2], "clickUp");

  harness.tap(160, 240);
  EXPECT_EQ(dbl, 1);  // never again
  EXPECT_EQ(press, 2);

  // A release whose press began elsewhere does nothing.
  harness.touch(engine::TouchPhase::began, 10, 10);
  harness.touch(engine::TouchPhase::ended, 160, 240);
  // Still the three full clicks from above.
  EXPECT_EQ(t->timesClicked, 3);
}

TEST_F(TileTest, LockedTileIgnoresTouches) {
  int fnc = 0;
  bool below = false;
  auto under = engine::display::newRect(nullptr, 160, 240, 100, 100);
  under->toBack();
  // The assignment is also the return value, so the rect reports the touch as handled when it gets
  // it.
  under->addTouchListener([&](engine::TouchEvent&) { return below = true; });
  auto t = tile({.num = 7, .locked = true, .fnc = [&] { ++fnc; }});
  harness.tap(160, 240);
  EXPECT_EQ(fnc, 0);
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(t->timesClicked, 0);
  EXPECT_TRUE(below);  // the tap went past it
}

TEST_F(TileTest, FlashOfParAndPickupTakesTheFirstTwoSlots) {
  auto t = tile({.num = 2, .time = "00:10:00"});
  t->setColor();
  // Complete is not among the results, so par takes the first slot and the pickup the second. A
  // slot starts at 600 or 1200 ms and toggles every 60 ms, eleven times: par runs from 660 to
  // 1260, the pickup from 1260 to 1860. An odd number of toggles from off ends on. The checks up
  // to 1890 sit 30 ms from the nearest toggle, so frame rounding cannot change them.
  gameVars.endRunData = {.completed = false, .parred = true, .gameBoy = true};
  double t0 = harness.now();
  t->flash();
  // Flashing icons go to off at once, well before their first toggle.
  EXPECT_TRUE(isOff(t->parIcon()));
  EXPECT_TRUE(isOff(t->pickupIcon()));
  EXPECT_TRUE(isOn(t->completeIcon()));  // not a first-time result
  at(t0, 630);
  EXPECT_TRUE(isOff(t->parIcon()));
  at(t0, 690);  // first toggle at 660
  EXPECT_TRUE(isOn(t->parIcon()));
  at(t0, 750);
  EXPECT_TRUE(isOff(t->parIcon()));
  EXPECT_TRUE(isOff(t->pickupIcon()));
  at(t0, 1230);
  EXPECT_TRUE(isOff(t->parIcon()));  // the 10th toggle, at 1200
  EXPECT_TRUE(isOff(t->pickupIcon()));
  at(t0, 1290);  // the 11th at 1260, 660 after its start
  EXPECT_TRUE(isOn(t->parIcon()));
  EXPECT_FALSE(t->parIcon().flashing);
  EXPECT_TRUE(isOn(t->pickupIcon()));  // the pickup's first, at 1260
  // The pickup's eleventh toggle was at 1200 + 11 * 60 = 1860.
  at(t0, 1890);
  EXPECT_TRUE(isOn(t->pickupIcon()));
  EXPECT_FALSE(t->pickupIcon().flashing);
  at(t0, 2500);
  EXPECT_TRUE(isOn(t->parIcon()));
  EXPECT_TRUE(isOn(t->pickupIcon()));
}

TEST_F(TileTest, StopFlashingEndsOnTheOnColour) {
  auto t = tile({.num = 2});
  gameVars.endRunData = {.completed = true, .parred = true, .gameBoy = true};
  t->flash();
  // At 750 ms the first slot has toggled twice, at 660 and 720, and the later slots have not
  // begun, so every icon is off when the flash is stopped.
  harness.runFor(750);
  t->setVisible(false);
  // Also shows the tile again, which was hidden just above.
  t->stopFlashing();
  EXPECT_TRUE(t->isVisible());
  for (auto* i : {&t->completeIcon(), &t->parIcon(), &t->pickupIcon()}) {
    EXPECT_TRUE(isOn(*i));
    EXPECT_FALSE(i->flashing);
  }
  // Outlasts the rest of the flash, so a timer still alive would turn an icon off again.
  harness.runFor(2000);
  for (auto* i : {&t->completeIcon(), &t->parIcon(), &t->pickupIcon()}) EXPECT_TRUE(isOn(*i));
}

TEST_F(TileTest, UnlockOpensTheLockAfterItsDelay) {
  auto analytics = std::make_shared<engine::platform::RecordingAnalytics>();
  engine::platform::setAnalytics(analytics);
  auto t = tile({.num = 4});
  double t0 = harness.now();
  // Puts the locked look on at once, although the tile was made unlocked: lock shown, number faded
  // to a quarter, icons hidden. The open look returns when the lock opens.
  t->unlock();
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].action, "UnlockedRun");
  EXPECT_EQ(analytics->events[0].label, "run: 4 | ");
  EXPECT_TRUE(t->lock()->isVisible());
  EXPECT_EQ(frameOf(t->lock()), "lock");
  EXPECT_FLOAT_EQ(t->number()->alpha(), 0.25f);
  EXPECT_FALSE(t->completeIcon().icon->isVisible());
  // 1480 and 1520 lie on either side of the default delay of 1500 ms; until then there is neither
  // a sound nor a new frame.
  at(t0, 1480);
  EXPECT_EQ(frameOf(t->lock()), "lock");
  EXPECT_TRUE(played.empty());
  at(t0, 1520);
  EXPECT_EQ(frameOf(t->lock()), "lockOpen");
  EXPECT_EQ(played, std::vector<std::string>{"unlock01"});
  EXPECT_FLOAT_EQ(t->tile()->alpha(), 1);
  EXPECT_TRUE(t->completeIcon().icon->isVisible());
  at(t0, 2200);
  // The lock starts visible, so an odd number of toggles leaves it hidden.
  EXPECT_FALSE(t->lock()->isVisible());  // 13 toggles end hidden
  EXPECT_FLOAT_EQ(t->lock()->y(), 60);
}

TEST_F(TileTest, TimersOfARemovedTileDoNothing) {
  auto t = tile({.num = 2});
  gameVars.endRunData = {.completed = true, .parred = true, .gameBoy = true};
  t->flash();
  // A delay of 100 replaces the default, so the unlock sound would fall well inside the 3000 ms
  // run below if its timer still worked.
  t->unlock(100);
  t->removeSelf();
  // Drops the test's own reference too, so that pending timers cannot count on it to keep the tile
  // alive.
  t.reset();
  harness.runFor(3000);
  EXPECT_TRUE(played.empty());
}

// ---- hardcore tile ------------------------------------------------------------

TEST_F(TileTest, HardcoreTileLooksOpenOrLocked) {
  struct Case {
    int stored;
    bool complete;
  };
  // The bar for complete is 50 runs: 50 passes and 49 does not. The count is read under hardcore2
  // because world 2 is active.
  for (Case c : {Case{50, true}, Case{49, false}}) {
    playerData.settings.set("hardcore2", c.stored);
    auto chunk = hardcoreChunk::create(10, 20, 100, 200, true);
    EXPECT_EQ(chunk->complete(), c.complete) << c.stored;
    EXPECT_EQ(isOn(chunk->completeIcon()), c.complete) << c.stored;
  }
  playerData.pars.set("world2ParHardcore", true);
  auto open = hardcoreChunk::create(10, 20, 100, 200, true);
  EXPECT_FLOAT_EQ(open->x(), 10);
  // The y is a little below the middle of the given area: 20 + 0.55 * 200 = 130.
  EXPECT_FLOAT_EQ(open->y(), 20 + 0.55f * 200);
  EXPECT_FLOAT_EQ(open->w(), 80);
  EXPECT_FLOAT_EQ(open->h(), 90);
  EXPECT_FALSE(open->lock()->isVisible());
  EXPECT_FALSE(open->percentageMark()->isVisible());
  EXPECT_TRUE(isOn(open->parIcon()));
  EXPECT_TRUE(isOff(open->pickupIcon()));
  EXPECT_EQ(open->title()->text(), "HARDCORE");

  auto locked = hardcoreChunk::create(10, 20, 100, 200, false);
  EXPECT_TRUE(locked->lock()->isVisible());
  EXPECT_TRUE(locked->percentageMark()->isVisible());
  EXPECT_FLOAT_EQ(locked->title()->alpha(), 0.1f);
  EXPECT_FLOAT_EQ(locked->tile()->alpha(), 0.9f);
  // The fade of the stroke and of the frame's fill is in the colour's own alpha, apart from the
  // alpha of the object.
  EXPECT_NEAR(locked->tile()->strokeColor().a, 0.2f, 1e-4);
  EXPECT_NEAR(locked->selectionFrame()->fillColor().a, 0.9f, 1e-4);

  // Selected, the frame shows and the hidden tile still takes touches.
  open->select(true);
  EXPECT_TRUE(open->isSelected());
  EXPECT_TRUE(open->selectionFrame()->isVisible());
  EXPECT_FALSE(open->tile()->isVisible());
  EXPECT_TRUE(open->tile()->isHitTestable());
}

TEST_F(TileTest, HardcoreCompleteFlashBlinksTheMarkFourTimes) {
  auto chunk = hardcoreChunk::create(10, 20, 100, 200, true);
  engine::stage()->insert(chunk);
  double t0 = harness.now();
  // The argument is the wait before the blinking, in ms. Toggles then come every 60 ms from 1060
  // to 1480, which makes eight: four shows and four hides, so the mark ends hidden.
  chunk->showCompleteFlash(1000);
  int shows = 0;
  bool was = false;
  double firstShown = 0, lastToggle = 0;
  // Looks at the mark after every step and runs on past 1480, so that an extra toggle would be
  // caught.
  while (harness.now() < t0 + 1700) {
    harness.step();
    bool v = chunk->percentageMark()->isVisible();
    if (v != was) {
      lastToggle = harness.now() - t0;
      // ++shows runs only when the mark has just appeared, so hides are not counted.
      if (v && ++shows == 1) firstShown = lastToggle;
    }
    was = v;
  }
  EXPECT_EQ(shows, 4);
  // 17 ms is about one frame at 60 frames a second, as a change is seen only at the step after it.
  EXPECT_NEAR(firstShown, 1060, 17);
  EXPECT_NEAR(lastToggle, 1480, 17);
  EXPECT_FALSE(chunk->percentageMark()->isVisible());
}

TEST_F(TileTest, HardcoreFlashTakesCompleteThenPar) {
  auto chunk = hardcoreChunk::create(10, 20, 100, 200, true);
  // All three results are set, but this tile flashes only two of them. Complete takes the first
  // slot and par the second, with the same times as on a run tile: 660 to 1260, then 1260 to 1860.
  gameVars.endRunData = {.completed = true, .parred = true, .gameBoy = true};
  double t0 = harness.now();
  chunk->flash();
  EXPECT_TRUE(chunk->completeIcon().flashing);
  EXPECT_TRUE(chunk->parIcon().flashing);
  EXPECT_FALSE(chunk->pickupIcon().flashing);  // two results only
  at(t0, 690);
  EXPECT_TRUE(isOn(chunk->completeIcon()));
  EXPECT_TRUE(isOff(chunk->parIcon()));
  at(t0, 1290);
  EXPECT_TRUE(isOn(chunk->parIcon()));
  at(t0, 2000);
  EXPECT_FALSE(chunk->parIcon().flashing);
}

TEST_F(TileTest, HardcoreUnlockDropsAndHidesTheLock) {
  auto chunk = hardcoreChunk::create(10, 20, 100, 200, false);
  // Read before the unlock, because the later positions are measured from it.
  float rest = chunk->lock()->y();
  chunk->unlock();
  harness.runFor(160);
  // The lock first hops up by 8, then falls to 60 below its rest and is hidden by the time 660 ms
  // have passed.
  EXPECT_NEAR(chunk->lock()->y(), rest - 8, 1);
  harness.runFor(500);
  EXPECT_FALSE(chunk->lock()->isVisible());
  EXPECT_FALSE(chunk->percentageMark()->isVisible());
  EXPECT_FLOAT_EQ(chunk->lock()->y(), rest + 60);
}

// ---- hardcore progress bar -----------------------------------------------------------

TEST_F(TileTest, ProgressBarPlacesItsMarker) {
  auto bar = hardcoreProgress::create(400, true);
  EXPECT_FLOAT_EQ(bar->length(), 325);
  struct Case {
    int n;
    float x;
    bool fill;
    float scale;
    const char* count;
  };
  // Positions are measured from the middle of the bar, so x is (n / 50 - 0.5) * 325: 25 gives 0,
  // 50 gives 162.5 and 0 gives -162.5. The fill is scaled by n / 50. The same bar takes the counts
  // in turn, so the last case must also hide a fill that was showing.
  for (Case c : {Case{25, 0, true, 0.5f, "25 / 50"}, Case{50, 162.5f, true, 1, "50 / 50"},
                 Case{0, -162.5f, false, 0, "0 / 50"}}) {
    bar->setMarker(c.n);
    EXPECT_FLOAT_EQ(bar->marker()->x(), c.x) << c.n;
    EXPECT_FLOAT_EQ(bar->tick()->x(), c.x) << c.n;
    EXPECT_EQ(bar->fill()->isVisible(), c.fill) << c.n;
    // At 0 the fill is hidden, so its scale is left unchecked.
    if (c.fill) {
      EXPECT_FLOAT_EQ(bar->fill()->xScale(), c.scale) << c.n;
    }
    EXPECT_EQ(bar->count()->text(), c.count);
  }
  // The marker: a half-size six-layer figure, standing, in interface colours.
  const auto& m = bar->marker();
  EXPECT_EQ(m->layers().size(), 6u);
  EXPECT_EQ(m->animation(), "stand");
  EXPECT_TRUE(m->layers()[0]->isPlaying());
  EXPECT_FLOAT_EQ(m->xScale(), 0.5f);
  // Layers count from 0 but their colour names from 01, so index 2 goes with playerLayer03.
  EXPECT_TRUE(sameColor(m->layers()[2]->fillColor(), colorSchemes::getUI("playerLayer03")));
  // Negative y is up, so the figure stands more than 10 above the bar's own origin.
  EXPECT_LT(m->y(), -10);
  // Without the count there is no text.
  EXPECT_EQ(hardcoreProgress::create(160, false)->count(), nullptr);
}

}  // namespace
