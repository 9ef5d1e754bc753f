#include "playCore/runFlow.h"

#include "engine/core/log.h"
#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/playerData.h"
#include "levelObjects/levelObject.h"
#include "playCore/gameLogic.h"
#include "playCore/gamepad.h"
#include "playCore/gui.h"
#include "playCore/stopwatch.h"

namespace runFlow {
namespace {

namespace display = engine::display;

constexpr float kVeilAlpha = 0.6f;
constexpr float kTitleSize = 40, kLineSize = 16;

// What both stand-ins are: a veil over the level with a few lines of text,
// which a touch ending on it or the release of any controller button acts on.
class StandIn : public std::enable_shared_from_this<StandIn> {
 public:
  engine::GroupPtr group;
  gamepad::GamepadPtr pad;
  bool destroyed = false;

  void build(const char* name, std::function<void()> onAct, std::function<void()> onBack) {
    auto layer = groups::get().gui ? groups::get().gui : engine::stage();
    group = display::newGroup(layer);
    group->name = name;
    auto veil = display::newRect(group, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
    veil->setFillColor(0, 0, 0, 1);
    veil->setAlpha(kVeilAlpha);
    std::weak_ptr<StandIn> weak = weak_from_this();
    auto act = [weak, onAct] {
      auto self = weak.lock();
      if (self && !self->destroyed && onAct) onAct();
    };
    veil->addTouchListener([act](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::ended) act();
      return true;
    });
    pad = gamepad::create();
    gamepad::applyToAllButtons(act);
    if (onBack) pad->setBackFunction(onBack);
  }

  void line(const std::string& text, float dy, float size) {
    auto t = display::newText(group, text, float(globals::C.x), float(globals::C.y + dy),
                              display::Font(languages::font.bold), size);
    t->setFillColor(1, 1, 1);
  }

  void takeDown() {
    if (destroyed) return;
    destroyed = true;
    if (group) group->removeSelf();
    if (pad && gamepad::instance() == pad) {
      pad->destroy();
      gamepad::resetButtonMaps();
    }
    pad.reset();
  }
};

void backToMenuThen(std::function<void()> action) {
  if (gameLogic.backToMenu)
    levelObject::call(gameLogic.backToMenu, 0.0, std::move(action));
  else if (action)
    action();
}

class GameoverStandIn : public GameoverOverlay {
 public:
  std::shared_ptr<StandIn> parts = std::make_shared<StandIn>();
  void destroy() override { parts->takeDown(); }
};

class EndRunStandIn : public gui::EndRunOverlay {
 public:
  std::shared_ptr<StandIn> parts = std::make_shared<StandIn>();
  void destroy() override { parts->takeDown(); }
};

GameoverPtr gameoverStandIn() {
  auto o = std::make_shared<GameoverStandIn>();
  std::weak_ptr<StandIn> parts = o->parts;
  o->parts->build(
      kGameoverName, [] { levelObject::call(gameLogic.restart); },
      [parts] {
        backToMenuThen([parts] {
          if (auto p = parts.lock()) p->takeDown();
        });
      });
  o->parts->line(languages::get("GAME OVER"), -30, kTitleSize);
  o->parts->line(languages::get("TAP TO RETRY"), 20, kLineSize);
  return o;
}

// The tutorial run's end, as the end-of-run overlay does it: the tutorial
// is done, and the stage screen celebrates it.
void completeTutorial() {
  if (!gameVars.tutorialMode) return;
  gameVars.tutorialMode = false;
  playerData.settings.set("completedTutorial", true);
  playerData.settings.save();
  gameVars.showTutorialComplete = true;
}

std::shared_ptr<gui::EndRunOverlay> endRunStandIn(const gui::EndRunRequest& request) {
  auto o = std::make_shared<EndRunStandIn>();
  std::weak_ptr<StandIn> parts = o->parts;
  auto leave = [parts] {
    backToMenuThen([parts] {
      if (auto p = parts.lock()) p->takeDown();
    });
  };
  completeTutorial();
  o->parts->build(kEndRunName, leave, leave);
  o->parts->line(languages::get("RUN COMPLETE"), -40, kTitleSize * 0.75f);
  o->parts->line(stopwatch::formatMs(request.time) + (request.highScore ? " !" : ""), 0, kLineSize * 1.5f);
  o->parts->line(languages::get("TAP TO CONTINUE"), 40, kLineSize);
  return o;
}

}  // namespace

GameoverPtr showGameover() {
  if (auto open = openGameover) {
    if (auto o = open()) return o;
  }
  return gameoverStandIn();
}

void enterScene(const std::string& name, engine::scenes::Params params) {
  if (!engine::scenes::isDefined(name)) {
    engine::log::printf("runFlow: no scene \"%s\" yet; going to %s", name.c_str(), kMenuScene);
    engine::scenes::gotoScene(kMenuScene);
    return;
  }
  engine::scenes::gotoScene(name, std::move(params));
}

void defineStandIns() {
  if (!gui::openEndRunOverlay) gui::openEndRunOverlay = endRunStandIn;
}

}  // namespace runFlow
