// ghosts: earlier attempts at a level, shown as pale heroes beside a replay.
//
// Switched by globals::recordGhosts (off unless a developer build or a test
// sets it). While it is on, every attempt at each level of a run is sampled
// and the replay of the run just played can show the earlier attempts.
//
//   ghostRecord  the sampler one hero makes at its creation: every frame
//                gap (gameVars.frameGap, 2) while the hero is alive and not
//                played back, one sample of eight numbers: x, y, rotation
//                (whole), grabbing, dancing, aiming, jumpNumber, deadOrDone.
//                Never in test play. The switch and the gap are read once,
//                at creation.
//   ghostData    the run's samples: `levels` holds one list of attempts per
//                place in the run (5, or 50 in a hardcore run), made anew by
//                init at the start of a run after a finished one (the run
//                flow's initGhostData link), so the attempts of every try
//                pile up. The hero appends its sampler's table at an accepted
//                death and at a win; a place beyond the list is dropped.
//   ghostPlayer  shows n - 1 ghosts for n attempts at a place (the last one
//                is the attempt being replayed): white ghost-mode bodies at
//                alpha 0.85 in groups' backgroundGhosts, shown 720 ms after
//                they are made, each on its attempt's samples with a straight
//                interpolation between them (rotation as a plain number). A
//                won attempt's ghost vanishes with a flash at its first sample
//                after the win; a lost one stays at its last sample.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/core/node.h"
#include "engine/time/timers.h"
#include "hero/playerBody.h"

namespace ghostRecord {

using Sample = std::array<double, 8>;
using Samples = std::map<long, Sample>;

class GhostRecord : public std::enable_shared_from_this<GhostRecord> {
 public:
  GhostRecord() = default;
  ~GhostRecord();
  GhostRecord(const GhostRecord&) = delete;
  GhostRecord& operator=(const GhostRecord&) = delete;

  void init();
  // x, y, rotation, grabbing, dancing, aiming, jumpNumber; the flags make
  // the eighth number.
  void logEvent(const std::array<double, 7>& sample, bool dead, bool completed);
  const std::shared_ptr<Samples>& getData() const { return samples_; }
  void destroy();

  long frame() const { return frame_; }

 private:
  friend std::shared_ptr<GhostRecord> create();
  std::shared_ptr<Samples> samples_ = std::make_shared<Samples>();
  long frame_ = 1;
  int gap_ = 2;
  bool on_ = false;
  bool active_ = false;
  engine::enterFrame::Id listener_ = 0;
};

using GhostRecordPtr = std::shared_ptr<GhostRecord>;

GhostRecordPtr create();

}  // namespace ghostRecord

namespace ghostData {

// Per place in the run (index = runCount - 1), the attempts in order.
inline std::vector<std::vector<std::shared_ptr<const ghostRecord::Samples>>> levels;

void init();
// The hero's end of an attempt: the samples join the current place's list.
void addAttempt(const std::shared_ptr<const ghostRecord::Samples>& samples);

}  // namespace ghostData

namespace ghostPlayer {

inline constexpr float kAlpha = 0.85f;
inline constexpr double kAppearMs = 720;
inline constexpr double kFlashMs = 20;

struct Ghost {
  engine::GroupPtr group;
  playerBody::PlayerBodyPtr body;
  std::shared_ptr<const ghostRecord::Samples> samples;
  bool alive = true;
  bool active = false;
  const ghostRecord::Sample* last = nullptr;
  long lastFrame = 0;
};

class GhostPlayer : public std::enable_shared_from_this<GhostPlayer> {
 public:
  GhostPlayer() = default;
  ~GhostPlayer();
  GhostPlayer(const GhostPlayer&) = delete;
  GhostPlayer& operator=(const GhostPlayer&) = delete;

  void play();
  void removeGhosts();
  void destroy();

  const std::vector<Ghost>& ghosts() const { return ghosts_; }
  size_t attempts() const { return attempts_.size(); }
  long frame() const { return frame_; }

 private:
  friend std::shared_ptr<GhostPlayer> create(int place);
  void step();
  void deathFlash(const Ghost& ghost);

  std::vector<std::shared_ptr<const ghostRecord::Samples>> attempts_;
  std::vector<Ghost> ghosts_;
  int gap_ = 2;
  long frame_ = 0;
  engine::enterFrame::Id listener_ = 0;
  std::vector<engine::timers::TimerId> timers_;
};

using GhostPlayerPtr = std::shared_ptr<GhostPlayer>;

// Over place `place` (from 1) of ghostData::levels.
GhostPlayerPtr create(int place);

}  // namespace ghostPlayer
