#include "engine/platform/alert.h"

#include <deque>

#include "engine/core/log.h"
#include "engine/platform/internal.h"
#include "engine/platform/platform.h"
#include "engine/platform/views.h"

#if defined(TUMBIT_PLATFORM_WITH_INPUT) && __has_include("engine/input/keys.h")
#include <SDL2/SDL.h>

#include "engine/input/input.h"
#include "engine/input/keys.h"
#define TUMBIT_ALERT_INPUT 1
#endif

namespace engine::platform {
namespace {

struct Pending {
  AlertId id = 0;
  AlertRequest request;
  AlertCallback done;
  long shownTick = 0;
};

// The front entry is the alert that is up (when g_up).
std::deque<Pending> g_queue;
bool g_up = false;
AlertId g_nextId = 1;
int g_highlight = 1;
long g_tick = 0;
GroupPtr g_view;
AlertResponder g_responder;
#ifdef TUMBIT_ALERT_INPUT
ListenerId g_keyListener = 0;
ListenerId g_rawListener = 0;
#endif

void dropView() {
  if (g_view) g_view->removeSelf();
  g_view.reset();
}

#ifdef TUMBIT_ALERT_INPUT
// Real keys and pad buttons are taken from SDL's events before the input
// module translates them, so no key listener of the game, however early it
// was added, sees a key meant for the alert. F11 is let through: full
// screen still toggles.
bool takeRawEvent(const SDL_Event& ev) {
  if (!g_up || g_responder) return false;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.keysym.sym == SDLK_F11) return false;
      if (ev.key.repeat) return true;
      handleAlertKey(input::keyNameFromSdl(ev.key.keysym.sym), ev.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      handleAlertKey(input::controllerButtonName(ev.cbutton.button), ev.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default:
      return false;
  }
}
#endif

void listenToKeys() {
#ifdef TUMBIT_ALERT_INPUT
  // Re-added every time an alert comes up: the input module may have been
  // reset since, which forgets every listener.
  if (g_rawListener) input::removeListener(g_rawListener);
  g_rawListener = input::addRawEventListener(takeRawEvent);
  // Keys injected as key events (not SDL events) arrive here, after any key
  // listener added before this one.
  if (g_keyListener) input::removeListener(g_keyListener);
  g_keyListener = input::addKeyListener([](KeyEvent& e) {
    if (!g_up || g_responder) return false;
    return handleAlertKey(e.keyName, e.phase == KeyPhase::down);
  });
#endif
}

void answer(AlertAnswer a);

void bringUp() {
  if (g_up || g_queue.empty()) return;
  g_up = true;
  g_highlight = 1;
  Pending& p = g_queue.front();
  p.shownTick = g_tick;
  if (g_responder) return;
  AlertId id = p.id;
  g_view = detail::buildAlertView(p.request, g_highlight, [id](int index1) {
    if (g_up && !g_queue.empty() && g_queue.front().id == id) pressAlertButton(index1);
  });
  if (g_view) overlayLayer()->insert(g_view);
  listenToKeys();
}

void answer(AlertAnswer a) {
  if (!g_up || g_queue.empty()) return;
  Pending p = std::move(g_queue.front());
  g_queue.pop_front();
  g_up = false;
  dropView();
  if (p.done) p.done(a);
  bringUp();
}

}  // namespace

AlertId showAlert(std::string title, std::string message, std::vector<std::string> buttons, AlertCallback done) {
  detail::ensureInstalled();
  if (buttons.empty()) buttons.push_back("OK");
  if (buttons.size() > static_cast<size_t>(kMaxAlertButtons)) {
    log::printf("platform: alert '%s' has %zu buttons; only the first %d are shown", title.c_str(), buttons.size(),
                kMaxAlertButtons);
    buttons.resize(kMaxAlertButtons);
  }
  Pending p;
  p.id = g_nextId++;
  p.request = {std::move(title), std::move(message), std::move(buttons)};
  p.done = std::move(done);
  AlertId id = p.id;
  g_queue.push_back(std::move(p));
  bringUp();
  return id;
}

bool cancelAlert(AlertId id) {
  if (g_up && !g_queue.empty() && g_queue.front().id == id) {
    answer({0, true});
    return true;
  }
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
    if (it->id != id) continue;
    AlertCallback done = std::move(it->done);
    g_queue.erase(it);
    if (done) done({0, true});
    return true;
  }
  return false;
}

bool isAlertShowing() { return g_up; }

std::optional<AlertRequest> currentAlert() {
  if (!g_up || g_queue.empty()) return std::nullopt;
  return g_queue.front().request;
}

AlertId currentAlertId() { return g_up && !g_queue.empty() ? g_queue.front().id : 0; }

int queuedAlerts() { return static_cast<int>(g_queue.size()) - (g_up ? 1 : 0); }

void setAlertResponder(AlertResponder responder) {
  g_responder = std::move(responder);
  // An alert already drawn is answered by the responder from now on; one
  // already up when the responder goes away is drawn now.
  if (g_responder) {
    dropView();
  } else if (g_up && !g_view) {
    g_up = false;
    bringUp();
  }
}

int highlightedAlertButton() { return g_up ? g_highlight : 0; }

bool pressAlertButton(int index1) {
  if (!g_up || g_queue.empty()) return false;
  int n = static_cast<int>(g_queue.front().request.buttons.size());
  if (index1 < 1 || index1 > n) return false;
  answer({index1, false});
  return true;
}

bool handleAlertKey(const std::string& key, bool down) {
  if (!g_up || g_queue.empty()) return false;
  // Modal: every key is taken while the alert is up, releases too, so the
  // game never sees half a key press.
  if (!down) return true;
  int n = static_cast<int>(g_queue.front().request.buttons.size());
  if (key == "left" || key == "up") {
    g_highlight = g_highlight > 1 ? g_highlight - 1 : n;
  } else if (key == "right" || key == "down" || key == "tab") {
    g_highlight = g_highlight < n ? g_highlight + 1 : 1;
  } else if (key == "enter" || key == "space" || key == "keypadEnter" || key == "buttonA") {
    pressAlertButton(g_highlight);
    return true;
  } else if (key == "escape" || key == "back" || key == "buttonB") {
    answer({0, true});
    return true;
  } else {
    return true;
  }
  if (g_view) detail::setAlertHighlight(g_view, g_highlight);
  return true;
}

bool detail::alertIsModal() { return g_up && !g_responder; }

void detail::updateAlerts(const frame::FrameInfo&) {
  ++g_tick;
  if (!g_up || !g_responder || g_queue.empty()) return;
  if (g_queue.front().shownTick >= g_tick) return;
  AlertResponder fn = g_responder;  // local copy: it may replace itself
  AlertId id = g_queue.front().id;
  AlertRequest request = g_queue.front().request;  // a copy: the responder may show or cancel alerts
  int n = static_cast<int>(request.buttons.size());
  int choice = fn(request);
  if (currentAlertId() != id) return;
  if (choice >= 1 && choice <= n)
    answer({choice, false});
  else
    answer({0, true});
}

void detail::resetAlerts() {
  dropView();
  g_queue.clear();
  g_up = false;
  g_highlight = 1;
  g_responder = nullptr;
#ifdef TUMBIT_ALERT_INPUT
  if (g_keyListener) input::removeListener(g_keyListener);
  if (g_rawListener) input::removeListener(g_rawListener);
  g_keyListener = g_rawListener = 0;
#endif
}

}  // namespace engine::platform
