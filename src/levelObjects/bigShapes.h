// bigShapes: the big islands, large fixed drawings from the shape files
// ("bigShape0<n>.json", "bigShape0<n>m.json" mirrored; frontEnd/
// shapeGenerator.h draws them) that shape a level: walls, masses, rings and
// teeth. They cannot be landed on. Their kill zones, the file's pure-blue
// polygons, make one static sensor body: a hero touching one dies the laser
// death (`fryPlayer`), a turret's shot stops at it (`isBigIsland`), a
// drifter explodes, and laser rays and the homing launcher's sight end there
// (`blocksLazer`). The rest of the drawing is only looks: the hero flies
// through it unharmed.
//
// Layout: the drawing (centred on the object) under the outline group, one
// 2 px "islandLayer01" line per drawn segment, shifted so that the outline's
// centre is the object's origin; every frame the outline jumps 2 px in a
// random direction and shows two frames, hides two, until `pause` stills it
// for good. A file without kill zones (or missing) gets no body at all and
// one log line.
//
// Hooks: `pause`, `onCrash` (nothing: the win does not change an island),
// `destroy`. No `init`: the builder only places it.
#pragma once
#include <memory>

#include "engine/app/enter_frame.h"
#include "playServices/shapeGenerator.h"
#include "levelObjects/levelObject.h"

namespace bigShapes {

inline constexpr double kDensity = 9999;
inline constexpr float kOutlineWidth = 2;
inline constexpr float kJitter = 2;  // px the outline jumps each frame
inline constexpr int kBlinkFrames = 2;  // frames shown, then as many hidden

class BigShape : public LevelObject {
 public:
  shapeGenerator::ShapeDrawingPtr drawing;
  engine::GroupPtr outline;
  std::optional<shapeGenerator::PhysicsShape> physicsShape;
  bool paused = false;
  int frameCounter = 0;
  engine::enterFrame::Id step = 0;
};
using BigShapePtr = std::shared_ptr<BigShape>;

// "bigShape0" + number + ("m" when mirrored) + ".json".
std::string fileOf(int number, bool mirrored);
BigShapePtr create(int number, bool mirrored = false);
// The same from a drawing already made (the fuzz target of shape files);
// `file` names it in log lines.
BigShapePtr createWith(shapeGenerator::ShapeDrawingPtr drawing, const std::string& file);

}  // namespace bigShapes
