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
// The table is JSON (frame number as text -> event) since that is how the
// run's recordings are kept and written to files. It is shared: the hero
// hands the table itself to gameVars.recordings, so the events logged after
// a win (the fly-out's positions) still reach the run's copy.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/enter_frame.h"

namespace recorder {

enum Kind { jump = 1, death = 3, win = 4, grab = 5, position = 6 };

class Recorder : public std::enable_shared_from_this<Recorder> {
 public:
  Recorder() = default;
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

 private:
  std::shared_ptr<nlohmann::json> events_ = std::make_shared<nlohmann::json>(nlohmann::json::object());
  long frame_ = 1;
  long lastJumpFrame_ = 0;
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

RecorderPtr create();

}  // namespace recorder
