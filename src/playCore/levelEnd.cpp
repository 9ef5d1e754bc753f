// The level end and the death sequences of the gameplay scene.
//
// Level end: every hero is home. The run clock stops, the level time is
// tested against par, the run time against the best run's split, the camera
// draws back, and after a tap, any controller button or 5000 ms the continue
// step records the level and goes to the relay (700 ms later) or, after the
// run's last level, ends the run and opens the end-of-run overlay (or the
// game's ending) 1000 ms later. The skip works from the first moment; only
// its prompt waits 1500 ms. The game's last level has no skip.
//
// Death, as the hero drives it: atDeath at once (a tap or any button now
// restarts the run), startDeath 250 ms later, death 1000 ms after the death
// (the game-over overlay; from the fourth level of a run on, the staged game
// over 2000 ms after that). A restart goes through the level builder's reset,
// which, with no retries held, hands over to retryRun: a wipe, then a new run
// from its first level through the relay.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/time/tweens.h"
#include "foundation/composerTransition.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "playCore/betweenLevels.h"
#include "playServices/gameLogic.h"
#include "playCore/gameplay.h"
#include "playCore/gamepad.h"
#include "playCore/nextLevel.h"

namespace gameplay {
namespace {

namespace display = engine::display;

// The clock's units times 1000/60 can land a hair above a whole number of
// ms: a level timed at exactly its par is parred.
constexpr double kParToleranceMs = 1e-6;

void playTransitionSound() { sounds::play("transition0" + std::to_string(engine::random::intRange(1, 3))); }

}  // namespace

// ---- level end ----------------------------------------------------------------------------

void Level::endOfLevel(bool isRetry) {
  auto clock = gui::runClock();
  // 1. A level whose pickup stayed behind ends the hardcore pickup streak.
  if (gameVars.levelHasGameboy && gameVars.gotGameboy.value_or(0) <= *gameVars.levelHasGameboy) {
    gameVars.hardcoreIsGameboyed = false;
    if (hardcoreStrip) hardcoreStrip->hideGameboy();
  }
  // 2. to 5.
  gameVars.canRestart = false;
  gameLogic.endOfLevel = nullptr;
  moreLevels = gameVars.runCount < static_cast<int>(gameVars.levelOrder.size());
  if (clock) clock->pause();

  // 6. Par: the level's own time, both readings already less the pickup
  // bonus; the par time as stored (not scaled by the game speed).
  const double levelTime = clock ? clock->getTime() - levelStartTime : 0;
  // A level without a par time counts against the bar's 99 s.
  const double parMs = parTimer::parOrDefaultMs();
  parred = globals::gameSettings.testingParring || levelTime <= parMs + kParToleranceMs;
  if (parred) {
    if (parBar) parBar->flash();
    if (hardcoreStrip) hardcoreStrip->showPar();
  } else {
    gameVars.hardcoreIsParred = false;
  }

  // 7. The completion check has advanced levelNumber past the level won.
  splitDifference = playerData.isSplitFaster(gameVars.runID, gameVars.levelNumber - 1,
                                             clock ? static_cast<double>(clock->getRunTime()) : 0);

  // 8. and 9.
  if (!isRetry) {
    engine::timers::cancel(gameLogic.levelCompleteTimer);
    gameLogic.levelCompleteTimer = 0;
  }
  if (camera) camera->zoomOut();

  // 10. The skip: at once, by a touch anywhere or the release of any button.
  if (!isLastLevel) {
    auto& layers = groups::get();
    if (layers.gui) {
      skipPrompt = display::newText(layers.gui, languages::get("TAP TO SKIP"), float(globals::SA.BL.x),
                                    float(globals::SA.BL.y - kSkipPromptRaise), display::Font(languages::font.bold),
                                    kSkipPromptSize);
      skipPrompt->name = kSkipPromptName;
      skipPrompt->setAnchor(0, 1);
      skipPrompt->setVisible(false);
      std::weak_ptr<display::Text> prompt = skipPrompt;
      later(kSkipPromptMs, [prompt](Level&) {
        if (auto p = prompt.lock()) p->setVisible(true);
      });
    }
    std::weak_ptr<Level> weak = weak_from_this();
    auto skip = [weak, isRetry] {
      auto self = weak.lock();
      if (!self || !self->alive_ || !self->skipCatcher) return;
      self->removeSkipCatcher();
      engine::timers::cancel(gameLogic.levelCompleteTimer);
      gameLogic.levelCompleteTimer = 0;
      self->continueStep(isRetry);
    };
    skipCatcher = display::newRect(engine::stage(), float(globals::C.x), float(globals::C.y), float(globals::W),
                                   float(globals::H));
    skipCatcher->name = kSkipCatcherName;
    skipCatcher->setVisible(false);
    skipCatcher->setHitTestable(true);
    skipCatcher->addTouchListener([skip](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::began) skip();
      return true;  // nothing under it plays on during the level end
    });
    gamepad::applyToAllButtons(skip);
    if (globals::gameSettings.instantCompleteSkipEnd) later(kSkipByItselfMs, [skip](Level&) { skip(); });
  }

  // 11. The automatic advance.
  std::weak_ptr<Level> weak = weak_from_this();
  engine::timers::Options options;
  options.tag = tag_;
  gameLogic.levelCompleteTimer = engine::timers::performWithDelay(
      gameVars.nextLevelDelay,
      [weak, isRetry](const engine::timers::TimerEvent&) {
        gameLogic.levelCompleteTimer = 0;
        auto self = weak.lock();
        if (!self || !self->alive_) return;
        self->removeSkipCatcher();
        self->continueStep(isRetry);
      },
      options);
}

void Level::removeSkipCatcher() {
  if (!skipCatcher) return;
  skipCatcher->removeAllListeners();
  skipCatcher->removeSelf();
  skipCatcher.reset();
}

void Level::continueStep(bool isRetry) {
  if (continued_ || !alive_) return;
  continued_ = true;
  // The skip's buttons have done their work; nothing more to skip, and its
  // prompt goes with them (at a run's end the overlay would open over it).
  gamepad::resetButtonMaps();
  if (skipPrompt) skipPrompt->removeSelf();
  skipPrompt.reset();

  if (!isRetry) {
    betweenLevels::showLevelEndIcon(parred);
    if (strip) strip->levelComplete(gameVars.runCount, parred);
  }
  levelObject::call(gameLogic.endLevel);

  if (moreLevels && !globals::gameSettings.testingCompletion) {
    playTransitionSound();
    composerTransition::leaveScene({.group = groups::get().gui, .direction = composerTransition::kFromRight});
    if (!isRetry) betweenLevels::showLevelNumber(true);
    engine::timers::cancel(gameLogic.levelEndTimer);
    std::weak_ptr<Level> weak = weak_from_this();
    engine::timers::Options options;
    options.tag = tag_;
    gameLogic.levelEndTimer = engine::timers::performWithDelay(
        kRelayDelayMs,
        [weak](const engine::timers::TimerEvent&) {
          gameLogic.levelEndTimer = 0;
          auto self = weak.lock();
          if (!self || !self->alive_) return;
          self->teardown();
          engine::scenes::gotoScene(nextLevel::kSceneName);
        },
        options);
    return;
  }

  // The run's last level.
  if (clockDisplay) clockDisplay->setVisible(false);
  gameVars.runTries = 0;
  levelObject::call(gameLogic.endRun);
  runEndTimer = later(kRunEndOverlayMs, [](Level& self) {
    self.runEndTimer = 0;
    // Test play: the developer tools' par-time overlay for the level.
    if (gameVars.isTestingLevel && runFlow::openLevelTimeEditor) {
      auto clock = gui::runClock();
      const double seconds = clock ? helperFunctions::roundHalfUp(clock->getMiliseconds() * 0.1) * 0.01 : 0;
      self.closeTimeEditor = runFlow::openLevelTimeEditor(self.levelId, seconds, self.view);
    }
    // A developer's run from the run list keeps no recordings either.
    if (!gameVars.fromDevMenu) levelObject::call(runFlow::links.saveRecordings);
    if (self.isLastLevel) {
      // No overlay follows the game's last run, but its results count.
      levelObject::call(runFlow::results.storeRunResults, gui::runClock() ? gui::runClock()->getMiliseconds() : 0.0,
                        gameVars.runScores, self.splitDifference <= 0);
      gameVars.shuffleMusic = false;
      self.gameEnding();
    } else {
      self.endRunOpened_ = true;
      gui::endRun(self.splitDifference <= 0);
    }
    if (self.controller) self.controller->destroy();
  });
}

void Level::gameEnding() {
  auto gui = groups::get().gui;
  if (!gui) return;
  auto veil = display::newRect(gui, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
  veil->name = kEndingVeilName;
  veil->setFillColor(0, 0, 0);
  veil->setAlpha(0.01f);
  engine::tweens::to(veil, {{engine::Prop::alpha, 1}},
                     {.time = kEndingFadeMs, .delay = kEndingFadeDelayMs, .tag = tag_});
  if (strip)
    engine::tweens::to(strip, {{engine::Prop::alpha, 0.01f}},
                       {.time = kEndingFadeMs, .delay = kEndingFadeDelayMs, .tag = tag_});
  later(kEndingMusicDelayMs, [](Level&) { engine::audio::fadeOut(sounds::kMusicChannel, kEndingMusicFadeMs); });
  later(kEndingMs, [](Level& self) {
    self.teardown();
    runFlow::enterScene("creditsGameplayScene", {{"share", true}});
  });
}

// ---- death ----------------------------------------------------------------------------------

void Level::atDeath() {
  if (backRect) {
    backRect->addTouchListener([](engine::TouchEvent& e) {
      if (e.phase != engine::TouchPhase::began || !gameLogic.restart) return false;
      gameVars.skippedGameover = true;
      levelObject::call(gameLogic.restart);
      return true;
    });
  }
  // Until `death` takes the controller down, any button restarts too.
  gamepad::applyToAllButtons([] { levelObject::call(gameLogic.restart); });
  if (strip) strip->showDeath(gameVars.runCount);
}

void Level::startDeath() { gameLogic.startDeath = nullptr; }

void Level::death() {
  // A restart already on its way (the tap came before this) has the last word.
  if (leaving_) return;
  if (gameVars.unlimitedReties) return;
  auto clock = gui::runClock();
  if (gameVars.hasRetry && gameVars.deaths < 2) {
    if (clock) clock->pause();
    retryLevel();
    if (strip && strip->retryIcon) strip->retryIcon->setVisible(false);
    return;
  }
  if (clock && clock->getTime() < kQuickDeathMs) gc::unlock("dieUnderOneSecond");
  if (clock) clock->pause();
  if (controller) controller->destroy();
  if (gameover) gameover->destroy();
  gameover = runFlow::showGameover();
  if (gameVars.runCount > kStagedGameoverAfter) {
    stagedGameoverTimer = later(kStagedGameoverMs, [](Level& self) {
      self.stagedGameoverTimer = 0;
      // Until the staged game over exists this lands on the menu, as every
      // scene the run flow leaves for does (runFlow::enterScene).
      self.teardown();
      runFlow::enterScene("stagingGameover", {{"share", true}});
    });
  }
}

void Level::retryLevel() {
  endOfLevel(true);
  gameVars.dontAdvanceLevel = true;
  gameVars.hasRetry = false;
}

void Level::retryRun() {
  gameLogic.retryRun = nullptr;
  if (leaving_) return;
  leaving_ = true;
  gameVars.takeOffCredit = true;
  gui::removeEndRun();
  // Nothing else may move the scene while the wipe covers it: the staged
  // game over, the level end's steps and the run-end overlay stand down.
  engine::timers::cancel(stagedGameoverTimer);
  engine::timers::cancel(runEndTimer);
  engine::timers::cancel(gameLogic.levelCompleteTimer);
  engine::timers::cancel(gameLogic.levelEndTimer);
  stagedGameoverTimer = runEndTimer = 0;
  gameLogic.levelCompleteTimer = gameLogic.levelEndTimer = 0;
  removeSkipCatcher();

  std::weak_ptr<Level> weak = weak_from_this();
  composerTransition::leaveScene(
      {.group = view, .direction = composerTransition::kFromRight, .onLeave = [weak] {
         auto self = weak.lock();
         if (!self || !self->alive_) return;
         const std::vector<int> order = gameVars.levelOrder;
         levelObject::call(gameLogic.initRun, order, false, false);
         gameVars.runCount = 0;
         self->teardown();
         runFlow::enterScene(gameVars.playCredits > 0 ? nextLevel::kSceneName : runFlow::kMenuScene);
       }});
  gameVars.hasRetry = false;
}

}  // namespace gameplay
