// The harness must hand every test a fresh engine, whatever the previous
// test left running.
#include "support/harness.h"

#include <filesystem>

#include "engine/app/enter_frame.h"
#include "engine/app/scenes.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace {

using namespace engine;

// The inner block leaves one of everything behind: a scene, a display object, a timer, a tween, a
// frame hook, a log line and running physics. The harness after it must show no trace of them.
TEST(Harness, NothingSurvivesIntoTheNextHarness) {
  int destroyed = 0;
  int firstRandom = 0;
  {
    support::Harness h;
    // This has to be the first number drawn from the fresh seed, because the last check compares
    // it with the first number of the second harness.
    firstRandom = random::intRange(1, 1000000);
    scenes::define("left", scenes::Handlers{.destroy = [&](scenes::SceneEvent&) { ++destroyed; }});
    scenes::gotoScene("left");
    auto box = make<Group>(stage());
    timers::performWithDelay(1000, [] {});
    tweens::to(box, {{Prop::x, 100}}, {.time = 1000});
    enterFrame::add([](const frame::FrameInfo&) {});
    log::print("left over");
    physics::start();
    // Ten frames at 60 fps are about 167 ms, well short of the 1000 ms timer and tween, so both
    // are still pending when the harness goes.
    h.step(10);
  }
  // Exactly one, although the destructor resets the scenes twice: directly, and again inside
  // resetEngine().
  EXPECT_EQ(destroyed, 1) << "the scene's destroy handler runs when the harness goes";

  support::Harness h;
  // Nothing has been stepped yet, so these values are what construction alone leaves.
  EXPECT_EQ(clock::now(), 0);
  EXPECT_EQ(h.frameNumber(), 0);
  EXPECT_EQ(timers::pendingCount(), 0);
  EXPECT_EQ(tweens::runningCount(), 0);
  EXPECT_FALSE(scenes::isDefined("left"));
  EXPECT_EQ(scenes::currentName(), "");
  EXPECT_EQ(stage()->numChildren(), 0);
  EXPECT_TRUE(h.logLines().empty());
  EXPECT_FALSE(physics::isStarted());
  EXPECT_EQ(random::intRange(1, 1000000), firstRandom) << "same seed, same sequence";
}

TEST(Harness, EachHarnessHasAnEmptyDocumentsFolderOfItsOwn) {
  std::string first;
  {
    support::Harness h;
    first = h.documentsDirectory();
    EXPECT_EQ(storage::documentsDirectory(), first);
    // The file lies in a subfolder the test never creates, so the write has to make it, and the
    // removal checked below has to be recursive.
    EXPECT_TRUE(storage::writeFile(first + "/boxes/settings.box", "{}"));
  }
  EXPECT_FALSE(std::filesystem::exists(first)) << "removed with its harness";
  support::Harness h;
  // The name differs because the harness counter goes up with each construction, even after the
  // first folder is gone.
  EXPECT_NE(h.documentsDirectory(), first);
  EXPECT_TRUE(std::filesystem::is_empty(h.documentsDirectory()));
}

TEST(Harness, RunForCoversWholeFrames) {
  support::Harness h({.fps = 30});
  h.runFor(100);
  // Three frames of 33.33 ms reach 100 ms; a fourth would mean that rounding had kept the loop
  // going.
  EXPECT_EQ(h.frameNumber(), 3);
  EXPECT_DOUBLE_EQ(h.now(), 100);
  h.runFor(1);
  // Even 1 ms costs a whole frame, since time moves only in frame steps.
  EXPECT_EQ(h.frameNumber(), 4);
}

TEST(Harness, StepUntilStopsWhenTheConditionHolds) {
  support::Harness h;
  bool fired = false;
  timers::performWithDelay(100, [&] { fired = true; });
  EXPECT_TRUE(h.stepUntil([&] { return fired; }));
  // Six frames of 16.67 ms make 100 ms, so the timer fires in the sixth and stepping stops there.
  EXPECT_EQ(h.frameNumber(), 6);
  EXPECT_FALSE(h.stepUntil([] { return false; }, 5));
  // A condition that never holds uses up its whole limit: 6 + 5 = 11.
  EXPECT_EQ(h.frameNumber(), 11);
}

TEST(Harness, ScreenshotWithoutADisplayIsRefusedAndLogged) {
  // The default options choose the none back-end, so there is no display even on a machine that
  // could open one.
  support::Harness h;
  EXPECT_FALSE(h.screenshot(::testing::TempDir() + "none.png"));
  EXPECT_TRUE(h.logContains("no display back-end"));
}

TEST(Harness, GesturesArriveThroughInputAsRealEventsWould) {
  support::Harness h;
  std::vector<std::string> seen;
  input::addTouchListener([&](TouchEvent& e) {
    // The names are indexed by the phase's number, so their order must match that of the
    // TouchPhase values.
    static const char* names[] = {"began", "moved", "ended", "cancelled"};
    seen.push_back(std::string(names[static_cast<int>(e.phase)]) + "@" + std::to_string(static_cast<int>(e.x)));
    return false;
  });
  int taps = 0;
  input::addTapListener([&](TapEvent&) {
    ++taps;
    return true;
  });
  h.tap(100, 200);
  EXPECT_EQ(taps, 1);
  // Both phases are here although tap() steps only one frame.
  EXPECT_EQ(seen, (std::vector<std::string>{"began@100", "ended@100"}));

  seen.clear();
  long before = h.frameNumber();
  h.drag(0, 0, 90, 0, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"began@0", "moved@30", "moved@60", "moved@90", "ended@90"}));
  // One press, three moves and one release make 5.
  EXPECT_EQ(h.frameNumber() - before, 5) << "one frame per touch event";
  EXPECT_EQ(taps, 1) << "a drag is no tap";
}

TEST(Harness, KeysAndControllersArriveAsKeyAndAxisEvents) {
  support::Harness h;
  std::vector<std::string> keys;
  input::addKeyListener([&](KeyEvent& e) {
    // The device is appended only when there is one, which tells keyboard keys from controller
    // buttons in the list below.
    keys.push_back(e.keyName + (e.phase == KeyPhase::down ? " down" : " up") + (e.device.empty() ? "" : " " + e.device));
    return true;
  });
  float axis = 0;
  std::string axisName;
  input::addAxisListener([&](AxisEvent& e) {
    axis = e.value;
    axisName = e.descriptor;
    return true;
  });
  h.pressKey("space");
  std::string pad = h.connectController();
  // Numbering starts at 1 after a reset, which is also the joystick that moveAxis() uses by
  // default below.
  EXPECT_EQ(pad, "Joystick 1");
  EXPECT_EQ(input::devices().size(), 1u);
  h.pressButton("buttonA", pad);
  h.moveAxis(2, -0.5f);
  // One list holds both sources in order, so it also proves that each down comes before its up.
  EXPECT_EQ(keys, (std::vector<std::string>{"space down", "space up", "buttonA down Joystick 1",
                                            "buttonA up Joystick 1"}));
  EXPECT_FLOAT_EQ(axis, -0.5f);
  EXPECT_EQ(axisName, "Joystick 1: Axis 2");
  h.disconnectController(pad);
  EXPECT_TRUE(input::devices().empty());
}

TEST(Harness, SystemEventsAndTheQuitRequestReachTheApp) {
  support::Harness h;
  std::vector<SystemEventType> seen;
  // The harness has stepped no frame yet, so this listener is in place in time for the start
  // event.
  input::addSystemListener([&](SystemEvent& e) { seen.push_back(e.type); });
  h.systemEvent(SystemEventType::applicationSuspend);
  h.systemEvent(SystemEventType::applicationResume);
  // The first frame also brings the start of the application.
  EXPECT_EQ(seen, (std::vector<SystemEventType>{SystemEventType::applicationStart,
                                                SystemEventType::applicationSuspend,
                                                SystemEventType::applicationResume}));
  EXPECT_FALSE(h.app().quitRequested());
  h.app().quit();
  EXPECT_TRUE(h.app().quitRequested());
  // Asked only after quit(), since run() would otherwise keep the test in the main loop.
  EXPECT_EQ(h.app().run(), 0) << "run() returns at once once quit was asked";
}

}  // namespace
