#include "results/replayLevels.h"

#include "engine/app/scenes.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/composerTransition.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/sounds.h"
#include "playCore/gameLogic.h"
#include "playCore/gamepad.h"
#include "results/endRun.h"
#include "results/gameover.h"

namespace replayLevels {
namespace {

namespace display = engine::display;
namespace timers = engine::timers;

constexpr float kAndroidBlockerScale = 1.2f;

// The replay that installed the hook and is alive.
std::weak_ptr<LevelReplay> g_current;

// The scene a replay of the current attempt goes back to; the flag is spent.
const char* stagedSceneAndClear() {
  const char* name = gameVars.replayAtEndOfRun ? endRun::kStagedScene : gameover::kStagedScene;
  gameVars.replayAtEndOfRun = false;
  return name;
}

}  // namespace

LevelReplayPtr create(std::optional<std::vector<int>> levelList, bool noGhost, std::function<void()> onDone) {
  auto r = std::make_shared<LevelReplay>();
  r->name = "levelReplay";
  r->withList_ = levelList.has_value();
  if (levelList) r->list_ = std::move(*levelList);
  r->noGhost_ = noGhost;
  r->onDone_ = std::move(onDone);
  r->build();
  return r;
}

LevelReplayPtr current() {
  auto r = g_current.lock();
  return r && !r->isDestroyed() ? r : nullptr;
}

void LevelReplay::applyScheme() {
  std::string scheme;
  const int stage = gameVars.activeWorld.value_or(1), run = gameVars.activeRun.value_or(1);
  if (auto s = gameVars.worldRunData.find(stage); s != gameVars.worldRunData.end())
    if (auto w = s->second.find(run); w != s->second.end()) scheme = w->second.color;
  colorSchemes::setScheme(scheme.empty() ? kDefaultScheme : scheme);
  if (background) background->setColor();
}

void LevelReplay::build() {
  auto self = std::static_pointer_cast<LevelReplay>(shared_from_this());
  std::weak_ptr<LevelReplay> weak = self;
  g_current = weak;
  // 1.
  auto& layers = groups::init();
  engine::physics::start();
  engine::physics::setGravity(0, 0);
  gameVars.usePlayback = true;
  sounds::playMusic();
  gameVars.gotGameboy = 0;
  // 2. and 3.
  background = levelBackground::create();
  background->setGroup(layers.mainBackground);
  applyScheme();
  // 4. Nothing under the replay reacts to a touch.
  blocker = display::newGroup(layers.mainBackground);
  blocker->name = "replayTouchBlocker";
  const float scale = globals::Platform.android ? kAndroidBlockerScale : 1;
  auto rect = display::newRect(blocker, float(globals::C.x), float(globals::C.y), float(globals::W) * scale,
                               float(globals::H) * scale);
  rect->setVisible(false);
  rect->setHitTestable(true);
  rect->addTouchListener([](engine::TouchEvent&) { return true; });
  // 5.
  insert(layers.globalGroup);
  // 6.
  watch = stopwatch::create();
  gameVars.replayWatch = watch;
  clockDisplay = gui::createStopwatch({.watch = watch});
  // 7.
  scanLines = crtEffect::create();
  layers.guiTop->insert(scanLines);
  // 8. The attempt: every level won in it and the level of the death.
  if (!withList_) {
    const size_t n = std::min(gameVars.recordings.size(), gameVars.levelOrder.size());
    list_.assign(gameVars.levelOrder.begin(), gameVars.levelOrder.begin() + long(n));
  }
  gameVars.currentReplayLevel = 1;
  // 9.
  loadNewLevel();
  // 10.
  gameLogic.loadNextMenuLevel = [weak] {
    if (auto r = weak.lock(); r && !r->destroyed_) r->loadNextMenuLevel();
  };
  // 11.
  shafts[0] = lightShafts::create({.group = layers.parallax1});
  shafts[1] = lightShafts::create({.group = layers.background, .foreground = true});
  shafts[2] = lightShafts::create({.group = layers.foreground, .foreground = true});
  dispatcher = collision::create();
  dispatcher->start();
  shader = addShaders::create(layers.gui, layers.globalGroup, "splashCRT");
  border = videoBorder::create(layers.gui);
  // 12.
  if (withList_) {
    menuButton = menuButtons::create({.sprite = "buttonMenu", .gameColor = true, .backButton = true, .fnc = [weak] {
                                        if (auto r = weak.lock()) r->destroy();
                                      }});
    // The button's edges that far in; it is placed by its centre.
    const float in = float(gameVars.buttonMargin + gameVars.buttonGap) + menuButtons::kSize / 2;
    menuButton->setPosition(float(globals::SA.TL.x) + in, float(globals::SA.TL.y) + in);
    insert(menuButton);
    // The replay's own controller map (the menu button alone), in place of
    // the screen's under it; that screen builds its own again in onDone.
    gamepad::resetButtonMaps();
    pad = gamepad::create();
    const engine::NodePtr m = menuButton;
    pad->setNavigation({gamepad::NavigationEntry{m, m, m, m, m}}, 1);
  }
  // 13. The key clears itself before it acts.
  globals::backButtonFunction = [weak] {
    globals::backButtonFunction = nullptr;
    if (auto r = weak.lock()) r->destroy();
  };
}

void LevelReplay::loadNewLevel() {
  if (destroyed_) return;
  const int place = gameVars.currentReplayLevel.value_or(1);
  if (place < 1 || size_t(place) > list_.size()) {
    if (withList_) {
      destroy();
      return;
    }
    engine::scenes::gotoScene(stagedSceneAndClear());
    return;
  }
  auto& layers = groups::get();
  // 1.
  if (leaveTrans) leaveTrans->removeSelf();
  leaveTrans.reset();
  // 2. and 3.
  applyScheme();
  composerTransition::enterScene({.group = layers.gui, .direction = composerTransition::kFromLeft});
  // 4.
  if (tiles) tiles->destroy();
  tiles = backgroundManager::create();
  layers.parallax1->insert(tiles);
  // 5. One level alive at a time.
  if (ghosts) ghosts->destroy();
  ghosts.reset();
  if (camera) camera->destroy();
  camera.reset();
  if (level) level->destroy();
  level.reset();
  // 6.
  level = generateLevel::generate(list_[size_t(place - 1)]);
  level->setGroup(layers.background);
  // Nobody plays here: the restart the level builder binds for play goes.
  gamepad::buttonFunctions()[gamepad::kSlotRestart].up = nullptr;
  // 7.
  camera = camera::create({.replay = true});
  camera->init();
  // 8.
  if (globals::recordGhosts && !noGhost_) {
    ghosts = ghostPlayer::create(place);
    if (ghosts) ghosts->play();
  }
  // 9.
  gameVars.currentReplayLevel = place + 1;
  ++levelsBuilt_;
  // 10.
  std::weak_ptr<stopwatch::Stopwatch> w = watch;
  timers::performWithDelay(
      kClockStartMs,
      [w] {
        if (auto s = w.lock()) s->start();
      },
      {.owner = w});
}

void LevelReplay::loadNextMenuLevel() {
  if (leaveTrans) leaveTrans->removeSelf();
  leaveTrans = display::newGroup(std::static_pointer_cast<engine::Group>(shared_from_this()));
  leaveTrans->name = "replayLeave";
  std::weak_ptr<LevelReplay> weak = std::static_pointer_cast<LevelReplay>(shared_from_this());
  composerTransition::leaveScene({.group = leaveTrans,
                                  .direction = composerTransition::kFromRight,
                                  .noTumbit = true,
                                  .autoClear = true,
                                  .onLeave = [weak] {
                                    if (auto r = weak.lock(); r && !r->destroyed_) r->loadNewLevel();
                                  }});
  if (menuButton) menuButton->toFront();
}

void LevelReplay::addToGUI(const engine::NodePtr& object) {
  if (auto top = getGroup()) top->insert(object);
}

engine::GroupPtr LevelReplay::getGroup() const { return destroyed_ ? nullptr : groups::get().guiTop; }

void LevelReplay::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (menuButton) menuButton->removeSelf();
  sounds::startMenuMusic();
  if (ghosts) ghosts->destroy();
  if (shader) shader->destroy();
  if (watch) watch->destroy();
  gameVars.replayWatch.reset();
  if (clockDisplay) clockDisplay->destroy();
  gameVars.usePlayback = false;
  if (tiles) tiles->destroy();
  // The level (with the hero and its pending call of the hook) goes before
  // the layers that hold it.
  if (camera) camera->destroy();
  if (level) level->destroy();
  for (auto& s : shafts)
    if (s) s->destroy();
  if (dispatcher) dispatcher->destroy();
  if (background) background->destroy();
  if (leaveTrans) leaveTrans->removeSelf();
  if (border) border->destroy();
  if (pad) {
    if (gamepad::instance() == pad) {
      pad->destroy();
      gamepad::resetButtonMaps();
    }
    pad.reset();
  }
  groups::destroy();
  engine::physics::stop();
  if (g_current.lock().get() == this) {
    gameLogic.loadNextMenuLevel = nullptr;
    gameLogic.restart = nullptr;
    g_current.reset();
  }
  gameVars.currentReplayLevel.reset();
  if (auto done = onDone_) {
    onDone_ = nullptr;
    timers::performWithDelay(kDoneDelayMs, done);
  }
  ghosts.reset();
  shader.reset();
  watch.reset();
  clockDisplay.reset();
  tiles.reset();
  camera.reset();
  level.reset();
  shafts = {};
  dispatcher.reset();
  background.reset();
  scanLines.reset();
  leaveTrans.reset();
  border.reset();
  menuButton.reset();
}

// ---- the scene "replay" -------------------------------------------------------------------

namespace {

class ReplayScene : public engine::scenes::Scene {
 public:
  void create(engine::scenes::SceneEvent& e) override {
    build(e.view);
  }
  // Entered again while kept hidden: a new replay of the attempt.
  void show(engine::scenes::SceneEvent& e) override {
    if (e.phase == engine::scenes::Phase::will) engine::scenes::removeHidden();
    if (e.phase == engine::scenes::Phase::will && (!replay_ || replay_->isDestroyed())) {
      e.view->removeAll();
      build(e.view);
    }
  }
  void hide(engine::scenes::SceneEvent& e) override {
    if (e.phase == engine::scenes::Phase::will) teardown();
  }
  void destroy(engine::scenes::SceneEvent&) override { teardown(); }

 private:
  void build(const engine::GroupPtr& view) {
    // 1.
    engine::scenes::removeHidden();
    gamepad::resetButtonMaps();
    pad_ = gamepad::create();
    gameLogic.endOfLevel = nullptr;  // a replayed win ends nothing
    gameVars.gameoverReplayMode = true;
    auto bg = display::newRect(view, float(globals::C.x), float(globals::C.y), float(globals::W),
                               float(globals::H));
    bg->setFillColor(colorSchemes::color("bgLayer01"));
    replay_ = replayLevels::create();
    view->insert(replay_);
    torn_ = false;
    // 2.
    auto back = [] { engine::scenes::gotoScene(stagedSceneAndClear()); };
    menu_ = menuButtons::create({.sprite = "buttonMenu", .gameColor = true, .backButton = true, .fnc = back});
    const float in = float(gameVars.buttonMargin + gameVars.buttonGap - 1) + menuButtons::kSize / 2;
    menu_->setPosition(float(globals::SA.TL.x) + in, float(globals::SA.TL.y) + in);
    replay_->addToGUI(menu_);
    globals::backButtonFunction = [back] {
      globals::backButtonFunction = nullptr;
      back();
    };
    // 3.
    const engine::NodePtr m = menu_;
    pad_->setNavigation({gamepad::NavigationEntry{m, m, m, m, m}}, 1);
  }
  void teardown() {
    if (torn_) return;
    torn_ = true;
    if (replay_) replay_->destroy();
    replay_.reset();
    menu_.reset();
    if (pad_) {
      if (gamepad::instance() == pad_) pad_->destroy();
      pad_.reset();
    }
    gamepad::resetButtonMaps();
    gameVars.gameoverReplayMode = false;
  }
  LevelReplayPtr replay_;
  menuButtons::MenuButtonPtr menu_;
  gamepad::GamepadPtr pad_;
  bool torn_ = true;
};

}  // namespace

void defineScene() { engine::scenes::define<ReplayScene>(kSceneName); }

}  // namespace replayLevels
