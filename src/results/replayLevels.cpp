/*
 * Plays recorded levels again one after another, either as a scene for the attempt just ended or
 * as an object over another screen with a given list. build() opens the layers, switches playback
 * on and loads the first level; loadNewLevel() then handles one place of the list at a time and
 * advances the counter. Past the end, the list form destroys itself and reports through onDone,
 * while the scene form goes to a staged results scene. destroy() undoes the global switches and
 * hooks that build() set.
 */
#include "results/replayLevels.h"

#include "engine/app/scenes.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/sounds.h"
#include "playServices/gameLogic.h"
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
  // The name is chosen before the flag is cleared: with the flag set, one call gives the
  // end-of-run scene and a following one the game-over scene.
  const char* name = gameVars.replayAtEndOfRun ? endRun::kStagedScene : gameover::kStagedScene;
  gameVars.replayAtEndOfRun = false;
  return name;
}

}  // namespace

LevelReplayPtr create(std::optional<std::vector<int>> levelList, bool noGhost, std::function<void()> onDone) {
  auto r = std::make_shared<LevelReplay>();
  r->name = "levelReplay";
  // Records whether a list was given at all. This decides how the replay ends and whether it makes
  // its own menu button and controller map.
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

// Without an active stage or run it looks up 1 and 1. No entry, or an entry without a colour,
// leads to kDefaultScheme. The lookups use find(), so nothing is added to the table.
void LevelReplay::applyScheme() {
  std::string scheme;
  const int stage = gameVars.activeWorld.value_or(1), run = gameVars.activeRun.value_or(1);
  if (auto s = gameVars.worldRunData.find(stage); s != gameVars.worldRunData.end())
    if (auto w = s->second.find(run); w != s->second.end()) scheme = w->second.color;
  colorSchemes::setScheme(scheme.empty() ? kDefaultScheme : scheme);
  // The background already exists when the scheme changes, so it has to be told to recolour.
  if (background) background->setColor();
}

void LevelReplay::build() {
  auto self = std::static_pointer_cast<LevelReplay>(shared_from_this());
  std::weak_ptr<LevelReplay> weak = self;
  g_current = weak;
  // 1.
  auto& layers = openLayers();
  // A global switch: destroy() must turn it off, or later play would still run in playback mode.
  gameVars.usePlayback = true;
  sounds::playMusic();
  gameVars.gotGameboy = 0;
  // 2. and 3.
  addBackground();
  applyScheme();
  // 4. Nothing under the replay reacts to a touch.
  blocker = display::newGroup(layers.mainBackground);
  blocker->name = "replayTouchBlocker";
  const float scale = globals::Platform.android ? kAndroidBlockerScale : 1;
  auto rect = display::newRect(blocker, float(globals::C.x), float(globals::C.y), float(globals::W) * scale,
                               float(globals::H) * scale);
  rect->setVisible(false);
  // An invisible object normally gets no touches; this makes it take them all the same.
  rect->setHitTestable(true);
  rect->addTouchListener([](engine::TouchEvent&) { return true; });
  // 5.
  showLayers();
  // 6.
  watch = stopwatch::create();
  gameVars.replayWatch = watch;
  clockDisplay = gui::createStopwatch({.watch = watch});
  // 7.
  addScanLines();
  // 8. The attempt: every level won in it and the level of the death.
  if (!withList_) {
    // Pairs recordings with levels by position: 4 recordings and an order of 10 give the first 4
    // levels. The smaller count keeps the range inside both.
    const size_t n = std::min(gameVars.recordings.size(), gameVars.levelOrder.size());
    list_.assign(gameVars.levelOrder.begin(), gameVars.levelOrder.begin() + long(n));
  }
  // Places count from 1 and must be set before the first loadNewLevel().
  gameVars.currentReplayLevel = 1;
  // 9.
  loadNewLevel();
  // 10.
  gameLogic.loadNextMenuLevel = [weak] {
    if (auto r = weak.lock(); r && !r->destroyed_) r->loadNextMenuLevel();
  };
  // 11.
  addShafts();
  startDispatcher();
  addShader();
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
    // All five slots name the same button, so no direction leads away from it.
    pad->setNavigation({gamepad::NavigationEntry{m, m, m, m, m}}, 1);
  }
  // 13. The key clears itself before it acts.
  globals::backButtonFunction = [weak] {
    globals::backButtonFunction = nullptr;
    if (auto r = weak.lock()) r->destroy();
  };
}

// With a list of 5, places 1 to 5 build a level and place 6 ends the replay.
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
  // 1. to 3. The run's colours, then the enter wipe in them.
  applyScheme();
  enterNextLevel();
  // 4.
  addTiles();
  // 5. to 7. One level alive at a time.
  if (ghosts) ghosts->destroy();
  ghosts.reset();
  buildReplayedLevel(list_[size_t(place - 1)]);
  // 8.
  if (globals::recordGhosts && !noGhost_) {
    // The ghosts are looked up by place in the attempt, not by level number.
    ghosts = ghostPlayer::create(place);
    if (ghosts) ghosts->play();
  }
  // 9.
  gameVars.currentReplayLevel = place + 1;
  ++levelsBuilt_;
  // 10.
  std::weak_ptr<stopwatch::Stopwatch> w = watch;
  // Tied to the stopwatch as owner and holding it weakly, so a replay closed within the delay does
  // not start a dead clock.
  timers::performWithDelay(
      kClockStartMs,
      [w] {
        if (auto s = w.lock()) s->start();
      },
      {.owner = w});
}

void LevelReplay::loadNextMenuLevel() {
  startLeaveWipe("replayLeave");
  // The wipe is started first, so raising the button afterwards keeps it above the wipe.
  if (menuButton) menuButton->toFront();
}

// Switches shared state back first, takes the parts down next and drops the pointers last. The
// flag at the top makes repeated calls harmless.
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
  destroyParts();
  if (border) border->destroy();
  if (pad) {
    if (gamepad::instance() == pad) {
      pad->destroy();
      gamepad::resetButtonMaps();
    }
    pad.reset();
  }
  closeLayers();
  // If a newer replay has taken over, the hooks belong to it and must stay.
  if (g_current.lock().get() == this) {
    gameLogic.loadNextMenuLevel = nullptr;
    gameLogic.restart = nullptr;
    g_current.reset();
  }
  gameVars.currentReplayLevel.reset();
  // Moved to a local and cleared, so it is called once. The delay lets this teardown finish first,
  // and the timer has no owner, so it fires although the replay is gone.
  if (auto done = onDone_) {
    onDone_ = nullptr;
    timers::performWithDelay(kDoneDelayMs, done);
  }
  ghosts.reset();
  watch.reset();
  clockDisplay.reset();
  resetParts();
  border.reset();
  menuButton.reset();
}

// ---- the scene "replay" -------------------------------------------------------------------

namespace {

// Wraps a replay without a list and supplies what that form leaves out: the menu button and the
// controller map.
class ReplayScene : public engine::scenes::Scene {
 public:
  void create(engine::scenes::SceneEvent& e) override {
    build(e.view);
  }
  // Entered again while kept hidden: a new replay of the attempt.
  void show(engine::scenes::SceneEvent& e) override {
    if (e.phase == engine::scenes::Phase::will) engine::scenes::removeHidden();
    if (e.phase == engine::scenes::Phase::will && (!replay_ || replay_->isDestroyed())) {
      // Removes what the earlier build left in the view, such as its background, before a new one
      // is added.
      e.view->removeAll();
      build(e.view);
    }
  }
  void hide(engine::scenes::SceneEvent& e) override {
    // Torn down before the next scene shows, so playback mode and the hooks are off by then.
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
    // Given no list, the replay takes the attempt's levels. Its build() also sets the back key to
    // destroy the replay, which is why the scene's own handler is installed after this line.
    replay_ = replayLevels::create();
    view->insert(replay_);
    torn_ = false;
    // 2.
    auto back = [] { engine::scenes::gotoScene(stagedSceneAndClear()); };
    menu_ = menuButtons::create({.sprite = "buttonMenu", .gameColor = true, .backButton = true, .fnc = back});
    const float in = float(gameVars.buttonMargin + gameVars.buttonGap - 1) + menuButtons::kSize / 2;
    menu_->setPosition(float(globals::SA.TL.x) + in, float(globals::SA.TL.y) + in);
    // In the replay's GUI layer the button lies above the levels.
    replay_->addToGUI(menu_);
    globals::backButtonFunction = [back] {
      // Cleared before the scene change, so a second press cannot ask for it again.
      globals::backButtonFunction = nullptr;
      back();
    };
    // 3.
    const engine::NodePtr m = menu_;
    pad_->setNavigation({gamepad::NavigationEntry{m, m, m, m, m}}, 1);
  }
  // Runs once per build: torn_ starts true, build() sets it false and the first of hide or destroy
  // sets it back.
  void teardown() {
    if (torn_) return;
    torn_ = true;
    if (replay_) replay_->destroy();
    replay_.reset();
    menu_.reset();
    if (pad_) {
      // Another screen's controller instance is left standing.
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
