// cameraWeight: a spot the camera looks at while the hero stands on an
// object that links to it (catalogue kinds "cameraWeight" 100%,
// "cameraWeight50", "cameraWeight25" and "cameraWeight12" for 12.5%).
// `triggerLandingEvent` (a landing on a linking object, or a fly-through
// block that links to it) writes the marker's position of that moment and
// its scale into gameVars' cameraWeight and cameraWeightScale; the hero
// clears both at every launch request it takes, so a moving weight gives
// the spot it had at the landing and the camera does not follow it on.
//
// Seen only in the level editor (a circle of radius 20); offered there as a
// link target (isLinker); warps leave it alone (noWarp). Body: a dynamic
// sensor circle of radius 1, density 9.
#pragma once
#include <memory>

#include "levelObjects/markerParts.h"

namespace cameraWeight {

using CameraWeight = markerParts::ScaledMarker;
using CameraWeightPtr = std::shared_ptr<CameraWeight>;

CameraWeightPtr create(double scale);

}  // namespace cameraWeight
