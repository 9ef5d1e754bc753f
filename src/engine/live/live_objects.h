// Live-object counters: how many of the engine's objects exist right now.
//
// Who reads it: the soak test (counts at every level start must stay flat),
// the benchmarks, and any test that checks a screen leaves nothing behind.
//
//   auto before = engine::live::counts();
//   ... play a level, leave it ...
//   EXPECT_EQ(engine::live::counts().bodies, before.bodies);
//
// Each figure is read from the module that owns the objects, so it is exact
// at the moment of the call:
//   nodes      display nodes alive (groups included, attached or not)
//   bodies     physics bodies, pending ones included
//   joints     physics joints
//   timers     timers waiting to fire (paused ones included)
//   tweens     tweens in progress (paused ones included)
//   listeners  per-frame listeners + global input listeners + touch and tap
//              listeners on nodes
//   channels   audio channels holding a sound (paused ones included)
#pragma once
#include <string>

namespace engine::live {

struct Counts {
  long nodes = 0, bodies = 0, joints = 0, timers = 0, tweens = 0, listeners = 0, channels = 0;
  bool operator==(const Counts&) const = default;
};

Counts counts();

// "nodes 12, bodies 3, ..." for logs and failure messages.
std::string describe(const Counts& c);

}  // namespace engine::live
