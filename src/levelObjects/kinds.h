// kinds: the builds of this folder's catalogue kinds, for the object
// catalogue (playCore/objectData.cpp) to merge into its table. A build
// ignores the record it is given.
//
//   "shortPlatform" "longPlatform" "xlongPlatform"   platform.h, plain
//   "console01".."console04" (Short), "console05".."console11" (Long)
//   "shortPusher" "longPusher", "shortMinecart" "longMinecart"
//   "endPoint1"                                      endPoint.h, num 1
//   "gameboy"                                        gameboy.h
//   "spikey01".."spikey03"                           spikes.h, kinds 1 to 3
//   "tube"                                           tube.h
//   "cameraTracker", "cameraWeight"(50/25/12), "fixedCamera100"/"50"/"25",
//   "clockTimerDown"/"Up", "torch"                   the unit of each name
//   "handTap"(2/3), "handSwipe"(2..4), "aim" (instructions2.h),
//   "tapAnywhere" "dragAnywhere" "tapFast" (tapAnywhere.h),
//   "sign".."sign4" (directionSigns.h)
#pragma once
#include <functional>
#include <map>
#include <string>

#include "levelObjects/levelObject.h"

namespace levelObjects {

using Build = std::function<LevelObjectPtr(const ObjectRecord* record)>;

std::map<std::string, Build> builds();

}  // namespace levelObjects
