#include "hero/recorder.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/app.h"
#include "engine/core/log.h"

namespace recorder {

Recorder::Recorder(long maxBytes)
    : events_(std::make_shared<nlohmann::json>(nlohmann::json::object())), maxBytes_(maxBytes) {}

Recorder::~Recorder() { destroy(); }

void Recorder::init() {
  active_ = true;
  if (listener_) return;
  std::weak_ptr<Recorder> weak = weak_from_this();
  const long born = bornFrame();
  listener_ = engine::enterFrame::add(shared_from_this(), [weak, born](const engine::frame::FrameInfo& f) {
    if (f.frameNumber <= born) return;
    if (auto r = weak.lock()) ++r->frame_;
  });
}

void Recorder::logEvent(nlohmann::json event) {
  if (!event.is_array() || event.empty()) return;
  int kind = event[0].is_number() ? event[0].get<int>() : 0;
  std::string key = std::to_string(frame_);
  // Counted as if no event were ever replaced: "key":event, plus the index
  // a landing appends to its launch. The true text is never longer.
  long cost = long(key.size()) + 4 + long(event.dump().size());
  if (kind == grab && lastJumpFrame_ != 0 && event.size() > 7) cost += long(event[7].dump().size()) + 1;
  const bool ending = kind == death || kind == win;
  if (full_ && !ending) return;
  if (bytes_ + cost > maxBytes_ - (ending ? 0 : kEndReserve)) {
    if (!full_)
      engine::log::printf("recorder: the recording reached %ld bytes, the most a recording file may hold; "
                          "the rest of the attempt is not recorded",
                          maxBytes_);
    full_ = true;
    return;
  }
  bytes_ += cost;
  auto& events = *events_;
  events[key] = std::move(event);
  if (kind == jump) lastJumpFrame_ = frame_;
  // The eighth element of a landing is the object's index.
  if (kind == grab && lastJumpFrame_ != 0) {
    // Copied first: the launch's frame may be this very frame.
    nlohmann::json index = events[key].size() > 7 ? events[key][7] : nlohmann::json();
    auto at = events.find(std::to_string(lastJumpFrame_));
    if (!index.is_null() && at != events.end() && at->is_array()) at->push_back(std::move(index));
  }
}

void Recorder::destroy() {
  active_ = false;
  if (listener_) engine::enterFrame::remove(listener_);
  listener_ = 0;
}

long bornFrame() {
  auto* app = engine::App::current();
  return app ? app->frameNumber() : 0;
}

RecorderPtr create(long maxBytes) { return std::make_shared<Recorder>(maxBytes); }

}  // namespace recorder
