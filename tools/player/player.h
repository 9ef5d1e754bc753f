// player: the headless player's game side. One process plays one level: it
// boots the real program on the none back-end (virtual clock, 60 fps or the
// 30 of graphics level 1, seed 7, a scratch documents folder, default
// settings, so graphics level 3, and the window a player gets by default,
// so the content is 854 by 480),
// enters the level as a one-level run through gameLogic.initRun and the
// "gameplay" scene, and drives the hero only through the play driver's
// drags and taps. Frames count from the level's first frame: the first on
// which the gameplay scene holds the level's hero.
//
// The level is built as the game builds one: inside a frame (the relay
// builds each level of a run from a timer, the stage screen the first from
// a touch), so the rest of that frame (tweens, per-frame listeners, the
// physics step) already runs for it before its first frame. A level built
// while the program starts, before any frame, would reach its first frame a
// step behind in those and a step ahead of every level a run builds.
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
// What the search keeps: per object caught (by its record position), where
// along it the hero holds it (24 px steps) and the pickup state, the
// earliest frame any branch got there (shared memory across the
// processes); a branch that gets there later goes no further, nor one that
// could not get home before the best win found even at the fastest flight.
// Candidates at a decision point: a tap, and drags over the valid cone every
// angleStep degrees plus one straight at every object, the pickup and the
// end point inside it; on a level where something moves, each of these after
// each of the waiting times of kWaits. Of the candidates that catch the same,
// the one in the middle of the widest run of angles is kept, and only when it
// has slack: aimed up to half the stage's angle floor either way and
// released up to its frame floor later, it still catches the same. A level
// with no win of that kind is searched again without the slack, so that its
// report shows how narrow its fastest win is. The search goes depth first,
// nearest home first.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "planFile.h"
#include "foundation/levelRecords.h"

namespace player {

// The window the player boots with: the one a player gets by default on a
// 1080-line display, given explicitly so that the content does not follow
// whatever display the machine has. Its content is 854 by 480, what the
// build configuration gives any 16:9 window, and the drift ray, one screen
// width, follows it; boot fails when the program lays out anything else.
inline constexpr int kWindowWidth = 1280, kWindowHeight = 720;
inline constexpr int kContentWidth = 854, kContentHeight = 480;

// The frame rates a level is played at: 60, and the 30 of graphics level 1,
// where the physics step is twice as long. Plans count frames at 60 fps
// whatever the rate they are played at (planFile.h): at 30 a launch is
// released on the frame that holds its moment (frame / 2, rounded up).
inline constexpr int kFps = 60, kLowFps = 30;

// What a tutorial level teaches, from the prompt it shows: the drag
// ("dragAnywhere", "aim"), the tap ("tapAnywhere", "tapFast"), or nothing
// of its own (any level outside the tutorial). A lesson is proved with its
// input alone.
enum class Input { any, drags, taps };
Input lessonOf(const ObjectList& objects);
const char* inputName(Input input);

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
  // How long the hero, left idle from the moment it can first act, lives
  // (seconds, up to kIdleReachSeconds; a hero that gets home idle counts as
  // living the whole reach); -1: not measured.
  double idleSeconds = -1;
};

// An idle hero is watched for this long at most.
inline constexpr double kIdleReachSeconds = 4;

// Windows are measured out to this many degrees / frames either side.
inline constexpr int kWindowReachDegrees = 15;
inline constexpr int kWindowReachFrames = 15;

struct ReplayOptions {
  bool windows = true;
  bool idle = false;  // measure idleSeconds (from a fork at the first moment the hero can act)
  int fps = kFps;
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
  int fps = kFps;
  Input input = Input::any;  // taps or drags alone: a lesson's proof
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

// ---- a stage's hardcore run ------------------------------------------------------
//
// The whole run in one process, one game: it boots, starts the stage's
// hardcore run as the stage screen does (hardcoreMode, hardcoreIsParred and
// hardcoreIsGameboyed on, stage and run 12 chosen, the run's colours,
// gameLogic.initRun with the run's levels, the "gameplay" scene), and then,
// level after level, waits for the level's first frame, replays the level's
// basis plan through the play driver and leaves the rest to the game: the
// level end, its automatic advance and the relay that builds the next level.
// After the last level it waits for the run's end, the end-of-run overlay.
//
// A level's first frame in the run is found as alone: the first frame on
// which the gameplay scene holds a level built for the run's place, with
// that level's hero. As each level's build begins (gameplay::onLevelBuild)
// the game's random draws are put back to those the level has there when
// played alone (measured in a child before the run boots). The one
// generator serves looks and sounds (the lights a platform is given, which
// then blink at random; the hero's flicker; a landing's sound) and a few
// rules (the side a bubble spins to when landed on) alike, so without that
// the draws of the levels before would decide a level's coin flips, which
// its plan was proved on. Nothing else is put back: the clock, the pickups,
// the run's flags and whatever else the run carries are the game's own.

inline constexpr int kHardcoreRun = 12;

struct RunSource {
  int stage = 1;
  std::vector<int> levels;  // the run's levels in play order
  // Level texts to play in place of the built-in levels of those ids.
  std::map<int, LevelRecord> texts;
};

struct RunLevel {
  int place = 0, id = 0;
  bool won = false;
  int frame = 0;       // from the level's first frame to home (or the failure)
  double seconds = 0;  // the level time from the run clock
  std::string why;     // how it failed
};

struct RunReplay {
  std::vector<RunLevel> levels;  // played in order, up to the first failure
  int total = 0;                 // the levels the run holds
  bool ended = false;            // the game reached the run's end
  double seconds = 0;            // the run time from the run clock
  std::string why;               // the failure, naming the place and the level; empty when the run ended
};

// The frames allowed from one level's home to the next level's first frame
// (the level end's automatic advance is 5 s, the relay under 1 s), and from
// the last level's home to the run's end.
inline constexpr int kMaxNextLevelFrames = 60 * 12;
inline constexpr int kMaxRunEndFrames = 60 * 12;

// Boots and plays the run with each level's basis plan (`plans` by level
// id); run it in a process of its own.
RunReplay playRun(const RunSource& run, const std::map<int, planFile::Plan>& plans);

// Whether the level has a pickup ("gameboy"), from its objects.
bool hasPickup(const ObjectList& objects);

}  // namespace player
