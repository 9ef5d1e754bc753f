/*
 * Draws the developer hub and sends the user on to the other tools. A button that needs a mode
 * writes it to gameVars before it enters its scene, so the order within those handlers matters.
 * RUNS and the quick start share startPlay, which fills in the run before calling the game's start
 * hook. create builds the view, and show decides whether it can be seen.
 */
#include "devTools/devMenu.h"

#include <nlohmann/json.hpp>

#include "devTools/devUi.h"
#include "engine/app/scenes.h"
#include "engine/time/timers.h"
#include "foundation/buttons.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "playServices/gameLogic.h"
#include "playCore/runFlow.h"

namespace devMenu {

namespace scenes = engine::scenes;

namespace {

// The fields are written before startRun is called, so the hook finds the new run in place. With
// no hook set only the fields change.
void startPlay(const std::vector<int>& levels) {
  gameVars.isTestingLevel = false;
  gameVars.gamemode = "play";
  gameVars.levelOrder = levels;
  gameVars.runCount = 1;
  if (auto start = gameLogic.startRun) start();
}

void addButton(const engine::GroupPtr& view, const std::string& label, float x, float y, std::function<void()> fn) {
  auto b = buttons::create({.width = 160, .height = 40, .fontSize = 15, .label = label, .onRelease = std::move(fn)});
  view->insert(b);
  b->setPosition(x, y);
}

void create(scenes::SceneEvent& e) {
  scenes::removeHidden();
  gameVars.levelEditorGhosts.clear();
  devUi::background(e.view, 0, 0, 0.13f);
  devUi::label(e.view, globals::game.name + " v" + globals::game.version, float(globals::C.x), 40, 30, false);
  const float cx = float(globals::C.x);
  addButton(e.view, "LEVEL EDITOR", cx, 110, [] {
    gameVars.gamemode = "editor";
    runFlow::enterScene("levelSelect");
  });
  addButton(e.view, "LEVEL SCREENSHOTS", cx + 200, 110, [] { runFlow::enterScene("levelScreenShots"); });
  // RUN EDITOR and RUNS enter the same scene; the gamemode set beforehand, "runEditor" or "play",
  // is what differs.
  addButton(e.view, "RUN EDITOR", cx, 170, [] {
    gameVars.gamemode = "runEditor";
    runFlow::enterScene("runSelect");
  });
  addButton(e.view, "RUNS", cx, 230, [] {
    // A placeholder run until the run list replaces it with the chosen one.
    startPlay({1, 1, 1});
    runFlow::enterScene("runSelect");
  });
  addButton(e.view, "COLOR CHECKER", cx, 290, [] { runFlow::enterScene("colorChecker"); });

  if (globals::gameSettings.straightToGameplay) {
    // The delay lets create return before another scene is entered.
    engine::timers::performWithDelay(kQuickStartDelayMs, [] {
      // Not through initRun: the run fields it resets keep their values.
      startPlay(kQuickStartLevels);
      runFlow::enterScene("gameplay");
    });
  }
}

// Done in the will phase, before the view comes on screen, so a store build does not flash the
// menu.
void show(scenes::SceneEvent& e) {
  if (e.phase == scenes::Phase::will && globals::game.storeVersion) e.view->setVisible(false);
}

}  // namespace

void define() { scenes::define(kSceneName, scenes::Handlers{.create = create, .show = show}); }

}  // namespace devMenu
