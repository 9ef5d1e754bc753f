/*
 * Fills a table that maps catalogue keys to functions that each build one level object. builds()
 * only stores closures; an object is made when the caller runs a Build, which passes fixed
 * arguments to the create function of the kind's unit. The closures capture by value, so they stay
 * usable after builds() returns, and they leave the record argument unnamed because they read
 * nothing from it.
 */
#include "levelObjects/kinds.h"

#include <utility>

#include "foundation/helperFunctions.h"
#include "levelObjects/bubble.h"
#include "levelObjects/drifter.h"
#include "levelObjects/bigShapes.h"
#include "levelObjects/endPoint.h"
#include "levelObjects/gameboy.h"
#include "levelObjects/platform.h"
#include "levelObjects/rocket.h"
#include "levelObjects/spikes.h"
#include "levelObjects/spikeySpinner.h"
#include "levelObjects/timedSpike.h"
#include "levelObjects/tube.h"
#include "levelObjects/lightPlatform.h"
#include "levelObjects/onOff.h"
#include "levelObjects/spinner.h"
#include "levelObjects/glass.h"
#include "levelObjects/warp.h"
#include "levelObjects/blastBarrel.h"
#include "levelObjects/blastGate.h"
#include "levelObjects/bomb.h"
#include "levelObjects/shortBomb.h"
#include "levelObjects/veskel.h"
#include "levelObjects/turret.h"
#include "levelObjects/laser.h"
#include "levelObjects/homing.h"
#include "levelObjects/follow.h"
#include "levelObjects/cameraTracker.h"
#include "levelObjects/cameraWeight.h"
#include "levelObjects/clockTimer.h"
#include "levelObjects/directionSigns.h"
#include "levelObjects/fixedCamera.h"
#include "levelObjects/handSwipe.h"
#include "levelObjects/handTap.h"
#include "levelObjects/instructions2.h"
#include "levelObjects/tapAnywhere.h"
#include "levelObjects/torch.h"

namespace levelObjects {

// The table is made anew on every call and returned by value, so a caller may change or merge its
// copy freely. Since entries are assigned through operator[], a key written twice would silently
// keep the later build.
std::map<std::string, Build> builds() {
  std::map<std::string, Build> b;
  // size is captured as a bare pointer, which holds only because the calls below pass string
  // literals, whose storage lasts for the whole program. The stated return type turns the pointer
  // from create into a LevelObjectPtr.
  const auto plain = [](const char* size) {
    return [size](const ObjectRecord*) -> LevelObjectPtr { return platform::create(size); };
  };
  b["shortPlatform"] = plain("Short");
  b["longPlatform"] = plain("Long");
  b["xlongPlatform"] = plain("XLong");
  // The size switches between 4 and 5: n = 5 gives the key console05, the size Long and 5 as the
  // last argument of platform::create.
  for (int n = 1; n <= 11; ++n) {
    const char* size = n <= 4 ? "Short" : "Long";
    b["console" + helperFunctions::zeroBasedNumber(n)] = [size, n](const ObjectRecord*) -> LevelObjectPtr {
      // The false values fill the places before the fifth parameter, the console number; the last
      // two of them are the pusher and minecart switches used below.
      return platform::create(size, false, false, false, n);
    };
  }
  b["shortPusher"] = [](const ObjectRecord*) -> LevelObjectPtr { return platform::create("Short", false, true); };
  b["longPusher"] = [](const ObjectRecord*) -> LevelObjectPtr { return platform::create("Long", false, true); };
  b["shortMinecart"] = [](const ObjectRecord*) -> LevelObjectPtr {
    return platform::create("Short", false, false, true);
  };
  b["longMinecart"] = [](const ObjectRecord*) -> LevelObjectPtr {
    return platform::create("Long", false, false, true);
  };
  b["endPoint1"] = [](const ObjectRecord*) -> LevelObjectPtr { return endPoint::create(1); };
  b["gameboy"] = [](const ObjectRecord*) -> LevelObjectPtr { return gameboy::create("Short"); };
  for (int k = 1; k <= 3; ++k)
    b["spikey0" + std::to_string(k)] = [k](const ObjectRecord*) -> LevelObjectPtr { return spikes::create(k); };
  b["tube"] = [](const ObjectRecord*) -> LevelObjectPtr { return tube::create(); };
  for (const char* size : {"Long", "Short"}) {
    // The std::string on one side makes this compare the text; two plain char pointers would
    // compare addresses.
    const std::string lower = size == std::string("Long") ? "long" : "short";
    b[lower + "LightPlatform"] = [size](const ObjectRecord*) -> LevelObjectPtr { return lightPlatform::create(size); };
    b[lower + "LightPlatformSided"] = [size](const ObjectRecord*) -> LevelObjectPtr {
      return lightPlatform::create(size, true);
    };
    b[lower + "Glass"] = [size](const ObjectRecord*) -> LevelObjectPtr { return glass::create(size); };
    // The second argument is passed as false to reach the third, because true there selects the
    // one-sided glass built below.
    b[lower + "GlassHeavy"] = [size](const ObjectRecord*) -> LevelObjectPtr { return glass::create(size, false, true); };
  }
  // Written out because the two keys end differently, so the loop over sizes could not form both
  // from one suffix. A lookup must use these spellings exactly.
  b["longGlassOneSide"] = [](const ObjectRecord*) -> LevelObjectPtr { return glass::create("Long", true); };
  b["shortGlassOneSine"] = [](const ObjectRecord*) -> LevelObjectPtr { return glass::create("Short", true); };
  // Every block of this family is long and only the options differ. They are captured by value,
  // and flags that a call leaves out keep the defaults of onOff::Options.
  const auto block = [](onOff::Options o) {
    return [o](const ObjectRecord*) -> LevelObjectPtr { return onOff::create("Long", o); };
  };
  b["onOff"] = block({});
  b["onTrigger"] = block({.triggered = true});
  b["onTriggerEnabled"] = block({.triggered = true, .enabled = true});
  b["onTriggerHidden"] = block({.triggered = true, .hidden = true});
  b["onTriggerEnabledFlyThrough"] = block({.triggered = true, .enabled = true, .flyThrough = true});
  b["spinner"] = [](const ObjectRecord*) -> LevelObjectPtr { return spinner::create("Long"); };
  b["spinnerShort"] = [](const ObjectRecord*) -> LevelObjectPtr { return spinner::create("Short"); };
  b["warp"] = [](const ObjectRecord*) -> LevelObjectPtr { return warp::create(); };
  b["blaster"] = [](const ObjectRecord*) -> LevelObjectPtr { return blastBarrel::create(false); };
  // Comes from its own unit, blastGate, rather than from blastBarrel::create with another flag.
  b["blasterAuto"] = [](const ObjectRecord*) -> LevelObjectPtr { return blastGate::create(); };
  b["exploder"] = [](const ObjectRecord*) -> LevelObjectPtr { return bomb::create("exploder"); };
  b["exploderShort"] = [](const ObjectRecord*) -> LevelObjectPtr { return shortBomb::create(); };
  b["drifter"] = [](const ObjectRecord*) -> LevelObjectPtr { return drifter::create(); };
  b["veskel"] = [](const ObjectRecord*) -> LevelObjectPtr { return veskel::create(); };
  b["bubble"] = [](const ObjectRecord*) -> LevelObjectPtr { return bubble::create(); };
  b["rocket"] = [](const ObjectRecord*) -> LevelObjectPtr { return rocket::create(); };
  b["spikeyTurret"] = [](const ObjectRecord*) -> LevelObjectPtr { return turret::create(); };
  b["spikeySuperTurret"] = [](const ObjectRecord*) -> LevelObjectPtr { return turret::create(true); };
  b["spikeyLaser"] = [](const ObjectRecord*) -> LevelObjectPtr { return laser::create(); };
  b["homing"] = [](const ObjectRecord*) -> LevelObjectPtr { return homing::create(); };
  b["follow"] = [](const ObjectRecord*) -> LevelObjectPtr { return follow::create(); };
  // Shapes 2, 4 and 9 get no key ending in m, so the loop adds 9 + 6 = 15 builds. For n = 3 the
  // keys are bigShape03 and bigShape03m.
  for (int n = 1; n <= 9; ++n) {
    const std::string kind = "bigShape" + helperFunctions::zeroBasedNumber(n);
    b[kind] = [n](const ObjectRecord*) -> LevelObjectPtr { return bigShapes::create(n); };
    if (n != 2 && n != 4 && n != 9)
      b[kind + "m"] = [n](const ObjectRecord*) -> LevelObjectPtr { return bigShapes::create(n, true); };
  }
  b["timedSpike"] = [](const ObjectRecord*) -> LevelObjectPtr { return timedSpike::create(); };
  b["spikeySpinner"] = [](const ObjectRecord*) -> LevelObjectPtr { return spikeySpinner::create("Long"); };
  // Camera markers, the clock timer and the torch.
  b["cameraTracker"] = [](const ObjectRecord*) -> LevelObjectPtr { return cameraTracker::create(); };
  // The explicit std::pair in the first entry fixes the element type for the braced entries after
  // it. The capture scale = scale copies the structured binding into a variable of the closure's
  // own.
  for (const auto& [kind, scale] : {std::pair{"cameraWeight", 1.0}, {"cameraWeight50", 0.5},
                                     {"cameraWeight25", 0.25}, {"cameraWeight12", 0.125}})
    b[kind] = [scale = scale](const ObjectRecord*) -> LevelObjectPtr { return cameraWeight::create(scale); };
  // The number in these keys is not the scale: fixedCamera50 builds with 0.45, not 0.5.
  for (const auto& [kind, scale] : {std::pair{"fixedCamera100", 0.5}, {"fixedCamera50", 0.45},
                                     {"fixedCamera25", 0.4}})
    b[kind] = [scale = scale](const ObjectRecord*) -> LevelObjectPtr { return fixedCamera::create(scale); };
  // Both directions share one create and differ only in the sign of its argument, 1 for down and
  // -1 for up.
  b["clockTimerDown"] = [](const ObjectRecord*) -> LevelObjectPtr { return clockTimer::create(1); };
  b["clockTimerUp"] = [](const ObjectRecord*) -> LevelObjectPtr { return clockTimer::create(-1); };
  b["torch"] = [](const ObjectRecord*) -> LevelObjectPtr { return torch::create(0.4); };
  // Tutorial prompts and signs.
  b["handTap"] = [](const ObjectRecord*) -> LevelObjectPtr { return handTap::create(); };
  b["handTap2"] = [](const ObjectRecord*) -> LevelObjectPtr { return handTap::create(2, 3); };
  b["handTap3"] = [](const ObjectRecord*) -> LevelObjectPtr { return handTap::create(0, 1); };
  b["handSwipe"] = [](const ObjectRecord*) -> LevelObjectPtr { return handSwipe::create(1, -1); };
  b["handSwipe2"] = [](const ObjectRecord*) -> LevelObjectPtr { return handSwipe::create(1, 1, 0, 1); };
  b["handSwipe3"] = [](const ObjectRecord*) -> LevelObjectPtr { return handSwipe::create(1, -1, 1, 2); };
  b["handSwipe4"] = [](const ObjectRecord*) -> LevelObjectPtr { return handSwipe::create(0, -1, 1, 2, true); };
  b["aim"] = [](const ObjectRecord*) -> LevelObjectPtr { return instructions2::create(); };
  b["tapAnywhere"] = [](const ObjectRecord*) -> LevelObjectPtr { return tapAnywhere::create(); };
  // Built by the same create as the two tap prompts, with its own text and both flags given;
  // tapFast below leaves the last flag to its default.
  b["dragAnywhere"] = [](const ObjectRecord*) -> LevelObjectPtr {
    return tapAnywhere::create("DRAG, AIM, RELEASE", false, false);
  };
  b["tapFast"] = [](const ObjectRecord*) -> LevelObjectPtr { return tapAnywhere::create("TAP FAST!!", true); };
  b["sign"] = [](const ObjectRecord*) -> LevelObjectPtr { return directionSigns::create(1); };
  b["sign2"] = [](const ObjectRecord*) -> LevelObjectPtr { return directionSigns::create(2); };
  // sign2, sign3 and sign4 all pass 2 first and differ only in the arguments after it.
  b["sign3"] = [](const ObjectRecord*) -> LevelObjectPtr { return directionSigns::create(2, 0, 1); };
  b["sign4"] = [](const ObjectRecord*) -> LevelObjectPtr { return directionSigns::create(2, 1, 2); };
  return b;
}

}  // namespace levelObjects
