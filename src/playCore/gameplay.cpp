// The gameplay scene: its create step, its teardown and the hooks that
// change the level's state or leave it. The level end and the death
// sequences are in levelEnd.cpp.
#include "playCore/gameplay.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/time/tweens.h"
#include "foundation/colorSchemes.h"
#include "foundation/composerTransition.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "playCore/betweenLevels.h"
#include "playServices/effects.h"
#include "playServices/gameLogic.h"
#include "playCore/gamepad.h"
#include "playCore/nextLevel.h"
#include "playCore/pauseScreen.h"

#if __has_include("hero/heroLinks.h")
#include "hero/heroLinks.h"
#define GAMEPLAY_HERO_LINKS 1
#endif

namespace gameplay {
namespace {

namespace display = engine::display;
namespace scenes = engine::scenes;

std::weak_ptr<Level> g_current;
long g_levelCount = 0;

void playTransitionSound() { sounds::play("transition0" + std::to_string(engine::random::intRange(1, 3))); }

// The scene keeps one Level for its lifetime; the hooks hold it weakly.
class GameplayScene : public scenes::Scene {
 public:
  void create(scenes::SceneEvent& e) override { build(e.view); }
  // A scene kept by the manager (left for a menu that removed nothing) is
  // shown again without a create: its level is gone, so build a new one.
  void show(scenes::SceneEvent& e) override {
    if (e.phase != scenes::Phase::will || (level_ && level_->isAlive())) return;
    e.view->removeAll();
    build(e.view);
  }
  void hide(scenes::SceneEvent& e) override {
    if (e.phase == scenes::Phase::will && level_) level_->teardown();
  }
  void destroy(scenes::SceneEvent&) override {
    if (level_) level_->teardown();
    level_.reset();
  }

 private:
  void build(const engine::GroupPtr& view) {
    if (level_) level_->teardown();
    level_ = std::make_shared<Level>();
    level_->create(view);
  }
  LevelPtr level_;
};

}  // namespace

// ---- rules ------------------------------------------------------------------------------

TimeStep timeStepFor(int graphicLevel, bool android, std::optional<double> speedSetting, double previousSpeed) {
  TimeStep t;
  t.gameSpeed = previousSpeed;
  if (graphicLevel < 3 || android) {
    t.timeBased = true;
    return t;
  }
  if (speedSetting) {
    if (*speedSetting == 3)
      t.gameSpeed = 1;
    else if (*speedSetting == 2)
      t.gameSpeed = 0.9;
    else if (*speedSetting == 1)
      t.gameSpeed = 0.75;
  }
  // At full speed each frame steps by its own length; slowed down, by a
  // fixed fraction of a 60 Hz frame, so the world runs in slow motion while
  // the run clock keeps counting real frames.
  t.stepSeconds = t.gameSpeed == 1 ? 0 : kBaseStepSeconds * t.gameSpeed;
  return t;
}

bool isLastLevelOfGame(std::optional<int> world, std::optional<int> run, int runCount) {
  return runCount == kLastLevel && world == kLastWorld && run == kLastRun;
}

int hardcoreSchemeRun(int runCount) {
  return static_cast<int>(std::ceil(static_cast<double>(runCount) / kLevelsPerSchemeRun));
}

LevelPtr current() {
  auto l = g_current.lock();
  return l && l->isAlive() ? l : nullptr;
}

// ---- the level ----------------------------------------------------------------------------

Level::Level() : tag_("gameplay#" + std::to_string(++g_levelCount)) {}

Level::~Level() { teardown(); }

engine::timers::TimerId Level::later(double ms, std::function<void(Level&)> fn) {
  std::weak_ptr<Level> weak = weak_from_this();
  engine::timers::Options options;
  options.tag = tag_;
  return engine::timers::performWithDelay(
      ms,
      [weak, fn = std::move(fn)](const engine::timers::TimerEvent&) {
        auto self = weak.lock();
        if (self && self->alive_) fn(*self);
      },
      options);
}

void Level::create(const engine::GroupPtr& sceneView) {
  if (auto hook = onLevelBuild) hook();
  view = sceneView;
  alive_ = true;
  g_current = weak_from_this();
  auto& settings = globals::gameSettings;

  // 1. Every other scene goes, so every entry of this scene builds anew.
  scenes::removeHidden();
  // 2. and 3.
  gamepad::resetButtonMaps();
  auto& layers = groups::init();
  gameLogic.init();
  gui::init();
  betweenLevels::init();

  // 4. to 6. The physics world and how it steps.
  engine::physics::start();
  engine::physics::setGravity(0, 0);
  engine::physics::setDrawMode(settings.physicsDrawMode);
  const TimeStep step = timeStepFor(settings.graphicLevel, globals::Platform.android,
                                    playerData.settings.getNumber("gameSpeed"), gameVars.gameSpeed);
  gameVars.gameSpeed = step.gameSpeed;
  if (step.timeBased)
    engine::physics::setTimeBased();
  else
    engine::physics::setFrameBased(step.stepSeconds);
  engine::physics::setPositionIterations(kPositionIterations);

  // 7. and 8.
  playTransitionSound();
  gameVars.dead = false;
  gameVars.levelWon = false;
  gameVars.pauseAnimations = false;
  gameVars.gameoverReplayMode = false;
  gameVars.isTestingLevel = false;
  gameVars.screenShots = false;
  gameVars.currentReplayLevel.reset();
  gameVars.gameplayCreditsUI.reset();

  // 9. to 11.
  settings.platformsDontExplode =
      !gameVars.hardcoreMode && playerData.settings.getNumber("explodingPlatforms") == std::optional<double>(0);
  if (gameVars.hardcoreMode) {
    const int run = hardcoreSchemeRun(gameVars.runCount);
    const auto stage = gameVars.worldRunData.find(gameVars.activeWorld.value_or(0));
    if (stage != gameVars.worldRunData.end() && stage->second.count(run))
      colorSchemes::setScheme(stage->second.at(run).color);
    else
      engine::log::printf("gameplay: stage %d has no run %d to take colours from", gameVars.activeWorld.value_or(0),
                          run);
  }
  playerData.settings.set("playedLevels", playerData.settings.number("playedLevels", 0) + 1);

  // 12. The back rectangle: under the layers, it takes the restart tap
  // after a death. Never drawn, always hit.
  backRect = display::newRect(view, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  backRect->name = kBackRectName;
  backRect->setVisible(false);
  backRect->setHitTestable(true);

  // 13. and 14.
  gameVars.fx = effects::create();
  gameVars.fx->screenFlastColor();
  if (auto clock = gui::runClock()) levelStartTime = clock->getTime();

  // 15.
  {
    std::weak_ptr<Level> weak = weak_from_this();
    gameLogic.changeGameState = [weak](bool playing) {
      if (auto s = weak.lock(); s && s->alive_) s->changeGameState(playing);
    };
    changeGameState(true);
  }

  // 16. Backdrops.
  backdrop = levelBackground::create();
  backdrop->setGroup(layers.mainBackground);
  backdrop->setColor();
  tiles = backgroundManager::create();
  layers.parallax1->insert(tiles);
  bands[0] = movingBackground::create(
      {.group = layers.backgroundShadows, .sze = 0.5, .color = "bgLayer01", .alpha = 0.45, .offset = -100, .count = 1});
  bands[1] = movingBackground::create(
      {.group = layers.parallax2, .sze = 1, .color = "bgLayer01", .alpha = 0.3, .offset = 50, .count = 1});
  bands[2] = movingBackground::create(
      {.group = layers.parallax2, .sze = 4, .color = "bgLayer01", .alpha = 0.2, .offset = 75, .count = 1});
  shafts[0] = lightShafts::create({.group = layers.parallax1});
  shafts[1] = lightShafts::create({.group = layers.background, .foreground = true});
  shafts[2] = lightShafts::create({.group = layers.foreground, .foreground = true});

  // 17. and 18.
  const int place = gameVars.runCount;
  if (place >= 1 && place <= static_cast<int>(gameVars.levelOrder.size()))
    levelId = gameVars.levelOrder[size_t(place - 1)];
  else
    engine::log::printf("gameplay: the run has no level %d", place);
  if (gameVars.hardcoreMode) {
    hardcoreStrip = hardcoreMap::create(gameVars.runCount);
    layers.guiTop->insert(hardcoreStrip);
  } else {
    strip = map::create();
    layers.guiTop->insert(strip);
    strip->setPositionMarker(gameVars.runCount, true);
  }

  // 19. and 20. The level.
  level = generateLevel::generate(levelId);
  level->setGroup(layers.background);
  level->onRetry = [] {};
  levelObject::call(gameLogic.setActivePortal);
  parBar = parTimer::create(hardcoreStrip);

  // 21. and 22.
  isLastLevel = isLastLevelOfGame(gameVars.activeWorld, gameVars.activeRun, gameVars.runCount) ||
                settings.testingLastLevel;
  gameVars.isLastLevel = isLastLevel;
  for (const auto& o : gameVars.levelObjects)
    if (o && o->isCameraStart) o->setVisible(false);

  // 23. to 27.
  clockDisplay = gui::createStopwatch({.watch = gui::runClock()});
  dispatcher = collision::create();
  dispatcher->start();
  controller = controller::create();
  controller->setActive(!gameVars.replayMode);
  clockStartTimer = later(gameVars.playerStartDelay, [](Level& self) {
    self.clockStartTimer = 0;
    if (gameLogic.stopwatch) gameLogic.stopwatch->start();
  });
  camera = camera::create();
  camera->init();

  // 28. to 31.
  if (settings.freemium && !gameVars.tutorialMode) creditsLabel();
  gameVars.takeCreditOnPlayButton = false;
  gameVars.skippedGameover = false;
  compass = compass::create();
  view->insert(layers.globalGroup);

  // 32.
  installHooks();

  // 33. to 35.
  composerTransition::enterScene({.group = layers.gui});
  if (strip) strip->toFront();
  if (hardcoreStrip) hardcoreStrip->toFront();
  layers.guiTop->toFront();
  if (gameVars.runCount == 1) {
    betweenLevels::showLevelNumber();
    gameVars.hardcoreIsGameboyed = true;
  }

  // 36.
  if (settings.instantComplete) instantComplete();
}

void Level::installHooks() {
  std::weak_ptr<Level> weak = weak_from_this();
  // Every hook reaches the level only while it is alive.
  auto with = [weak](auto fn) {
    return [weak, fn](auto&&... args) {
      if (auto s = weak.lock(); s && s->alive_) fn(*s, std::forward<decltype(args)>(args)...);
    };
  };
  gameLogic.atDeath = with([](Level& s) { s.atDeath(); });
  gameLogic.startDeath = with([](Level& s) { s.startDeath(); });
  gameLogic.death = with([](Level& s) { s.death(); });
  gameLogic.retryLevel = with([](Level& s) { s.retryLevel(); });
  gameLogic.endOfLevel = with([](Level& s) { s.endOfLevel(false); });
  gameLogic.retryRun = with([](Level& s) { s.retryRun(); });
  gameLogic.globalPause = with([](Level& s) { s.globalPause(); });
  gameLogic.backToMenu = with(
      [](Level& s, double delayMs, std::function<void()> beforeLeave) { s.backToMenu(delayMs, std::move(beforeLeave)); });
  globals::backButtonFunction = with([](Level& s) { s.backToMenu(1, {}); });
  controller::showPauseScreen = pauseScreen::show;
#ifdef GAMEPLAY_HERO_LINKS
  heroLinks::screenFlash = [](double ms) {
    if (auto fx = gameVars.fx) fx->screenFlash(ms);
  };
  heroLinks::shakeScreen = [](int times, double strength) {
    if (auto fx = gameVars.fx) fx->shakeScreen(times, strength);
  };
  heroLinks::showRetryUse = [] { gui::showRetryUse(); };
  heroLinks::aimAngle = [] { return controller::angle; };
#endif
}

void Level::removeHooks() {
  // Only the level that installed them takes them out: a level built
  // meanwhile (never expected, but cheap to be sure of) keeps its own.
  if (g_current.lock().get() != this) return;
  g_current.reset();
  gameLogic.changeGameState = nullptr;
  gameLogic.globalPause = nullptr;
  gameLogic.backToMenu = nullptr;
  gameLogic.atDeath = nullptr;
  gameLogic.startDeath = nullptr;
  gameLogic.death = nullptr;
  gameLogic.retryLevel = nullptr;
  gameLogic.endOfLevel = nullptr;
  gameLogic.retryRun = nullptr;
  gameLogic.restart = nullptr;
  engine::timers::cancel(gameLogic.levelCompleteTimer);
  engine::timers::cancel(gameLogic.levelEndTimer);
  gameLogic.levelCompleteTimer = 0;
  gameLogic.levelEndTimer = 0;
  globals::backButtonFunction = nullptr;
  controller::showPauseScreen = nullptr;
  gamepad::resetButtonMaps();
#ifdef GAMEPLAY_HERO_LINKS
  heroLinks::screenFlash = nullptr;
  heroLinks::shakeScreen = nullptr;
  heroLinks::showRetryUse = nullptr;
  heroLinks::aimAngle = nullptr;
#endif
}

void Level::teardown() {
  if (tornDown_) return;
  tornDown_ = true;
  const bool wasAlive = alive_;
  alive_ = false;
  gameVars.gameplayCreditsUI.reset();
  if (!wasAlive) return;  // never created

  if (parBar) parBar->destroy();
  for (auto& b : bands)
    if (b) b->destroy();
  if (compass) compass->destroy();
  if (backRect) backRect->removeSelf();
  if (hardcoreStrip) hardcoreStrip->destroy();
  removeSkipCatcher();
  if (gameover) gameover->destroy();
  gameover.reset();
  engine::timers::cancelTag(tag_);
  engine::tweens::cancelTag(tag_);
  clockStartTimer = runEndTimer = menuTimer = stagedGameoverTimer = 0;
  if (clockDisplay) clockDisplay->destroy();
  if (gameVars.fx) gameVars.fx->destroy();
  gameVars.fx.reset();
  if (tiles) tiles->destroy();
  for (auto& s : shafts)
    if (s) s->destroy();
  removeHooks();
  if (controller) controller->destroy();
  if (camera) camera->destroy();
  if (dispatcher) dispatcher->destroy();
  if (backdrop) backdrop->destroy();
  if (level) level->destroy();
  if (endRunOpened_) gui::removeEndRun();
  if (auto close = std::move(closeTimeEditor)) {
    closeTimeEditor = nullptr;
    close();
  }
  // A level left while paused leaves no veil and no frozen tweens behind.
  pauseScreen::destroy();
  if (gameLogic.isPaused) {
    gameLogic.isPaused = false;
    gameVars.pauseMenu = false;
    gameVars.pauseAnimations = false;
    engine::tweens::resumeAll();
  }
  // The pause is the level's own: whatever is built next (the title's
  // backdrop, a replay, test play, the next run) runs its clocks, its
  // hero's drift timer and its moving art as in play.
  gameVars.isPlaying = true;
  groups::destroy();
  engine::physics::stop();

  // What the teardown dropped is freed here, as the last holders go.
  parBar.reset();
  bands = {};
  compass.reset();
  backRect.reset();
  hardcoreStrip.reset();
  clockDisplay.reset();
  tiles.reset();
  shafts = {};
  controller.reset();
  camera.reset();
  dispatcher.reset();
  backdrop.reset();
  level.reset();
  strip.reset();
}

// ---- state hooks -------------------------------------------------------------------------

void Level::changeGameState(bool isPlaying) {
  if (isPlaying == gameVars.isPlaying) return;
  gameVars.isPlaying = isPlaying;
  if (isPlaying)
    engine::physics::resume();
  else
    engine::physics::pause();
}

void Level::globalPause() {
  gameLogic.isPaused = !gameLogic.isPaused;
  if (gameLogic.isPaused) {
    levelObject::call(gameLogic.pauseObjects);
    gameVars.isPlaying = false;
  } else {
    levelObject::call(gameLogic.resumeObjects);
    gameVars.isPlaying = true;
  }
}

void Level::backToMenu(double delayMs, std::function<void()> beforeLeave) {
  // One way out at a time: a second press while the first is on its way,
  // or a press while a run restart covers the screen, changes nothing.
  if (leaving_) return;
  leaving_ = true;
  // The change is the run flow's (the results screens shown after the level
  // is gone leave the same way); the level adds its teardown, and its tag
  // lets the teardown cancel a change still pending.
  std::weak_ptr<Level> weak = weak_from_this();
  menuTimer = runFlow::backToMenu(
      delayMs, std::move(beforeLeave),
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->menuTimer = 0;
        self->teardown();
      },
      tag_);
}

// ---- developer switches and the freemium label --------------------------------------------

void Level::creditsLabel() {
  auto gui = groups::get().gui;
  if (!gui) return;
  const bool added = gameVars.skippedGameover || gameVars.takeCreditOnPlayButton;
  const int shown = gameVars.playCredits + (added ? 1 : 0);
  auto label = display::newText(gui, std::to_string(shown) + " " + languages::get("CREDITS"),
                                float(globals::W - 8), float(globals::H - 8), display::Font(languages::font.bold), 16);
  label->setAnchor(1, 1);
  label->setFillColor(colorSchemes::color("logo"));
  gameVars.gameplayCreditsUI = label;
  if (!added) return;
  std::weak_ptr<display::Text> weakLabel = label;
  later(kCreditsDropMs, [weakLabel](Level&) {
    auto l = weakLabel.lock();
    if (!l) return;
    l->setText(std::to_string(gameVars.playCredits) + " " + languages::get("CREDITS"));
    gui::blink(l, kCreditsBlinkMs, kCreditsBlinks);
  });
}

void Level::instantComplete() {
  auto heroOf = [] {
    const size_t i = static_cast<size_t>(std::max(1, gameVars.activePlayer) - 1);
    return i < gameVars.players.size() ? gameVars.players[i].lock() : nullptr;
  };
  later(kInstantPickupMs, [heroOf](Level&) {
    auto hero = heroOf();
    if (!hero) return;
    for (const auto& o : std::vector<LevelObjectPtr>(gameVars.levelObjects))
      if (o && o->isGameboy) {
        levelObject::call(o->functionOnHit, *o, *hero, nullptr);
        break;
      }
  });
  later(kInstantEndMs, [heroOf](Level&) {
    auto hero = heroOf();
    auto end = gameVars.endPoint.lock();
    if (hero && end) end->setPosition(hero->x(), hero->y());
  });
}

// ---- definitions --------------------------------------------------------------------------

void define() {
  scenes::define<GameplayScene>(kSceneName);
  nextLevel::define();
}

}  // namespace gameplay
