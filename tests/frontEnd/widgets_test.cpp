// The unlock banner, the tutorial panel, the music widget and the run strip
// on the virtual clock.
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "foundation/composerTransition.h"
#include "foundation/sounds.h"
#include "frontEnd/musicPlayer.h"
#include "frontEnd/menuSounds.h"
#include "frontEnd/runButton.h"
#include "frontEnd/runStrip.h"
#include "frontEnd/tutorialButton.h"
#include "frontEnd/unlocked.h"
#include "frontEndFixture.h"

namespace {

using frontendtest::frameOf;
using frontendtest::sameColor;

// Runs the front-end widgets on a simulated clock and compares their texts, frames, positions and
// colours with exact values. A shared fixture records the names sent to the menu sound player, and
// two derived fixtures build a music widget or a run strip from saved settings and put it on the
// stage. A test usually builds its widget, moves time on by frames or milliseconds, sends touches
// or keys, and reads the parts back. Settings go in before the widget is created. The sound player
// is a process-wide hook that points into the fixture, so it is removed before the base tears
// down.
class WidgetTest : public frontendtest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    // Each name is copied into a std::string, because a string_view does not own its characters
    // and the list is read long after the call.
    menuSounds::setPlayer([this](std::string_view n) { played.push_back(std::string(n)); });
  }
  void TearDown() override {
    // The installed lambda holds `this`, so a click played after the fixture had gone would write
    // into a dead vector.
    menuSounds::setPlayer(nullptr);
    composerTransition::reset();
    FrontEndTest::TearDown();
  }
  // Runs only the time still missing up to `start + ms`. With start 1000 and now 1030, at(1000,
  // 90) runs 60 ms, so successive samples stay tied to one origin. Offsets have to grow, since a
  // moment already passed gives a negative duration.
  void at(double start, double ms) { harness.runFor(start + ms - harness.now()); }
  // Climbs the parent chain until it meets the stage. The search begins at the parent, so null, a
  // detached node and the stage itself all give false.
  static bool onStage(const engine::NodePtr& n) {
    for (auto p = n ? n->parent() : nullptr; p; p = p->parent())
      if (p == engine::stage()) return true;
    return false;
  }
  // The midpoint of the content bounds, handed to the harness as the touch position, so a press
  // lands on the node wherever the layout put it.
  static engine::Vec2 centreOf(const engine::NodePtr& n) {
    auto r = n->contentBounds();
    return {(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2};
  }
  // Looks at direct children of the stage only and counts both wipes alike, so a result of 1 does
  // not tell which of them is up.
  static int wipesOnStage() {
    int n = 0;
    for (const auto& c : engine::stage()->children())
      if (c->name == "unlockedEnterWipe" || c->name == "unlockedLeaveWipe") ++n;
    return n;
  }
  // Sound names in the order they were played; back() is the latest.
  std::vector<std::string> played;
};

// ---- banner ---------------------------------------------------------------------

TEST_F(WidgetTest, BannerShowsTheLinesOfItsKind) {
  struct Case {
    unlocked::Kind kind;
    const char *first, *second;
    // Whether the kind carries the two note pictures; without them both accessors must return
    // null.
    bool notes;
  };
  const Case cases[] = {{unlocked::Kind::track, "NEW TRACK", "UNLOCKED", true},
                        {unlocked::Kind::world, "NEW STAGE", "UNLOCKED", false},
                        {unlocked::Kind::tutorial, "TUTORIAL", "COMPLETE", false},
                        {unlocked::Kind::bonus, "BONUS RUN", "UNLOCKED", false},
                        {unlocked::Kind::hardcore, "HARDCORE MODE", "UNLOCKED", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    auto b = unlocked::show({.kind = c.kind});
    EXPECT_EQ(b->parent(), engine::stage());
    EXPECT_EQ(engine::stage()->children().back(), b);  // above everything
    EXPECT_EQ(b->line1()->text(), c.first);
    EXPECT_EQ(b->line2()->text(), c.second);
    EXPECT_FLOAT_EQ(b->line2()->y() - b->line1()->y(), 75);
    EXPECT_FLOAT_EQ(b->line1()->fontSize(), 70);
    EXPECT_EQ(b->noteLeft() != nullptr, c.notes);
    EXPECT_EQ(b->noteRight() != nullptr, c.notes);
    if (c.notes) {
      EXPECT_EQ(frameOf(b->noteLeft()), "noteLarge02");
      EXPECT_EQ(frameOf(b->noteRight()), "noteLarge01");
    }
    // No time passes in this loop, so the banner's own departure never comes and it has to be
    // taken off by hand before the next kind.
    b->removeSelf();
  }
}

// Samples one banner on both sides of each moment that matters: 1975 and 2020 around the start of
// the leave wipe, 2280 and 2320 around the removal at 2300.
TEST_F(WidgetTest, BannerBlinksThenWipesItselfAwayAt2300) {
  auto b = unlocked::show({.kind = unlocked::Kind::track});
  double t0 = harness.now();
  // The drift is checked later as a difference from these heights. y shrinks as the notes rise, so
  // start minus current is positive.
  float leftY = b->noteLeft()->y(), rightY = b->noteRight()->y();
  EXPECT_EQ(wipesOnStage(), 0);  // arrives at once
  at(t0, 30);
  EXPECT_TRUE(b->texts()->isVisible());
  at(t0, 90);
  EXPECT_FALSE(b->texts()->isVisible());
  EXPECT_FALSE(b->noteLeft()->isVisible());
  at(t0, 150);
  EXPECT_TRUE(b->texts()->isVisible());
  at(t0, 1975);
  EXPECT_EQ(wipesOnStage(), 0);
  // Elapsed time is measured and not taken as exactly 1975. At that point the left note has risen
  // about 100 * 1975 / 7500 = 26.3 and the right one about 31.6, each within 1.
  double t = harness.now() - t0;
  EXPECT_NEAR(leftY - b->noteLeft()->y(), 100 * t / 7500.0, 1);
  EXPECT_NEAR(rightY - b->noteRight()->y(), 120 * t / 7500.0, 1);
  at(t0, 2020);
  EXPECT_EQ(wipesOnStage(), 1);  // the leave wipe
  at(t0, 2280);
  // Just before the hand-over the texts are still attached; the banner stays in place beneath the
  // wipe until it is covered.
  EXPECT_TRUE(onStage(b->texts()));
  at(t0, 2320);
  EXPECT_TRUE(b->isRemoved());
  EXPECT_EQ(wipesOnStage(), 1);  // the enter wipe uncovering the screen
  EXPECT_EQ(composerTransition::lastDirection(), composerTransition::kFromLeft);
  at(t0, 2800);
  EXPECT_EQ(wipesOnStage(), 0);  // gone 150 ms after it reported
  // The blink outlives the banner and touches nothing.
  bool shown = b->texts()->isVisible();
  // `b` keeps the removed banner alive, so its texts can still be read while any leftover timer
  // has over two seconds to show itself.
  at(t0, 5000);
  EXPECT_EQ(b->texts()->isVisible(), shown);
}

TEST_F(WidgetTest, BannerWithEnterArrivesUnderAWipeAndSwallowsTouches) {
  int below = 0;
  // Covers the whole 320 x 480 content and is added before the banner, so a touch reaches it only
  // when nothing above takes it.
  auto under = engine::display::newRect(nullptr, 160, 240, 320, 480);
  // The comma operator counts the event and then returns true. The count is per touch event and
  // not per tap, which is why the last check asks only for more than zero.
  under->addTouchListener([&](engine::TouchEvent&) { return ++below, true; });
  auto b = unlocked::show({.kind = unlocked::Kind::world, .enter = true});
  EXPECT_EQ(wipesOnStage(), 1);
  harness.runFor(320 + 160);
  EXPECT_EQ(wipesOnStage(), 0);
  harness.tap(160, 240);
  EXPECT_EQ(below, 0);
  // With the 480 ms already run this makes 2880 since the banner was shown, time enough for it to
  // leave and for its wipes to finish.
  harness.runFor(2400);
  harness.tap(160, 240);
  EXPECT_GT(below, 0);  // uncovered
}

// The panel keeps a margin of 14 all round. Its bottom edge lies at H - 14 and its height is H -
// top - 28, which puts the upper edge at top + 14, or 219 for a top of 205.
TEST_F(WidgetTest, TutorialPanelFillsTheTileArea) {
  const float top = 205;
  auto t = tutorialButton::create(top);
  const float W = static_cast<float>(globals::W), H = static_cast<float>(globals::H);
  EXPECT_FLOAT_EQ(t->panel->width(), W - 28);
  EXPECT_FLOAT_EQ(t->panel->height(), H - top - 28);
  EXPECT_FLOAT_EQ(t->x(), W / 2);
  EXPECT_FLOAT_EQ(t->y() + t->panel->height() / 2, H - 14);  // bottom edge 14 above the screen's
  EXPECT_EQ(t->label->text(), "PLAY TUTORIAL");
  EXPECT_FLOAT_EQ(t->label->fontSize(), 40);
  EXPECT_EQ(t->inner->parent(), t);
  EXPECT_FALSE(t->hasTouchListeners());
}

// ---- music widget ------------------------------------------------------------------

class MusicWidgetTest : public WidgetTest {
 protected:
  // Both settings are stored before create, so the widget opens on `track`. With 13 tracks
  // unlocked, a press on a lower track has a next one to go to.
  musicPlayer::MusicPlayerPtr widget(int track) {
    settingsLink::set("unlockedTracks", 13);
    settingsLink::set("currentTrack", track);
    auto w = musicPlayer::create({});
    engine::stage()->insert(w);
    w->setPosition(100, 200);
    return w;
  }
};

TEST_F(MusicWidgetTest, ShortTitleStandsStill) {
  auto w = widget(1);
  EXPECT_EQ(w->shownText(), "01 reboot");
  // Far beyond frame 111, where a long title begins to move, so a short title that scrolled at all
  // would be caught.
  harness.step(300);
  EXPECT_EQ(w->shownText(), "01 reboot");
}

TEST_F(MusicWidgetTest, LongTitleScrollsAsARingFromFrame111) {
  auto w = widget(11);  // "11 the eyes that follow", 23 characters
  const std::string title = sounds::trackTitle(11);
  ASSERT_EQ(title.size(), 23u);
  EXPECT_EQ(w->shownText(), title.substr(0, 13));
  // The ring is the 23 characters plus three spaces, 26 in all; the spaces part the end of the
  // title from its next beginning.
  EXPECT_EQ(w->marqueeText(), title + "   ");
  harness.step(110);
  EXPECT_EQ(w->shownText(), title.substr(0, 13));
  harness.step(1);
  // At rest the window shows 13 characters, once moving 14: here those at positions 1 to 14. After
  // this first move one more comes every 10 frames.
  EXPECT_EQ(w->shownText(), title.substr(1, 14));
  harness.step(10);
  EXPECT_EQ(w->shownText(), title.substr(2, 14));
  // Start on the last character: 20 more moves.
  harness.step(20 * 10);
  // Two moves plus 20 put the start at position 22, the last of the 23 characters. The 14 shown
  // are "w", the three spaces and the first 10 characters again.
  EXPECT_EQ(w->shownText(), "w   " + title.substr(0, 10));
  // Destroyed, it stops.
  w->destroy();
  // Fifty frames would be five more moves if the scroll were still running.
  harness.step(50);
  EXPECT_EQ(w->shownText(), "w   " + title.substr(0, 10));
}

// The press does the work: the track goes from 3 to 4, the title is replaced and its group sinks
// by 2. The release only lifts the group and plays its sound, so the track must still be 4 after
// it.
TEST_F(MusicWidgetTest, TitlePressChangesTrackOnTheTouchsStart) {
  auto w = widget(3);
  harness.step(200);
  engine::Vec2 centre = centreOf(w->titleBox());
  harness.touch(engine::TouchPhase::began, centre.x, centre.y);
  EXPECT_EQ(sounds::currentTrack(), 4);
  EXPECT_EQ(w->shownText(), sounds::trackTitle(4).substr(0, 13));
  EXPECT_FLOAT_EQ(w->titleGroup()->y(), 2);
  EXPECT_EQ(played, std::vector<std::string>{"clickDown"});
  harness.touch(engine::TouchPhase::ended, centre.x, centre.y);
  EXPECT_EQ(sounds::currentTrack(), 4);
  EXPECT_FLOAT_EQ(w->titleGroup()->y(), 0);
  EXPECT_EQ(played.back(), "clickUp");
  EXPECT_EQ(playerData.settings.number("currentTrack"), 4);

  // The controller's confirm reaches the widget itself.
  menuButtons::padTouch(w, engine::TouchPhase::began);
  menuButtons::padTouch(w, engine::TouchPhase::ended);
  EXPECT_EQ(sounds::currentTrack(), 5);
  w->navigationSelect();
  EXPECT_FLOAT_EQ(w->titleBox()->strokeWidth(), 3);
  w->navigationDeselect();
  EXPECT_FLOAT_EQ(w->titleBox()->strokeWidth(), 1.5f);
}

TEST_F(MusicWidgetTest, ShufflePressedTwiceRestoresIconAndSetting) {
  // Set before the widget is built, because the icon takes its first frame from this flag.
  gameVars.shuffleMusic = true;
  auto w = widget(1);
  EXPECT_EQ(frameOf(w->shuffleIcon()), "buttonShuffleOn");
  engine::Vec2 c = centreOf(w->shuffleBox());
  harness.touch(engine::TouchPhase::began, c.x, c.y);
  EXPECT_TRUE(gameVars.shuffleMusic);  // acts on the end
  harness.touch(engine::TouchPhase::ended, c.x + 60, c.y + 60);  // outside still counts
  EXPECT_FALSE(gameVars.shuffleMusic);
  EXPECT_EQ(frameOf(w->shuffleIcon()), "buttonShuffleOff");
  // The data is initialised again before the read, so the setting has to survive a restart of the
  // store.
  playerData.init();
  // getBool gives an optional, so comparing it with false also demands that a value is present; an
  // unset one would not be equal.
  EXPECT_EQ(playerData.settings.getBool("shuffleMusic"), false);
  harness.tap(c.x, c.y);
  EXPECT_TRUE(gameVars.shuffleMusic);
  EXPECT_EQ(frameOf(w->shuffleIcon()), "buttonShuffleOn");
  EXPECT_EQ(playerData.settings.getBool("shuffleMusic"), true);
  EXPECT_EQ(sounds::currentTrack(), 1);  // the track stays
}

TEST_F(MusicWidgetTest, FlashHidesTheTitleFor1800ThenShowsTheCurrentOneFromItsStart) {
  auto w = widget(11);
  harness.step(150);  // scrolled away from its start
  ASSERT_NE(w->shownText(), sounds::trackTitle(11).substr(0, 13));
  // Changed behind the widget's back: the flash itself has to pick up the current track when it
  // ends.
  settingsLink::set("currentTrack", 12);  // the newly unlocked track
  double t0 = harness.now();
  w->flash();
  EXPECT_FALSE(w->title()->isVisible());
  EXPECT_FALSE(w->nextIcon()->isVisible());
  int shows = 0;
  bool was = false;
  // Stops at 1780 because the last step may overshoot by a frame. At about 16.7 ms a frame that
  // still falls short of 1800, so the title must be hidden on each pass.
  while (harness.now() < t0 + 1780) {
    harness.step();
    bool v = w->flashText()->isVisible();
    // Counts changes from hidden to shown. `was` starts false, so a text already visible on the
    // first frame counts as the first show.
    if (v && !was) ++shows;
    was = v;
    EXPECT_FALSE(w->title()->isVisible());
  }
  // Fifteen shows in 1800 ms are one per 120 ms on average.
  EXPECT_EQ(shows, 15);
  at(t0, 1820);
  EXPECT_TRUE(w->title()->isVisible());
  EXPECT_TRUE(w->nextIcon()->isVisible());
  EXPECT_FALSE(w->flashText()->isVisible());
  EXPECT_EQ(w->shownText(), sounds::trackTitle(12).substr(0, 13));
  EXPECT_EQ(w->flashText()->text(), "NEW TRACK UNLOCKED");
}

// ---- run strip ---------------------------------------------------------------------

class RunStripTest : public WidgetTest {
 protected:
  runStrip::RunStripPtr strip(int stage = 1) {
    auto s = runStrip::create({.stage = stage});
    engine::stage()->insert(s);
    return s;
  }
};

TEST_F(RunStripTest, LaysOutItsPiecesAroundThePlayButton) {
  // The key ends in the stage number, so it belongs to strip(2). It is stored first because the
  // bar's "17 / 50" is checked without any refresh after creation.
  playerData.settings.set("hardcore2", 17);
  auto s = strip(2);
  const auto& L = s->layout();
  const auto& play = s->playButton;
  EXPECT_FLOAT_EQ(play->rect->width(), 132);
  EXPECT_FLOAT_EQ(play->rect->height(), 30);
  // x is the button's centre and 66 is half of its 132, so this is the right edge, 15 inside the
  // layout's own.
  EXPECT_FLOAT_EQ(play->x() + 66, L.right - 15);
  EXPECT_FLOAT_EQ(play->y(), s->title->y());
  EXPECT_EQ(play->label->text(), "PLAY");
  EXPECT_FLOAT_EQ(play->rect->strokeWidth(), 4);
  play->navigationSelect();
  EXPECT_FLOAT_EQ(play->rect->strokeWidth(), 10);
  play->navigationDeselect();
  EXPECT_FLOAT_EQ(play->rect->strokeWidth(), 4);

  EXPECT_FLOAT_EQ(s->musicPlayer->x(), play->x() - 66 - 2);
  EXPECT_FLOAT_EQ(play->y() - s->musicPlayer->y(), 38);
  EXPECT_FLOAT_EQ(s->creature->x(), play->x() - 66 - 40);

  // The texts of a stage with nothing saved: dashes for a missing time or rank, but a plain 0 for
  // the deaths.
  EXPECT_EQ(s->bestTime->text(), "--:--:--");
  EXPECT_EQ(s->friendsRank->text(), "---");
  EXPECT_EQ(s->deathsText->text(), "0");

  EXPECT_FALSE(s->hardcoreBar->isVisible());
  EXPECT_FLOAT_EQ(s->hardcoreBar->x(), 14);
  EXPECT_FLOAT_EQ(s->hardcoreBar->y(), 80);
  EXPECT_EQ(s->hardcoreBar->count()->text(), "17 / 50");
  EXPECT_FLOAT_EQ(s->hardcoreBar->length(), s->creature->x() - 75);

  // Result icons start off and switch by the rule of each.
  s->setIcon(s->parIcon, true);
  EXPECT_TRUE(s->parIcon.overlay->isVisible());
  EXPECT_TRUE(sameColor(s->parIcon.base->fillColor(), colorSchemes::getUI("stripIconOnParBg")));
  EXPECT_TRUE(sameColor(s->parIcon.overlay->fillColor(), colorSchemes::getUI("stripIconOn")));
  s->setIcon(s->completeIcon, false);
  EXPECT_FALSE(s->completeIcon.overlay->isVisible());
  EXPECT_TRUE(sameColor(s->completeIcon.base->fillColor(), colorSchemes::getUI("bgLayer02")));
  s->setIcon(s->pickupIcon, true);
  // The icons colour differently: the pickup takes the "on" colour on its base, while the par icon
  // puts it on an overlay above a base with a colour of its own.
  EXPECT_TRUE(sameColor(s->pickupIcon.base->fillColor(), colorSchemes::getUI("stripIconOn")));
  // The icons line up leftwards from the creature: pickup at 45, par at 45 + 35 = 80, complete at
  // 115.
  EXPECT_FLOAT_EQ(s->creature->x() - s->pickupIcon.base->x(), 45);
  EXPECT_FLOAT_EQ(s->pickupIcon.base->x() - s->parIcon.base->x(), 35);
  EXPECT_FLOAT_EQ(s->parIcon.base->x() - s->completeIcon.base->x(), 35);
}

TEST_F(RunStripTest, CreatureFlickersSquatsAndJumpsAway) {
  auto s = strip();
  // An assertion and not an expectation, because the lines below index layers up to 6, the
  // seventh.
  ASSERT_EQ(s->creatureLayers.size(), 7u);
  for (auto& l : s->creatureLayers) EXPECT_EQ(l->sequence(), "stand");
  EXPECT_EQ(frameOf(s->creatureLayers[6]), "stand01Layer07Frame01");
  EXPECT_TRUE(sameColor(s->creatureLayers[6]->fillColor(), colorSchemes::getUI("playerLayer07")));
  // Layer 7's alpha changes on every third frame only.
  std::vector<float> alphas;
  for (int i = 0; i < 12; ++i) {
    harness.step();
    alphas.push_back(s->creatureLayers[6]->alpha());
  }
  int changes = 0;
  // Twelve samples make eleven neighbouring pairs. A change on each third frame, such as 3, 6, 9
  // and 12, makes four of them differ.
  for (size_t i = 1; i < alphas.size(); ++i) changes += alphas[i] != alphas[i - 1];
  EXPECT_EQ(changes, 4);
  EXPECT_FLOAT_EQ(s->creatureLayers[5]->alpha(), 1);

  // A hook of the namespace and not a member of the strip. It is filled while the strip lives and
  // must be empty again after destroy, so no caller reaches a dead strip.
  ASSERT_TRUE(runStrip::squatTumbit);
  runStrip::squatTumbit();
  EXPECT_EQ(s->creatureLayers[0]->sequence(), "squat");
  EXPECT_TRUE(s->creatureLayers[0]->isPlaying());
  ASSERT_EQ(played.size(), 1u);
  // Either of two squat sounds may be picked, so both pass.
  EXPECT_TRUE(played[0] == "squat01" || played[0] == "squat02");
  runStrip::jumpTumbit();
  EXPECT_EQ(s->creatureLayers[3]->sequence(), "jump");
  harness.runFor(520);
  EXPECT_FLOAT_EQ(s->creature->y(), -2 * static_cast<float>(globals::H));

  s->destroy();
  EXPECT_FALSE(runStrip::squatTumbit);
  float a = s->creatureLayers[6]->alpha();
  // Nine frames would bring three more alpha changes if the flicker had outlived the strip.
  harness.step(9);
  EXPECT_EQ(s->creatureLayers[6]->alpha(), a);
}

TEST_F(RunStripTest, RankTextsCycleTheirDashesUntilStopped) {
  auto s = strip();
  auto& r = *s->friendsRank;
  r.loading();
  // The dash moves right in three steps, then two blank texts follow, one of two spaces and one
  // empty. The seventh entry checks that the cycle starts again.
  const char* cycle[] = {"-", " -", "  -", "   -", "  ", "", "-"};
  double t0 = harness.now();
  for (int i = 0; i < 7; ++i) {
    // Steps come every 30 ms and are read 10 ms after each one is due, at 40, 70, 100 and so on,
    // clear of the change itself.
    at(t0, 30.0 * (i + 1) + 10);
    EXPECT_EQ(r.text(), cycle[i]) << i;
  }
  r.stopLoading();
  std::string now = r.text();
  harness.runFor(200);
  EXPECT_EQ(r.text(), now);
  // The teardown stops one that never got an answer.
  s->globalRank->loading();
  s->destroy();
  EXPECT_FALSE(s->globalRank->isLoading());
}

TEST_F(RunStripTest, ReplayButtonSinksAndIsDeadWhileItsIconIsHidden) {
  auto s = strip();
  int released = 0;
  s->replayButton->onRelease = [&] { ++released; };
  engine::Vec2 c = centreOf(s->replayButton->icon);
  harness.touch(engine::TouchPhase::began, c.x, c.y);
  EXPECT_FLOAT_EQ(s->replayButton->icon->y(), 2);
  EXPECT_EQ(played, std::vector<std::string>{"clickDown"});
  harness.touch(engine::TouchPhase::ended, c.x, c.y);
  EXPECT_FLOAT_EQ(s->replayButton->icon->y(), 0);
  EXPECT_EQ(released, 1);
  // Only the icon is hidden and `disabled` is left alone, so the unchanged count shows that a
  // hidden icon is enough to stop the release.
  s->replayButton->icon->setVisible(false);
  harness.tap(c.x, c.y);
  EXPECT_EQ(released, 1);
  s->replayButton->navigationSelect();
  EXPECT_FLOAT_EQ(s->replayButton->alpha(), 0.5f);
  s->replayButton->navigationDeselect();
  EXPECT_FLOAT_EQ(s->replayButton->alpha(), 1);
  s->replayButton->disabled = true;
  EXPECT_TRUE(s->replayButton->isDisabled());
}

TEST_F(RunStripTest, SweepMakesThreePasses) {
  auto s = strip();
  const float W = static_cast<float>(globals::W);
  EXPECT_FALSE(s->sweepBanner->isVisible());
  EXPECT_FLOAT_EQ(s->sweepBanner->x(), -W);
  s->sweep();
  EXPECT_TRUE(s->sweepBanner->isVisible());
  int restarts = 0;
  float last = s->sweepBanner->x();
  for (int i = 0; i < 60; ++i) {
    harness.step();
    float x = s->sweepBanner->x();
    // Within a pass x only grows from -W towards W. A fall therefore marks the start of another
    // pass, and three passes give two falls.
    if (x < last) ++restarts;
    last = x;
  }
  EXPECT_EQ(restarts, 2);
  EXPECT_FLOAT_EQ(s->sweepBanner->x(), W);
}

TEST_F(RunStripTest, ControllerMovesAlongTilePlayAndWidget) {
  globals::Platform.hasController = true;
  settingsLink::set("unlockedTracks", 13);
  settingsLink::set("currentTrack", 2);
  auto s = strip();
  auto tile = runButton::create({.num = 1});
  engine::stage()->insert(tile);
  gamepad::resetButtonMaps();
  auto g = gamepad::create();
  const engine::NodePtr play = s->playButton, widget = s->musicPlayer;
  // Each row is a button followed by its up, right, down and left neighbours, nullptr where there
  // is none. The final 1 selects the first entry, the tile.
  g->setNavigation({{tile, nullptr, play, nullptr, nullptr},
                    {play, widget, nullptr, nullptr, tile},
                    {widget, nullptr, nullptr, play, nullptr}},
                   1);
  EXPECT_TRUE(tile->isSelected());
  g->move(gamepad::Direction::right);
  EXPECT_FALSE(tile->isSelected());
  EXPECT_FLOAT_EQ(s->playButton->rect->strokeWidth(), 10);
  g->move(gamepad::Direction::up);
  EXPECT_FLOAT_EQ(s->playButton->rect->strokeWidth(), 4);
  EXPECT_FLOAT_EQ(s->musicPlayer->titleBox()->strokeWidth(), 3);
  // The confirm key goes down while the music widget is selected. Its track must move from 2 to 3
  // before the key comes up, the same rule as for a touch on the title.
  g->onKey("buttonA", true);
  harness.step();
  EXPECT_EQ(sounds::currentTrack(), 3);  // on the press
  g->onKey("buttonA", false);
  harness.step(3);
  EXPECT_FLOAT_EQ(s->musicPlayer->titleGroup()->y(), 0);
  EXPECT_EQ(played.back(), "clickUp");
  g->destroy();
}

}  // namespace
