// statsBar: the player's lifetime progress as one strip along the bottom of
// the screen ("MY TUMBIT STATS - " and the completion, par and pickup
// percentages and the deaths, each after its icon), and the counting the
// statistics overlay (frontEnd/stats.h) shares with it.
//
// Counts over the run keys "world" + stage + "run" + run of stages 1 to 5:
// completed and aced over runs 1 to 11 (55 keys, bonus runs included, the
// hardcore run never), a run completed when its best time is present and not
// 0, aced when its "pars" entry is true; pickups over runs 1 to 10 (50 keys)
// with a true "gameboys" entry; bonus runs are run 11 alone. Deaths are
// "total" of the "deaths" store, 0 when missing. Reads the stores, writes
// nothing.
//
// Who uses it: the statistics overlay (its lines) and the share images of
// run results (the strip along their bottom edge).
#pragma once
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace statsBar {

inline constexpr int kStages = 5;
inline constexpr int kRunsCounted = 55, kPickupRuns = 50, kBonusRuns = 5;

struct Counts {
  int completed = 0, aced = 0, pickups = 0;  // of 55, 55, 50
  int bonusCompleted = 0, bonusAced = 0;     // of 5
  double deaths = 0;
};
Counts counts();

// The whole part of 100 x count / total, computed exactly (29 of 50 is 58).
int percent(int count, int total);

// Layout (content px).
inline constexpr float kStripHeight = 26;
inline constexpr float kStripAlpha = 0.5f;
inline constexpr float kTextSize = 18;
inline constexpr float kRowLift = 2;  // the row's bottom above the screen's bottom edge
inline constexpr float kFirstIconGap = 10, kIconTextGap = 5, kItemGap = 40;

// The strip, the width of the screen and already at its bottom edge; the
// owner removes it.
class StatsBar : public engine::Group {
 public:
  void destroy() {}
  // The four value texts (":58%" ...), for tests.
  std::string complete, par, pickups, deaths;
};
using StatsBarPtr = std::shared_ptr<StatsBar>;
StatsBarPtr create();

}  // namespace statsBar
