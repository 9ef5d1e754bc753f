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
// run's recordings are kept and written to files.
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

  // Active from here on; the frame counter advances once per frame.
  void init();
  void logEvent(nlohmann::json event);
  // The events so far (frame text -> event).
  const nlohmann::json& getData() const { return events_; }
  // Stops counting; the events stay readable.
  void destroy();

  bool isActive() const { return active_; }
  long frame() const { return frame_; }

 private:
  nlohmann::json events_ = nlohmann::json::object();
  long frame_ = 1;
  long lastJumpFrame_ = 0;
  bool active_ = false;
  engine::enterFrame::Id listener_ = 0;
};

using RecorderPtr = std::shared_ptr<Recorder>;

RecorderPtr create();

}  // namespace recorder
