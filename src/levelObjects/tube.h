// tube: a spiked pipe section, built on the spikes base (spikes.h) with
// the tube look and a 20 by 20 box. Its body is a sensor, so it still kills
// on touch but nothing bounces off it; at every `init` it sets `isOn` and
// is drawn over its neighbours. Catalogue kind "tube".
#pragma once
#include "levelObjects/spikes.h"

namespace tube {

spikes::SpikesPtr create();

}  // namespace tube
