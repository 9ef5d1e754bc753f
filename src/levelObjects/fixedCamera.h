// fixedCamera: holds the camera on one spot at one zoom for the whole
// level. At its `init` it writes its position and scale into gameVars'
// fixedCamera and fixedCameraScale, which win over every other camera
// request; with two in a level the later in the object order wins, since
// each init overwrites the request. The builder clears both at every build.
//
// For level authors: the kind names do not match the zooms they give.
//   "fixedCamera100"  zoom 0.5
//   "fixedCamera50"   zoom 0.45
//   "fixedCamera25"   zoom 0.4
// The names are stored in the level data, so they stay as they are.
//
// Hidden outside the editor from its first init (a circle of radius 20);
// warps leave it alone (noWarp). Body: a dynamic sensor circle of radius 1,
// density 9.
#pragma once
#include <memory>

#include "levelObjects/markerParts.h"

namespace fixedCamera {

using FixedCamera = markerParts::ScaledMarker;
using FixedCameraPtr = std::shared_ptr<FixedCamera>;

FixedCameraPtr create(double scale);

}  // namespace fixedCamera
