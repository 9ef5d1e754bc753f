/*
 * Drives start, suspend, resume, exit and resize through SDL events and checks what listeners
 * hear. An injected event stays queued until step() runs the input phase, while a delivered one is
 * dispatched before the call returns. The fixture's listener turns each system event into a short
 * word in a shared list, so a test compares a whole sequence at once. Where the start event would
 * get in the way, a test steps once and clears the list first.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "fixture.h"

namespace inputtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* typeName(SystemEventType t) {
  switch (t) {
    case SystemEventType::applicationStart: return "start";
    case SystemEventType::applicationSuspend: return "suspend";
    case SystemEventType::applicationResume: return "resume";
    case SystemEventType::applicationExit: return "exit";
  }
  return "?";
}

class SystemEvents : public InputTest {
 protected:
  void SetUp() override {
    // The listener goes in before the first step(), so the start event of the first frame is
    // recorded too.
    InputTest::SetUp();
    input::addSystemListener([this](SystemEvent& e) { events.push_back(typeName(e.type)); });
  }
  static SDL_Event window(Uint8 what) {
    SDL_Event ev = sdlEvent(SDL_WINDOWEVENT);
    ev.window.event = what;
    return ev;
  }
  std::vector<std::string> events;
};

TEST_F(SystemEvents, StartArrivesOnceOnTheFirstFrame) {
  EXPECT_THAT(events, IsEmpty());
  input::install();  // installing again neither doubles the hook nor the start
  step();
  step();
  EXPECT_THAT(events, ElementsAre("start"));
}

TEST_F(SystemEvents, SuspendAndResumeOncePerChange) {
  step();
  events.clear();
  input::injectSdlEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
  // Focus loss has already suspended the application, so minimizing changes nothing and yields no
  // second event. Restored and focus gained pair up the same way for the resume.
  input::injectSdlEvent(window(SDL_WINDOWEVENT_MINIMIZED));
  step();
  EXPECT_TRUE(input::isSuspended());
  input::injectSdlEvent(window(SDL_WINDOWEVENT_RESTORED));
  input::injectSdlEvent(window(SDL_WINDOWEVENT_FOCUS_GAINED));
  input::injectSystem(SystemEventType::applicationSuspend);  // injected ones pass as they are
  step();
  EXPECT_THAT(events, ElementsAre("suspend", "resume", "suspend"));
  // The injected suspend reached the listeners but left the state alone, which still follows the
  // last window event.
  EXPECT_FALSE(input::isSuspended());
}

TEST_F(SystemEvents, SuspendCancelsTheTouchesInProgress) {
  std::vector<std::string> touches;
  input::addTouchListener([&](TouchEvent& e) {
    touches.push_back(std::to_string(e.id) + " " + phaseName(e.phase) + " " + std::to_string(int(e.x)));
    return true;
  });
  SDL_Event down = sdlEvent(SDL_MOUSEBUTTONDOWN);
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 10;
  SDL_Event move = sdlEvent(SDL_MOUSEMOTION);
  move.motion.x = 30;
  SDL_Event up = sdlEvent(SDL_MOUSEBUTTONUP);
  up.button.button = SDL_BUTTON_LEFT;
  up.button.x = 40;
  input::injectSdlEvent(down);
  input::injectSdlEvent(move);
  input::injectTouch(TouchPhase::began, 100, 100, 4);
  // Both open touches are cancelled where they were last seen: the mouse, touch 0, at 30 after its
  // move, and touch 4 at 100. The release at 40 then finds no touch 0 to end.
  input::injectSdlEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
  input::injectSdlEvent(up);  // the release after the switch back is no longer a touch
  step();
  EXPECT_THAT(touches, ElementsAre("0 began 10", "0 moved 30", "4 began 100", "0 cancelled 30", "4 cancelled 100"));
  EXPECT_EQ(input::activeTouchCount(), 0);
}

TEST_F(SystemEvents, WindowSizeChangesReachTheDisplay) {
  int resizes = 0;
  input::setWindowLink({[&] { ++resizes; }, nullptr, nullptr});
  input::injectSdlEvent(window(SDL_WINDOWEVENT_SIZE_CHANGED));
  input::injectSdlEvent(window(SDL_WINDOWEVENT_RESIZED));
  input::injectSdlEvent(window(SDL_WINDOWEVENT_MOVED));
  step();
  // SIZE_CHANGED and RESIZED each call the link's first function, while MOVED does not, hence two.
  EXPECT_EQ(resizes, 2);
}

TEST_F(SystemEvents, QuitIsRequestedOnceWithAnExitEvent) {
  step();
  events.clear();
  EXPECT_FALSE(input::quitRequested());
  input::injectSdlEvent(sdlEvent(SDL_QUIT));
  input::injectSdlEvent(sdlEvent(SDL_QUIT));
  step();
  EXPECT_TRUE(input::quitRequested());
  EXPECT_THAT(events, ElementsAre("exit"));
  input::clearQuitRequest();
  EXPECT_FALSE(input::quitRequested());
}

TEST_F(SystemEvents, RawListenerSeesEveryEventAndMayKeepIt) {
  std::vector<Uint32> raw;
  ListenerId id = input::addRawEventListener([&](const SDL_Event& ev) {
    raw.push_back(ev.type);
    // Returning true keeps the event from the rest of input, so the quit is seen here but never
    // becomes a request.
    return ev.type == SDL_QUIT;
  });
  input::injectSdlEvent(sdlEvent(SDL_TEXTINPUT));
  input::injectSdlEvent(sdlEvent(SDL_QUIT));
  step();
  EXPECT_THAT(raw, ElementsAre(SDL_TEXTINPUT, SDL_QUIT));
  EXPECT_FALSE(input::quitRequested());
  input::removeListener(id);
  input::deliverSdlEvent(sdlEvent(SDL_QUIT));
  EXPECT_EQ(raw.size(), 2u);
  EXPECT_TRUE(input::quitRequested());
}

TEST_F(SystemEvents, ResetForgetsEverything) {
  // Sets up one of each kind of state for the reset to clear: an open touch, a focus, a device, a
  // quit request and a key still in the queue.
  input::deliverTouch(TouchPhase::began, 1, 1);
  input::setFocus(make<Group>(stage()), 0);
  input::deliverDevice(DevicePhase::added, {});
  input::deliverSdlEvent(sdlEvent(SDL_QUIT));
  input::injectKey("a", KeyPhase::down);
  input::reset();
  frame::FrameInfo info;
  frame::run(frame::Phase::input, info);  // no hook any more
  input::processEvents();                 // and nothing queued
  EXPECT_EQ(input::activeTouchCount(), 0);
  EXPECT_EQ(input::focus(0), nullptr);
  EXPECT_THAT(input::devices(), IsEmpty());
  EXPECT_FALSE(input::quitRequested());
  // The exit was heard before the reset. No start is listed because no input phase ran while the
  // hook was in place.
  EXPECT_THAT(events, ElementsAre("exit")) << "listeners are gone too";
}

// The real path: SDL's own queue, drained only while video is up.
TEST_F(SystemEvents, PollsSdlOnlyWhileVideoIsUp) {
  std::vector<std::string> keys;
  input::addKeyListener([&](KeyEvent& e) {
    keys.push_back(e.keyName);
    return false;
  });
  // SDL picks its video driver when the subsystem starts, so this has to come first; the 1
  // replaces a value already set.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
  SDL_Event key = sdlEvent(SDL_KEYDOWN);
  key.key.keysym.sym = SDLK_SPACE;
  // Goes into SDL's own queue instead of the injected one, so step() must poll SDL to find it.
  ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
  step();
  EXPECT_THAT(keys, ElementsAre("space"));
  input::reset();  // closes what input opened, before SDL goes
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

}  // namespace
}  // namespace inputtest
