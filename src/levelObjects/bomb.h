// bomb ("exploder"): a timer block the hero can land on but not stay on.
// Every landing starts a count of 125 ms ticks (the lights read 3, 2, 1,
// "countDown0" 1 to 3 with a 2 px jiggle at the third tick) and the fifth
// tick, 625 ms after the landing, blows it up. Each count is a timer the
// block owns, so `destroy` ends them all; the first to reach its fifth tick
// explodes the block and the others then do nothing. Leaving never stops a
// count.
//
// The explosion runs once: sensor, not grabbable, lasers pass; 16 ms later
// the hero dies if it still holds the block, and the block's first art layer
// shrinks, then (with the screen flash and shake and the dark dust of
// explode.h) grows to 16 times while it fades. The block stays as an
// invisible sensor that keeps `triggersExplosion`.
//
// A crasher sets it off at once (`onCrash`); at the win it overloads: pale,
// fading, blinking out, its waypoint motion stopped.
//
// The "timedSpike" mode, which no catalogue kind builds, counts from
// creation and pushes out killing spikes at the fourth tick for 1000 ms,
// then rests 300 ms and counts again: 1800 ms a cycle. Any other mode gives
// a block that never counts.
//
// shortBomb.h shares the jiggle and the explosion.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "levelObjects/levelObject.h"

namespace bomb {

inline constexpr double kDensity = 9;
inline constexpr double kAngularDamping = 10;
inline constexpr double kTickMs = 125;
inline constexpr int kTicks = 8;
inline constexpr int kExplodeTick = 5, kSoundTick = 3, kSpikesTick = 4;
inline constexpr int kJiggle = 2;
inline constexpr double kKillCheckMs = 16;
inline constexpr float kKillShrink = 0.7f;
inline constexpr double kSnapMs = 50, kBurstMs = 300;
inline constexpr float kSnapScale = 0.5f, kBurstScale = 16;
inline constexpr float kBlastAlpha = 0.6f;
// kSpikePassMs: one pass of the spikes sprite through its three frames.
inline constexpr double kSpikeStepMs = 30, kSpikesOutMs = 1000, kRestMs = 300, kSpikePassMs = 100;
inline constexpr double kOverloadFadeAtMs = 500, kOverloadFadeMs = 500, kOverloadBlinkMs = 16;
inline constexpr int kOverloadBlinks = 21;
inline constexpr double kBounceAmount = 10;

// What the bomb and the short bomb share.
class Block : public LevelObject {
 public:
  engine::GroupPtr look;
  std::vector<engine::display::SpritePtr> layers;  // 1..3
  int jiggleAmount = 0;
  bool exploded = false;
  engine::enterFrame::Id jiggleListener = 0;
  // Named timers of the block ("countDown" holds every landing's count).
  std::map<std::string, std::vector<engine::timers::TimerId>> timers;
};

class Bomb : public Block {
 public:
  std::string mode;
  engine::display::SpritePtr spikes;
};
using BombPtr = std::shared_ptr<Bomb>;

BombPtr create(const std::string& mode = "exploder");

// The shared parts.
void startJiggle(Block& block);
void explodeBlock(Block& block);
void destroyBlock(Block& block);

}  // namespace bomb
