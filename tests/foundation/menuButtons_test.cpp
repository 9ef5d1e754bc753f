// Menu buttons and text buttons: the press feel, the click pair and its
// timing, a release away from the button, disabled and destroyed buttons,
// the gamepad highlight and a press through a controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/input/input.h"
#include "engine/time/timers.h"
#include "foundation/buttons.h"
#include "foundation/colorSchemes.h"
#include "foundation/globals.h"
#include "foundation/menuButtons.h"
#include "foundation/spriteManager.h"
#include "support/harness.h"

using engine::TouchPhase;

namespace {

// One recorded click sound and the harness time at which it played, so that tests can check the
// order as well as the delay.
struct Click {
  std::string name;
  double at;
};

// Reads the UI scheme. Buttons made with gameColor take their colours from the level scheme,
// through colorSchemes::get, so this helper does not fit them.
engine::display::Color ui(const char* key) { return colors::toColor(colorSchemes::getUI(key)); }

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    globals::updateScreen();
    spriteManager.init();
    colorSchemes::init();
    colorSchemes::setScheme("redBlack01", true);
    colorSchemes::setSchemeUI("stage02", true);
    // Sounds are recorded instead of played. The lambda holds this, so TearDown has to take it out
    // again before the fixture is gone.
    menuButtons::setSoundPlayer([this](std::string_view n) { clicks.push_back({std::string(n), h.now()}); });
  }
  void TearDown() override { menuButtons::resetSoundPlayer(); }

  menuButtons::MenuButtonPtr place(menuButtons::Options o) {
    auto b = menuButtons::create(o);
    engine::stage()->insert(b);
    b->setPosition(x, y);
    return b;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& c : clicks) out.push_back(c.name);
    return out;
  }

  support::Harness h;
  std::vector<Click> clicks;
  int pressed = 0;
  const float x = 100, y = 200;
};

TEST_F(Buttons, MadeAsTheScreenExpects) {
  auto b = place({.sprite = "buttonSettings", .fnc = [&] { ++pressed; }});
  EXPECT_FLOAT_EQ(b->w, 30);
  EXPECT_FLOAT_EQ(b->h, 30);
  EXPECT_FALSE(b->disabled);
  EXPECT_FALSE(b->pressedSquare()->isVisible());
  EXPECT_FLOAT_EQ(b->pressedSquare()->width(), 30);
  EXPECT_EQ(b->pressedSquare()->fillColor(), ui("gameUiButtonClickFill"));
  EXPECT_EQ(b->icon()->fillColor(), ui("button"));
  // The hit area is never drawn but still takes touches. It ends 38 / 2 = 19 px from the centre
  // and the square 30 / 2 = 15 px, so the touch tried at x + 18 can only be caught by the hit
  // area.
  EXPECT_TRUE(b->hitArea()->isHitTestable());
  EXPECT_FALSE(b->hitArea()->isVisible());
  // The 38 px touch area reaches past the 30 px square.
  EXPECT_FALSE(engine::input::hitTest(x + 18, y).empty());
  EXPECT_FALSE(h.logContains("no icon"));
}

// One row of the click timing test: how long the button is held, which two sounds are expected,
// and how long after the release the second one comes.
struct ClickCase {
  const char* label;
  bool backButton;
  int holdFrames;  // frames between press and release, at 60 fps
  const char* first;
  const char* second;
  double secondDelay;  // ms after the release
};

class ClickTiming : public Buttons, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTiming, ThePairAndWhenTheSecondPlays) {
  const ClickCase& c = GetParam();
  auto b = place({.sprite = "buttonMenu", .backButton = c.backButton, .fnc = [&] { ++pressed; }});
  // The press alone must give the first sound, the sunken face and the pressed colours. The names
  // are compared before any frame passes, so a second sound played too early would show.
  h.touch(TouchPhase::began, x, y);
  ASSERT_EQ(names(), std::vector<std::string>{c.first});
  EXPECT_TRUE(b->isPressed());
  EXPECT_FLOAT_EQ(b->inner()->y(), 3);
  EXPECT_TRUE(b->pressedSquare()->isVisible());
  EXPECT_EQ(b->icon()->fillColor(), ui("gameUiButtonClickStroke"));
  h.step(c.holdFrames);
  h.touch(TouchPhase::ended, x, y);
  double released = h.now();
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(b->isPressed());
  EXPECT_FLOAT_EQ(b->inner()->y(), 0);
  EXPECT_FALSE(b->pressedSquare()->isVisible());
  EXPECT_EQ(b->icon()->fillColor(), ui("button"));
  // 150 ms is longer than the 100 ms delay, so the second sound has played by the time the list is
  // read in every case.
  h.runFor(150);
  ASSERT_EQ(names(), (std::vector<std::string>{c.first, c.second}));
  // Time moves in frames of about 16.7 ms, so the sound may be one frame off the exact delay.
  EXPECT_NEAR(clicks[1].at - released, c.secondDelay, 17);
}

// One frame is about 17 ms and counts as a tap, so the second sound waits 100 ms and the two stay
// apart. 17 frames are about 283 ms, long enough for it to follow at once. A back button plays the
// same pair in reverse order.
INSTANTIATE_TEST_SUITE_P(Cases, ClickTiming,
                         ::testing::Values(ClickCase{"tap", false, 1, "clickDown", "clickUp", 100},
                                           ClickCase{"hold", false, 17, "clickDown", "clickUp", 0},
                                           ClickCase{"backTap", true, 1, "clickUp", "clickDown", 100},
                                           ClickCase{"backHold", true, 17, "clickUp", "clickDown", 0}),
                         [](const auto& info) { return info.param.label; });

TEST_F(Buttons, AReleaseAwayFromTheButtonStillPresses) {
  int below = 0;
  // The comma expression counts the event and then returns false, so the listener only watches. It
  // stays at 0 because the button reports each phase as handled.
  engine::input::addTouchListener([&](engine::TouchEvent&) { return ++below, false; });
  place({.sprite = "buttonNext", .fnc = [&] { ++pressed; }});
  h.touch(TouchPhase::began, x, y);
  // The press gave the button the focus, so this move and the release still go to it although the
  // point is far outside. The focus must be gone again at the end.
  h.touch(TouchPhase::moved, 300, 450);
  h.touch(TouchPhase::ended, 300, 450);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(below, 0);  // the button handled every phase
  EXPECT_FALSE(engine::input::focus(0));
}

TEST_F(Buttons, ADisabledButtonSwallowsTouchesAndDoesNothing) {
  int below = 0;
  // Placed before the button and at the same spot, so it lies underneath. It would count any touch
  // that the disabled button let through.
  auto under = engine::display::newRect(nullptr, x, y, 100, 100);
  under->addTouchListener([&](engine::TouchEvent&) { return ++below, true; });
  auto b = place({.sprite = "buttonMenu", .fnc = [&] { ++pressed; }});
  b->disabled = true;
  h.tap(x, y);
  h.runFor(200);
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(clicks.empty());
  EXPECT_FLOAT_EQ(b->inner()->y(), 0);
  EXPECT_FALSE(b->pressedSquare()->isVisible());
  EXPECT_EQ(below, 0);
}

TEST_F(Buttons, AButtonThatDestroysItselfOnReleasePlaysNoLateClick) {
  // The screen closes itself from the button: the last reference goes
  // inside the button's own touch handler.
  std::weak_ptr<menuButtons::MenuButton> weak;
  // The callback reaches the button through a weak pointer. The button stores the callback, so a
  // shared pointer in it would let the button keep itself alive.
  auto b = menuButtons::create({.sprite = "buttonClose", .fnc = [&] {
                                  ++pressed;
                                  if (auto self = weak.lock()) self->destroy();
                                }});
  weak = b;
  engine::stage()->insert(b);
  b->setPosition(x, y);
  b.reset();  // only the stage holds it now

  h.tap(x, y);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(weak.expired());
  h.runFor(200);
  // The tap was short, so clickUp was still waiting on a timer when the button went. Destroying it
  // has to cancel that timer, and the pending count below confirms that none is left.
  EXPECT_EQ(names(), std::vector<std::string>{"clickDown"});
  EXPECT_EQ(engine::timers::pendingCount(), 0);
}

TEST_F(Buttons, DestroyedWithinTheShortPressDelayMakesNoSound) {
  auto b = place({.sprite = "buttonMenu", .fnc = [&] { ++pressed; }});
  h.tap(x, y);
  // Two frames are about 33 ms, well inside the 100 ms wait for the second sound. The test still
  // holds b, so it is destroy itself, not the end of the object, that must stop the timer.
  h.step(2);
  b->destroy();  // the screen is still holding it
  h.runFor(200);
  EXPECT_EQ(names(), std::vector<std::string>{"clickDown"});
  b->destroy();  // twice is harmless
  h.tap(x, y);
  EXPECT_EQ(pressed, 1);
}

TEST_F(Buttons, HighlightComesAndGoesWithoutAPress) {
  auto plain = place({.sprite = "buttonMenu", .fnc = [&] { ++pressed; }});
  // A highlight borrows the pressed square and colour but neither sinks nor clicks, so it can be
  // told from a press by the inner y of 0.
  plain->navigationSelect();
  EXPECT_TRUE(plain->pressedSquare()->isVisible());
  EXPECT_EQ(plain->icon()->fillColor(), ui("gameUiButtonClickStroke"));
  EXPECT_FLOAT_EQ(plain->inner()->y(), 0);  // no sinking
  plain->navigationDeselect();
  EXPECT_FALSE(plain->pressedSquare()->isVisible());
  EXPECT_EQ(plain->icon()->fillColor(), ui("button"));
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(pressed, 0);

  // A colour key comes back only through setColor; a deselect gives "button".
  auto coloured = place({.sprite = "buttonMusic", .color = "buttonIconOn"});
  EXPECT_EQ(coloured->icon()->fillColor(), ui("buttonIconOn"));
  coloured->navigationSelect();
  coloured->navigationDeselect();
  EXPECT_EQ(coloured->icon()->fillColor(), ui("button"));
  coloured->setColor();
  EXPECT_EQ(coloured->icon()->fillColor(), ui("buttonIconOn"));
}

TEST_F(Buttons, GameColorTakesTheLevelScheme) {
  auto b = place({.sprite = "buttonReplay", .gameColor = true});
  EXPECT_EQ(b->icon()->fillColor(), colors::toColor(colorSchemes::get("button")));
  EXPECT_EQ(b->pressedSquare()->fillColor(), colors::toColor(colorSchemes::get("gameUiButtonClickFill")));
}

TEST_F(Buttons, PressedByTheController) {
  // What the gamepad layer does with the highlighted button of a screen:
  // a began touch when A goes down, an ended one 1 ms after it comes up.
  auto b = place({.sprite = "buttonNext", .fnc = [&] { ++pressed; }});
  // The listener can outlive the button, so it keeps a weak reference and looks it up again for
  // each event. The delayed release does the same, since the button may be gone by then.
  std::weak_ptr<menuButtons::MenuButton> target = b;
  b->navigationSelect();
  engine::input::addKeyListener([target](engine::KeyEvent& e) {
    if (e.keyName != "buttonA") return false;
    if (e.phase == engine::KeyPhase::down) {
      menuButtons::padTouch(target.lock(), TouchPhase::began);
    } else {
      engine::timers::performWithDelay(1, [target] {
        if (auto t = target.lock()) menuButtons::padTouch(t, TouchPhase::ended);
      });
    }
    return false;
  });
  // The mouse holds another button down meanwhile.
  auto held = place({.sprite = "buttonReplay"});
  held->setPosition(40, 400);
  engine::Vec2 at = held->localToContent(0, 0);
  h.touch(TouchPhase::began, at.x, at.y);
  ASSERT_EQ(engine::input::focus(0), held);
  std::string pad = h.connectController();
  h.keyDown("buttonA", pad);
  EXPECT_TRUE(b->isPressed());
  EXPECT_FLOAT_EQ(b->inner()->y(), 3);
  h.keyUp("buttonA", pad);
  // The release runs from a 1 ms timer, so a frame has to pass before the press is complete.
  h.step(1);
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(b->isPressed());
  h.runFor(150);
  // The first clickDown belongs to the button held by the mouse, which is never released here. The
  // other two are the controller's press and release.
  EXPECT_EQ(names(), (std::vector<std::string>{"clickDown", "clickDown", "clickUp"}));
  EXPECT_EQ(engine::input::focus(0), held) << "the pad took nothing from the mouse";
  EXPECT_FALSE(engine::input::focus(menuButtons::kPadTouchId)) << "and keeps nothing itself";
}

TEST_F(Buttons, TextButtonSinksByItsWidthAndLetsTouchesThrough) {
  int released = 0, global = 0;
  engine::input::addTouchListener([&](engine::TouchEvent&) { return ++global, false; });
  auto b = buttons::create({.width = 160, .height = 40, .fontSize = 15, .label = "LEVELS",
                            .onRelease = [&] { ++released; }});
  engine::stage()->insert(b);
  b->setPosition(160, 240);
  EXPECT_FLOAT_EQ(b->background()->width(), 160);
  EXPECT_FLOAT_EQ(b->background()->cornerRadius(), 5);
  EXPECT_EQ(b->background()->fillColor(), (engine::display::Color{0.2f, 0.6f, 0.5f, 1}));

  h.touch(TouchPhase::began, 160, 240);
  // The text button sinks by 3 percent of its width, 160 * 0.03 = 4.8, where a menu button sinks
  // by a fixed 3.
  EXPECT_NEAR(b->inner()->y(), 4.8, 1e-5);
  h.touch(TouchPhase::ended, 30, 30);  // it holds the focus, so this completes it
  EXPECT_FLOAT_EQ(b->inner()->y(), 0);
  EXPECT_EQ(released, 1);
  // Unlike a menu button, this one reacts but does not claim the touch, so the global listener
  // sees both the press and the release.
  EXPECT_EQ(global, 2);  // neither phase was taken from the screen
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
