#include "playCore/runFlow.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/platform/system.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "playCore/gamepad.h"

namespace runFlow {
namespace {

namespace display = engine::display;

constexpr float kTitleSize = 40, kLineSize = 16;

// The title until the title scene exists: the game's name and "TAP TO
// PLAY"; a tap or button A enters the stage screen, the back key quits.
void defineTitlePlaceholder() {
  engine::scenes::define(kTitleScene, engine::scenes::Handlers{
      .create = [](engine::scenes::SceneEvent& e) {
        engine::scenes::removeHidden();
        auto bg = display::newRect(e.view, float(globals::C.x), float(globals::C.y), float(globals::W), float(globals::H));
        bg->setFillColor(colors::toColor(colorSchemes::getUI("bg01")));
        auto title = display::newText(e.view, globals::game.name, float(globals::C.x), float(globals::C.y) - 30,
                                      display::Font(languages::font.bold), kTitleSize);
        title->setFillColor(colors::toColor(colorSchemes::getUI("button")));
        auto line = display::newText(e.view, languages::get("TAP TO PLAY"), float(globals::C.x),
                                     float(globals::C.y) + 20, display::Font(languages::font.bold), kLineSize);
        line->setFillColor(colors::toColor(colorSchemes::getUI("button")));
        auto go = [] {
          if (engine::scenes::currentName() == kTitleScene) engine::scenes::gotoScene(kMenuScene);
        };
        bg->addTouchListener([go](engine::TouchEvent& t) {
          if (t.phase == engine::TouchPhase::ended) go();
          return true;
        });
        gamepad::resetButtonMaps();
        gamepad::create();
        gamepad::buttonFunctions()[gamepad::kSlotA].up = go;
        globals::backButtonFunction = [] { engine::platform::requestQuit(); };
        engine::log::print("menu: placeholder title");
      },
      .hide = [](engine::scenes::SceneEvent&) {
        globals::backButtonFunction = nullptr;
        if (auto pad = gamepad::instance()) pad->destroy();
        gamepad::resetButtonMaps();
      }});
}

}  // namespace

GameoverPtr showGameover() {
  if (auto open = openGameover) return open();
  engine::log::print("runFlow: no game-over overlay to show");
  return nullptr;
}

engine::timers::TimerId backToMenu(double delayMs, std::function<void()> beforeLeave, std::function<void()> teardown,
                                   const std::string& tag) {
  for (int channel : {sounds::kMenuChannel1, sounds::kMenuChannel2}) {
    engine::audio::stop(channel);
    engine::audio::setVolume(channel, 1);
  }
  sounds::play("transition0" + std::to_string(engine::random::intRange(1, 3)));
  engine::timers::Options options;
  options.tag = tag;
  return engine::timers::performWithDelay(
      delayMs,
      [beforeLeave = std::move(beforeLeave), teardown = std::move(teardown)](const engine::timers::TimerEvent&) {
        if (teardown) teardown();
        if (beforeLeave) beforeLeave();
        const char* next = gameVars.fromDevMenu ? "devMenu" : sounds::activeExpo ? "expoMenu" : kMenuScene;
        enterScene(next);
        sounds::startMenuMusic();
        sounds::changeMenuTrack(2);
      },
      options);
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
  if (!engine::scenes::isDefined(kTitleScene)) defineTitlePlaceholder();
}

}  // namespace runFlow
