// laterUnits: small stand-ins of the same names for the units the stage
// screen calls that are not built yet. Each answers the way "not there"
// should look to a player and goes when its real unit arrives:
//
//   videoIndex           the intermission videos: no video is ever due, and
//                        clearing the seen flags has nothing to clear (it
//                        counts the calls so the stage change can be seen
//                        asking for it);
//   playCredits::create  the credits bar of the freemium edition: no bar;
//   getCredits::show     the out-of-credits prompt: shows nothing.
#pragma once
#include <functional>
#include <memory>

#include "engine/core/node.h"

namespace videoIndex {
// True when the stage's intermission video is due; records it as seen.
bool canWatchVideo(int stage);
// Clears every seen flag.
void resetWatched();
// How often resetWatched was called (tests).
int resetCount();
}  // namespace videoIndex

namespace playCredits {
// The credits bar; nullptr until its unit exists.
engine::GroupPtr create();
}  // namespace playCredits

namespace getCredits {
// The out-of-credits prompt.
void show();
}  // namespace getCredits
