// Named scenes: the screens of the game, entered by name.
//
// A scene is defined once with a factory; entering it the first time makes an
// instance and its view (a group), and calls create. Leaving it hides the
// view but keeps the scene, so coming back shows it again without create.
// A removed scene is destroyed (destroy, then its view and instance are
// dropped) and is built afresh the next time it is entered.
//
// Order of the phases when going from scene A to scene B:
//   A.hide(will)
//   B.create            (only when B has no view)
//   B.show(will)
//   ... the effect runs, if any (fade, crossFade) ...
//   A.hide(did)         A's view is now invisible
//   B.show(did)
// Going to the current scene again re-shows it: hide(will), hide(did),
// show(will), show(did), without create.
//
// removeHidden() destroys every scene but the current one. A scene still on
// its way out (B's create removing the hidden scenes is the usual case) is
// destroyed as soon as its hide(did) has run, so entering it later builds it
// anew.
//
// gotoScene() called from inside a scene handler runs once that handler's
// change of scene is complete; called while an effect is running, it
// finishes that change at once and starts the new one. Neither can recurse
// or leave a scene half shown.
//
// Touches: when the current scene changes, every touch still down is
// retired (input::retireTouches): it ends unseen, so a press that began in
// A is no tap in B.
//
// Views: every scene view lives in one group, root(), at the bottom of
// engine::stage(). Anything inserted into the stage after it stays above
// every scene: that is where layers shared by all scenes (HUD, wipes) go.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/node.h"

namespace engine::scenes {

using Params = nlohmann::json;

enum class Phase { will, did };

struct SceneEvent {
  std::string name;
  GroupPtr view;
  const Params& params;  // of the gotoScene call that showed the scene
  Phase phase = Phase::did;  // show and hide only
};

class Scene {
 public:
  virtual ~Scene() = default;
  virtual void create(SceneEvent&) {}
  virtual void show(SceneEvent&) {}
  virtual void hide(SceneEvent&) {}
  virtual void destroy(SceneEvent&) {}
};

using Factory = std::function<std::unique_ptr<Scene>()>;
void define(const std::string& name, Factory factory);

// The same with four plain handlers (any may be empty). Each instance
// gets a fresh copy of them.
struct Handlers {
  std::function<void(SceneEvent&)> create{}, show{}, hide{}, destroy{};
};
void define(const std::string& name, Handlers handlers);

template <class T>
void define(const std::string& name) {
  define(name, Factory([] { return std::unique_ptr<Scene>(new T()); }));
}

bool isDefined(const std::string& name);

enum class Effect { none, fade, crossFade };

// False (and logged) for a scene that is not defined. With an effect and a
// time, the change runs over that many ms of engine time. Without params the
// scene's params are null. Passing params takes the full json header; the
// short form keeps it out of every screen that only changes scene.
bool gotoScene(const std::string& name, Params params, Effect effect = Effect::none, double timeMs = 0);
bool gotoScene(const std::string& name);

// "" when no scene has been shown.
std::string currentName();
std::string previousName();
// The view of a created scene, or nullptr.
GroupPtr viewOf(const std::string& name);
bool exists(const std::string& name);  // created and not destroyed
bool inTransition();

void removeHidden();
// Destroys one scene. The current scene is not removed (logged).
void removeScene(const std::string& name);

// The group that holds every scene view (kept at the bottom of the stage).
GroupPtr root();

// Destroys every scene (running their destroy handlers) and forgets every
// definition (tests, shutdown).
void reset();

}  // namespace engine::scenes
