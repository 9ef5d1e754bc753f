#include "levelObjects/kinds.h"

#include "foundation/helperFunctions.h"
#include "levelObjects/bigShapes.h"
#include "levelObjects/endPoint.h"
#include "levelObjects/gameboy.h"
#include "levelObjects/platform.h"
#include "levelObjects/spikes.h"
#include "levelObjects/spikeySpinner.h"
#include "levelObjects/timedSpike.h"
#include "levelObjects/tube.h"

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
