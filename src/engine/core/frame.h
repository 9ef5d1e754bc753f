// The fixed order of work inside one frame. The App (engine/app) runs the
// phases in this order every frame; each engine module registers the work it
// needs at its phase, so modules never call each other directly.
//
//   input      SDL events (or injected test events) -> touch, key, axis, system
//   network    poll HTTP transfers, deliver callbacks
//   timers     due timers fire (at most once each per frame)
//   tweens     tweens advance
//   enterFrame per-frame listeners of the game
//   physics    world step; contact events delivered right after the step;
//              deferred body/joint changes applied; bodies copied to nodes
//   audio      the null mixer advances on the virtual clock; completions fire
//   render     draw list built and submitted
//
// Hooks may add or remove hooks (of any phase) while being dispatched; a hook
// removed during dispatch is not called afterwards in that frame.
#pragma once
#include <functional>

namespace engine::frame {

enum class Phase { input, network, timers, tweens, enterFrame, physics, audio, render, count };

struct FrameInfo {
  double nowMs = 0;     // engine clock at the start of the frame
  double deltaMs = 0;   // real (or virtual) ms since the previous frame, capped
  double dt = 1;        // deltaMs in units of one frame at the target rate
  long frameNumber = 0; // 1 on the first frame
  int fps = 60;
};

using HookId = long;
using Hook = std::function<void(const FrameInfo&)>;

HookId add(Phase phase, Hook fn);
void remove(HookId id);
// How many hooks the phase holds now.
int count(Phase phase);
// Runs every hook of the phase in registration order.
void run(Phase phase, const FrameInfo& info);
// Removes every hook (tests, shutdown).
void clearAll();

}  // namespace engine::frame
