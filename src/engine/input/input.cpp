/*
 * Polls SDL once a frame and turns what arrives into touch, key, device, axis and system events.
 * Each SDL event goes to the raw listeners first; if none consumes it, translate() picks the
 * deliver call. Injected events wait in g_queue and are handed to the same deliver functions after
 * polling. Suspension, quit, mouse and finger state are plain globals without a lock, so every
 * call belongs on the thread that runs the frame loop. reset() puts them back to their starting
 * values.
 */
#include "engine/input/input.h"

#include <vector>

#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/internal.h"
#include "engine/input/shake.h"
#include "engine/input/listener_list.h"

namespace engine::input {
namespace detail {
namespace {
// Starts at 1, so 0 is not handed out as an id.
ListenerId g_nextListener = 1;
}
ListenerId nextListenerId() { return g_nextListener++; }
long& liveListeners() {
  static long count = 0;  // a function's own, so lists of other files may use it at start and exit
  return count;
}
}  // namespace detail

long listenerCount() { return detail::liveListeners(); }

namespace {

std::vector<detail::Queued> g_queue;
// 0 means no hook is registered.
frame::HookId g_hook = 0;
// Stays set through uninstall(), so installing again queues no second applicationStart; reset()
// clears it.
bool g_startQueued = false;
bool g_quit = false;
bool g_suspended = false;
// The controller subsystem is started by us on the first frame with video up;
// we only stop what we started.
bool g_controllersTried = false;
bool g_controllersOurs = false;
bool g_mouseDown = false;

// SDL's finger ids are told apart per touch device, so the pair is the key and `id` is the number
// the engine's touches carry.
struct FingerKey {
  SDL_TouchID touch;
  SDL_FingerID finger;
  long id;
};
std::vector<FingerKey> g_fingers;
// Counts from 1 because touch 0 is the mouse. Numbers are not reused before reset(): a finger
// lifted as 1 comes back as 2.
long g_nextFinger = 1;

detail::ListenerList<SystemEvent, void> g_systemListeners;
// Raw listeners take a const event; wrap it so the shared list type fits.
struct RawHolder {
  // Borrowed for the length of one dispatch; a listener must not keep it.
  const SDL_Event* ev;
};
detail::ListenerList<RawHolder, bool> g_rawListeners;

void startControllers() {
  if (g_controllersTried) return;
  // Set before the outcome is known, so a failed start is logged once and not tried again every
  // frame.
  g_controllersTried = true;
  // Already running means someone else started it; g_controllersOurs stays false and
  // stopControllers() leaves it alone.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log::printf("input: game controllers unavailable: %s", SDL_GetError());
    return;
  }
  g_controllersOurs = true;
}

void stopControllers() {
  if (g_controllersOurs) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  g_controllersOurs = false;
  g_controllersTried = false;
}

void setSuspended(bool on) {
  if (on == g_suspended) return;
  // Changed before anything is delivered, so listeners of the cancelled touches already see
  // isSuspended() answer true.
  g_suspended = on;
  if (on) {
    detail::cancelActiveTouches();
    g_mouseDown = false;
    // Forgetting the fingers and the mouse press makes their later motion and release find no
    // match, so a touch that was cancelled here does not also end.
    g_fingers.clear();
  }
  deliverSystem(on ? SystemEventType::applicationSuspend : SystemEventType::applicationResume);
}

// Mouse coordinates are in window points; the metrics are in drawable
// pixels, which differ on a high-density screen.
Vec2 mouseToContent(Uint32 windowId, int wx, int wy) {
  // Example: a window 800 points wide with 1600 pixels gives sx = 2, so x = 100 becomes pixel 200.
  // An unknown window or an empty size keeps the factor at 1.
  float sx = 1, sy = 1;
  if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    const auto& m = screen::current();
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(m.pixelWidth) / ww;
      sy = static_cast<float>(m.pixelHeight) / wh;
    }
  }
  return pixelToContent(wx * sx, wy * sy);
}

// Finger positions are normalised to the window.
Vec2 fingerToContent(float nx, float ny) {
  const auto& m = screen::current();
  return pixelToContent(nx * m.pixelWidth, ny * m.pixelHeight);
}

// Looks the pair up before creating, so a repeated down keeps its number. Only a down passes
// `create`; a motion or release of an unknown finger gets -1.
long fingerId(SDL_TouchID t, SDL_FingerID f, bool create) {
  for (auto& k : g_fingers)
    if (k.touch == t && k.finger == f) return k.id;
  if (!create) return -1;
  long id = g_nextFinger++;
  g_fingers.push_back({t, f, id});
  return id;
}

void dropFinger(long id) {
  std::erase_if(g_fingers, [id](const FingerKey& k) { return k.id == id; });
}

void translateWindowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    // SDL can send both size events for one resize, so the handler must bear being called twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
      // A copy, so the function stays alive while it runs even if it replaces the window link.
      auto fn = detail::windowLink().handleResize;
      if (fn) fn();
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      setSuspended(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      setSuspended(false);
      break;
    default:
      break;
  }
}

void translate(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      if (!g_quit) {
        // Set first, so exit listeners find quitRequested() true. Further quit events deliver
        // nothing until clearQuitRequest().
        g_quit = true;
        deliverSystem(SystemEventType::applicationExit);
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      setSuspended(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      setSuspended(false);
      break;
    case SDL_WINDOWEVENT:
      translateWindowEvent(ev.window);
      break;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.repeat) break;
      std::string name = keyNameFromSdl(ev.key.keysym.sym);
      if (name.empty()) break;
      deliverKey(name, ev.type == SDL_KEYDOWN ? KeyPhase::down : KeyPhase::up);
      break;
    }

    // SDL also reports each finger as a mouse (and can report the mouse as a
    // finger); only the original kind is taken, so nothing arrives twice.
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || g_mouseDown) break;
      g_mouseDown = true;
      {
        Vec2 p = mouseToContent(ev.button.windowID, ev.button.x, ev.button.y);
        deliverTouch(TouchPhase::began, p.x, p.y, 0);
      }
      break;
    case SDL_MOUSEMOTION:
      // Motion counts only between press and release; hovering makes no touch.
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !g_mouseDown) break;
      {
        Vec2 p = mouseToContent(ev.motion.windowID, ev.motion.x, ev.motion.y);
        deliverTouch(TouchPhase::moved, p.x, p.y, 0);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !g_mouseDown) break;
      g_mouseDown = false;
      {
        Vec2 p = mouseToContent(ev.button.windowID, ev.button.x, ev.button.y);
        deliverTouch(TouchPhase::ended, p.x, p.y, 0);
      }
      break;

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const auto& f = ev.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID) break;
      long id = fingerId(f.touchId, f.fingerId, ev.type == SDL_FINGERDOWN);
      if (id < 0) break;  // a finger that went down while we were suspended
      Vec2 p = fingerToContent(f.x, f.y);
      TouchPhase phase = ev.type == SDL_FINGERDOWN   ? TouchPhase::began
                         : ev.type == SDL_FINGERUP   ? TouchPhase::ended
                                                     : TouchPhase::moved;
      // Dropped before delivery; the local id still serves this event, and the next press gets a
      // new number.
      if (phase == TouchPhase::ended) dropFinger(id);
      deliverTouch(phase, p.x, p.y, id);
      break;
    }

    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index here, but an instance id in the removed, button and axis events.
      detail::onControllerAdded(ev.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      detail::onControllerRemoved(ev.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      detail::onControllerButton(ev.cbutton.which, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      detail::onControllerAxis(ev.caxis.which, ev.caxis.axis, ev.caxis.value);
      break;
    default:
      break;
  }
}

// One overload per alternative of detail::Queued; std::visit does not compile if one is left out.
struct Deliver {
  void operator()(const detail::QueuedTouch& q) const { deliverTouch(q.phase, q.x, q.y, q.id); }
  void operator()(const detail::QueuedKey& q) const { deliverKey(q.name, q.phase, q.device); }
  void operator()(const detail::QueuedAxis& q) const { deliverAxis(q.number, q.value, q.joystick); }
  void operator()(const detail::QueuedDevice& q) const { deliverDevice(q.phase, q.device); }
  void operator()(const detail::QueuedSystem& q) const { deliverSystem(q.type); }
  void operator()(const detail::QueuedSdl& q) const { deliverSdlEvent(q.ev); }
  void operator()(const detail::QueuedShake&) const { deliverShake(); }
};

}  // namespace

void detail::enqueue(Queued q) { g_queue.push_back(std::move(q)); }

void install() {
  // Removing the old hook first keeps a second install from processing events twice a frame.
  if (g_hook) frame::remove(g_hook);
  g_hook = frame::add(frame::Phase::input, [](const frame::FrameInfo&) { processEvents(); });
  if (!g_startQueued) {
    g_startQueued = true;
    injectSystem(SystemEventType::applicationStart);
  }
}

void uninstall() {
  if (g_hook) frame::remove(g_hook);
  g_hook = 0;
}

void processEvents() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    startControllers();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) deliverSdlEvent(ev);
  }
  // Swap out first: what listeners inject now belongs to the next frame.
  std::vector<detail::Queued> batch;
  batch.swap(g_queue);
  for (auto& q : batch) std::visit(Deliver{}, q);
}

void reset() {
  uninstall();
  g_queue.clear();
  g_startQueued = false;
  g_quit = false;
  g_suspended = false;
  g_mouseDown = false;
  g_fingers.clear();
  g_nextFinger = 1;
  g_systemListeners.clear();
  g_rawListeners.clear();
  detail::resetTouches();
  detail::resetKeys();
  detail::resetDevices();
  detail::resetShake();
  // Comes after resetDevices(), because opened controllers have to be closed before their
  // subsystem quits.
  stopControllers();
  detail::resetWindowLink();
}

bool quitRequested() { return g_quit; }
void clearQuitRequest() { g_quit = false; }

// All lists draw ids from one counter, so an id is in one list at most and the search stops at the
// first that had it.
void removeListener(ListenerId id) {
  if (g_systemListeners.remove(id) || g_rawListeners.remove(id)) return;
  if (detail::removeTouchListener(id) || detail::removeKeyListener(id)) return;
  if (detail::removeShakeListener(id)) return;
  detail::removeDeviceListener(id);
}

ListenerId addSystemListener(SystemFn fn, const NodePtr& owner) { return g_systemListeners.add(std::move(fn), owner); }

void deliverSystem(SystemEventType type) {
  SystemEvent e;
  e.type = type;
  g_systemListeners.dispatch(e);
}

void injectSystem(SystemEventType type) { detail::enqueue(detail::QueuedSystem{type}); }

bool isSuspended() { return g_suspended; }

ListenerId addRawEventListener(RawFn fn, const NodePtr& owner) {
  return g_rawListeners.add([fn = std::move(fn)](RawHolder& h) { return fn(*h.ev); }, owner);
}

void deliverSdlEvent(const SDL_Event& ev) {
  RawHolder h{&ev};
  if (g_rawListeners.dispatch(h)) return;
  translate(ev);
}

// Copies the event but not memory it points to, such as a dropped file's name; that must live
// until delivery.
void injectSdlEvent(const SDL_Event& ev) { detail::enqueue(detail::QueuedSdl{ev}); }

}  // namespace engine::input
