// A per-frame follower that keeps each level object's shadow on its object.
// Nothing in the shipped levels carries a shadow yet; the follower takes the
// pairs to follow when it is made, as the level's objects were at that time.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/frame.h"
#include "engine/core/node.h"
#include "foundation/helperFunctions.h"

namespace shadowManager {

struct ShadowPair {
  engine::NodeWeak object;
  engine::NodeWeak shadow;
  // Moves the shadow further along the object's facing by this vector's length.
  std::optional<Point> secondaryMovement;
};

class Follower {
 public:
  explicit Follower(std::vector<ShadowPair> pairs);
  ~Follower();
  Follower(const Follower&) = delete;
  Follower& operator=(const Follower&) = delete;
  // One frame's work (the frame listener calls it).
  void step();
  void destroy();

 private:
  std::vector<ShadowPair> pairs_;
  engine::frame::HookId hook_ = 0;
};

std::unique_ptr<Follower> create(std::vector<ShadowPair> pairs);

}  // namespace shadowManager
