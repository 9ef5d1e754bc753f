/*
 * Runs the Morvik loop of menu, level and relay. The menu resets the shared state, and a
 * LevelScene then builds the level from gameVars.levelNumber and puts its hooks into gameLogic. A
 * finished level comes back through the nextLevel hook, waits on a timer, tears itself down and
 * enters the relay, which picks the number and enters gameplay again. Back button, timer and scene
 * events all end in the same teardown(), whose leaving flag lets only the first call through.
 */
#include "morvik/morvik_scenes.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "engine/storage/files.h"
#include "engine/time/timers.h"
#include "foundation/buttons.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/languages.h"
#include "foundation/menuButtons.h"
#include "foundation/sounds.h"
#include "morvik/morvik_control.h"
#include "morvik/morvik_layers.h"
#include "morvik/morvik_leftovers.h"
#include "morvik/morvik_objects.h"
#include "morvik/morvik_state.h"
#include "playCore/runFlow.h"

namespace morvik {

namespace scenes = engine::scenes;

namespace {

int g_teardowns = 0;
// Held weakly, so asking for the current level never keeps a finished one alive.
std::weak_ptr<Level> g_currentLevel;

// The leading :: matters: inside this namespace a plain gameVars is Morvik's own table, which has
// no button measures.
float buttonInset() { return float(::gameVars.buttonMargin + ::gameVars.buttonGap); }

menuButtons::MenuButtonPtr makeBackButton(const engine::GroupPtr& parent, std::function<void()> onBack) {
  auto b = menuButtons::create({.sprite = "buttonMenu", .backButton = true, .fnc = std::move(onBack)});
  if (parent) parent->insert(b);
  // The button is placed by its centre; its top-left corner sits at the inset.
  b->setPosition(float(globals::TL.x) + buttonInset() + menuButtons::kSize / 2,
                 float(globals::TL.y) + buttonInset() + menuButtons::kSize / 2);
  return b;
}

// The high-quality track is looked up in the documents folder, the ordinary one among the
// resources. A lookup that finds nothing hands loadStream an empty path.
void playMorvikTrack() {
  if (globals::Platform.android && !globals::gameSettings.hqMusic) return;
  std::string path;
  if (globals::gameSettings.hqMusic) {
    path = engine::storage::pathFor("morvik.ogg", engine::storage::Root::documents).value_or("");
  } else {
    path = engine::storage::pathFor(sounds::musicPath("morvik"), engine::storage::Root::resource).value_or("");
  }
  auto track = engine::audio::loadStream(path);
  engine::audio::PlayOptions loop;
  loop.channel = sounds::kMusicChannel;
  loop.loops = -1;
  morvikMusic = engine::audio::play(track, loop);
}

// The title is entered first and the current name checked afterwards: if the scene being left is
// still the current one, it is not removed.
void leaveToTitle(const std::string& from) {
  runFlow::enterScene(kTitleScene);
  // Entering a Morvik scene again builds it anew.
  if (scenes::currentName() != from) scenes::removeScene(from);
}

// ---- menu --------------------------------------------------------------------

void menuCreate(scenes::SceneEvent& e) {
  colors::init();
  levelData::init();
  objectData::init();
  // Puts the level number back to 1 and empties the list of squares, so PLAY GAME from here starts
  // at the first level.
  gameVars.init();
  engine::audio::stop(sounds::kMenuChannel1);
  engine::audio::stop(sounds::kMenuChannel2);
  playMorvikTrack();
  auto back = [] { leaveToTitle(kMenuScene); };
  buildMenuScreen(e.view, back);
  globals::backButtonFunction = back;
}

// ---- gameplay ------------------------------------------------------------------

// One level and everything that goes with it. The hooks it installs hold it
// weakly, so a call that comes after the teardown does nothing.
struct LevelScene : std::enable_shared_from_this<LevelScene> {
  // Set once by teardown() and never cleared; a new level needs a new LevelScene.
  bool leaving = false;
  LevelPtr level;
  std::shared_ptr<levelBackground::Background> background;
  controller::ControllerPtr control;
  camera::CameraPtr cam;
  collision::RulesPtr rules;
  // 0 means that no level change is pending.
  engine::timers::TimerId nextLevelTimer = 0;

  // The order counts: groups::init() comes before the lines that put things into groups::layers,
  // and the level exists before the contact rules that are created from it. The object must
  // already be owned by a shared_ptr, because shared_from_this() is called here.
  void build(const engine::GroupPtr& view) {
    groups::init();
    gameLogic.init();
    gui::init();
    engine::physics::start();
    engine::physics::setGravity(0, 0);
    engine::physics::setDrawMode(globals::gameSettings.physicsDrawMode);
    levelSpriteManager::load("default");
    background = levelBackground::create();
    background->setGroup(groups::layers.mainBackground);
    background->setColor();
    level = generateLevel::generate(gameVars.levelNumber);
    level->setGroup(groups::layers.background);
    g_currentLevel = level;
    gui::showLevelNumber("Level " + std::to_string(gameVars.levelNumber));
    rules = collision::create(level);
    rules->start();
    control = controller::create();
    cam = camera::create();
    // gameLogic and backButtonFunction are globals that outlive this scene; a strong pointer in
    // their hooks would keep the whole level in memory until the next scene replaced them.
    std::weak_ptr<LevelScene> weak = shared_from_this();
    makeBackButton(groups::layers.gui, [weak] {
      if (auto self = weak.lock()) self->back();
    });
    gameLogic.destroyLevel = [weak] {
      if (auto self = weak.lock()) self->teardown();
    };
    view->insert(groups::layers.globalGroup);
    gameLogic.nextLevel = [weak] {
      if (auto self = weak.lock()) self->scheduleNextLevel();
    };
    globals::backButtonFunction = [weak] {
      if (auto self = weak.lock()) self->back();
    };
  }

  // Completion can be reported more than once: a square that jumps off its end point and grabs it
  // again within the 1500 ms calls this a second time. The pending timer makes that call do
  // nothing, and jumping off does not cancel the change.
  void scheduleNextLevel() {
    if (leaving || nextLevelTimer) return;
    std::weak_ptr<LevelScene> weak = shared_from_this();
    nextLevelTimer = engine::timers::performWithDelay(kLevelChangeMs, [weak] {
      auto self = weak.lock();
      if (!self) return;
      // Cleared before teardown(), which would otherwise cancel the timer whose callback is now
      // running.
      self->nextLevelTimer = 0;
      if (self->leaving) return;
      // The level is taken down before the scene changes, so the hide event that follows finds
      // leaving set and returns at once.
      self->teardown();
      scenes::gotoScene(kNextLevelScene);
    });
  }

  void back() {
    teardown();
    leaveToTitle(kGameplayScene);
  }

  // Runs once, whoever asks first.
  void teardown() {
    if (leaving) return;
    // Set before anything is destroyed, so a call that comes back here from one of the destroy()
    // calls below stops at the check above.
    leaving = true;
    ++g_teardowns;
    if (nextLevelTimer) engine::timers::cancel(nextLevelTimer);
    nextLevelTimer = 0;
    // Cleared ahead of the parts below, so nothing can ask for a restart of a level that is half
    // taken down.
    gameLogic.restart = nullptr;
    // Control, camera and contact rules work on the level and go before it; the layer groups that
    // hold the display objects go last. Each pointer is tested because a teardown may follow a
    // build that did not get this far.
    if (control) control->destroy();
    if (cam) cam->destroy();
    if (rules) rules->destroy();
    if (background) background->destroy();
    levelSpriteManager::dispose();
    if (level) level->destroy();
    groups::destroy();
    control.reset();
    cam.reset();
    rules.reset();
  }
};

// Ties a LevelScene to the engine's scene events: one is made per create() and released in
// destroy().
class GameplayScene : public scenes::Scene {
 public:
  void create(scenes::SceneEvent& e) override {
    scenes::removeHidden();
    level_ = std::make_shared<LevelScene>();
    level_->build(e.view);
  }
  // Only the will phase acts.
  void hide(scenes::SceneEvent& e) override {
    if (e.phase == scenes::Phase::will && level_) level_->teardown();
  }
  // Covers a scene removed without a hide before it; after a normal hide the teardown call does
  // nothing and only the pointer is dropped.
  void destroy(scenes::SceneEvent&) override {
    if (level_) level_->teardown();
    level_.reset();
  }

 private:
  std::shared_ptr<LevelScene> level_;
};

// ---- relay ---------------------------------------------------------------------

void relayCreate(scenes::SceneEvent& e) {
  scenes::removeHidden();
  globals::backButtonFunction = [] { leaveToTitle(kNextLevelScene); };
  // A weak view lets the timer see that the relay is gone without keeping its display group alive.
  std::weak_ptr<engine::Group> view = e.view;
  engine::timers::performWithDelay(kRelayMs, [view] {
    // Skipped once the relay was left (the back key during its 100 ms).
    if (view.expired() || scenes::currentName() != kNextLevelScene) return;
    // After level 3 the number becomes 4; with restart set it stays 3. The flag is then cleared so
    // that the following relay counts up again.
    if (!gameVars.restart) ++gameVars.levelNumber;
    gameVars.restart = false;
    scenes::gotoScene(kGameplayScene);
  });
}

}  // namespace

// The backdrop is inserted first so that the button, title and PLAY GAME lie above it and still
// receive touches.
void buildMenuScreen(const engine::GroupPtr& view, std::function<void()> onBack) {
  auto backdrop = engine::display::newRect(view, float(globals::C.x), float(globals::C.y), float(globals::W),
                                           float(globals::H));
  backdrop->setFillColor(0, 0, 0.13f);
  backdrop->addTouchListener(helperFunctions::noTouch);
  makeBackButton(view, std::move(onBack));
  auto title = engine::display::newText(view, "Morvik v 0.1 (prototype)", float(globals::C.x), kTitleY,
                                        engine::display::Font(languages::font.light), kTitleSize);
  // The game's pixel font runs wider than the prototype's: a title that would
  // not fit between the screen's edges is scaled down to fit.
  float room = float(globals::W) - 2 * (buttonInset() + menuButtons::kSize);
  // A title 500 wide with room for 400 is scaled by 0.8 on both axes, which keeps its proportions.
  // The test for a positive width keeps a zero out of the division.
  if (title->width() > room && title->width() > 0) title->setScale(room / title->width(), room / title->width());
  scenes::removeHidden();
  auto play = buttons::create({.width = 160, .height = 40, .fontSize = 15, .label = "PLAY GAME",
                               .onRelease = [] { scenes::gotoScene(kGameplayScene); }});
  view->insert(play);
  play->setPosition(float(globals::C.x), kPlayButtonY);
}

int teardownCount() { return g_teardowns; }

// The weak pointer alone is not enough: a torn-down level stays in memory until its LevelScene is
// released, so isDestroyed() is asked as well.
std::shared_ptr<Level> currentLevel() {
  auto l = g_currentLevel.lock();
  return l && !l->isDestroyed() ? l : nullptr;
}

// Gameplay is registered as a class because it needs hide and destroy events and keeps a level
// between them; the other two need only a create function.
void define() {
  scenes::define(kMenuScene, scenes::Handlers{.create = menuCreate});
  scenes::define<GameplayScene>(kGameplayScene);
  scenes::define(kNextLevelScene, scenes::Handlers{.create = relayCreate});
  leftovers::defineScenes();
}

}  // namespace morvik
