/*
 * Builds a spikes object with the tube option and replaces its laserInit hook.
 */
#include "levelObjects/tube.h"

namespace tube {

spikes::SpikesPtr create() {
  auto t = spikes::create(2, false, false, {.tube = true});
  t->name = "tube";
  t->setSensor(true);
  t->laserInit = [](spikes::Spikes& s) { s.isOn = true; };
  return t;
}

}  // namespace tube
