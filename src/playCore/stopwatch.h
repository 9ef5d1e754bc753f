// stopwatch: the run clock. It adds up the length of every frame played and
// gives the total back as milliseconds less the pickup bonus, as centiseconds
// for stored split and best times, and as the "MM:SS:CC" text of the clock
// display.
//
// Who makes one: the run flow makes the run's clock at startRun and keeps it
// for the run; the gameplay scene starts it 750 ms after each level is built
// and pauses it at the level's end; the hero pauses it when it dies. The
// replay and developer test play make clocks of their own.
//
// Why frames and not the wall clock: a run's time must be what the player
// played, frame by frame. The clock counts in units of 1/60 s: every frame
// adds the global frame length (globals::dt, 1 at a steady rate), doubled at
// 30 frames per second, so a second of play is 60 units at either rate. It
// counts only while gameVars.isPlaying is on (the pause screen switches it
// off) and from the frame after start().
//
// Ownership: create() returns the only strong handle. The per-frame count is
// tied to the clock weakly and stops with it; destroy() stops it for good.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/frame.h"
#include "playServices/gameLogic.h"

namespace stopwatch {

// 1000 / 60: milliseconds per unit of the clock.
inline constexpr double kMsPerUnit = 1000.0 / 60.0;

struct Options {
  // Counts down from this many ms (no caller gives it).
  std::optional<double> startAt;
};

struct TimeData {
  double minutes = 0, seconds = 0, centiseconds = 0;  // fractions; seconds not modulo 60
};

// It is the clock gameLogic.stopwatch holds (::Stopwatch, playServices/gameLogic.h).
class Stopwatch : public ::Stopwatch, public std::enable_shared_from_this<Stopwatch> {
 public:
  // Use stopwatch::create.
  explicit Stopwatch(const Options& options);
  ~Stopwatch() override;
  Stopwatch(const Stopwatch&) = delete;
  Stopwatch& operator=(const Stopwatch&) = delete;

  void init() override { clock_ = 0; }
  // Counting starts with the next frame.
  void start() override;
  void resume() { start(); }
  void pause() override { running_ = false; }
  // Stops counting for good; later start() calls do nothing.
  void destroy();
  bool isDestroyed() const { return destroyed_; }

  bool isRunning() const { return running_; }
  void setClock(double units) override { clock_ = units; }
  double getClock() const { return clock_; }

  // Milliseconds of play, less the bonus for every pickup of the run, never
  // below 0.
  double getTime() const;
  // getTime(), or the time left of a countdown.
  double getMiliseconds() const;
  // Centiseconds, halves upwards: the unit of stored times.
  long getRunTime() const;
  std::string getFormattedTime() const;
  TimeData getTimeData() const;

  // One frame's count (the per-frame hook calls it; exposed for tests that
  // run no frame loop). frameNumber is the frame being run.
  void count(const engine::frame::FrameInfo& info);

 private:
  friend std::shared_ptr<Stopwatch> create(const Options&);
  std::optional<double> startAt_;
  double bonus_ = 2000;
  bool thirtyFps_ = false;
  double clock_ = 0;
  bool running_ = false;
  bool destroyed_ = false;
  long startedInFrame_ = -1;
  engine::frame::HookId hook_ = 0;
};

using StopwatchPtr = std::shared_ptr<Stopwatch>;

// A clock at 0, not counting. Reads gameVars.gameBoyTimeBonus and the frame
// rate once, here.
StopwatchPtr create(const Options& options = {});

// The text of a stored time given in centiseconds ("01:23:46" for 8346).
std::string getFormattedTime(double centiseconds);
// The text of a time in ms: minutes, seconds and centiseconds, two digits at
// least each, minutes uncapped ("100:00:00").
std::string formatMs(double ms);

}  // namespace stopwatch
