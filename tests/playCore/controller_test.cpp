// The touch controller and pad aiming: drags in every quadrant, inverted
// controls, taps, the held object's overrides, sticks, pad buttons, pause and
// back, cancelled touches, and teardown.
#include "playCore/controller.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "playInputFixture.h"

namespace {

using engine::TouchPhase;

// Drives the controller through injected touches, axes and keys, and reads the results from the
// base fixture's record of the hero: launches, refused launches and grab calls. Each test calls
// make() itself, since settings and platform flags have to be in place before that.
class ControllerTest : public playinput::PlayInputTest {
 protected:
  void SetUp() override {
    PlayInputTest::SetUp();
    gameVars.hasStarted = true;
    h = makeHero(100, 200);  // rotation 0: faces up (270)
    held = makeHeld(h);
  }
  // Some tests drop the controller themselves or never make one, so the handle may be null here.
  void TearDown() override {
    if (c) c->destroy();
    c.reset();
    PlayInputTest::TearDown();
  }
  void make() {
    c = controller::create();
    // A new controller ignores touches until it is activated, so a test that creates one directly
    // gets no launches.
    c->setActive(true);
  }
  // A drag from the screen centre by (dx, dy) in `moves` frames, then release.
  void drag(double dx, double dy, int moves = 3, bool release = true) {
    harness.touch(TouchPhase::began, 160, 240);
    // The steps are equal parts of the way and the last one lands on the end point: a drag by 30
    // in three moves passes 10, 20 and 30.
    for (int i = 1; i <= moves; ++i)
      harness.touch(TouchPhase::moved, float(160 + dx * i / moves), float(240 + dy * i / moves));
    if (release) harness.touch(TouchPhase::ended, float(160 + dx), float(240 + dy));
  }

  LevelObjectPtr h, held;
  controller::ControllerPtr c;
};

TEST_F(ControllerTest, DragsInEveryQuadrantNormalAndInverted) {
  struct Case {
    double dx, dy;
    bool inverted;
    bool valid;
    double angle;
  };
  // The hero faces up (270); 100 degrees either side is valid.
  const Case cases[] = {
      {30, -30, false, true, 315},    // up-right
      {-30, -30, false, true, 225},   // up-left
      {30, 30, false, false, 0},      // down-right: 135 from the facing
      {-30, 30, false, false, 0},     // down-left
      {40, 0, false, true, 0},        // right: 90 from the facing
      {30, 30, true, true, 225},      // inverted: flies against the drag
      {-30, 30, true, true, 315},
      {30, -30, true, false, 0},
      {-30, -30, true, false, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "drag " << k.dx << "," << k.dy << (k.inverted ? " inverted" : ""));
    // The old controller is torn down before the next row builds its own, so two of them do not
    // answer the same touches.
    if (c) c->destroy();
    hero = {};
    // Has to come before make(), because the setting is read at creation.
    playerData.settings.set("invertedControls", k.inverted ? 1 : 0);
    make();
    drag(k.dx, k.dy);
    if (k.valid) {
      ASSERT_EQ(hero.jumps.size(), 1u);
      // Angles count clockwise from the right with y pointing down: a drag of (30, -30) is -45,
      // the same as 315, and lies 45 from the facing of 270. Inverted, a drag of (30, 30) turns
      // from 45 to 225, again 45 from the facing.
      EXPECT_NEAR(helperFunctions::absAngle(hero.jumps[0].angle), k.angle, 1e-6);
      // The same speed is expected for pulls of 42.4 px and of 40 px.
      EXPECT_EQ(hero.jumps[0].speed, 50);
      EXPECT_FALSE(hero.jumps[0].isTap);
      EXPECT_FALSE(hero.jumps[0].invalid);
      EXPECT_EQ(hero.badJumps, 0);
    } else {
      EXPECT_TRUE(hero.jumps.empty());
      EXPECT_EQ(hero.badJumps, 1);
    }
    EXPECT_EQ(hero.setGrabs, 1) << "every touch start readies the hero's grab";
    EXPECT_FALSE(gameVars.aiming);
  }
}

TEST_F(ControllerTest, InversionIsReadOnceAtCreation) {
  make();
  // Changed after creation, so the drag below must still launch at 315 and not be turned round.
  playerData.settings.set("invertedControls", 1);
  drag(30, -30);
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_NEAR(hero.jumps[0].angle, 315, 1e-6);
}

TEST_F(ControllerTest, ATapLaunchesAlongTheFacingWhateverItIs) {
  for (double rotation : {0.0, 200.0}) {
    SCOPED_TRACE(rotation);
    if (c) c->destroy();
    hero = {};
    h->setRotation(float(rotation));
    make();
    harness.touch(TouchPhase::began, 160, 240);
    harness.touch(TouchPhase::moved, 170, 248);  // 12.8 px: still a tap
    harness.touch(TouchPhase::ended, 170, 248);
    ASSERT_EQ(hero.jumps.size(), 1u);
    EXPECT_TRUE(hero.jumps[0].isTap);
    // The pull itself points to about 39 degrees. Rotation 200 must give 110 and rotation 0 must
    // give -90, so the drag has no say in the direction.
    EXPECT_FALSE(hero.jumps[0].invalid);
    // 12.8 px x 1.2 is below the aiming power of 20: along the facing.
    EXPECT_NEAR(hero.jumps[0].angle, rotation - 90, 1e-6);
  }
}

TEST_F(ControllerTest, AShortPullPastTheTapDistanceGoesAlongTheFacingWithoutTap) {
  make();
  // This pull is too long for a tap, yet 16.5 x 1.2 = 19.8 stays just under the aiming power of
  // 20. The tap distance and the aiming power are separate limits, and this lies between them.
  drag(16.5, 0, 1);  // power 19.8
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_FALSE(hero.jumps[0].isTap);
  EXPECT_NEAR(hero.jumps[0].angle, -90, 1e-6);
}

TEST_F(ControllerTest, OnAnIPadAShortPullAimsAndStillCountsAsATap) {
  globals::Platform.iPad = true;
  make();
  // The tap check uses the raw distance while aiming uses the scaled power. With the larger factor
  // a pull can be short enough for a tap and still strong enough to aim.
  drag(-9, -9, 1);  // 12.7 px: power 22.9 with the iPad's pull factor
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_TRUE(hero.jumps[0].isTap);
  EXPECT_NEAR(hero.jumps[0].angle, 225, 1e-6);
}

TEST_F(ControllerTest, AnAimOutsideTheConeShowsAFaintTargetAndReleasesABadJump) {
  make();
  // The finger stays down, so the target and the pending jump can be looked at before the release.
  drag(30, 30, 3, false);
  auto target = c->aimTarget();
  ASSERT_TRUE(target);
  EXPECT_EQ(c->isValidAngle(), false);
  ASSERT_TRUE(c->jump());
  EXPECT_TRUE(c->jump()->invalid);
  // The pull is 42.4 px long and four times that is about 170, so the cap of 60 applies and the
  // expected speed is 3.
  EXPECT_NEAR(c->jump()->speed, std::min(4 * std::hypot(30.0, 30.0), 60.0) * 0.05, 1e-6);
  // The invalid form carries the facing, and the assist, on in this frame,
  // still replaces it with the aim.
  EXPECT_NEAR(c->jump()->angle, 45, 1e-6);
  auto sprite = target->child(1);
  ASSERT_TRUE(sprite);
  EXPECT_NEAR(sprite->alpha(), 0.05, 1e-6);
  harness.touch(TouchPhase::ended, 190, 270);
  EXPECT_EQ(hero.badJumps, 1);
}

TEST_F(ControllerTest, TheHeldObjectWidensTheCone) {
  held->jumpAngleOveride = 120;
  make();
  // 110 degrees from the facing: valid only with the wider cone.
  double a = 270 + 110;
  // The facing plus 110 is 380, the same direction as 20, which is what the check expects. With
  // the usual 100 degrees either side this drag would be refused.
  drag(40 * std::cos(a * M_PI / 180), 40 * std::sin(a * M_PI / 180));
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_NEAR(helperFunctions::absAngle(hero.jumps[0].angle), 20, 1e-4);
}

TEST_F(ControllerTest, ABlastBarrelLocksAngleAndPowerAndTheTargetSitsAt20Px) {
  held->setRotation(30);
  held->lockJumpAngle = -90;
  held->lockedPower = true;
  held->noSmartAim = true;
  held->aimThrough = true;
  h->inBlastBarrel = true;
  make();
  drag(-30, 30, 3, false);  // any direction: the barrel decides
  // The drag alone points to 135 and lies outside the cone, so 120 can only come from the barrel's
  // lock.
  EXPECT_NEAR(*controller::angle, 120, 1e-6);
  EXPECT_DOUBLE_EQ(gameVars.arrowLength, 20);
  harness.touch(TouchPhase::ended, 130, 270);
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_NEAR(hero.jumps[0].angle, 120, 1e-6);

  hero = {};
  // A press without a pull ignores the barrel's lock and goes back to the facing, -90.
  harness.touch(TouchPhase::began, 160, 240);  // a tap: along the facing
  harness.touch(TouchPhase::ended, 160, 240);
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_NEAR(hero.jumps[0].angle, -90, 1e-6);
}

TEST_F(ControllerTest, ASpinnerForcesTheTapAngle) {
  // Without this override the same touch would launch at -90, along the facing.
  held->forceTapAngle = 45;
  make();
  harness.touch(TouchPhase::began, 160, 240);
  harness.touch(TouchPhase::ended, 160, 240);
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_NEAR(hero.jumps[0].angle, 45, 1e-6);
  EXPECT_TRUE(hero.jumps[0].isTap);
}

TEST_F(ControllerTest, ReleasingWithNothingHeldPlaysABadJumpSound) {
  make();
  drag(30, -30, 3, false);
  // The held object itself still exists in the fixture. It is the hero's link to it that is cut
  // while the aim is on.
  h->grabbedObject.reset();
  harness.touch(TouchPhase::ended, 190, 210);
  EXPECT_TRUE(hero.jumps.empty());
  ASSERT_EQ(sounds.size(), 1u);
  // Just the start of the recorded text is compared, so whatever follows the sound's name is left
  // open.
  EXPECT_EQ(sounds[0].substr(0, 8), "badJump0");
}

TEST_F(ControllerTest, ACancelledTouchEndsTheAimLikeARelease) {
  make();
  drag(30, -30, 3, false);
  EXPECT_TRUE(gameVars.aiming);
  harness.touch(TouchPhase::cancelled, 190, 210);
  EXPECT_FALSE(gameVars.aiming);
  // The pull is cleared at once, while the published angle and the target go in the next frame,
  // hence the step before those checks.
  EXPECT_FALSE(c->startPull());
  EXPECT_FALSE(controller::yDiff);
  harness.step(1);
  EXPECT_FALSE(controller::angle) << "no aim left on";
  EXPECT_FALSE(c->aimTarget()->isVisible());
  EXPECT_EQ(hero.jumps.size(), 1u) << "released as a release would";
}

TEST_F(ControllerTest, PublishesAngleAndVerticalDragWhileAiming) {
  make();
  drag(0, -40, 2, false);
  ASSERT_TRUE(controller::angle);
  EXPECT_NEAR(*controller::angle, 270, 1e-6);
  ASSERT_TRUE(controller::yDiff);
  // Upward counts as positive: the drag runs from y = 240 to 200.
  EXPECT_NEAR(*controller::yDiff, 40, 1e-6);
  EXPECT_TRUE(gameVars.aiming);
  // The 40 px pull times 1.2 gives 48.
  EXPECT_DOUBLE_EQ(gameVars.arrowLength, 48);  // power 48 within 25..60
  harness.touch(TouchPhase::ended, 160, 200);
  harness.step(1);
  EXPECT_FALSE(controller::angle);
  EXPECT_FALSE(controller::yDiff);
}

TEST_F(ControllerTest, AtMostOneMoveCountsPerFrame) {
  make();
  harness.touch(TouchPhase::began, 160, 240);
  engine::input::injectTouch(TouchPhase::moved, 160, 200);
  // Both moves are queued without a frame between them. Had the second one counted, the end of the
  // pull would be at y = 240.
  engine::input::injectTouch(TouchPhase::moved, 200, 240);
  harness.step(1);
  ASSERT_TRUE(c->endPull());
  EXPECT_EQ(c->endPull()->y, 200);
}

TEST_F(ControllerTest, TheTargetSitsAlongTheAimFromTheHeroAndBlinksIn) {
  make();
  auto target = c->aimTarget();
  harness.touch(TouchPhase::began, 160, 240);
  EXPECT_FALSE(target->isVisible()) << "the blink starts hidden";
  int changes = 0;
  bool last = false;
  harness.touch(TouchPhase::moved, 160, 220);
  if (target->isVisible() != last) ++changes;
  last = target->isVisible();
  harness.touch(TouchPhase::moved, 160, 200);
  if (target->isVisible() != last) ++changes;
  last = target->isVisible();
  engine::Vec2 heroOnScreen = h->localToContent(0, 0);
  engine::Vec2 at = target->localToContent(0, 0);
  EXPECT_NEAR(at.x, heroOnScreen.x, 1e-3);
  // A pull of 40 px gives a length of 48, so the target sits that far straight above the hero.
  EXPECT_NEAR(at.y, heroOnScreen.y - 48, 1e-3);
  EXPECT_NEAR(helperFunctions::absAngle(target->rotation()), 0, 1e-4);  // angle + 90
  // 15 toggles 30 ms apart, from hidden: shown at the end.
  for (int i = 0; i < 40; ++i) {
    // The finger moves back and forth by 1 px so that each frame gets a real move while the aim
    // hardly changes and the blink can run out.
    harness.touch(TouchPhase::moved, 160, float(200 - (i % 2)));
    if (target->isVisible() != last) ++changes;
    last = target->isVisible();
  }
  // An odd number of toggles from hidden has to end on shown.
  EXPECT_EQ(changes, 15);
  EXPECT_TRUE(target->isVisible());
}

TEST_F(ControllerTest, TheTargetIsFaintBeforeTheLevelStarts) {
  gameVars.hasStarted = false;
  make();
  drag(0, -40, 2, false);
  // The aim points straight up along the facing and is valid, so the faintness comes from the
  // level not having started.
  EXPECT_NEAR(c->aimTarget()->child(1)->alpha(), 0.05, 1e-6);
}

TEST_F(ControllerTest, ADeadHeroShowsNoAimForTouches) {
  make();
  h->isDead = true;
  // The drag would be a good aim for a living hero, which leaves the dead flag as the reason that
  // nothing is published.
  drag(0, -40, 2, false);
  EXPECT_FALSE(controller::angle);
  EXPECT_FALSE(c->aimTarget()->isVisible());
}

TEST_F(ControllerTest, InactiveControllerIgnoresTouches) {
  // Made without the helper on purpose, since the helper also activates it. Even the grab that a
  // touch start readies must not happen.
  c = controller::create();
  drag(30, -30);
  EXPECT_TRUE(hero.jumps.empty());
  EXPECT_EQ(hero.setGrabs, 0);
}

// ---- pad ------------------------------------------------------------------------

TEST_F(ControllerTest, AStickPushedOutAndLetGoLaunches) {
  make();
  harness.moveAxis(1, 1);  // right, full power
  EXPECT_TRUE(c->isStickAiming());
  ASSERT_TRUE(controller::angle);
  EXPECT_NEAR(*controller::angle, 0, 1e-6);
  EXPECT_NEAR(gameVars.arrowLength, 72, 1e-9) << "60 px x 1.2 for a stick";
  // Letting the stick return to the centre is the release: the launch uses the last aim, not the
  // centred stick.
  harness.moveAxis(1, 0);
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_NEAR(hero.jumps[0].angle, 0, 1e-6);
  EXPECT_FALSE(c->isStickAiming());
  EXPECT_FALSE(gameVars.aiming);
}

TEST_F(ControllerTest, StickThresholds) {
  make();
  harness.moveAxis(1, 1);
  // The two limits form a gap, so a stick that wavers at 0.8 neither launches nor drops the aim.
  harness.moveAxis(1, 0.8f);  // between 0.75 and 0.92: keeps aiming
  EXPECT_TRUE(hero.jumps.empty());
  EXPECT_TRUE(c->isStickAiming());
  harness.moveAxis(1, 0.5f);  // below 0.75 while armed: launches
  EXPECT_EQ(hero.jumps.size(), 1u);
  // The stick falls again, but it has not been pushed out since the launch, so no second jump may
  // follow.
  harness.moveAxis(1, 0);
  EXPECT_EQ(hero.jumps.size(), 1u) << "disarmed: one launch per push";
}

TEST_F(ControllerTest, TheStickAngleEases) {
  make();
  harness.moveAxis(1, 1);
  engine::input::injectAxis(1, 0);
  // Queued with the line above for one frame, so the stick jumps from right to up without an angle
  // in between. Half of the turn from 0 to -90 is -45, the same as 315.
  engine::input::injectAxis(2, -1);  // straight up: 90 degrees away
  harness.step(1);
  ASSERT_TRUE(controller::angle);
  EXPECT_NEAR(helperFunctions::absAngle(*controller::angle), 315, 1e-6) << "half way per frame";
}

TEST_F(ControllerTest, TheTapFlagOfTheLastTouchCarriesIntoAStickAim) {
  make();
  harness.touch(TouchPhase::began, 160, 240);
  harness.touch(TouchPhase::ended, 160, 240);
  // Clears the record of the hero's jumps, not the controller, which still holds the flag from the
  // tap.
  hero = {};
  harness.moveAxis(1, 1);
  harness.moveAxis(1, 0);
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_TRUE(hero.jumps[0].isTap);
}

TEST_F(ControllerTest, PadButtonsAndTriggersLaunchAlongTheFacing) {
  make();
  for (const char* key : {"buttonA", "buttonB", "buttonX", "buttonY", "leftShoulderButton1", "rightShoulderButton1"}) {
    SCOPED_TRACE(key);
    hero = {};
    harness.keyDown(key, "Joystick 1");
    // A press starts the aim and the release launches, so both halves are checked for each button.
    EXPECT_TRUE(gameVars.aiming);
    harness.keyUp(key, "Joystick 1");
    ASSERT_EQ(hero.jumps.size(), 1u);
    EXPECT_NEAR(hero.jumps[0].angle, -90, 1e-6);
    EXPECT_TRUE(hero.jumps[0].isTap);
    EXPECT_FALSE(gameVars.aiming);
  }
  hero = {};
  // A trigger reports as an axis, and pushing it and letting go has to give one launch like a
  // button.
  harness.moveAxis(6, 1);
  harness.moveAxis(6, 0);
  EXPECT_EQ(hero.jumps.size(), 1u);
}

TEST_F(ControllerTest, PadLaunchesOnlyWhilePlaying) {
  make();
  // Set after the controller is active, so the state of the game is looked at when the button is
  // pressed, not at creation.
  gameVars.isPlaying = false;
  harness.pressButton("buttonA");
  EXPECT_TRUE(hero.jumps.empty());
  EXPECT_FALSE(gameVars.aiming);
}

TEST_F(ControllerTest, PauseAndBackGoThroughTheGameLogic) {
  int pauses = 0;
  std::optional<double> backDelay;
  std::optional<bool> shown;
  gameLogic.globalPause = [&] {
    ++pauses;
    // The stub flips the flag as a real pause would, so the controller can tell from it whether
    // the game is now paused.
    gameLogic.isPaused = !gameLogic.isPaused;
  };
  gameLogic.backToMenu = [&](double delay, std::function<void()>) { backDelay = delay; };
  controller::showPauseScreen = [&](bool on) { shown = on; };
  make();
  harness.pressButton("button10");
  // The three checks belong together: the game logic is asked once, the menu flag is set and the
  // pause screen is told to show.
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(gameVars.pauseMenu);
  EXPECT_EQ(shown, true);
  harness.pressButton("button9");
  EXPECT_EQ(backDelay, 1);
}

TEST_F(ControllerTest, DestroyTakesEverythingDownAndTwiceIsHarmless) {
  make();
  drag(0, -40, 2, false);
  // Held on to so that both objects can still be asked after the controller has let them go.
  auto area = c->touchArea();
  auto target = c->aimTarget();
  int downs = 0;
  // Put into the pad's shared map in place of the controller's own entry. If destroy() left the
  // map alone, the press below would count.
  gamepad::buttonFunctions()[1].down = [&] { ++downs; };
  c->destroy();
  // The second call finds the parts already gone and must do no harm, since a test's own destroy
  // is followed by the one in TearDown.
  c->destroy();
  EXPECT_TRUE(area->isRemoved());
  EXPECT_TRUE(target->isRemoved());
  EXPECT_EQ(gamepad::instance(), nullptr);
  EXPECT_FALSE(controller::angle);
  harness.touch(TouchPhase::ended, 160, 200);
  harness.pressButton("buttonA");
  EXPECT_TRUE(hero.jumps.empty());
  EXPECT_EQ(downs, 0) << "the pad's maps were reset";
}

TEST_F(ControllerTest, NothingOfAFinishedLevelIsCalled) {
  make();
  drag(0, -40, 2, false);
  // The scene goes: the level's objects and the controller are dropped
  // without a teardown.
  std::weak_ptr<controller::Controller> weak = c;
  // Dropped in the middle of an aim and without destroy(). The input sent afterwards must find no
  // listener that still reaches the controller or the hero.
  c.reset();
  gameVars.players.clear();
  held.reset();
  h->removeSelf();
  h.reset();
  harness.touch(TouchPhase::ended, 160, 200);
  harness.pressButton("buttonA");
  harness.moveAxis(1, 1);
  harness.moveAxis(1, 0);
  // Shows that neither the touch nor the pad listeners own the controller; a strong reference in
  // one of them would keep it alive.
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(hero.jumps.empty());
}

TEST_F(ControllerTest, AReleaseBeforeAnyAimingFrameGoesAlongTheFacing) {
  make();
  // A first aim leaves the check valid.
  drag(30, -30);
  hero = {};
  // Press and release in one frame: no frame worked out a request.
  engine::input::injectTouch(TouchPhase::began, 160, 240);
  engine::input::injectTouch(TouchPhase::ended, 160, 240);
  // Both events arrive in this one frame, so the release must not reuse the direction of the drag
  // before, 315, and falls back to the facing.
  harness.step(1);
  ASSERT_EQ(hero.jumps.size(), 1u);
  EXPECT_NEAR(hero.jumps[0].angle, -90, 1e-6);
  // The finger did not move, yet this is no tap, unlike a press and release in separate frames.
  EXPECT_FALSE(hero.jumps[0].isTap);
}

}  // namespace

namespace {

TEST_F(ControllerTest, TheThumbPegShowsOnTouchScreensOnly) {
  for (bool desktop : {true, false}) {
    SCOPED_TRACE(desktop ? "desktop" : "phone");
    if (c) c->destroy();
    // Set before make(), so that the controller is built for the platform in question.
    globals::Platform.desktop = desktop;
    make();
    harness.touch(TouchPhase::began, 150, 250);
    auto peg = c->anchor();
    EXPECT_EQ(peg->isVisible(), !desktop);
    EXPECT_EQ(peg->x(), 150);
    harness.touch(TouchPhase::ended, 150, 250);
    // Gives the release animation time to end; the scale and alpha below are its final values.
    // They are expected on desktop too, although the peg is hidden there.
    harness.runFor(200);
    EXPECT_NEAR(peg->xScale(), 3, 1e-4) << "the release grows and fades it";
    EXPECT_NEAR(peg->alpha(), 0.01, 1e-4);
  }
}

}  // namespace
