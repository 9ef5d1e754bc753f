// videoBorder: the frame the clips once had, kept as an empty group so the
// scenes that make one (the intro story, the end credits, the replays) have
// something to own and destroy. It draws nothing and takes no touches.
#pragma once
#include <memory>

#include "engine/core/node.h"

namespace videoBorder {

class VideoBorder : public engine::Group {
 public:
  // Does nothing; safe to call any number of times.
  void destroy() {}
};
using VideoBorderPtr = std::shared_ptr<VideoBorder>;

// An empty group, inserted into parent when one is given.
VideoBorderPtr create(const engine::GroupPtr& parent = nullptr);

}  // namespace videoBorder
