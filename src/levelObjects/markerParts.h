// markerParts: what the invisible markers, the torch and the tutorial
// prompts share, so that each of their units reads as its own rules: the
// tiny sensor body they all carry, sprites from the two interface sheets,
// the launch counter that shows and hides a prompt, and the few tests of
// the game mode they make.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "levelObjects/levelObject.h"

namespace markerParts {

// A dynamic sensor circle of radius 1 (friction 0.1, bounce 0.1), added
// only while the physics world runs: these objects never touch anything.
void addSensor(LevelObject& o, double density);

// The camera markers that carry a zoom (the weight, the fixed camera): a
// circle of radius 20 on the sensor body (density 9), kept out of warps.
class ScaledMarker : public LevelObject {
 public:
  double scale = 1;
};
std::shared_ptr<ScaledMarker> scaledMarker(const char* name, double scale);

enum class UiSheet { gameUi, uiGame, signs };

// A sprite of one frame of an interface sheet; frames switched by hand
// (setFrame) when several are given.
engine::display::SpritePtr sprite(const engine::GroupPtr& parent, UiSheet sheet, const std::vector<std::string>& frames);
// A looping sequence "anim" through the frames, one pass in `timeMs`, not
// yet playing.
engine::display::SpritePtr sequence(const engine::GroupPtr& parent, UiSheet sheet,
                                    const std::vector<std::string>& frames, double timeMs);

// A text in the game's bold font; `key` goes through the phrase table.
engine::display::TextPtr text(const engine::GroupPtr& parent, std::string_view key, double x, double y, double size);

// `delayMs` from now, toggles the object's visibility every `stepMs`,
// `toggles` times. Both timers are noted in `wait` and `blink`, fields of
// the object itself (cancelled first), for its destroy to cancel; nothing
// fires once the object is gone.
void blink(LevelObject& o, double delayMs, double stepMs, int toggles, engine::timers::TimerId& wait,
           engine::timers::TimerId& blink);

bool inEditor();
bool inPlayback();

// Counts the hero's launch requests from 0. step() adds one and answers
// what the count asks for: shown when it equals showAt, then hidden when it
// equals hideAt (a count that equals both shows and hides at once).
struct LaunchCounter {
  std::optional<int> showAt, hideAt;
  int count = 0;
  struct Step {
    bool show = false, hide = false;
  };
  Step step() {
    ++count;
    return {showAt && count == *showAt, hideAt && count == *hideAt};
  }
  bool hiddenAtStart() const { return showAt && *showAt > 0; }
};

}  // namespace markerParts
