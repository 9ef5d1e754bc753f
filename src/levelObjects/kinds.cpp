#include "levelObjects/kinds.h"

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

namespace levelObjects {

std::map<std::string, Build> builds() {
  std::map<std::string, Build> b;
  const auto plain = [](const char* size) {
    return [size](const ObjectRecord*) -> LevelObjectPtr { return platform::create(size); };
  };
  b["shortPlatform"] = plain("Short");
  b["longPlatform"] = plain("Long");
  b["xlongPlatform"] = plain("XLong");
  for (int n = 1; n <= 11; ++n) {
    const char* size = n <= 4 ? "Short" : "Long";
    b["console" + helperFunctions::zeroBasedNumber(n)] = [size, n](const ObjectRecord*) -> LevelObjectPtr {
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
    const std::string lower = size == std::string("Long") ? "long" : "short";
    b[lower + "LightPlatform"] = [size](const ObjectRecord*) -> LevelObjectPtr { return lightPlatform::create(size); };
    b[lower + "LightPlatformSided"] = [size](const ObjectRecord*) -> LevelObjectPtr {
      return lightPlatform::create(size, true);
    };
    b[lower + "Glass"] = [size](const ObjectRecord*) -> LevelObjectPtr { return glass::create(size); };
    b[lower + "GlassHeavy"] = [size](const ObjectRecord*) -> LevelObjectPtr { return glass::create(size, false, true); };
  }
  b["longGlassOneSide"] = [](const ObjectRecord*) -> LevelObjectPtr { return glass::create("Long", true); };
  b["shortGlassOneSine"] = [](const ObjectRecord*) -> LevelObjectPtr { return glass::create("Short", true); };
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
  for (int n = 1; n <= 9; ++n) {
    const std::string kind = "bigShape" + helperFunctions::zeroBasedNumber(n);
    b[kind] = [n](const ObjectRecord*) -> LevelObjectPtr { return bigShapes::create(n); };
    if (n != 2 && n != 4 && n != 9)
      b[kind + "m"] = [n](const ObjectRecord*) -> LevelObjectPtr { return bigShapes::create(n, true); };
  }
  b["timedSpike"] = [](const ObjectRecord*) -> LevelObjectPtr { return timedSpike::create(); };
  b["spikeySpinner"] = [](const ObjectRecord*) -> LevelObjectPtr { return spikeySpinner::create("Long"); };
  return b;
}

}  // namespace levelObjects
