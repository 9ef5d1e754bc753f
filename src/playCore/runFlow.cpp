/*
 * Carries a run over to the overlay or scene that follows it. Game over goes through an
 * installable link, while backToMenu waits on a timer and then leaves through enterScene, which
 * supplies the fallback for undefined scenes.
 */
#include "playCore/runFlow.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/stage.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/languages.h"
#include "foundation/sounds.h"
#include "playCore/gamepad.h"

namespace runFlow {

GameoverPtr showGameover() {
  // Calls a copy, so the running function survives even if the link is replaced during the call.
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
        // Read when the timer fires, not when leaving was requested; the developer menu wins over
        // the trade-show menu.
        const char* next = gameVars.fromDevMenu ? "devMenu" : sounds::activeExpo ? "expoMenu" : kMenuScene;
        enterScene(next);
        sounds::startMenuMusic();
        sounds::changeMenuTrack(2);
      },
      options);
}

void enterScene(const std::string& name) { enterScene(name, engine::scenes::Params{}); }

void enterScene(const std::string& name, engine::scenes::Params params) {
  if (!engine::scenes::isDefined(name)) {
    engine::log::printf("runFlow: no scene \"%s\" yet; going to %s", name.c_str(), kMenuScene);
    // The params are dropped here because they were meant for the scene that was asked for.
    engine::scenes::gotoScene(kMenuScene);
    return;
  }
  engine::scenes::gotoScene(name, std::move(params));
}

}  // namespace runFlow
