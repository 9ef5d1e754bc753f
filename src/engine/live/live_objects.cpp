/*
 * Takes a snapshot by asking each owning module for its current count, and turns a snapshot into
 * one line of text. Nothing is kept between calls, so the caller compares two snapshots to find
 * leftovers.
 */
#include "engine/live/live_objects.h"

#include "engine/app/enter_frame.h"
#include "engine/audio/audio.h"
#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace engine::live {

Counts counts() {
  Counts c;
  c.nodes = Node::liveCount();
  c.bodies = physics::bodyCount();
  c.joints = physics::jointCount();
  c.timers = timers::pendingCount();
  c.tweens = tweens::runningCount();
  // Three counts in one sum: a rise here does not tell which kind of listener stayed behind.
  c.listeners = enterFrame::count() + input::listenerCount() + Node::liveListenerCount();
  // Asking the mixer before audio started would start it.
  c.channels = audio::isInitialised() ? long(audio::activeChannels().size()) : 0;
  return c;
}

std::string describe(const Counts& c) {
  return "nodes " + std::to_string(c.nodes) + ", bodies " + std::to_string(c.bodies) + ", joints " +
         std::to_string(c.joints) + ", timers " + std::to_string(c.timers) + ", tweens " + std::to_string(c.tweens) +
         ", listeners " + std::to_string(c.listeners) + ", channels " + std::to_string(c.channels);
}

}  // namespace engine::live
