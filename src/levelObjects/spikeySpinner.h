// spikeySpinner: a bar with spikes on one face. Every launch request the
// hero takes, anywhere in the level, flips which face is deadly: at once
// for landing (`deathSides`, which the hero's landing compares), then the
// look follows. 50 to 100 ms after the request (d) "shing01" plays when the
// spinner is on screen and layer 4 lights for 500 ms; after another d the
// spikes swing to the deadly face over 25 ms. A second request within the
// first d flips the state back; one while a swing waits or runs is
// ignored. Each swing takes the state at the moment it starts to move, so
// whatever order the swings of a quick pair of requests end in, the spikes
// show on the face `deathSides` names.
//
// State 1: {"top", "left", "right"} deadly, spikes on top; state -1:
// {"bottom", "left", "right"}, spikes below ("left" and "right" never match
// a landing). A sensor (density 9999, angular damping 10) the size of
// "spikeySpinnerLayer01Frame01"; it jiggles ±1 px and ±2 degrees while the
// game plays and animations are not paused, and publishes no `jiggling`, so
// a hero on it stays still. A wreck or the win only blinks it out (`pop`):
// it stays as deadly as before.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "levelObjects/levelObject.h"

namespace spikeySpinner {

inline constexpr double kDensity = 9999;
inline constexpr double kAngularDamping = 10;
inline constexpr int kDelayMin = 50, kDelayMax = 100;  // d, ms
inline constexpr double kSwingMs = 25;
inline constexpr double kLightMs = 500;
inline constexpr double kSpikeCycleMs = 100;

const std::vector<std::string>& deathSidesOf(int state);

class SpikeySpinner : public LevelObject {
 public:
  engine::GroupPtr inner;
  std::vector<engine::display::SpritePtr> layers;  // 1 bar, 2 spikes, 3 hub, 4 light
  int state = 1;
  engine::tweens::TweenId spinTimer = 0;  // the latest swing, while it runs
  int swingsPending = 0;                  // swings waiting or running
  std::vector<engine::timers::TimerId> timers;
  engine::enterFrame::Id jiggleListener = 0;
  // Whether a swing waits or runs: requests are ignored then.
  bool flipPending() const { return swingsPending > 0; }
};
using SpikeySpinnerPtr = std::shared_ptr<SpikeySpinner>;

// The argument is ignored (the catalogue passes "Long").
SpikeySpinnerPtr create(const std::string& size = "Long");

}  // namespace spikeySpinner
