// recorder: one hero's record of a level, a sparse table of events keyed by
// frame number, that playback later feeds back into a hero. The hero makes
// and starts one at its construction, logs its launches (kind 1), deaths
// (3), wins (4), landings (5) and positions (6) into it, and hands the table
// to gameVars.recordings at its death or win.
//
// An event is a JSON array whose first element is its kind. Frames count
// frame events (one per frame whatever the rate) from 1; a frame holds at
// most one event, so a later event of the same frame replaces the earlier.
// A landing after a launch also appends the landed object's index to the
// launch event, so playback knows which object each flight ends on.
//
// What is recorded differs from logging every call of the launch: only a
// launch the hero takes is logged (launch.cpp). Playback takes every
// request it finds, so a refused one (during the spawn, a second release
// within the launch delay) would launch the replayed hero where the player
// did not move; and a press inside a locked craft, which launches nothing,
// would take its frame from the position event and become the launch that
// the next landing's object is appended to.
//
// A recording is bounded as it is made by what the reader takes from a file
// (recordings::kMaxFileBytes of JSON text): past it the recorder stops
// taking events, with one log line, but keeps a little room so that the
// attempt's death or win still ends the recording.
//
// The table is JSON (frame number as text -> event) since that is how the
// run's recordings are kept and written to files. It is shared: the hero
// hands the table itself to gameVars.recordings, so the events logged after
// a win (the fly-out's positions) still reach the run's copy.
#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/app/enter_frame.h"
#include "hero/recordings.h"

namespace recorder {

enum Kind { jump = 1, death = 3, win = 4, grab = 5, position = 6 };

// The JSON text a recording may take, and the part of it kept for the
// attempt's end (a death or a win) once the rest is full.
inline constexpr long kMaxBytes = recordings::kMaxFileBytes;
inline constexpr long kEndReserve = 256;

class Recorder : public std::enable_shared_from_this<Recorder> {
 public:
  explicit Recorder(long maxBytes = kMaxBytes);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Active from here on; the frame counter advances once per frame, from the
// frame after the one init is called in.
  void init();
  void logEvent(nlohmann::json event);
  // The events so far (frame text -> event), the live table.
  const nlohmann::json& getData() const { return *events_; }
  const std::shared_ptr<nlohmann::json>& table() const { return events_; }
  // Stops counting; the events stay readable.
  void destroy();

  bool isActive() const { return active_; }
  long frame() const { return frame_; }
  // The length the table's JSON text can reach at most, and whether the
  // bound has stopped the recording.
  long bytes() const { return bytes_; }
  bool isFull() const { return full_; }

 private:
  std::shared_ptr<nlohmann::json> events_;
  long frame_ = 1;
  long lastJumpFrame_ = 0;
  long maxBytes_;
  long bytes_ = 2;  // "{}"
  bool full_ = false;
  bool active_ = false;
  engine::enterFrame::Id listener_ = 0;
};

using RecorderPtr = std::shared_ptr<Recorder>;

// The frame a counter is made in never counts, whichever phase of it makes
// the counter (a scene built in a timer or between frames, a hero made in a
// frame listener): the recorder, the playback driver and the ghost sampler
// of a hero all count from the first frame after the one the hero was made
// in, so a level built one way records what a level built another way plays
// back. The number of the frame in progress, or of the last one.
long bornFrame();

RecorderPtr create(long maxBytes = kMaxBytes);

}  // namespace recorder
