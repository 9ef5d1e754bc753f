/*
 * Switches between named scenes, one change at a time. gotoScene leaves a request in a single
 * slot, and drainPending carries it out when no handler is running. startChange then tells the old
 * scene to hide, builds the new view if there is none and starts a transition; finishTransition
 * ends it by sending the did phases, at once or after a fade driven by a frame hook. Handlers may
 * call back into this code, so records are looked up and their states checked again after handler
 * calls.
 */
#include "engine/app/scenes.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

#if __has_include("engine/input/touch.h")
#define TUMBIT_SCENES_INPUT 1
#include "engine/input/touch.h"
#else
#define TUMBIT_SCENES_INPUT 0
#endif

namespace engine::scenes {
namespace {

// A visit runs showing, shown, hiding, hidden, and a hidden scene keeps its view for the next one.
// none means there is nothing to destroy.
enum class State { none, hidden, showing, shown, hiding };

struct Record {
  Factory factory;
  std::shared_ptr<Scene> instance;
  GroupPtr view;
  Params params;
  State state = State::none;
  // Set when removal is asked for during hiding; finishTransition then destroys the scene after
  // its hide did.
  bool removeWhenHidden = false;
};

struct Request {
  std::string name;
  Params params;
  Effect effect = Effect::none;
  double timeMs = 0;
};

// Also active for a change without effect, while the show will handler runs. A hook of 0 means no
// frame hook is installed.
struct Transition {
  bool active = false;
  std::string out, in;
  Effect effect = Effect::none;
  double startMs = 0, timeMs = 0;
  frame::HookId hook = 0;
};

// std::map: records stay put while handlers add definitions.
std::map<std::string, Record> g_scenes;
// g_current changes at the start of a change, before the old scene hears hide. g_previous is left
// alone when a scene is shown again over itself.
std::string g_current, g_previous;
GroupPtr g_root;
int g_busy = 0;  // > 0 while a scene handler runs
std::optional<Request> g_pending;
Transition g_tr;

// A scene that wraps four plain handlers.
class HandlerScene : public Scene {
 public:
  explicit HandlerScene(Handlers h) : h_(std::move(h)) {}
  void create(SceneEvent& e) override { callIf(h_.create, e); }
  void show(SceneEvent& e) override { callIf(h_.show, e); }
  void hide(SceneEvent& e) override { callIf(h_.hide, e); }
  void destroy(SceneEvent& e) override { callIf(h_.destroy, e); }

 private:
  static void callIf(const std::function<void(SceneEvent&)>& f, SceneEvent& e) {
    if (f) f(e);
  }
  Handlers h_;
};

// An empty name finds nothing, since define() refuses it. finishTransition relies on this when no
// scene is leaving.
Record* find(const std::string& name) {
  auto it = g_scenes.find(name);
  return it == g_scenes.end() ? nullptr : &it->second;
}

using Method = void (Scene::*)(SceneEvent&);

// Calls one handler. The instance, view and params are copied first: the
// handler may remove scenes, define new ones or ask for another scene.
void call(const std::string& name, Method m, Phase phase) {
  Record* r = find(name);
  if (!r || !r->instance) return;
  std::shared_ptr<Scene> inst = r->instance;
  GroupPtr view = r->view;
  Params params = r->params;
  SceneEvent ev{name, view, params, phase};
  // A counter rather than a flag, because handlers nest: one that removes a scene runs that
  // scene's destroy inside its own call.
  ++g_busy;
  ((*inst).*m)(ev);
  --g_busy;
}

void destroyScene(const std::string& name) {
  Record* r = find(name);
  if (!r || r->state == State::none) return;
  r->state = State::none;  // a destroy handler asking to remove it again is a no-op
  r->removeWhenHidden = false;
  // Held here because the record's view is cleared below, before the timers and tweens are
  // cancelled.
  GroupPtr view = r->view;
  call(name, &Scene::destroy, Phase::did);
  r = find(name);
  if (!r) return;
  // Only the instance, view and params go. The factory stays, so the next visit builds the scene
  // anew.
  r->instance.reset();
  r->view.reset();
  r->params = Params();
  if (view) {
    // Whatever the scene started on its view goes with it, even when game
    // code still holds the view somewhere.
    timers::cancelAllOf(view);
    tweens::cancelAllOf(view);
    view->removeSelf();
  }
}

void setAlpha(const std::string& name, float a) {
  if (Record* r = find(name); r && r->view) r->view->setAlpha(a);
}

void finishTransition() {
  if (!g_tr.active) return;
  // Copied and marked inactive first, so the did handlers see inTransition() as false and a nested
  // call returns at once.
  Transition tr = g_tr;
  g_tr.active = false;
  if (tr.hook) frame::remove(tr.hook);
  g_tr.hook = 0;

  if (Record* out = find(tr.out); out && out->state == State::hiding) {
    out->state = State::hidden;
    if (out->view) {
      out->view->setVisible(false);
      // A fade leaves this view at alpha 0; without the restore its next visit without an effect
      // would begin invisible.
      out->view->setAlpha(1);
    }
    call(tr.out, &Scene::hide, Phase::did);
    out = find(tr.out);
    if (out && out->removeWhenHidden && out->state == State::hidden) destroyScene(tr.out);
  }
  // Comes after the old scene's hide did and possible destruction, so the new scene's show did is
  // the last handler of a change.
  if (Record* in = find(tr.in); in && in->state == State::showing) {
    in->state = State::shown;
    if (in->view) in->view->setAlpha(1);
    call(tr.in, &Scene::show, Phase::did);
  }
}

void drainPending();

void advanceTransition(const frame::FrameInfo& info) {
  if (!g_tr.active) return;
  // timeMs is above zero here, as startChange installs this hook only for a positive time.
  double t = (info.nowMs - g_tr.startMs) / g_tr.timeMs;
  if (t >= 1) {
    finishTransition();
    // A did handler that asked for another scene could only queue it; this starts that change in
    // the same frame.
    drainPending();
    return;
  }
  // The start is read from the clock during a frame, whose own nowMs may be slightly earlier.
  if (t < 0) t = 0;
  float k = static_cast<float>(t);
  if (g_tr.effect == Effect::crossFade) {
    setAlpha(g_tr.out, 1 - k);
    setAlpha(g_tr.in, k);
  } else {  // fade: out to nothing, then in from nothing
    // At a quarter of the time the old scene is at 0.5 and the new one at 0; at three quarters it
    // is 0 and 0.5.
    setAlpha(g_tr.out, k < 0.5f ? 1 - 2 * k : 0);
    setAlpha(g_tr.in, k < 0.5f ? 0 : 2 * k - 1);
  }
}

// Restarts the current scene on its existing view: all four hide and show phases run, create does
// not, and the requested effect is ignored. The new params are stored first, so the hide handlers
// already receive them.
void reshow(const std::string& name, const Params& params) {
  Record* r = find(name);
  r->params = params;
  r->state = State::hiding;
  call(name, &Scene::hide, Phase::will);
  if ((r = find(name)) == nullptr || r->state != State::hiding) return;
  if (r->view) r->view->setVisible(false);
  r->state = State::hidden;
  call(name, &Scene::hide, Phase::did);
  if ((r = find(name)) == nullptr || r->state != State::hidden) return;
  r->state = State::showing;
  if (r->view) r->view->setVisible(true);
  call(name, &Scene::show, Phase::will);
  if ((r = find(name)) == nullptr || r->state != State::showing) return;
  r->state = State::shown;
  call(name, &Scene::show, Phase::did);
}

void startChange(const Request& req) {
  const std::string& name = req.name;
  Record* in = find(name);
  if (!in) return;
  if (name == g_current && in->state == State::shown) {
    reshow(name, req.params);
    return;
  }

  std::string outName = g_current;
  Record* out = outName.empty() || outName == name ? nullptr : find(outName);
  // Only a fully shown scene gets hide calls; otherwise the change goes on as if nothing were
  // leaving.
  if (out && out->state != State::shown) out = nullptr;
  if (!outName.empty() && outName != name) g_previous = outName;
#if TUMBIT_SCENES_INPUT
  // A press held into the new scene began in the old one: not a tap here.
  if (outName != name) input::retireTouches();
#endif
  g_current = name;
  // Marked before any handler runs, so a removeHidden() from the outgoing
  // scene's hide cannot destroy the scene that is about to be shown.
  in->state = State::showing;
  in->params = req.params;

  if (out) {
    out->state = State::hiding;
    call(outName, &Scene::hide, Phase::will);
  } else {
    outName.clear();
  }

  in = find(name);
  // True on the first visit and after a removal. A scene that was merely hidden skips create and
  // keeps its content.
  if (!in->view) {
    std::unique_ptr<Scene> made = in->factory ? in->factory() : nullptr;
    if (!made) {
      log::printf("scenes: the factory of \"%s\" made no scene; showing an empty one", name.c_str());
      made = std::make_unique<Scene>();
    }
    in->instance = std::move(made);
    in->view = Group::create();
    in->view->name = "scene:" + name;
    // Inserted before create, so the handler builds on a view that is already in the tree.
    root()->insert(in->view);
    in->view->setVisible(true);
    call(name, &Scene::create, Phase::did);
    in = find(name);
  }
  if (in->view) {
    root()->insert(in->view);  // to the front of the scenes
    in->view->setVisible(true);
  }

  Effect effect = req.effect;
  double time = req.timeMs;
  // Written as a negation so that NaN, like zero and negative times, drops the effect.
  if (!(time > 0)) effect = Effect::none;
  g_tr = Transition{};
  g_tr.active = true;
  g_tr.out = outName;
  g_tr.in = name;
  g_tr.effect = effect;
  if (effect != Effect::none) {
    g_tr.startMs = clock::now();
    g_tr.timeMs = time;
    // Made transparent before show will, or the new scene could flash at full strength before the
    // first fade step.
    setAlpha(name, 0);
    g_tr.hook = frame::add(frame::Phase::tweens, advanceTransition);
  }
  call(name, &Scene::show, Phase::will);
  // Without an effect the did phases follow directly, so the change is complete when this returns.
  if (effect == Effect::none) finishTransition();
}

void drainPending() {
  // A chain of scenes that each leave at once is fine; one that never stops
  // is a bug in the game, stopped here rather than hanging the frame.
  int guard = 0;
  while (g_pending && g_busy == 0) {
    if (++guard > 64) {
      log::printf("scenes: more than 64 scene changes in a row; stopping at \"%s\"", g_current.c_str());
      g_pending.reset();
      return;
    }
    // Taken out of the slot first, so handlers can file a new request, which the next round picks
    // up.
    Request req = std::move(*g_pending);
    g_pending.reset();
    // A fade still running is cut to its end here, so its scenes get their did phases before the
    // next change begins.
    finishTransition();
    startChange(req);
  }
}

}  // namespace

void define(const std::string& name, Factory factory) {
  if (name.empty()) {
    log::print("scenes: a scene needs a name");
    return;
  }
  // Redefining a name replaces only the factory; a live instance carries on until it is destroyed.
  g_scenes[name].factory = std::move(factory);
}

void define(const std::string& name, Handlers handlers) {
  // The handlers are copied for each instance, so the scene can be built again after a removal.
  define(name, Factory([h = std::move(handlers)] { return std::make_unique<HandlerScene>(h); }));
}

bool isDefined(const std::string& name) {
  Record* r = find(name);
  return r && r->factory;
}

bool gotoScene(const std::string& name) { return gotoScene(name, Params{}); }

bool gotoScene(const std::string& name, Params params, Effect effect, double timeMs) {
  if (!isDefined(name)) {
    log::printf("scenes: no scene named \"%s\"", name.c_str());
    return false;
  }
  // Overwrites a request still waiting: if a handler asks for two scenes, only the second is
  // shown. The true returned below means accepted, not yet shown.
  g_pending = Request{name, std::move(params), effect, timeMs};
  if (g_busy > 0) return true;  // runs once the handler's change is complete
  drainPending();
  return true;
}

std::string currentName() { return g_current; }
std::string previousName() { return g_previous; }

GroupPtr viewOf(const std::string& name) {
  Record* r = find(name);
  return r ? r->view : nullptr;
}

bool exists(const std::string& name) {
  Record* r = find(name);
  return r && r->state != State::none;
}

bool inTransition() { return g_tr.active; }

void removeScene(const std::string& name) {
  Record* r = find(name);
  if (!r || r->state == State::none) return;
  if (name == g_current) {
    log::printf("scenes: \"%s\" is the current scene and is not removed", name.c_str());
    return;
  }
  // The view is still needed for the rest of the fade, so the removal is put off.
  if (r->state == State::hiding) {
    r->removeWhenHidden = true;
    return;
  }
  destroyScene(name);
}

void removeHidden() {
  // Names are gathered first, because destroy handlers may define scenes or remove others while
  // the list is worked through; removeScene skips those already gone.
  std::vector<std::string> names;
  for (auto& [name, r] : g_scenes)
    if (r.state != State::none && name != g_current) names.push_back(name);
  for (const auto& n : names) removeScene(n);
}

GroupPtr root() {
  GroupPtr st = stage();
  if (!g_root) {
    g_root = Group::create();
    g_root->name = "scenes";
  }
  // Puts the group back if it has been detached or the stage is a different one.
  if (g_root->parent() != st) st->insert(1, g_root);
  return g_root;
}

// Destroys every live scene, the current one included, without sending hide. Definitions are
// erased too, so scenes must be defined again before gotoScene accepts them.
void reset() {
  if (g_tr.hook) frame::remove(g_tr.hook);
  g_tr = Transition{};
  ++g_busy;  // scene changes asked for by destroy handlers are dropped
  std::vector<std::string> names;
  for (auto& [name, r] : g_scenes)
    if (r.state != State::none) names.push_back(name);
  for (const auto& n : names) destroyScene(n);
  --g_busy;
  g_pending.reset();
  g_scenes.clear();
  g_current.clear();
  g_previous.clear();
  if (g_root) g_root->removeSelf();
  g_root.reset();
}

}  // namespace engine::scenes
