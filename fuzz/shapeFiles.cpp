// Fuzz target: a shape file (playServices/shapeGenerator.h for its form), drawn
// and given its kill-zone body as a level's big island gets it, then a few
// frames with it in the physics world.
//
// Input: the file's bytes.
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/stage.h"
#include "engine/physics/physics.h"
#include "engine/storage/json.h"
#include "playServices/shapeGenerator.h"
#include "fuzzHost.h"
#include "levelObjects/bigShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzzHost::kMaxInput) return -1;
  engine::App& app = fuzzHost::boot();
  fuzzHost::freshState();
  const auto file = engine::storage::decodeJson(std::string_view(reinterpret_cast<const char*>(data), size));
  engine::physics::start();
  auto island = bigShapes::createWith(shapeGenerator::createFrom(file.value_or(nlohmann::json()), "fuzz.json"),
                                      "fuzz.json");
  engine::stage()->insert(island);
  app.step(3);
  levelObject::call(island->destroy, *island);
  engine::physics::removeBody(island);
  island->removeSelf();
  engine::physics::stop();
  return 0;
}
