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
//   "longLightPlatform" "shortLightPlatform" (+"Sided") lightPlatform.h
//   "onOff" "onTrigger" "onTriggerEnabled" "onTriggerHidden"
//   "onTriggerEnabledFlyThrough"                     onOff.h
//   "spinner" "spinnerShort"                         spinner.h
//   "longGlass" "shortGlass" (+"Heavy"), "longGlassOneSide" "shortGlassOneSine"  glass.h
//   "warp"                                           warp.h
//   "blaster", "blasterAuto"                         blastBarrel.h, blastGate.h
//   "exploder", "exploderShort"                      bomb.h, shortBomb.h
//   "drifter" "veskel" "bubble" "rocket"             drifter.h, veskel.h, bubble.h, rocket.h
//   (the bumper, bumper.h, has no catalogue kind and no build here)
//   "spikeyTurret" "spikeySuperTurret"               turret.h (shots: ammo.h)
//   "spikeyLaser"                                    laser.h
//   "homing"                                         homing.h (missiles: missile.h)
//   "follow"                                         follow.h
//   (the gravity field, grav.h, has no kind)
//   "bigShape01".."bigShape09", "bigShape01m" ...     bigShapes.h (no mirror of 2, 4, 9)
//   "timedSpike"                                     timedSpike.h
//   "spikeySpinner"                                  spikeySpinner.h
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
