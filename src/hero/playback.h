// playback: makes a hero repeat a recorded attempt, frame by frame.
//
// A hero made while gameVars.usePlayback is set makes one driver at its
// creation, beside its recorder and before its own frame step, so on every
// frame the driver's event reaches the hero before the hero looks at its
// flight. The recording is entry gameVars.currentReplayLevel (from 1) of
// gameVars.recordings when gameVars.gameoverReplayMode is set (the replay of
// the run just played), else the saved recording of the level
// (recordings::getData).
//
// Every frame the counter rises by one and the event stored under it is
// dispatched to the hero's request operations:
//   1 launch    requestJump(request, pose, the first object landed on next),
//               at the start of the next frame (see playback.cpp)
//   3 death     requestdeath, then the replay clock paused at the recorded time
//   4 win       the replay clock paused at the recorded time
//   5 landing   requestPos with the pose the landing carries (the landing
//               took the place of that frame's position), then requestGrab
//               (landings come from the hero's own grab search, on the
//               recorded object and not before the recorded frame)
//   6 position  requestPos
// The recorder and the driver both start at 1 with the hero, so an event
// recorded under frame n plays on the frame the driver reaches n; an event
// under frame 1 is never played. Counters are frames, not time: a recording
// made at 30 frames per second plays twice as fast at 60.
//
// A recording is read only once it has been checked (isValidRecording), so
// no element is taken on trust. No recording: the hero stays where it
// spawned.
#pragma once
#include <map>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/app/enter_frame.h"

namespace player {
class Player;
}

namespace playback {

class Playback : public std::enable_shared_from_this<Playback> {
 public:
  Playback() = default;
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // Starts the per-frame step when a recording was found.
  void init();
  void logEvent(nlohmann::json event);
  // The played recording (frame number -> event).
  const std::map<long, nlohmann::json>& getData() const { return events_; }
  void destroy();

  bool isActive() const { return active_; }
  bool hasRecording() const { return source_.has_value(); }
  long frame() const { return frame_; }
  // Whether the landing that ends the flight of the last launch played is
  // due: the frame of the recorded landing (or of the launch that took its
  // frame, an object's own launch as the hero lands on it) has been reached.
  // The recorded poses are whole pixels and whole degrees, so the hero's own
  // grab search may reach the object a frame before the player's hero did;
  // it waits for this. A recording that holds no such frame (a death took
  // it) lets the search land whenever it reaches the object.
  bool landingDue() const { return !landingAt_ || frame_ >= *landingAt_; }

 private:
  friend std::shared_ptr<Playback> create(int levelId, const std::shared_ptr<player::Player>& hero);
  void step();
  void dispatch(const nlohmann::json& event);
  std::optional<long> landingAfter(long launch) const;

  std::optional<nlohmann::json> source_;
  std::map<long, nlohmann::json> events_;
  std::weak_ptr<player::Player> hero_;
  long frame_ = 1;
  std::optional<long> landingAt_;  // nothing: no frame held for the landing
  bool active_ = false;
  engine::enterFrame::Id listener_ = 0;
};

using PlaybackPtr = std::shared_ptr<Playback>;

PlaybackPtr create(int levelId, const std::shared_ptr<player::Player>& hero);

}  // namespace playback
