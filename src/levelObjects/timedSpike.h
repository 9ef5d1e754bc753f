// timedSpike: a block the hero may land on that pushes out killing spikes.
// One cycle lasts 2500 ms from `init`: safe for 2000 ms (a timer bar grows
// across it, and layer 1 warns from 1950 ms), then spikes out for 500 ms
// (`kills` set, not grabbable; a hero holding it dies at once), then in
// again and the next cycle begins. A repeated `init` (every reset of the
// level) replaces the running cycle, so a restart in place runs one cycle.
//
// Drawn in the level's bottom layer; a sensor (density 99999) the size of
// "spikeyOnoffLayer01Frame01". `pause` stops only the spikes' animation (no
// resume: they show a still frame from then on); `runOneFrame` puts it into
// the spikes-out state (kills, not grabbable, spikes shown; no kill made)
// for the death-moment picture. No `onCrash`: a wreck and the win leave it
// running.
#pragma once
#include <memory>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "levelObjects/levelObject.h"

namespace timedSpike {

inline constexpr double kDensity = 99999;
inline constexpr double kSafeMs = 2000;    // the bar's growth, grabbable
inline constexpr double kDeadlyMs = 500;   // spikes out
inline constexpr double kWarnAtMs = 1950;  // layer 1 shows its warning frame
inline constexpr double kWarnFlashMs = 50;  // the warning frame as the spikes go in
inline constexpr double kSpikeCycleMs = 100;
inline constexpr float kBarEmpty = 0.01f;

class TimedSpike : public LevelObject {
 public:
  engine::GroupPtr inner;
  engine::display::SpritePtr layer1, layer2, spikesSprite;
  engine::display::RectShapePtr bar;
  engine::tweens::TweenId barTween = 0;
  engine::timers::TimerId warnTimer = 0, deadlyTimer = 0, flashTimer = 0;
  bool spikesOut = false;
};
using TimedSpikePtr = std::shared_ptr<TimedSpike>;

TimedSpikePtr create();

}  // namespace timedSpike
