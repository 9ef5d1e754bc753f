// player: the headless player's game side. One process plays one level: it
// boots the real program on the none back-end (virtual clock, 60 fps, seed
// 7, a scratch documents folder, default settings, so graphics level 3),
// enters the level as a one-level run through gameLogic.initRun and the
// "gameplay" scene, and drives the hero only through the play driver's
// drags and taps. Frames count from the level's first frame: the first on
// which the gameplay scene holds the level's hero.
//
// The search forks. A run is repeatable to the frame, and a forked process is
// the very state it was forked from, so at each moment the hero can act the
// search forks one child per candidate launch (it plays the launch out to
// the next catch, reports what happened through a pipe and exits), then
// forks again for each catch worth going on from, and that child becomes
// the next decision point. Forking was chosen over restarting the level and
// replaying the prefix: a level's boot costs hundreds of frames, a fork
// none. Every plan found is proved afterwards by a replay in a fresh
// process, so a search can never store a plan that only wins in a fork.
//
// What the search keeps: per object caught (by its record position) and
// pickup state, the earliest frame any branch caught it (shared memory
// across the processes); a branch that catches it later goes no further,
// and no branch goes on past the best win found. Candidates at a decision
// point: a tap, and drags over the valid cone every kAngleStep degrees plus
// one straight at every object and the end point inside it; on a level
// where something moves, each of these after waiting each of kWaits frames.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "planFile.h"
#include "playCore/levelRecords.h"

namespace player {

struct LevelSource {
  int id = 0;
  // A level text to play in place of the built-in level `id` (the row as
  // levelData.json holds it); nothing: the built-in data.
  std::optional<LevelRecord> text;
};

// What one replay measured.
struct Replay {
  bool won = false;
  bool pickup = false;
  int frame = 0;          // the frame the hero got home (or died, or gave up)
  double seconds = 0;     // the level time from the run clock, as the level end reads it
  int launches = 0;
  std::string why;        // how it ended, when it did not win
  // The narrowest windows over the plan's launches; -1 where not measured
  // (or no drag, for the angle).
  int windowDegrees = -1, windowFrames = -1;
  int narrowestLaunch = 0;  // 1-based launch of the narrowest window
  std::vector<planFile::Point2> path;
};

// Windows are measured out to this many degrees / frames either side.
inline constexpr int kWindowReachDegrees = 15;
inline constexpr int kWindowReachFrames = 15;

struct ReplayOptions {
  bool windows = true;
};
// Boots, plays the plan and reports. Run it in a process of its own (it
// boots the program and leaves the game's globals behind).
Replay replay(const LevelSource& level, const planFile::Plan& plan, const ReplayOptions& options = {});

enum class Goal { basis, pickup };
struct SearchOptions {
  Goal goal = Goal::basis;
  int jobs = 1;               // candidates played at once
  long maxCandidates = 60000; // candidates tried in all, over the whole search
  double maxSeconds = 600;    // wall time
  int maxLaunches = 24;
  int angleStep = 8;
  // Keep only launches with slack: a catch counts when the launch aimed
  // half the angle floor either way and released up to the frame floor
  // later catches the same (the stage's floors, report.h).
  bool robust = true;
  int angleFloor = 6, frameFloor = 6;
  bool verbose = false;
};
struct SearchResult {
  bool found = false;
  planFile::Plan plan;
  int frame = 0;
  double seconds = 0;
  long candidates = 0;
  bool exhausted = false;  // the whole tree was tried within the budget
};
// Boots and searches; run it in a process of its own.
SearchResult search(const LevelSource& level, const SearchOptions& options);

// Whether the level has a pickup ("gameboy"), from its objects.
bool hasPickup(const ObjectList& objects);

}  // namespace player
