// The densest level the bounds of dataParsing allow, for the test that it
// builds and steps (tests/playCore/worstLevel_test.cpp) and the benchmark of
// its build and frame (bench/bench_densest.cpp): the hero and its end point
// on spots of their own (the hero holding a platform), then kMaxObjectsAtOneSpot solid platforms and
// spinners piled on each spot until the level is full, every one of them
// overlapping all the others of its pile and on a route of
// kMaxWaypointsPerObject waypoints. Piles stand 210 px apart, just outside
// the spot radius, so no pile counts another's objects.
#pragma once
#include <cmath>
#include <string>

#include "playCore/dataParsing.h"
#include "foundation/levelRecords.h"

namespace support {

inline ObjectList worstLevel() {
  ObjectList level;
  auto add = [&](const char* kind, double x, double y, double rotation = 0) {
    ObjectRecord r;
    r.kind = kind;
    r.pos = {x, y};
    r.rotation = rotation;
    level.push_back(std::move(r));
  };
  add("player1", -1000, 0);
  add("shortPlatform", -1000, 20);  // what the hero holds at the start
  add("endPoint1", -1000, -600);
  const char* kinds[] = {"xlongPlatform", "longPlatform", "spinner", "shortPlatform", "spinnerShort"};
  for (size_t i = 0; level.size() < dataParsing::kMaxObjectsPerLevel; ++i) {
    const size_t pile = i / dataParsing::kMaxObjectsAtOneSpot;
    const double x = 210.0 * double(pile % 4), y = 210.0 * double(pile / 4);
    add(kinds[i % 5], x, y, double(i % 36) * 10);
    std::vector<Waypoint> route;
    for (size_t w = 0; w < dataParsing::kMaxWaypointsPerObject; ++w) {
      const double a = double(w) * 0.7;
      route.push_back({x + 4 * std::cos(a), y + 4 * std::sin(a), std::nullopt});
    }
    level.back().waypoints = std::move(route);
  }
  return level;
}

}  // namespace support
