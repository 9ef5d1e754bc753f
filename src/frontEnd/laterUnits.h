// laterUnits: small stand-ins of the same names for the units the stage
// screen calls that are not built yet. Each answers the way "not there"
// should look to a player and goes when its real unit arrives:
//
//   settings::open       the settings screen: answers no overlay, so the
//                        settings buttons do nothing;
//   stats::open          the statistics screen, likewise (the title's
//                        statistics button);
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

namespace settings {
// An overlay the opener plays its leave wipe over before calling show().
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual void show() = 0;
};
// Builds the settings overlay hidden; nullptr while one is open (and, for
// now, always).
std::shared_ptr<Overlay> open(std::function<void()> onClose);
}  // namespace settings

namespace stats {
using Overlay = settings::Overlay;
// Builds the statistics overlay hidden; nullptr while one is open (and, for
// now, always).
std::shared_ptr<Overlay> open(std::function<void()> onClose);
}  // namespace stats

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
