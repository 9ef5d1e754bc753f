/*
 * Runs the edited level as a playable test and measures how long a win takes. A short relay scene
 * leads to the testing scene, which owns one TestPlay and puts its group into the view. From then
 * on the gameLogic hooks drive it: a death or a request for the next level rebuilds the same level
 * through loadNewLevel, and a win goes to winInTesting. The layers, the physics world, the hooks
 * and several gameVars fields are global, so only one test play can be up at a time. Leaving the
 * scene ends it through destroy(), which does its work once.
 */
#include "devTools/testing.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "devTools/devUi.h"
#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/menuButtons.h"
#include "playServices/gameLogic.h"
#include "playCore/runFlow.h"

namespace testingLevels {

namespace scenes = engine::scenes;
namespace display = engine::display;

namespace {

std::weak_ptr<TestPlay> g_current;

// Calls fn on the test play while it is alive.
template <class Fn>
std::function<void()> with(const std::weak_ptr<TestPlay>& weak, Fn fn) {
  // The locked pointer is held for the whole call, so the test play cannot be freed halfway
  // through fn even if fn ends it.
  return [weak, fn] {
    if (auto self = weak.lock(); self && !self->isDestroyed()) fn(*self);
  };
}

}  // namespace

// May return a test play that is already destroyed but still held by someone, so callers that care
// have to ask isDestroyed().
TestPlayPtr current() { return g_current.lock(); }

// build() needs weak_from_this, which works only once a shared_ptr owns the object. g_current is
// set afterwards, so current() does not hand out a half-built test play.
TestPlayPtr create() {
  auto t = std::make_shared<TestPlay>();
  t->build();
  g_current = t;
  return t;
}

void TestPlay::build() {
  group = engine::Group::create();
  group->name = "testPlay";
  // The layers come first, since the parts below are inserted into them.
  auto& layers = groups::init();
  gui::init();
  engine::physics::start();
  engine::physics::setGravity(0, 0);

  backdrop = levelBackground::create();
  backdrop->setGroup(layers.mainBackground);
  backdrop->setColor();
  tiles = backgroundManager::create();
  layers.parallax1->insert(tiles);
  group->insert(layers.globalGroup);

  watch = stopwatch::create();
  gameVars.replayWatch = watch;
  clockDisplay = gui::createStopwatch({.watch = watch});

  // Not kept in a member: the guiTop layer holds it, so it needs no line of its own in destroy().
  auto lines = crtEffect::create();
  layers.guiTop->insert(lines);

  // The first loadNewLevel below already adds one, so the count is 2 once the first build is done.
  gameVars.currentReplayLevel = 1;
  // A level number of 0 or less falls back to level 1.
  level = std::max(1, gameVars.levelNumber);
  loadNewLevel();

  std::weak_ptr<TestPlay> weak = weak_from_this();
  // The hooks hold only a weak pointer, so gameLogic does not keep the test play alive, and a call
  // that comes too late does nothing.
  gameLogic.deathInTesting = with(weak, [](TestPlay& s) { s.loadNewLevel(); });
  gameLogic.winInTesting = with(weak, [](TestPlay& s) { s.winInTesting(); });
  gameLogic.loadNextreplayLevel = with(weak, [](TestPlay& s) { s.loadNewLevel(); });

  shafts[0] = lightShafts::create({.group = layers.parallax1});
  shafts[1] = lightShafts::create({.group = layers.background, .foreground = true});
  shafts[2] = lightShafts::create({.group = layers.foreground, .foreground = true});
  dispatcher = collision::create();
  dispatcher->start();
  shader = addShaders::create(nullptr, layers.globalGroup, "splashCRT");
  gameLogic.loadNextMenuLevel = with(weak, [](TestPlay& s) { s.loadNewLevel(); });
}

// Rebuilds the level, camera and controller but keeps the layers, backdrop, tiles and clock, so it
// also serves as the restart after a death. The old level is destroyed before the new one is
// generated, and the two never stand in the same layer together.
void TestPlay::loadNewLevel() {
  if (destroyed_) return;
  if (builder) builder->destroy();
  if (camera) camera->destroy();
  // The whole level again from its data, so moving objects start afresh.
  builder = generateLevel::generate(level, false);
  builder->setGroup(groups::get().background);
  // The member and the namespace share the name camera. Before :: only namespaces and types are
  // looked up, so the right side still finds the namespace; the same goes for controller below.
  camera = camera::create();
  camera->init();
  // Empty on the first build and also after a win, since winInTesting drops the controller.
  if (controller) controller->destroy();
  controller = controller::create();
  controller->setActive(true);
  ++builds;
  // The count is optional; an empty one is taken as 0 and becomes 1.
  gameVars.currentReplayLevel = gameVars.currentReplayLevel.value_or(0) + 1;

  if (watch) {
    watch->pause();
    watch->init();
  }
  // A start left over from the previous build would run the clock too early: after a rebuild at
  // 500 ms it would fire 250 ms into the new attempt instead of 750.
  engine::timers::cancel(clockTimer_);
  std::weak_ptr<stopwatch::Stopwatch> weakWatch = watch;
  clockTimer_ = engine::timers::performWithDelay(kClockStartDelayMs, [weakWatch] {
    if (auto w = weakWatch.lock(); w && !w->isDestroyed()) w->start();
  });
}

// Turns the stopped clock into a time in seconds and opens the two editors for it. The watch is
// gone after destroy(), and then there is nothing to measure.
void TestPlay::winInTesting() {
  if (!watch) return;
  watch->pause();
  // Whole centiseconds, in seconds.
  measuredSeconds = helperFunctions::roundHalfUp(watch->getMiliseconds() * 0.1) * 0.01;
  // Without a controller the hero cannot be steered while the editors are open; the next
  // loadNewLevel makes a new one.
  if (controller) controller->destroy();
  controller.reset();
  engine::log::printf("test play: level %d in %.2f s", level, measuredSeconds);

  auto guiLayer = groups::get().gui;
  // Editors from an earlier win are closed first, so repeated wins do not stack them.
  if (timeEditor) timeEditor->destroy();
  if (rankEditor) rankEditor->destroy();
  std::weak_ptr<TestPlay> weak = weak_from_this();
  // The callback closes the editor but leaves the pointer set. A later win or destroy() calls
  // destroy on it again, so the editor has to accept a second call.
  timeEditor = saveLevelTime::edit(level, measuredSeconds, with(weak, [](TestPlay& s) {
                                     if (s.timeEditor) s.timeEditor->destroy();
                                   }));
  rankEditor = saveLevelRank::edit(level, with(weak, [](TestPlay& s) {
                                     if (s.rankEditor) s.rankEditor->destroy();
                                   }));
  if (guiLayer) {
    guiLayer->insert(timeEditor->group);
    guiLayer->insert(rankEditor->group);
  }
}

void TestPlay::addToGUI(const engine::NodePtr& object) {
  if (auto top = groups::get().guiTop) top->insert(object);
}

engine::GroupPtr TestPlay::getGroup() const { return groups::get().guiTop; }

// Works in two passes: first each part is told to destroy itself while the others still exist,
// then the pointers are dropped.
void TestPlay::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (shader) shader->destroy();
  if (controller) controller->destroy();
  // Cleared without asking who installed them, which is one more reason not to run two test plays
  // at once.
  gameLogic.deathInTesting = nullptr;
  gameLogic.winInTesting = nullptr;
  gameLogic.loadNextreplayLevel = nullptr;
  gameLogic.loadNextMenuLevel = nullptr;
  engine::timers::cancel(clockTimer_);
  clockTimer_ = 0;
  if (watch) watch->destroy();
  if (clockDisplay) clockDisplay->destroy();
  if (tiles) tiles->destroy();
  if (timeEditor) timeEditor->destroy();
  if (rankEditor) rankEditor->destroy();
  for (auto& s : shafts)
    if (s) s->destroy();
  if (camera) camera->destroy();
  if (builder) builder->destroy();
  if (dispatcher) dispatcher->destroy();
  if (backdrop) backdrop->destroy();
  // The layer tree goes after the parts that were placed in it.
  groups::destroy();
  engine::physics::stop();
  if (gameVars.nextreplayLevelTimer) engine::timers::cancel(gameVars.nextreplayLevelTimer);
  gameVars.nextreplayLevelTimer = 0;
  if (group) group->removeSelf();

  shader.reset();
  controller.reset();
  watch.reset();
  clockDisplay.reset();
  tiles.reset();
  timeEditor.reset();
  rankEditor.reset();
  shafts = {};
  camera.reset();
  builder.reset();
  dispatcher.reset();
  backdrop.reset();
}

// ---- scenes -------------------------------------------------------------------------------

namespace {

void relayCreate(scenes::SceneEvent& e) {
  scenes::removeHidden();
  std::weak_ptr<engine::Group> view = e.view;
  engine::timers::performWithDelay(kRelayDelayMs, [view] {
    // Both checks matter: the view may be gone, or another scene may have been entered during the
    // delay, and the player must not be pulled out of it.
    if (view.expired() || scenes::currentName() != kRelayScene) return;
    scenes::gotoScene(kSceneName);
  });
}

// Owns the test play between create and destroy. The view holds only the group, not the TestPlay
// object, so play_ is what keeps it alive.
class TestingScene : public scenes::Scene {
 public:
  void create(scenes::SceneEvent& e) override {
    scenes::removeHidden();
    gameVars.isTestingLevel = true;
    gameVars.levelWon = false;
    // Completing the level runs none of the normal level-end steps.
    gameLogic.endOfLevel = nullptr;
    // Inserted before the test play's group, so it lies behind it.
    auto bg = display::newRect(e.view, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
    bg->setFillColor(colorSchemes::color("bgLayer01"));
    play_ = testingLevels::create();
    e.view->insert(play_->group);
    auto button = menuButtons::create({.sprite = "buttonMenu", .backButton = true,
                                       .fnc = [] { runFlow::enterScene("levelEditor"); }});
    play_->addToGUI(button);
    const float gap = float(gameVars.buttonGap);
    // Half the button's size is added because the position is its centre: a gap of 10 and a size
    // of 80 put the centre 50 in from the corner and the edge 10.
    button->setPosition(float(globals::TL.x) + gap + menuButtons::kSize / 2,
                        float(globals::TL.y) + gap + menuButtons::kSize / 2);
  }
  void show(scenes::SceneEvent& e) override {
    if (e.phase == scenes::Phase::did) scenes::removeHidden();
  }
  void hide(scenes::SceneEvent& e) override {
    // Runs in the will phase, so hooks, layers and physics are released before the next scene has
    // taken over. The later destroy handler then finds the work done.
    if (e.phase == scenes::Phase::will && play_) play_->destroy();
  }
  void destroy(scenes::SceneEvent&) override {
    if (play_) play_->destroy();
    play_.reset();
  }

 private:
  TestPlayPtr play_;
};

}  // namespace

void define() {
  scenes::define(kRelayScene, scenes::Handlers{.create = relayCreate});
  // Registered through a factory, so each TestingScene the scene system asks for starts with an
  // empty play_.
  scenes::define(kSceneName, [] { return std::make_unique<TestingScene>(); });
}

}  // namespace testingLevels
