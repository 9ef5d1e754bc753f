// report: the headless player's findings over the levels the runs list, and
// the checks on them that need no game: the families a level brings, the
// difficulty score, the window floors, and the orders of difficulty over
// stages, columns and bonus runs. levelplayer check prints rowsText().
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/levelRecords.h"

namespace report {

// The family of an object kind: look-alike kinds count as one (the
// platforms, the consoles, the pushers, the minecarts, the spikes 1 to 3,
// the glass, the on/off blocks and triggers, a big shape and its mirror,
// the camera weights and fixed cameras, the signs and hands). Markers that
// every level may hold (the hero, the end point) have none: "".
std::string familyOf(const std::string& kind);
std::set<std::string> familiesOf(const ObjectList& objects);

// What the player measured on one level.
struct Measure {
  bool won = false;
  double seconds = 0;       // the basis: fastest win without the pickup
  int launches = 0;
  int windowDegrees = -1;   // -1: taps only
  int windowFrames = 0;
};

// The difficulty score, from the measurements alone: launches, time, and
// how narrow the narrowest windows are (a window at the floor of stage 5
// adds as much as four launches).
double difficulty(const Measure& m);

// The narrowest windows a level of a stage may ask for (stage 0: the
// tutorial): wide in stage 1, narrower later.
int angleFloor(int stage);
int frameFloor(int stage);

// One level in play order.
struct Row {
  int stage = 0, run = 0, place = 0;  // stage 0: the tutorial
  int id = 0;
  std::set<std::string> families;
  std::string newFamily;  // the family it brings first, "" when none
  Measure m;
  std::optional<double> par;
  bool pickupLevel = false, pickupWon = false;
  double pickupSeconds = 0;
  // How long a hero left idle lives from the moment it can first act
  // (seconds; the player watches up to a few); -1: not measured.
  double idleSeconds = -1;
  // At 30 fps (graphics level 1), when it was played there: the basis's
  // time, nothing when no plan won there.
  bool played30 = false;
  std::optional<double> seconds30;
  std::vector<std::string> problems;
  std::vector<std::string> notes;
};

// The levels of the runs in play order (stage 1 run 1 onward, each bonus
// run after its stage's run 10, the tutorial first), for the stages that
// have levels of their own: test levels (301 to 343) and ids an earlier
// stage lists (the filler) are not a stage's own. `skipped` gets one line
// per stage left out.
std::vector<Row> playOrder(const WorldRunData& world, const std::vector<int>& tutorial,
                           std::vector<std::string>& skipped);

// Fills newFamily in play order and adds a problem to a level that brings
// more than one new family. The introduction plan starts at stage 1 run 1:
// the tutorial's levels get their families but introduce none.
void introductions(std::vector<Row>& rows, const std::map<int, ObjectList>& levels);

// Problems of the whole: the pickup rule per run, and the orders of
// difficulty (stage means rising from stage 2, each column at least the one
// before it, the bonus run above the stage's runs 1 to 10 together and above
// each of them; from stage 3, a stage's first column below the previous
// stage's last and above its first).
// Stage 1's runs are lessons, one theme each in the order a new player
// meets them (steps, tilts, spikes, movers, patrols), so its columns may dip
// by this much; the later stages play their levels in measured order.
inline constexpr double kStageOneColumnDip = 0.5;
std::vector<std::string> orderProblems(const std::vector<Row>& rows);
std::vector<std::string> pickupProblems(const std::vector<Row>& rows);

// A player meeting a new family must have time to see it: on a level that
// introduces one, a hero left idle lives at least this long. The problem,
// or nothing (also when the idle time was not measured).
inline constexpr double kFirstEncounterSeconds = 2;
std::optional<std::string> firstEncounterProblem(const Row& row);

// The table: one row per level, then a line per stage (mean par, mean
// launches, mean difficulty, families introduced).
std::string rowsText(const std::vector<Row>& rows);

}  // namespace report
