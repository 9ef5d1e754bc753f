/*
 * Joins the list of object kinds with the functions that build them. init looks up a build for
 * each listed kind, fills data, and derives the category lists and the flat picker list from it. A
 * build whose name is not a listed kind never enters the catalogue.
 */
#include "playCore/objectData.h"

#include <algorithm>

#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/colors.h"
#include "hero/player.h"
#include "levelObjects/kinds.h"
#include "playCore/objectKinds.h"

namespace objectData {
namespace {

// The builds of the kinds that exist so far. A kind's issue adds its line
// here, e.g. {"shortPlatform", [](const ObjectRecord*) { return platform::create("Short"); }}.
std::map<std::string, Build> builds() {
  // The platforms, spikes, pickup and end point of levelObjects/kinds.h.
  std::map<std::string, Build> b = levelObjects::builds();
  // insert keeps an existing key, so a build of the same name from levelObjects::builds() wins
  // over these.
  b.insert({
      {"cameraStart", [](const ObjectRecord*) { return buildCameraStart(); }},
      {"player1", [](const ObjectRecord* record) { return player::build(record); }},
  });
  // Copied when init runs, so setting storyBuild later has no effect until the next init.
  if (storyBuild) b.insert({"introSequence", storyBuild});
  return b;
}

}  // namespace

LevelObjectPtr buildCameraStart() {
  auto o = LevelObject::create();
  o->name = "cameraStart";
  auto dot = engine::display::newCircle(o, 0, 0, 2);
  dot->setFillColor(colors::toColor(colors::blue()));
  // With no physics started the object is just the circle, still flagged as the camera start.
  if (engine::physics::isStarted()) {
    auto fixture = engine::physics::FixtureDef::circle(2);
    fixture.density = 999;
    fixture.friction = 0;
    fixture.bounce = 1.3f;
    fixture.isSensor = true;
    engine::physics::addBody(o, engine::physics::BodyType::dynamicBody, {fixture});
  }
  o->isCameraStart = true;
  return o;
}

// Clearing data invalidates every pointer that find has returned, so callers must look entries up
// again after a reload.
void init() {
  data.clear();
  categories.clear();
  dataTypes.clear();
  auto made = builds();
  for (const auto& k : objectKinds::all()) {
    CatalogueEntry e{std::string(k.category), std::string(k.description), {}};
    if (auto it = made.find(std::string(k.name)); it != made.end()) e.build = it->second;
    data.emplace(std::string(k.name), std::move(e));
  }
  for (const auto& [kind, entry] : data)
    if (entry.category != "hide") categories[entry.category].push_back(kind);
  // Descending order puts "bigShape01m" before "bigShape01".
  for (auto& [cat, kinds] : categories) std::sort(kinds.begin(), kinds.end(), std::greater<>());
  // objectKinds::categories() sets the order here; the map's own order would be alphabetical.
  // "hide" finds no list and adds nothing.
  for (auto cat : objectKinds::categories()) {
    auto it = categories.find(std::string(cat));
    if (it != categories.end()) dataTypes.insert(dataTypes.end(), it->second.begin(), it->second.end());
  }
}

const CatalogueEntry* find(const std::string& kind) {
  auto it = data.find(kind);
  return it == data.end() ? nullptr : &it->second;
}

}  // namespace objectData
