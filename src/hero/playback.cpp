#include "hero/playback.h"

#include <string>

#include "engine/core/log.h"
#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "hero/player.h"
#include "hero/recorder.h"
#include "hero/recordings.h"
#include "playServices/gameLogic.h"

namespace playback {
namespace {

// The in-memory list of the run just played, checked like a file.
std::optional<nlohmann::json> fromRun() {
  if (!gameVars.currentReplayLevel) return std::nullopt;
  const int place = *gameVars.currentReplayLevel;
  if (place < 1 || static_cast<size_t>(place) > gameVars.recordings.size()) return std::nullopt;
  const auto& table = gameVars.recordings[place - 1];
  if (!table) return std::nullopt;
  std::string why;
  if (!recordings::isValidRecording(*table, &why)) {
    engine::log::printf("playback: the run's recording %d cannot be played (%s)", place, why.c_str());
    return std::nullopt;
  }
  return *table;
}

void stopReplayWatch(const nlohmann::json& clock) {
  auto watch = gameVars.replayWatch.lock();
  if (!watch) return;
  watch->pause();
  if (clock.is_number()) watch->setClock(clock.get<double>());
}

}  // namespace

Playback::~Playback() { destroy(); }

void Playback::init() {
  if (!source_) return;
  events_.clear();
  // Checked already: every key is a decimal frame number from 1.
  for (const auto& [key, value] : source_->items()) events_[std::stol(key)] = value;
  active_ = true;
  if (listener_) return;
  std::weak_ptr<Playback> weak = weak_from_this();
  const long born = recorder::bornFrame();
  listener_ = engine::enterFrame::add(shared_from_this(), [weak, born](const engine::frame::FrameInfo& f) {
    if (f.frameNumber <= born) return;
    if (auto p = weak.lock()) p->step();
  });
}

void Playback::logEvent(nlohmann::json event) { events_[frame_] = std::move(event); }

void Playback::destroy() {
  active_ = false;
  if (listener_) engine::enterFrame::remove(listener_);
  listener_ = 0;
}

void Playback::step() {
  if (!active_) return;
  ++frame_;
  auto it = events_.find(frame_);
  if (it == events_.end()) return;
  // A copy: the hero's reaction may replace the table.
  const nlohmann::json event = it->second;
  dispatch(event);
}

std::optional<long> Playback::landingAfter(long launch) const {
  // The flight ends at the next landing, or at the launch that took the
  // landing's frame.
  for (auto it = events_.upper_bound(launch); it != events_.end(); ++it) {
    const int kind = it->second[0].get<int>();
    if (kind == recorder::grab || kind == recorder::jump) return it->first;
  }
  return std::nullopt;
}

void Playback::dispatch(const nlohmann::json& e) {
  auto hero = hero_.lock();
  if (!hero) return;
  const int kind = e[0].get<int>();
  auto pose = [&e](size_t at) { return PoseCache{e[at].get<double>(), e[at + 1].get<double>(), e[at + 2].get<double>()}; };
  switch (kind) {
    case recorder::jump: {
      const auto& r = e[4];
      JumpEvent request;
      request.angle = r["angle"].get<double>();
      request.speed = r["speed"].get<double>();
      request.isTap = r.value("isTap", false);
      request.invalid = r.value("invalid", false);
      std::optional<int> next;
      if (e.size() > 5) next = e[5].get<int>();
      // A launch comes from a release or a button, which the engine hands
      // over at the start of a frame, before the counters of that frame
      // advance: it is stored under the counter of the frame before. So it
      // is played at the start of the next frame too (a 1 ms timer, which
      // runs before that frame's physics as the release did), and the
      // replayed flight starts on the recorded frame.
      std::weak_ptr<Playback> weak = weak_from_this();
      std::weak_ptr<player::Player> heroWeak = hero;
      const PoseCache from = pose(1);
      const long recorded = frame_;
      engine::timers::performWithDelay(
          1,
          [weak, heroWeak, request, from, next, recorded] {
            auto p = weak.lock();
            auto h = heroWeak.lock();
            if (!p || !h || !p->active_) return;
            p->landingAt_ = p->landingAfter(recorded);
            h->requestJump(request, from, next);
          },
          {.owner = weak});
      break;
    }
    case recorder::death:
      hero->requestdeath();
      stopReplayWatch(e[4]);
      break;
    case recorder::win:
      stopReplayWatch(e[1]);
      break;
    case recorder::grab:
      // A landing takes its frame's place in the recording, so the position
      // of that frame is lost but for the pose the landing carries: the hero
      // is put there first, and its own grab search lands it as it landed.
      hero->requestPos(pose(1));
      hero->requestGrab();
      break;
    case recorder::position:
      hero->requestPos(pose(1));
      break;
    default:
      break;
  }
}

PlaybackPtr create(int levelId, const std::shared_ptr<player::Player>& hero) {
  auto p = std::make_shared<Playback>();
  p->hero_ = hero;
  p->source_ = gameVars.gameoverReplayMode ? fromRun() : recordings::getData(levelId);
  return p;
}

}  // namespace playback
