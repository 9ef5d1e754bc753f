// laterUnits: small stand-ins of the same names for the units the stage
// screen calls that are not built yet. Each answers the way "not there"
// should look to a player and goes when its real unit arrives:
//
//   settings::open       the settings and statistics screens: answers no
//                        overlay, so the settings button does nothing.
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
