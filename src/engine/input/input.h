// engine/input: everything the player does reaches the game through here.
//
// Who calls it: the App installs it once (install()); from then on, at every
// frame's input phase (engine/core/frame.h), it drains SDL's event queue (only
// while SDL's video subsystem is up) and then the events that tests injected,
// in the order they were injected, and turns them into the engine's events:
//
//   touch.h    touches (mouse as touch 0, fingers), hit testing, focus, taps
//   keys.h     keys and game-controller buttons as key events, axis events
//   devices.h  the list of connected controllers, plug and unplug events
//   this file  system events (start, suspend, resume, exit), the quit request,
//              window events (resize, F11 full screen), injection for tests
//
// Injection: inject*() queues an event that is delivered at the next input
// phase through exactly the code path of a polled SDL event; deliver*() in
// the headers dispatches at once (unit tests that run no frame loop).
// Events queued while the queue is being delivered wait for the next frame.
//
// What it owns: SDL_PollEvent, the game-controller subsystem (opened on the
// first frame with video up), the opened controllers, the global listener
// lists. reset() drops all of it (tests).
#pragma once
#include <functional>

#include "engine/core/events.h"
#include "engine/core/node.h"
#include "engine/input/devices.h"
#include "engine/input/keys.h"
#include "engine/input/touch.h"

union SDL_Event;

namespace engine::input {

// ---- lifecycle ----------------------------------------------------------
// Registers the per-frame processing at frame::Phase::input (again, if it was
// registered before: safe after frame::clearAll()). The first install after
// a reset queues applicationStart for the first frame.
void install();
// Takes the per-frame processing out of the frame loop.
void uninstall();
// What the input phase does each frame: poll SDL (video up only), then
// deliver the injected queue. Exposed for callers that run no frame loop.
void processEvents();
// Back to a fresh start: queue, touches, focus, listeners, devices (opened
// controllers are closed), quit flag; uninstalls the frame hook.
void reset();

// True once the window was closed or the program was asked to quit (SDL_QUIT).
// The App reads it and leaves its loop.
bool quitRequested();
void clearQuitRequest();

// Removes a global listener of any kind (touch, tap, key, axis, system,
// device, raw SDL). Unknown ids are ignored.
void removeListener(ListenerId id);
// Global listeners of every kind installed right now. One tied to an owner
// that has gone counts until the next event of its kind removes it.
long listenerCount();

// ---- system events ------------------------------------------------------
// Suspend and resume come from the window being minimised / restored or
// losing / gaining focus; each is delivered once per change (a minimised
// window that also loses focus suspends once). Suspending cancels the touches
// in progress, so no drag is left half-done.
using SystemFn = std::function<void(SystemEvent&)>;
ListenerId addSystemListener(SystemFn fn, const NodePtr& owner = nullptr);
void deliverSystem(SystemEventType type);
void injectSystem(SystemEventType type);
// True between a suspend and the next resume.
bool isSuspended();

// ---- raw SDL events -----------------------------------------------------
// Units that need an SDL event the engine does not translate (text input of
// the native text field stand-in) see every event first; true consumes it.
using RawFn = std::function<bool(const SDL_Event&)>;
ListenerId addRawEventListener(RawFn fn, const NodePtr& owner = nullptr);
// Runs one SDL event through the translation now / at the next input phase.
void deliverSdlEvent(const SDL_Event& ev);
void injectSdlEvent(const SDL_Event& ev);

// ---- window -------------------------------------------------------------
// The few calls input makes into the display's window. The default link goes
// to engine/display when it is built in, else does nothing; tests put fakes in
// to watch resize and full-screen requests without a window.
struct WindowLink {
  std::function<void()> handleResize;
  std::function<bool()> isFullscreen;
  std::function<void(bool)> setFullscreen;
};
void setWindowLink(WindowLink link);
WindowLink defaultWindowLink();

}  // namespace engine::input
