// The gamepad layer: key names to slots, presses and releases, sticks,
// triggers, the back and pause bindings, and the navigation map.
#include "playCore/gamepad.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "foundation/menuButtons.h"
#include "playInputFixture.h"

namespace {

using playinput::PlayInputTest;

// A button on a navigation map that notes what the layer did to it.
class StubButton : public engine::Group, public NavigationTarget {
 public:
  // Touch phases are kept in order of arrival, so a test can tell a press alone (began) from a
  // press with its release (began, ended).
  explicit StubButton(std::string n) {
    name = std::move(n);
    addTouchListener([this](engine::TouchEvent& e) {
      touches.push_back(e.phase);
      return true;
    });
  }
  void navigationSelect() override { selected = true; }
  void navigationDeselect() override { selected = false; }
  void keyDown() override { ++keyDowns; }
  void keyUp() override { ++keyUps; }
  bool isDisabled() const override { return disabled; }

  bool selected = false, disabled = false;
  int keyDowns = 0, keyUps = 0;
  std::vector<engine::TouchPhase> touches;
};

// Each test gets a new gamepad layer on top of the input fixture. Keys are sent as coming from
// "Joystick 1", and tests fill the function maps after the layer exists, which works because the
// layer looks the functions up when a key arrives.
class GamepadTest : public PlayInputTest {
 protected:
  void SetUp() override {
    PlayInputTest::SetUp();
    pad = gamepad::create();
  }
  void TearDown() override {
    // Dropped before the base fixture is torn down, the reverse of the order in SetUp.
    pad.reset();
    PlayInputTest::TearDown();
  }
  void press(const std::string& key) { harness.keyDown(key, "Joystick 1"); }
  void release(const std::string& key) { harness.keyUp(key, "Joystick 1"); }

  // The stage holds the button as well as the caller, so a test that wants it gone has to remove
  // it from the stage and also let go of its own pointers.
  std::shared_ptr<StubButton> button(const std::string& n) {
    auto b = std::make_shared<StubButton>(n);
    engine::stage()->insert(b);
    return b;
  }

  gamepad::GamepadPtr pad;
};

TEST(GamepadSlots, KeyNamesReachTheirSlots) {
  // The expected slot for a key name on an ordinary pad and on a Sony pad. A 0 means the name has
  // no slot; "button20" is the highest number accepted and "button21" already falls outside.
  struct Case {
    const char* name;
    int plain, sony;
  };
  const Case cases[] = {
      {"buttonA", 1, 1},
      {"buttonB", 2, 2},
      {"buttonX", 3, 3},
      {"buttonY", 4, 4},
      {"leftShoulderButton1", 5, 5},
      {"rightShoulderButton1", 6, 6},
      {"up", 12, 12},
      {"down", 13, 13},
      {"left", 14, 14},
      {"right", 15, 15},
      {"button7", 7, 7},
      {"button20", 20, 20},
      // A Sony pad numbers these the other way round; its start ("button10")
      // then reaches slot 9, which is where it pauses.
      {"button1", 1, 3},
      {"button2", 2, 1},
      {"button3", 3, 2},
      {"button9", 9, 10},
      {"button10", 10, 9},
      {"button21", 0, 0},
      {"escape", 0, 0},
      {"buttonZ", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gamepad::slotForKey(c.name, false), c.plain) << c.name;
    EXPECT_EQ(gamepad::slotForKey(c.name, true), c.sony) << c.name << " (Sony)";
  }
}

TEST_F(GamepadTest, APressRunsOnceUntilReleased) {
  int downs = 0, ups = 0;
  // Slot 2 is the one "buttonB" maps to. The pressed flag of the slot is what swallows the
  // repeated press, and the release clears it so the next press counts again.
  gamepad::buttonFunctions()[2] = {[&] { ++downs; }, [&] { ++ups; }};
  press("buttonB");
  press("buttonB");  // a pad that repeats its press
  EXPECT_EQ(downs, 1);
  release("buttonB");
  release("buttonB");
  EXPECT_EQ(ups, 1) << "a release without a press does nothing";
  press("buttonB");
  EXPECT_EQ(downs, 2);
}

TEST_F(GamepadTest, ASlotReleasedWithoutAnUpFunctionStaysPressedForThisInstance) {
  int downs = 0;
  // With no up function the release does not clear the pressed flag, so the second press looks
  // like a repeat and is ignored.
  gamepad::buttonFunctions()[3] = {[&] { ++downs; }, nullptr};
  press("buttonX");
  release("buttonX");
  press("buttonX");
  EXPECT_EQ(downs, 1);
  // The new layer is built before the assignment lets go of the old one, so for a moment both
  // exist.
  pad = gamepad::create();  // a new instance forgets the flags
  press("buttonX");
  EXPECT_EQ(downs, 2);
}

TEST_F(GamepadTest, BackRunsTheGivenFunctionOnceOnRelease) {
  int backs = 0, menus = 0;
  // Counts calls to the general way back to the menu, to show that the release runs the function
  // handed in and does not also leave the level.
  gameLogic.backToMenu = [&](double, std::function<void()>) { ++menus; };
  pad->setBackFunction([&] { ++backs; });
  press("button9");
  EXPECT_EQ(backs, 0) << "back acts on the release";
  release("button9");
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(menus, 0) << "the given function runs, not a fixed one";
  harness.pressButton("button9");
  EXPECT_EQ(backs, 1) << "the binding goes after one use";
}

TEST_F(GamepadTest, PauseAndBackUseStartAndSelectOnEveryPad) {
  for (bool sony : {false, true}) {
    SCOPED_TRACE(sony ? "Sony" : "other");
    // The flag is set before the maps are reset and the layer is rebuilt, so everything made
    // afterwards sees the same kind of pad. On a Sony pad "button10" arrives in slot 9 and
    // "button9" in slot 10, so the two bindings have to change places for the same physical
    // buttons to work.
    globals::Platform.sonyController = sony;
    gamepad::resetButtonMaps();
    pad = gamepad::create();
    int pauses = 0, backs = 0;
    pad->setPauseFunction([&] { ++pauses; });
    pad->setBackFunction([&] { ++backs; });
    harness.pressButton("button10");  // start
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(backs, 0);
    harness.pressButton("button9");  // back / select
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(pauses, 1);
  }
}

TEST_F(GamepadTest, SticksReadPowerAndAngleOutsideTheDeadZone) {
  harness.moveAxis(1, 0.6f);
  harness.moveAxis(2, 0.8f);
  // The two axes are the legs of a right triangle: 0.6 and 0.8 give a length of 1.0 and an angle
  // of atan2(0.8, 0.6), about 53.13 degrees.
  EXPECT_NEAR(gamepad::joysticks().left.power, 1.0, 1e-6);
  EXPECT_NEAR(gamepad::joysticks().left.angle, 53.13, 0.01);

  engine::input::injectAxis(1, 0.1f);  // inside the dead zone: 0
  // Axis 1 counts as 0 and axis 2 still counts, so the power is 0.2 and not the 0.22 both would
  // give. Taken from these values the angle would point straight up, yet the earlier one stays.
  // Both axes are injected before the step so that no frame sees just one of them changed.
  engine::input::injectAxis(2, -0.2f);
  harness.step(1);
  EXPECT_NEAR(gamepad::joysticks().left.power, 0.2, 1e-6);
  EXPECT_NEAR(gamepad::joysticks().left.angle, 53.13, 0.01) << "a weak push keeps the last angle";

  harness.moveAxis(3, -1);
  EXPECT_NEAR(gamepad::joysticks().right.power, 1, 1e-6);
  EXPECT_NEAR(gamepad::joysticks().right.angle, 180, 1e-6);

  harness.moveAxis(1, 1, 2);  // a second controller is not read
  // Still the 0.2 of the weak push above; a full push from controller 2 would have made it larger.
  EXPECT_NEAR(gamepad::joysticks().left.power, 0.2, 1e-6);
}

TEST_F(GamepadTest, TriggersPressAboveNineTenthsAndReleaseBelowOneTenth) {
  std::vector<std::string> seen;
  gamepad::triggerFunctions().left = {[&] { seen.push_back("L down"); }, [&] { seen.push_back("L up"); }};
  gamepad::triggerFunctions().right = {[&] { seen.push_back("R down"); }, [&] { seen.push_back("R up"); }};
  // Traced: 0.5 does nothing, 0.95 presses, 1.0 is still the same press, 0.5 lies between the two
  // limits and keeps it held, and 0.05 releases. The gap between the limits stops a trigger held
  // near one value from firing again and again.
  for (float v : {0.5f, 0.95f, 1.0f, 0.5f, 0.05f}) harness.moveAxis(5, v);
  for (float v : {0.95f, 0.0f}) harness.moveAxis(6, v);
  EXPECT_EQ(seen, (std::vector<std::string>{"L down", "L up", "R down", "R up"}));
}

TEST_F(GamepadTest, ANewInstanceReleasesAHeldRightTriggerOnItsFirstFrame) {
  int rightUps = 0, leftUps = 0;
  gamepad::triggerFunctions().right.up = [&] { ++rightUps; };
  gamepad::triggerFunctions().left.up = [&] { ++leftUps; };
  harness.moveAxis(6, 1);
  harness.moveAxis(5, 1);
  // The left trigger's state starts afresh with the layer, so it has nothing to release. The right
  // trigger's state is shared between layers, and the new one finds it pressed before it has read
  // the axis.
  pad = gamepad::create();  // both still held
  harness.step(1);
  EXPECT_EQ(rightUps, 1) << "the right trigger's pressed state outlives instances";
  EXPECT_EQ(leftUps, 0);
}

TEST_F(GamepadTest, StickNavigatesOncePerPushByQuarter) {
  std::vector<std::string> moves;
  // The order is up, right, down, left, the same clockwise order the d-pad uses.
  gamepad::navigations() = {[&] { moves.push_back("up"); }, [&] { moves.push_back("right"); },
                            [&] { moves.push_back("down"); }, [&] { moves.push_back("left"); }};
  // Angles run clockwise on screen from the right, because a positive value on axis 2 points down:
  // 270 is up. The stick is held out for two frames, then centred for one so that the next push
  // counts as a new one.
  auto push = [&](double angleDeg) {
    double r = angleDeg * M_PI / 180;
    engine::input::injectAxis(1, float(std::cos(r)));
    engine::input::injectAxis(2, float(std::sin(r)));
    harness.step(2);
    engine::input::injectAxis(1, 0);
    engine::input::injectAxis(2, 0);
    harness.step(1);
  };
  push(330);  // right and slightly up
  push(45);   // halfway: down
  push(180);
  push(270);
  EXPECT_EQ(moves, (std::vector<std::string>{"right", "down", "left", "up"}));

  // Held out, and even pulled back to half way, it steps once.
  harness.moveAxis(1, 1);
  // A return to 0.4 does not count as letting go, so the push after it adds no step. The four
  // pushes above and this hold make five moves.
  harness.moveAxis(1, 0.4f);
  harness.moveAxis(1, 1);
  EXPECT_EQ(moves.size(), 5u);
}

TEST_F(GamepadTest, ApplyToAllButtonsMakesEveryReleaseGoOn) {
  int goes = 0, moves = 0;
  gamepad::navigations().down = [&] { ++moves; };
  // Replaces what a release does in the button slots, the d-pad included, and on the triggers. The
  // axis 5 press and release further down is the fifth go.
  gamepad::applyToAllButtons([&] { ++goes; });
  for (const char* key : {"buttonA", "buttonY", "button11", "down"}) harness.pressButton(key);
  EXPECT_EQ(goes, 4);
  EXPECT_EQ(moves, 0) << "the d-pad no longer navigates";
  harness.moveAxis(5, 1);
  harness.moveAxis(5, 0);
  EXPECT_EQ(goes, 5);

  gamepad::resetButtonMaps();
  // Given again after the reset, so the last check does not depend on whether the reset keeps the
  // navigation functions.
  gamepad::navigations().down = [&] { ++moves; };
  harness.pressButton("down");
  EXPECT_EQ(moves, 1);
}

TEST_F(GamepadTest, ApplyToAllButtonsDownUpKeepsTheDpad) {
  int downs = 0, ups = 0, moves = 0;
  gamepad::navigations().up = [&] { ++moves; };
  // Unlike applyToAllButtons, this leaves the d-pad slots to navigation, so "up" adds a move and
  // neither a down nor an up.
  gamepad::applyToAllButtonsDownUp([&] { ++downs; }, [&] { ++ups; });
  harness.pressButton("buttonA");
  harness.pressButton("up");
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(moves, 1);
}

TEST_F(GamepadTest, DestroyedInstanceHearsNothing) {
  int downs = 0;
  gamepad::buttonFunctions()[1].down = [&] { ++downs; };
  // The test still holds the pointer and the function is still in slot 1, so the silence comes
  // from destroy() itself and not from the object going away.
  pad->destroy();
  EXPECT_EQ(gamepad::instance(), nullptr);
  harness.pressButton("buttonA");
  EXPECT_EQ(downs, 0);
}

// ---- navigation ---------------------------------------------------------------

class NavigationTest : public GamepadTest {
 protected:
  // The controller flag is set by hand because without it setNavigation highlights nothing. In an
  // entry the button comes first and its neighbours follow, with the right one second among them
  // and the left one fourth. The row ends at c, which has no neighbour to its right.
  void SetUp() override {
    GamepadTest::SetUp();
    globals::Platform.hasController = true;
    a = button("a");
    b = button("b");
    c = button("c");
    // a - b - c in a row, c back to a going right; nothing up or down.
    entries = {{a, nullptr, b, nullptr, nullptr}, {b, nullptr, c, nullptr, a}, {c, nullptr, nullptr, nullptr, b}};
  }
  // Counting the highlights catches a move that lights the new button but forgets to clear the old
  // one.
  int selectedCount() const { return int(a->selected) + int(b->selected) + int(c->selected); }

  std::shared_ptr<StubButton> a, b, c;
  std::vector<gamepad::NavigationEntry> entries;
};

TEST_F(NavigationTest, WithoutAControllerNothingIsHighlighted) {
  globals::Platform.hasController = false;
  pad->setNavigation(entries, 1);
  EXPECT_EQ(selectedCount(), 0);
  harness.pressButton("right");
  EXPECT_EQ(selectedCount(), 0);
}

TEST_F(NavigationTest, DpadMovesTheHighlightAlongTheMap) {
  // The second argument is the starting entry counted from 1, so 1 is a and 3 is c; a
  // selectedIndex() of 0 stands for no selection.
  pad->setNavigation(entries, 1);
  EXPECT_TRUE(a->selected);
  harness.pressButton("right");
  EXPECT_TRUE(b->selected);
  EXPECT_EQ(selectedCount(), 1);
  harness.pressButton("right");
  EXPECT_TRUE(c->selected);
  harness.pressButton("left");
  EXPECT_TRUE(b->selected);
  // One sound for each move. The first highlight, set by setNavigation, makes none.
  EXPECT_EQ(sounds, (std::vector<std::string>{"squat01", "squat01", "squat01"}));
}

TEST_F(NavigationTest, OffTheEdgeClearsTheHighlightAndAStillPressesTheLastOne) {
  pad->setNavigation(entries, 3);
  harness.pressButton("right");  // nothing right of c
  EXPECT_EQ(selectedCount(), 0);
  EXPECT_EQ(pad->selectedIndex(), 0);
  EXPECT_EQ(sounds.size(), 1u);

  harness.pressButton("buttonA");
  // The release reaches the button a frame after the key, so without this step c would have seen
  // the press alone.
  harness.step(1);
  EXPECT_EQ(c->touches, (std::vector<engine::TouchPhase>{engine::TouchPhase::began, engine::TouchPhase::ended}));
  EXPECT_EQ(c->keyDowns, 1);
  EXPECT_EQ(c->keyUps, 1);

  harness.pressButton("down");  // from nothing: the first entry, silently
  EXPECT_TRUE(a->selected);
  EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(NavigationTest, ConfirmReleaseComesAFrameAfterThePadButton) {
  pad->setNavigation(entries, 2);
  harness.keyDown("buttonA", "Joystick 1");
  EXPECT_EQ(b->touches.size(), 1u);
  harness.keyUp("buttonA", "Joystick 1");  // the release is queued for 1 ms later
  EXPECT_EQ(b->touches.size(), 1u);
  harness.step(1);
  EXPECT_EQ(b->touches.size(), 2u);
}

TEST_F(NavigationTest, ConfirmReleaseSkipsAButtonThatWentAway) {
  pad->setNavigation(entries, 2);
  harness.keyDown("buttonA", "Joystick 1");
  harness.keyUp("buttonA", "Joystick 1");
  // A weak pointer watches the button without keeping it alive. Once the stage, the entries and b
  // have let go, its expiry shows that the queued release does not hold the button either.
  std::weak_ptr<StubButton> weak = b;
  b->removeSelf();
  entries.clear();
  b.reset();
  harness.step(2);  // nothing to release, nothing touched (the sanitizer build checks)
  EXPECT_TRUE(weak.expired());
}

TEST_F(NavigationTest, DisabledNeighboursAreSkipped) {
  b->disabled = true;
  pad->setNavigation(entries, 1);
  // From a, the disabled b is passed over by following b's own link to the right, which leads to
  // c.
  harness.pressButton("right");
  EXPECT_TRUE(c->selected);
  EXPECT_FALSE(b->selected);
}

TEST_F(NavigationTest, ANeighbourOutsideTheMapLosesTheSelectionUntilTheNextMap) {
  auto stray = button("stray");
  // The stray button is on the stage but has no entry of its own. Moving onto it leaves no entry
  // to start from, so later moves do nothing, unlike a move off the edge, after which the next one
  // picks the first entry.
  entries[0].down = stray;
  pad->setNavigation(entries, 1);
  harness.pressButton("down");
  EXPECT_EQ(selectedCount(), 0);
  harness.pressButton("right");
  EXPECT_EQ(selectedCount(), 0) << "moves do nothing once lost";
  pad->setNavigation(entries, 2);
  EXPECT_TRUE(b->selected);
}

TEST_F(NavigationTest, TheLeftStickNavigatesTheMapToo) {
  pad->setNavigation(entries, 1);
  harness.moveAxis(1, 1);
  harness.moveAxis(1, 0);
  EXPECT_TRUE(b->selected);
}

}  // namespace
