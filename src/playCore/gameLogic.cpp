// The run functions of the hook table: starting a run and its clock,
// counting heroes home, recording level times, pausing the level's objects,
// finishing a run, and the blink of a breaking object.
//
// A run: initRun resets the run fields and makes a fresh clock (startRun);
// every won level appends the run time at that moment to runTimes
// (endLevel); after the run's last level endRun stores the best time with
// those splits and submits it. A restart is simply the next initRun.
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "foundation/pellwick_analytics.h"
#include "foundation/playerData.h"
#include "foundation/sounds.h"
#include "levelObjects/levelObject.h"
#include "playServices/gameLogic.h"
#include "playCore/gui.h"
#include "playCore/runFlow.h"
#include "playCore/stopwatch.h"

#if __has_include("hero/heroLinks.h")
#include "hero/heroLinks.h"
#define RUNFLOW_HERO_LINKS 1
#endif

namespace gameLogicOps {
namespace {

// pop: a breaking object blinks away, toggling every 30 ms, 21 times.
constexpr double kPopStepMs = 30;
constexpr int kPopToggles = 21;
// The stage's hardcore run.
constexpr int kHardcoreRun = 12;
// A run that has failed this many times in a row keeps its held retry.
constexpr int kRetryEvery = 5;

std::string text(const std::optional<int>& n) { return std::to_string(n.value_or(0)); }

}  // namespace

void startRun() {
  if (auto old = std::dynamic_pointer_cast<stopwatch::Stopwatch>(gameLogic.stopwatch)) old->destroy();
  gameLogic.stopwatch = stopwatch::create();
}

void initRun(const std::vector<int>& levels, bool deferMusic, bool keepMenuMusic) {
  // The caller may pass the run's own list (a restart): keep a copy before
  // the run fields are reset.
  const std::vector<int> order = levels;
  gameVars.recordings.clear();
  gameVars.endRunData = {};
  // A run is played: a playback flag left behind (a replay dropped without
  // its teardown) would drive the hero from the saved recordings.
  gameVars.usePlayback = false;
  if (gameVars.activeRun == kHardcoreRun) {
    gameVars.hardcoreMode = true;
    gameVars.hardcoreIsParred = true;
    gameVars.hardcoreIsGameboyed = true;
  }
  if (gameVars.runTries == 0) levelObject::call(runFlow::links.initGhostData);
  if (!(gameVars.runTries > 0 && gameVars.runTries % kRetryEvery == 0)) gameVars.hasRetry = false;
  gameVars.runID = "w" + text(gameVars.activeWorld) + "r" + text(gameVars.activeRun);
  if (!gameVars.testingLevel) {
    gameVars.isTestingLevel = false;
    gameVars.gamemode = "play";
  }
  gameVars.dead = false;
  gameVars.gotGameboy = 0;
  gameVars.runScores.clear();
  gameVars.endRunData = {};
  if (gameVars.flippage.empty()) {
    if (!deferMusic)
      sounds::playMusic();
    else if (!keepMenuMusic)
      sounds::stopMenuMusic();
  }
  gameVars.retries = 0;
  if (!gameVars.isTestingLevel) gameVars.levelNumber = 1;
  gameVars.levelOrder = order;
  gameVars.runCount = 1;
  gameVars.deaths = 0;
  gameVars.runTimes.clear();
  startRun();
}

void checkForCompletion() {
  if (gameVars.playersHome != static_cast<int>(gameVars.players.size())) return;
  gameVars.levelWon = true;
  if (!gameLogic.endOfLevel) return;
  if (gameVars.isTestingLevel) {
    levelObject::call(gameLogic.endOfLevel);
    return;
  }
  // The level just won is the run's levelNumber-th; as long as that lies
  // within the run, the level end runs and decides between the next level
  // and the run's end. (Counting against every loaded level instead would
  // let a run's last level slip past endRun.)
  if (gameVars.levelNumber <= static_cast<int>(gameVars.levelOrder.size())) {
    gameVars.levelNumber += 1;
    levelObject::call(gameLogic.endOfLevel);
  } else {
    levelObject::call(gameLogic.backToMenu, 0.0, std::function<void()>{});
  }
}

void endPointsComplete(int n) {
  gameVars.playersHome += n;
  levelObject::call(gameLogic.checkForCompletion);
}

void setActivePortal() {
  gameVars.activePortal.reset();
  const size_t active = static_cast<size_t>(std::max(1, gameVars.activePlayer) - 1);
  auto hero = active < gameVars.players.size() ? gameVars.players[active].lock() : nullptr;
  if (!hero) return;
  for (size_t i = 0; i < gameVars.levelObjects.size(); ++i) {
    const auto& o = gameVars.levelObjects[i];
    if (o && o->isEndPoint && coloursMatch(o->num, hero->colorNumber)) {
      gameVars.activePortal = static_cast<int>(i) + 1;  // 1-based place in levelObjects
      return;
    }
  }
}

// Control passes to the next living hero of the level, round the list.
void switchPlayer() {
  const int n = static_cast<int>(gameVars.players.size());
  if (n < 2) return;
  const int from = std::clamp(gameVars.activePlayer, 1, n);
  for (int step = 1; step < n; ++step) {
    const int next = (from - 1 + step) % n + 1;
    auto hero = gameVars.players[size_t(next - 1)].lock();
    if (!hero || hero->isDead || hero->completed) continue;
    if (auto old = gameVars.players[size_t(from - 1)].lock()) old->canGrab = false;
    hero->canGrab = true;
    gameVars.activePlayer = next;
    levelObject::call(gameLogic.setActivePortal);
    return;
  }
}

void endLevel() {
  if (auto clock = gui::runClock()) gameVars.runTimes.push_back(static_cast<double>(clock->getRunTime()));
}

void pauseObjects() {
  for (const auto& o : std::vector<LevelObjectPtr>(gameVars.levelObjects)) {
    if (!o) continue;
    levelObject::call(o->pauseAnimations, *o);
    levelObject::call(o->pause, *o);
  }
  gameVars.pauseAnimations = true;
  engine::tweens::pauseAll();
  engine::physics::pause();
}

void resumeObjects() {
  for (const auto& o : std::vector<LevelObjectPtr>(gameVars.levelObjects)) {
    if (!o) continue;
    levelObject::call(o->resumeAnimations, *o);
    levelObject::call(o->resume, *o);
  }
  gameVars.pauseAnimations = false;
  engine::tweens::resumeAll();
  engine::physics::resume();
}

void endRun() {
  // A run played from the developer run list is no player's run: it keeps
  // no time, splits or pickup and submits nothing (it would land on stage 1
  // run 1, which the list sets for every run it plays).
  if (gameVars.fromDevMenu) {
    engine::log::print("developer run: nothing stored");
    return;
  }
  auto clock = gui::runClock();
  const double t = clock ? static_cast<double>(clock->getRunTime()) : 0;
  const std::string runKey = "world" + text(gameVars.activeWorld) + "run" + text(gameVars.activeRun);
  const bool tutorial = gameVars.tutorialMode;

  if (!tutorial && (gameVars.gotGameboy.value_or(0) > 0 || globals::gameSettings.testingGameboys)) {
    if (!playerData.gameboys.has(runKey)) {
      gameVars.endRunData.gameBoy = true;
      pellwick_analytics::logEvent(
          "gotGameboy", {{"world", gameVars.activeWorld.value_or(0)}, {"run", gameVars.activeRun.value_or(0)}});
    }
    playerData.gameboys.set(runKey, true);
    playerData.gameboys.save();
  }
  if (playerData.getScore(runKey) == 0 && !tutorial) gameVars.endRunData.completed = true;

  const std::string board = helperFunctions::zeroBasedNumber(gameVars.activeWorld.value_or(0)) +
                            helperFunctions::zeroBasedNumber(gameVars.activeRun.value_or(0));
  const double submitted = globals::Platform.android ? t * 10 : t;
  if (!tutorial) {
    gc::submitScore(board, submitted);
    playerData.saveScore(gameVars.runID, t, gameVars.runTimes, runKey);
  }
  engine::log::printf("run %s finished in %s", runKey.c_str(), stopwatch::getFormattedTime(t).c_str());
}

void pop(const LevelObjectPtr& object) {
  if (!object) return;
  LevelObjectWeak weak = object;
  engine::timers::Options options;
  options.iterations = kPopToggles;
  options.owner = object;
  engine::timers::performWithDelay(
      kPopStepMs,
      [weak](const engine::timers::TimerEvent&) {
        auto o = weak.lock();
        if (!o || o->noPop) return;
        o->setVisible(!o->isVisible());
      },
      options);
}

}  // namespace gameLogicOps

void GameLogic::init() {
  namespace ops = gameLogicOps;
  startRun = ops::startRun;
  initRun = ops::initRun;
  setActivePortal = ops::setActivePortal;
  switchPlayer = ops::switchPlayer;
  checkForCompletion = ops::checkForCompletion;
  endPointsComplete = ops::endPointsComplete;
  death = [] {};
  endLevel = ops::endLevel;
  pauseObjects = ops::pauseObjects;
  resumeObjects = ops::resumeObjects;
  endRun = ops::endRun;
  pop = ops::pop;
#ifdef RUNFLOW_HERO_LINKS
  // The hero stamps its death and win events with the run clock's count.
  heroLinks::runClock = [] {
    auto clock = gui::runClock();
    return clock ? clock->getClock() : 0.0;
  };
#endif
}
