// cameraTracker: the marker the camera follows in place of the hero
// (catalogue kind "cameraTracker"). The camera takes the first tracker of
// the level's object order when it is made: its zoom is the tracker's
// yScale and its offset the tracker's position times its xScale, so a
// scripted sequence flies the camera by tweening the tracker. Nothing runs
// in the object itself.
//
// Always hidden (a circle of radius 20 with a black "1" for whoever shows
// it); the builder places it at (-100, 0) at every reset whatever its
// record says (forcedStartPoint). Body: a dynamic sensor circle of radius 1,
// density 9.
#pragma once
#include "levelObjects/levelObject.h"

namespace cameraTracker {

inline constexpr double kDensity = 9;
inline const Point kStartPoint{-100, 0};

LevelObjectPtr create();

}  // namespace cameraTracker
