// The settings and assist overlay on the real option table and settings
// store: stepping, applying, the restart question, tabs, languages, the
// controller chain, one overlay at a time and the back key.
#include "engine/audio/audio.h"
#include "engine/core/stage.h"
#include "foundation/sounds.h"
#include "frontEnd/settings.h"
#include "overlayFixture.h"

namespace {

using frontendtest::OverlayTest;
using settings::SettingsOverlayPtr;
using settingsButton::SettingsButtonPtr;

// Drives the overlay as a player would, with taps, the back key and a controller, and checks what
// reaches the settings store, the globals, the audio channels and the drawn controls.
// settings::open builds it hidden, and show makes it visible and takes over the back key. The
// close button may first raise the restart alert and then runs a wipe, while the back key closes
// at once; either way the callback counted in closed comes a moment later. Only one overlay can
// exist at a time, so whatever a test leaves open has to be closed before the next.
class SettingsTest : public OverlayTest {
 protected:
  // The null back-end lets the tests read channel volumes without a sound device, and it is
  // started before sounds. A rate of 60 gives the graphics tests a known starting point for the
  // restart question.
  void SetUp() override {
    OverlayTest::SetUp();
    engine::audio::init({engine::audio::Backend::null});
    sounds::init();
    globals::fps = 60;
  }
  void TearDown() override {
    if (overlay && !overlay->isClosed()) {
      // The back key belongs to the overlay only after show, so a test that stopped between open
      // and show needs this call before the back key can close it.
      overlay->show();
      globals::runBackButton();
    }
    overlay.reset();
    // Lets the delayed onClose run while the fixture is still alive, because the callback captures
    // this and counts in closed.
    harness.runFor(100);
    sounds::reset();
    languages::setLanguage("en");
    globals::Platform.lessThaniP5 = false;
    globals::Platform.hasController = false;
    globals::fps = 60;
    OverlayTest::TearDown();
  }

  // Keeps the overlay in the member so that TearDown can close it. EXPECT is used since ASSERT
  // cannot leave a function that returns a value, and the null check covers an open that was
  // refused.
  SettingsOverlayPtr openShown() {
    overlay = settings::open([this] { ++closed; });
    EXPECT_TRUE(overlay);
    if (overlay) overlay->show();
    return overlay;
  }
  SettingsButtonPtr control(const std::string& key) const {
    for (auto& c : overlay->controls())
      if (c->option().varToChange == key) return c;
    ADD_FAILURE() << "no control for " << key;
    return nullptr;
  }
  // A missing key reads as -1, which no option uses, so it cannot be mistaken for a stored 0.
  int stored(const std::string& key) const { return int(playerData.settings.number(key, -1)); }

  SettingsOverlayPtr overlay;
  int closed = 0;
};

// Music and graphics differ only in their texts, yet music passes through 0 and graphics goes from
// 3 straight to 1. Speed, with both extra flags set, counts down and wraps from 1 to 3. A toggle
// turns off only from 1, so a stray 7 becomes 1, and an unknown kind such as triple keeps its
// value.
TEST(SettingsSteps, EachKindCyclesAsTheTableSays) {
  SettingsOption music{"levels", "bgMusic", "BG", "MUSIC", 3};
  SettingsOption graphics{"levels", "graphicLevel", "GRAPHIC", "EFFECTS", 3};
  SettingsOption speed{"levels", "gameSpeed", "GAME", "SPEED", 3, true, true};
  SettingsOption toggle{"toggle", "screenFlashes", "SCREEN", "FLASHES", 1};
  SettingsOption triple{"triple", "x", "A", "B", 0};
  struct Case {
    const SettingsOption* option;
    int from, to;
  } cases[] = {{&music, 3, 0},  {&music, 0, 1},    {&music, 1, 2},  {&music, 2, 3},  {&graphics, 3, 1},
               {&graphics, 1, 2}, {&graphics, 2, 3}, {&speed, 3, 2},  {&speed, 2, 1},  {&speed, 1, 3},
               {&toggle, 1, 0}, {&toggle, 0, 1},   {&toggle, 7, 1}, {&triple, 2, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(settingsButton::nextValue(*c.option, c.from), c.to) << c.option->varToChange << " from " << c.from;
}

TEST_F(SettingsTest, MusicStepsThroughOffAndBackWithTheChannelsFollowing) {
  globals::gameSettings.musicOn = true;
  playerData.settings.set("bgMusic", 3);
  openShown();
  auto music = control("bgMusic");
  ASSERT_TRUE(music);
  ASSERT_EQ(music->bars().size(), 3u);
  EXPECT_FLOAT_EQ(music->bars()[2]->alpha(), 1);

  tapOn(music->touchArea());
  EXPECT_EQ(stored("bgMusic"), 0);
  EXPECT_FALSE(globals::gameSettings.musicOn);
  for (int ch : {1, 2, 3}) EXPECT_FLOAT_EQ(engine::audio::volume(ch), 0) << ch;
  for (auto& bar : music->bars()) EXPECT_FLOAT_EQ(bar->alpha(), settingsButton::kDimBarAlpha);

  for (int expected : {1, 2, 3}) {
    tapOn(music->touchArea());
    EXPECT_EQ(stored("bgMusic"), expected);
    EXPECT_TRUE(globals::gameSettings.musicOn);
    EXPECT_EQ(globals::gameSettings.musicLevel, expected);
    EXPECT_FLOAT_EQ(engine::audio::volume(3), sounds::volumeFor(expected));
    // The bars fill from the left: at level 2, bars 0 and 1 are at full alpha and bar 2 is dimmed.
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(music->bars()[size_t(i)]->alpha(), i < expected ? 1.0f : settingsButton::kDimBarAlpha);
  }
  // One tap to switch off and three to climb back make four, each with a press and a release
  // sound.
  EXPECT_EQ(heardCount("clickDown"), 4);
  EXPECT_EQ(heardCount("clickUp"), 4);
  // Saved, not only set: a restart reads the same.
  PlayerData reread;
  reread.init();
  EXPECT_EQ(reread.settings.number("bgMusic", -1), 3);
}

TEST_F(SettingsTest, GraphicsAcrossTheFrameRateAsksForARestartOnClose) {
  // Level 1 belongs to 30 frames per second, levels 2 and 3 to 60. Stepping from 3 wraps to 1
  // while the game runs at 60, so fpsChange is set and the close button has to ask first.
  playerData.settings.set("graphicLevel", 3);
  openShown();
  auto graphics = control("graphicLevel");
  tapOn(graphics->touchArea());
  EXPECT_EQ(stored("graphicLevel"), 1);
  EXPECT_EQ(globals::gameSettings.graphicLevel, 1);
  EXPECT_TRUE(globals::fpsChange);

  answer = 1;  // Cancel: the overlay stays
  tapOn(overlay->closeButton());
  // Long enough for a wipe to have finished, so the overlay still being open shows that Cancel
  // really stopped the closing.
  harness.runFor(400);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Restart recommended");
  EXPECT_EQ(alerts[0].message, "Press OK to close Tumbit");
  EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Cancel", "OK"}));
  EXPECT_FALSE(overlay->isClosed());
  EXPECT_EQ(settings::instances(), 1);
  EXPECT_FALSE(harness.app().quitRequested());

  answer = 2;  // OK: the program is asked to end
  tapOn(overlay->closeButton());
  harness.runFor(100);
  EXPECT_EQ(alerts.size(), 2u);
  EXPECT_TRUE(harness.app().quitRequested());
}

TEST_F(SettingsTest, BackToTheRunningRateClearsTheFlagAndTheCloseButtonCloses) {
  playerData.settings.set("graphicLevel", 3);
  openShown();
  auto graphics = control("graphicLevel");
  tapOn(graphics->touchArea());
  ASSERT_TRUE(globals::fpsChange);
  tapOn(graphics->touchArea());
  EXPECT_EQ(stored("graphicLevel"), 2);
  EXPECT_FALSE(globals::fpsChange);

  tapOn(overlay->closeButton());
  tapOn(overlay->closeButton());  // a second press while the wipe runs counts for nothing
  ASSERT_TRUE(harness.stepUntil([&] { return overlay->isClosed(); }, 30));
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(closed, 0) << "onClose comes 10 ms after the overlay is gone";
  harness.runFor(settings::kOnCloseDelayMs + 20);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(settings::instances(), 0);
  // The test's own pointer still holds the object, so being gone means detached from the stage
  // here, not destroyed.
  EXPECT_FALSE(overlay->parent());
  harness.runFor(1000);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(engine::stage()->numChildren(), 0) << "both wipes are gone too";
}

TEST_F(SettingsTest, AtThirtyFramesAnyLevelButOneAsks) {
  globals::fps = 30;
  playerData.settings.set("graphicLevel", 1);
  openShown();
  auto graphics = control("graphicLevel");
  tapOn(graphics->touchArea());  // 1 -> 2
  EXPECT_TRUE(globals::fpsChange);
  tapOn(graphics->touchArea());  // 2 -> 3
  EXPECT_TRUE(globals::fpsChange);
  tapOn(graphics->touchArea());  // 3 -> 1
  EXPECT_FALSE(globals::fpsChange);
}

TEST_F(SettingsTest, AssistTabCyclesGameSpeedAndStoresTheToggles) {
  openShown();
  EXPECT_TRUE(overlay->settingsRow()->isVisible());
  EXPECT_FALSE(overlay->assistRow()->isVisible());
  // The right half of the header strip selects ASSIST.
  harness.tap(float(globals::C.x) + 100, float(globals::SA.TL.y) + settings::kHeaderY);
  EXPECT_FALSE(overlay->settingsRow()->isVisible());
  EXPECT_TRUE(overlay->assistRow()->isVisible());
  EXPECT_FLOAT_EQ(overlay->settingsTab()->alpha(), settings::kDimTabAlpha);
  EXPECT_FLOAT_EQ(overlay->assistTab()->alpha(), 1);
  EXPECT_EQ(heard.back(), "clickDown");

  auto speed = control("gameSpeed");
  for (int expected : {2, 1, 3}) {
    tapOn(speed->touchArea());
    EXPECT_EQ(stored("gameSpeed"), expected);
  }
  auto exploding = control("explodingPlatforms");
  EXPECT_TRUE(exploding->mark()->isVisible());
  tapOn(exploding->touchArea());
  EXPECT_EQ(stored("explodingPlatforms"), 0);
  EXPECT_FALSE(exploding->mark()->isVisible());

  // Forgets the earlier clicks, so that the comparison below sees just the two taps on the left
  // tab.
  heard.clear();
  harness.tap(float(globals::C.x) - 100, float(globals::SA.TL.y) + settings::kHeaderY);
  EXPECT_TRUE(overlay->settingsRow()->isVisible());
  harness.tap(float(globals::C.x) - 100, float(globals::SA.TL.y) + settings::kHeaderY);
  EXPECT_EQ(heard, (std::vector<std::string>{"clickUp", "clickUp"})) << "the sound plays on the shown tab too";

  auto flashes = control("screenFlashes");
  tapOn(flashes->touchArea());
  EXPECT_FALSE(globals::gameSettings.screenFlashes);
  tapOn(flashes->touchArea());
  EXPECT_TRUE(globals::gameSettings.screenFlashes);
}

// A small phone gets a spacing of 65 in either language; elsewhere English uses 75 and German 100.
// The label count depends on the language alone, two for English and one for German. Both settings
// are changed before openShown because the overlay is laid out for them when it is built.
TEST_F(SettingsTest, LabelsAndSpacingFollowTheLanguageAndTheDevice) {
  struct Case {
    const char* language;
    bool smallPhone;
    float spacing;
    size_t labels;
  } cases[] = {{"en", false, 75, 2}, {"de", false, 100, 1}, {"de", true, 65, 1}, {"en", true, 65, 2}};
  for (const auto& c : cases) {
    languages::setLanguage(c.language);
    globals::Platform.lessThaniP5 = c.smallPhone;
    openShown();
    EXPECT_FLOAT_EQ(overlay->spacing(), c.spacing) << c.language << c.smallPhone;
    const auto& controls = overlay->controls();
    ASSERT_EQ(controls.size(), 7u);
    EXPECT_FLOAT_EQ(controls[1]->x() - controls[0]->x(), c.spacing);
    EXPECT_FLOAT_EQ(controls[6]->x() - controls[5]->x(), c.spacing);
    for (auto& ctl : controls) EXPECT_EQ(ctl->labels().size(), c.labels) << ctl->option().varToChange;
    EXPECT_FLOAT_EQ(controls[0]->labels()[0]->y(), settingsButton::kLabel1Y);
    // Each round must close its overlay and let the delay pass, or the next open would be refused
    // and return null.
    globals::runBackButton();
    overlay.reset();
    harness.runFor(20);
  }
}

TEST_F(SettingsTest, OneOverlayAtATimeAndTheBackKeyOnlyAfterShow) {
  // A trap: if open left this function in place, running the back key would fail the test.
  globals::backButtonFunction = [] { FAIL() << "the screen below must not get the back key"; };
  overlay = settings::open([this] { ++closed; });
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_FALSE(globals::backButtonFunction) << "open clears the back key";
  EXPECT_FALSE(settings::open({})) << "a second open builds nothing";
  EXPECT_EQ(settings::instances(), 1);

  overlay->show();
  EXPECT_TRUE(overlay->isVisible());
  // The back key closes at once, even with a restart recommended.
  globals::fpsChange = true;
  globals::runBackButton();
  EXPECT_TRUE(overlay->isClosed());
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(globals::backButtonFunction);
  harness.runFor(20);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(settings::instances(), 0);
  overlay = settings::open({});
  EXPECT_TRUE(overlay) << "open again once closed";
}

TEST_F(SettingsTest, ControllerWalksTheChainAndButtonAPresses) {
  harness.connectController();
  globals::Platform.hasController = true;
  playerData.settings.set("bgMusic", 3);
  openShown();
  auto pad = overlay->pad();
  ASSERT_TRUE(pad);
  const auto& controls = overlay->controls();
  // The pad counts from 1 and the vector from 0, so index 1 is controls[0]. The seven controls
  // take 1 to 7 and the close button is 8.
  EXPECT_EQ(pad->selectedIndex(), 1);
  EXPECT_FLOAT_EQ(controls[0]->box()->strokeWidth(), settingsButton::kSelectedOutline);
  EXPECT_FLOAT_EQ(controls[0]->labels()[0]->alpha(), 1);
  EXPECT_FLOAT_EQ(controls[1]->box()->strokeWidth(), settingsButton::kOutline);
  EXPECT_FLOAT_EQ(controls[1]->labels()[0]->alpha(), settingsButton::kDeselectedLabelAlpha);

  pad->move(gamepad::Direction::left);
  EXPECT_EQ(pad->selectedIndex(), 7) << "left of the first is the last";
  pad->move(gamepad::Direction::right);
  EXPECT_EQ(pad->selectedIndex(), 1) << "right of the last is the first";
  pad->move(gamepad::Direction::right);
  pad->move(gamepad::Direction::up);
  EXPECT_EQ(pad->selectedIndex(), 8) << "up goes to the close button";
  // Each pass starts on the close button, checks one direction and goes up again to return there,
  // so the next direction starts from the same place.
  for (auto d : {gamepad::Direction::up, gamepad::Direction::right, gamepad::Direction::down,
                 gamepad::Direction::left}) {
    ASSERT_EQ(pad->selectedIndex(), 8);
    pad->move(d);
    EXPECT_EQ(pad->selectedIndex(), 1) << "every way from the close button leads to the first control";
    pad->move(gamepad::Direction::up);
  }
  // The loop ends on the close button, so this step returns to the first control, bgMusic, whose
  // stored 3 becomes 0 when A is pressed.
  pad->move(gamepad::Direction::down);

  harness.pressButton("buttonA");
  harness.step(3);
  EXPECT_EQ(stored("bgMusic"), 0) << "A presses the selected control";
}

TEST_F(SettingsTest, HiddenTapsArePrintedAndNeverComplete) {
  openShown();
  // The two points lie on either side of the centre and near the bottom edge, away from the
  // controls, so the taps land on the background.
  const float left = float(globals::C.x) - 100, right = float(globals::C.x) + 100;
  const float y = float(globals::H) - 40;
  // Tap every entry as well as a tap can: the one naming neither half fails.
  for (auto h : settings::kTapSequence) harness.tap(h == settings::Half::right ? right : left, y);
  EXPECT_TRUE(harness.logContains("Settings tap: right - right"));
  EXPECT_TRUE(harness.logContains(" - wrong"));
  EXPECT_FALSE(playerData.settings.has("cheatTracks"));
  EXPECT_FALSE(globals::gameSettings.allTracksUnlocked);
  // A tap on a control is no background tap.
  harness.clearLog();
  tapOn(control("sfx")->touchArea());
  EXPECT_FALSE(harness.logContains("Settings tap"));
}

TEST_F(SettingsTest, TheStageScreenButtonOpensTheOverlay) {
  // What the stage screen's settings button does: its wipe, then show().
  std::weak_ptr<settings::Overlay> shown;
  overlay = settings::open([this] { ++closed; });
  ASSERT_TRUE(overlay);
  // The wipe's callback holds a weak pointer, so a pending wipe neither keeps a closed overlay
  // alive nor calls show on one that is gone.
  std::weak_ptr<settings::Overlay> o = std::static_pointer_cast<settings::Overlay>(overlay);
  composerTransition::leaveScene({.noTumbit = true, .autoClear = true, .onLeave = [o] {
                                    if (auto ov = o.lock()) ov->show();
                                  }});
  harness.runFor(composerTransition::kOnLeaveMs + 20);
  EXPECT_TRUE(overlay->isVisible());
  // open clears the back key, so finding a function here shows that show ran from the callback.
  EXPECT_TRUE(globals::backButtonFunction);
}

}  // namespace
