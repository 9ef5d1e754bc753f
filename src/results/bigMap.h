// bigMap: the run summary strip of the end-of-run overlay. One box per
// finished level, revealed one after the other with a sound: a level
// marker ("hurt01") for a level completed, a par marker, the fill in
// "mapParBg" and a burst ("squat01" or "squat02") for a level under par.
//
// Who calls it: the end-of-run overlay, with its parameter record and the
// delay 2000 ms; the overlay hides the strip when its badge shows.
//
// The strip is a group anchored at its centre, placed at the screen centre
// and hidden. In a live show it becomes visible after `delay` and box i is
// revealed `delay` + 600, 900, 1100, 1200, 1300 ms after the call. In a
// re-show (`instant`) it never becomes visible and plays nothing; the markers
// are still set at the same times, unseen. Runs have five levels: a longer
// list shows its first five boxes.
//
// Every step is a timer owned by the strip and checks that the strip still
// stands on the stage, so removing it (or the overlay holding it) at any
// moment silences what is left of the reveal.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "engine/display/sprite.h"

namespace bigMap {

inline constexpr int kMaxBoxes = 5;
inline constexpr std::array<double, kMaxBoxes> kRevealSteps = {600, 300, 200, 100, 100};
inline constexpr float kBoxStep = 45, kFirstBoxX = 10, kBoxY = 20;
inline constexpr double kBurstMs = 300;
inline constexpr float kBurstScale = 4;

struct Params {
  std::vector<int> data;  // gameVars.runScores: 1 complete, 2 under par
  bool instant = false;   // a re-show
};

struct Box {
  int result = 0;
  bool revealed = false;
  engine::GroupPtr group;
  engine::display::SpritePtr burst, fill, frame, levelMarker, parMarker;
};

class BigMap : public engine::Group {
 public:
  std::vector<Box> boxes;
  engine::GroupPtr inner;
};
using BigMapPtr = std::shared_ptr<BigMap>;

// The strip, not yet inserted anywhere; its reveal is already scheduled.
BigMapPtr create(const Params& params, double delayMs);

// The ms after the call at which box i (1-based) is revealed.
double revealTime(int i, double delayMs);

}  // namespace bigMap
