// videoBorder: the frame the intermission videos once drew around the
// picture. Nothing is drawn any more, but the screens that used to make one
// (the intro story, the replays, the end credits) still create it and later
// destroy it, so it stays an empty group with a destroy that can be called
// any number of times.
#pragma once
#include <memory>

#include "engine/core/node.h"

namespace videoBorder {

class VideoBorder : public engine::Group {
 public:
  // Takes the group off the screen; later calls do nothing.
  void destroy() { removeSelf(); }
};
using VideoBorderPtr = std::shared_ptr<VideoBorder>;

// An empty group, not in any layer yet.
VideoBorderPtr create();

}  // namespace videoBorder
