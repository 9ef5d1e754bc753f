// The level-creator prototype, opened by the start option as nothing else
// leads there: pinch zoom and its limits, one-finger panning, the grid that
// follows in steps of 40 and hides at small zoom, the palette, and the
// toggles' pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "devProgram.h"
#include "devTools/levelCreator.h"
#include "engine/app/enter_frame.h"
#include "engine/input/input.h"
#include "foundation/groups.h"

namespace {

using devtoolstest::DevProgramTest;
using devtoolstest::find;
using engine::TouchPhase;

// Starts the program straight in the prototype's scene and keeps the creator it built, so the
// tests can send touches and then read the target, grid and palette.
class LevelCreator : public DevProgramTest {
 protected:
  void SetUp() override {
    DevProgramTest::SetUp();
    ASSERT_TRUE(launch({"--scene", "levelCreatorScene"}));
    ASSERT_TRUE(stepUntil([] { return in("levelCreatorScene"); }, 60)) << engine::scenes::currentName();
    step(2);
    // Asked for only once the scene is current and two frames have run, as the creator is made by
    // entering the scene.
    creator = levelCreator::current();
    ASSERT_NE(creator, nullptr);
  }
  // The id tells the fingers apart in a pinch. One frame runs after each event, so its effect can
  // be read as soon as this returns.
  void touch(TouchPhase phase, float x, float y, long id) {
    engine::input::injectTouch(phase, x, y, id);
    step(1);
  }
  // Only the horizontal scale, because that is the one a pinch changes.
  double scale() const { return creator->target->xScale(); }
  std::shared_ptr<levelCreator::Creator> creator;
};

TEST_F(LevelCreator, APinchScalesWithinItsLimitsAndOneFingerPans) {
  const float cx = float(globals::C.x), cy = float(globals::C.y);
  EXPECT_FLOAT_EQ(scale(), 0.5f) << "the camera starts the target at 0.5";
  struct Case {
    float apart, scale;
  };
  // The fingers start 100 apart at scale 0.5. Moving to 500 apart asks for 2.5 and is held at 2,
  // moving to 20 asks for 0.1 and is held at 0.25, and 200 gives 1 with no limit reached.
  for (const Case& c : {Case{500, 2}, Case{20, 0.25f}, Case{200, 1}}) {
    // The target keeps the scale of the case before, so each case sets its own start.
    creator->target->setXScale(0.5f);
    touch(TouchPhase::began, cx - 50, cy, 1);
    touch(TouchPhase::began, cx + 50, cy, 2);
    // Finger 1 stays at cx - 50, so the distance between the two is exactly c.apart.
    touch(TouchPhase::moved, cx - 50 + c.apart, cy, 2);
    EXPECT_FLOAT_EQ(scale(), c.scale) << "100 apart to " << c.apart;
    EXPECT_FLOAT_EQ(creator->target->yScale(), 0.5f) << "the vertical scale stays";
    touch(TouchPhase::ended, cx - 50 + c.apart, cy, 2);
    touch(TouchPhase::ended, cx - 50, cy, 1);
    // A finger left over here would join the next case's pinch as a third one.
    EXPECT_EQ(creator->movement->fingers(), 0);
  }

  // Two fingers down at one point: no scale until they are apart, and then
  // it starts from where it was.
  creator->target->setXScale(0.5f);
  touch(TouchPhase::began, cx, cy, 1);
  // The starting distance is zero, and a ratio taken against it would be infinite or not a number.
  touch(TouchPhase::began, cx, cy, 2);
  touch(TouchPhase::moved, cx, cy, 2);
  EXPECT_TRUE(std::isfinite(scale()));
  EXPECT_FLOAT_EQ(scale(), 0.5f);
  touch(TouchPhase::moved, cx + 10, cy, 2);
  // The move to 10 apart sets the base distance; 30 apart is three times that, so 0.5 becomes 1.5.
  touch(TouchPhase::moved, cx + 30, cy, 2);
  EXPECT_FLOAT_EQ(scale(), 1.5f);
  touch(TouchPhase::ended, cx + 30, cy, 2);
  touch(TouchPhase::ended, cx, cy, 1);

  // One finger: the target moves against the finger, by the zoom.
  creator->target->setXScale(1);
  creator->target->setPosition(0, 0);
  step(120);  // let the camera settle at scale 1
  touch(TouchPhase::began, cx, cy, 1);
  touch(TouchPhase::moved, cx + 40, cy + 20, 1);
  EXPECT_NEAR(creator->target->x(), -40, 0.5);
  EXPECT_NEAR(creator->target->y(), -20, 0.5);
  touch(TouchPhase::ended, cx + 40, cy + 20, 1);
}

TEST_F(LevelCreator, TheGridFollowsInStepsOf40AndHidesBelowAThirdOfAScale) {
  auto& grid = *creator->grid->layer;
  struct Case {
    float targetX, scale;
    float gridX;
    bool visible;
  };
  // The grid stands at 10 plus 40 times the target's x divided by 40, rounded with halves upward:
  // 19 gives 0 steps and 10, 20 gives one step and 50, -20 gives 0 steps, -21 gives one step back
  // and -30. The grid is hidden at 0.34 and shown at 0.35.
  const Case cases[] = {
      {19, 0.5f, 10, true}, {20, 0.5f, 50, true}, {59, 0.5f, 50, true}, {-20, 0.5f, 10, true},
      {-21, 0.5f, -30, true}, {0, 0.34f, 10, false}, {0, 0.35f, 10, true},
  };
  for (const auto& c : cases) {
    creator->target->setPosition(c.targetX, 0);
    creator->target->setXScale(c.scale);
    step(1);
    EXPECT_FLOAT_EQ(grid.x(), c.gridX) << c.targetX;
    EXPECT_EQ(grid.isVisible(), c.visible) << c.scale;
  }
}

TEST_F(LevelCreator, TogglesShowTheirOwnFramesAndThePaletteSlides) {
  auto toggle = std::dynamic_pointer_cast<levelCreatorToggles::Toggle>(
      find(creator->snap->group, "toggle:editorButtonRotationSnapOn"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->sprite->frame(), 1);
  std::vector<int> frames;
  // Two taps go to frame 2 and back to frame 1, which also leaves the toggle's state where it
  // began.
  for (int i = 0; i < 2; ++i) {
    auto p = toggle->sprite->localToContent(toggle->sprite->width() / 2, 0);
    engine::input::injectTap(p.x, p.y);
    step(2);
    frames.push_back(toggle->sprite->frame());
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 1}));
  EXPECT_TRUE(toggle->state);
  EXPECT_TRUE(levelCreatorVars::snapRotate) << "nothing writes the flags";

  auto& pallet = *creator->pallet;
  EXPECT_FLOAT_EQ(pallet.y(), pallet.closedY());
  auto icon = pallet.icon->localToContent(0, 0);
  engine::input::injectTap(icon.x, icon.y);
  // Ten frames let the slide finish before the resting place is compared.
  step(10);
  EXPECT_TRUE(pallet.isOpen);
  EXPECT_FLOAT_EQ(pallet.y(), 0);
  pallet.hide();
  step(10);
  EXPECT_FLOAT_EQ(pallet.y(), pallet.hiddenY());
  // From the hidden place toggle() has to open the palette, not close it, although it was open
  // before hide().
  pallet.toggle();
  step(10);
  EXPECT_FLOAT_EQ(pallet.y(), 0) << "after hide the next tap opens it";
}

TEST_F(LevelCreator, LeavingRemovesItsRoutinesAndTouchLayer) {
  step(1);
  const int before = engine::enterFrame::count();
  // Held here so that the touch layer can still be asked whether it was removed once the scene has
  // gone.
  auto rect = creator->movement->rect;
  runFlow::enterScene("devMenu");
  step(3);
  EXPECT_TRUE(rect->isRemoved());
  // The count must drop by exactly two, so a routine left behind by the creator or added by
  // "devMenu" would fail this.
  EXPECT_EQ(engine::enterFrame::count(), before - 2);
}

}  // namespace
