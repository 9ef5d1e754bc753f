// videoBorder: the frame the video screens would draw around a playing video.
// The game shows no video frame, so this is an empty placeholder group that
// the intro cut-scene, the replays and the end credits create in their
// interface layer and destroy with the rest. It draws nothing and takes no
// touches; destroy() may be called any number of times.
#pragma once
#include <memory>

#include "engine/core/node.h"

namespace videoBorder {

class VideoBorder : public engine::Group {
 public:
  void destroy();
  bool isDestroyed() const { return destroyed_; }

 private:
  bool destroyed_ = false;
};
using VideoBorderPtr = std::shared_ptr<VideoBorder>;

// Not in any group yet: the caller inserts it.
VideoBorderPtr create();

}  // namespace videoBorder
