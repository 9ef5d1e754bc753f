// The clock display, the caption, the hand-over to the end-of-run overlay and
// the dormant retry pieces.
#include "playCore/gui.h"

#include "engine/core/log.h"
#include "engine/display/text.h"
#include "hudFixture.h"
#include "playServices/gameLogic.h"
#include "playCore/stopwatch.h"

namespace {
using hudtest::HudTest;

std::vector<int> frames(const gui::ClockDisplay& c) {
  std::vector<int> out;
  // Real frames start at 1, so -1 for a missing glyph cannot be mistaken for a digit.
  for (auto& g : c.glyphs) out.push_back(g ? g->frame() : -1);
  return out;
}

// Keeps the order of the children, so the caption added first is at index 0. Children that are not
// texts are left out.
std::vector<engine::display::TextPtr> textsIn(const engine::GroupPtr& g) {
  std::vector<engine::display::TextPtr> out;
  for (auto& c : g->children())
    if (auto t = std::dynamic_pointer_cast<engine::display::Text>(c)) out.push_back(t);
  return out;
}

struct ClockCase {
  // Also used as the suffix of the test name, where gtest accepts only letters, digits and
  // underscores.
  const char* name;
  double ms;
  std::vector<int> frames;  // 1..10 digits 0..9, 11 the colon
};

// Found by gtest through argument-dependent lookup. Without it a failing case would be printed as
// raw bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name << " " << c.ms << " ms"; }

class ClockDisplay : public HudTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockDisplay, ShowsTheWatchDigitByDigit) {
  auto watch = stopwatch::create();
  // The watch counts in units of a sixtieth of a second, so the milliseconds of the case are
  // divided by the length of a unit first.
  watch->setClock(GetParam().ms / stopwatch::kMsPerUnit);
  auto c = gui::createStopwatch({.watch = watch});
  EXPECT_EQ(frames(*c), GetParam().frames);  // at once, before any frame
  EXPECT_EQ(c->group->parent(), groups::get().guiTop);
  c->destroy();
}

// A digit's frame is the digit plus one. 65430 ms is 01:05:43, which gives 1, 2, 11, 1, 6, 11, 5,
// 4. The last case is 100:01:23, nine characters, so its final 3 is cut off.
INSTANTIATE_TEST_SUITE_P(
    Times, ClockDisplay,
    ::testing::Values(ClockCase{"zero", 0, {1, 1, 11, 1, 1, 11, 1, 1}},
                      ClockCase{"minuteSecondsCentis", 65430, {1, 2, 11, 1, 6, 11, 5, 4}},
                      // 100 minutes do not fit: the first eight characters show.
                      ClockCase{"hundredMinutes", 100 * 60000.0 + 1230, {2, 1, 1, 11, 1, 2, 11, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, ClockDisplaySitsAtTheTopRightAndFollowsARunningWatch) {
  auto watch = stopwatch::create();
  auto c = gui::createStopwatch({.watch = watch});
  engine::Rect b = c->group->contentBounds();
  EXPECT_NEAR(b.xMax, globals::SA.TR.x - 9, 0.01);
  EXPECT_NEAR(b.yMin, 9, 0.01);
  // Glyph centres 9 px apart.
  EXPECT_FLOAT_EQ(c->glyphs[1]->x() - c->glyphs[0]->x(), 9);

  watch->start();
  // 60 frames are one second, so only the last digit of the seconds changes, from frame 1 to frame
  // 2.
  harness.step(60);
  EXPECT_EQ(watch->getFormattedTime(), "00:01:00");
  EXPECT_EQ(frames(*c), (std::vector<int>{1, 1, 11, 1, 2, 11, 1, 1}));
  c->setVisible(false);
  EXPECT_FALSE(c->group->isVisible());
  c->destroy();
  EXPECT_EQ(c->group->parent(), nullptr);
}

TEST_F(HudTest, ClockDisplayOfAGoneWatchShowsZerosAndStopsAtOnce) {
  std::weak_ptr<stopwatch::Stopwatch> gone;
  {
    // The only owner of this watch. It dies with the block, so the weak pointer is already empty
    // when the display is created, and the 5000 set here must not show.
    auto w = stopwatch::create();
    w->setClock(5000);
    gone = w;
  }
  auto c = gui::createStopwatch({.watch = gone});
  EXPECT_EQ(frames(*c), std::vector<int>(8, 1));
  // 0 means no frame listener is registered: with no watch to follow, the display does not keep
  // one.
  EXPECT_EQ(c->listener, 0);

  // A watch that goes later leaves its last time on the glyphs.
  auto w = stopwatch::create();
  w->setClock(6 * 60);  // 6 s
  auto d = gui::createStopwatch({.watch = w});
  harness.step(2);
  // Drops the last owner, so the display finds the watch gone at its next frame and ends its
  // listener. The 6 seconds, frame 7, stay on the glyphs.
  w.reset();
  harness.step(2);
  EXPECT_EQ(frames(*d), (std::vector<int>{1, 1, 11, 1, 7, 11, 1, 1}));
  EXPECT_EQ(d->listener, 0);

  // So does one destroyed while someone still holds it.
  auto held = stopwatch::create();
  auto e = gui::createStopwatch({.watch = held});
  harness.step(2);
  held->destroy();
  // Set after destroy on a watch that is still alive. If the display went on reading it, the
  // seconds would show 9, which is frame 10.
  held->setClock(9 * 60);
  harness.step(2);
  EXPECT_EQ(e->listener, 0);
  EXPECT_EQ(frames(*e), (std::vector<int>{1, 1, 11, 1, 1, 11, 1, 1}));
}

TEST_F(HudTest, CaptionsEachGoFifteenHundredMsAfterTheirOwnStart) {
  auto gui = groups::get().gui;
  // The local variable gui does not get in the way here, since the lookup of a name before ::
  // ignores variables.
  gui::showLevelNumber("Edit level 3");
  harness.runFor(500);
  gui::showLevelNumber("Edit level 4");
  auto texts = textsIn(gui);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text(), "Edit level 3");
  EXPECT_FLOAT_EQ(texts[0]->x(), float(globals::C.x));
  EXPECT_FLOAT_EQ(texts[0]->y(), float(globals::C.y - 100));
  // 1500 ms after the first caption but just 1000 after the second, so only the first is gone. A
  // shared timer would remove both or neither.
  harness.runFor(1000);
  texts = textsIn(gui);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text(), "Edit level 4");
  harness.runFor(500);
  EXPECT_TRUE(textsIn(gui).empty());
}

TEST_F(HudTest, ReadyShowsHalfASecond) {
  gui::ready();
  auto texts = textsIn(groups::get().gui);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text(), "READY!");
  EXPECT_FLOAT_EQ(texts[0]->fontSize(), 44);
  harness.runFor(500);
  EXPECT_TRUE(textsIn(groups::get().gui).empty());
}

struct FakeOverlay : gui::EndRunOverlay {
  int destroyed = 0;
  void destroy() override { ++destroyed; }
};

TEST_F(HudTest, EndRunOpensTheOverlayWhenTheWipeCoversTheScreen) {
  auto clock = stopwatch::create();
  clock->setClock(6000);  // 100 s
  gameLogic.stopwatch = clock;
  gameVars.runScores = {2, 1, 1, 2, 1};
  std::vector<gui::EndRunRequest> opened;
  auto overlay = std::make_shared<FakeOverlay>();
  gui::openEndRunOverlay = [&](const gui::EndRunRequest& r) {
    opened.push_back(r);
    return overlay;
  };

  gui::removeEndRun();  // nothing opened yet: nothing happens
  gui::endRun(true);
  // The wipe is still closing at 250 ms, and by 350 ms the overlay must be open.
  harness.runFor(250);
  EXPECT_TRUE(opened.empty());
  harness.runFor(100);
  ASSERT_EQ(opened.size(), 1u);
  // The clock's 6000 units at 60 per second are 100 s, handed to the overlay as 100000 ms.
  EXPECT_DOUBLE_EQ(opened[0].time, 100000);
  EXPECT_EQ(opened[0].data, gameVars.runScores);
  EXPECT_TRUE(opened[0].highScore);
  EXPECT_EQ(gui::endRunGroup, overlay);

  gui::removeEndRun();
  EXPECT_EQ(overlay->destroyed, 1);
  EXPECT_EQ(gui::endRunGroup, overlay);  // the field keeps its value
  // These variables outlive the test, and the hook captures locals by reference. Left set, a later
  // endRun would call into dead objects.
  gui::openEndRunOverlay = nullptr;
  gui::endRunGroup = nullptr;
}

TEST_F(HudTest, EndRunWithoutAnOverlayLogsAndGoesOn) {
  gui::endRun(false);
  harness.runFor(400);
  EXPECT_TRUE(harness.logContains("no end-of-run overlay"));
}

TEST_F(HudTest, RetryButtonCallsRetryRunOnRelease) {
  int retries = 0;
  gameLogic.retryRun = [&] { ++retries; };
  auto b = gui::createRetryButton();
  ASSERT_TRUE(b->text);
  EXPECT_EQ(b->text->text(), "RETRY RUN");
  // The label's top left corner is at (10, 5), so adding half its size puts the touch at its
  // centre, whatever size the font gives it.
  float x = 10 + b->text->width() / 2, y = 5 + b->text->height() / 2;
  harness.touch(engine::TouchPhase::began, x, y);
  // Pressing moves the label down 2 px, from 5 to 7, and releasing moves it back. The action waits
  // for the release.
  EXPECT_FLOAT_EQ(b->text->y(), 7);
  EXPECT_EQ(retries, 0);
  harness.touch(engine::TouchPhase::ended, x, y);
  EXPECT_FLOAT_EQ(b->text->y(), 5);
  EXPECT_EQ(retries, 1);
  b->destroy();
  // A second destroy must do nothing, and the label pointer is empty afterwards.
  b->destroy();
  EXPECT_FALSE(b->text);
}

TEST_F(HudTest, RetryUseSignalBlinksAndEndsHidden) {
  gui::showRetryUse();
  auto g = groups::get().gui->child(1);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->isVisible());
  harness.runFor(60);
  EXPECT_FALSE(g->isVisible());
  // Long enough for the blinking to finish. The group ends hidden but is not removed from its
  // parent.
  harness.runFor(25 * 50);
  EXPECT_FALSE(g->isVisible());
  EXPECT_FALSE(g->isRemoved());
}

}  // namespace
