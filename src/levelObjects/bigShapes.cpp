/*
 * Turns a shape drawing into an island: the outline and the sensor body are both derived from the
 * drawing, then a per-frame step animates the outline. The step is registered last and its id is
 * kept on the object, because `destroy` needs it to unregister. `pause` merely sets a flag that
 * the step checks, so the callback keeps running but changes nothing.
 */
#include "levelObjects/bigShapes.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "levelObjects/objectLook.h"

namespace bigShapes {
namespace {

BigShape& as(LevelObject& o) { return static_cast<BigShape&>(o); }

void stepOutline(BigShape& b) {
  if (b.paused || !b.outline) return;
  const double a = engine::random::intRange(1, 360) * M_PI / 180;
  // The position is set, not added to, so the jumps cannot accumulate: the outline stays 2 px from
  // its origin at a random whole degree.
  b.outline->setPosition(float(kJitter * std::cos(a)), float(kJitter * std::sin(a)));
  if (++b.frameCounter >= kBlinkFrames) {
    b.frameCounter = 0;
    b.outline->setVisible(!b.outline->isVisible());
  }
}

void addBody(BigShape& b, const std::string& file) {
  std::vector<engine::physics::FixtureDef> zones;
  for (const auto& zone : b.drawing->physicsShapes) {
    const Point c = helperFunctions::getCenterOfPolygon(zone.shape);
    std::vector<engine::Vec2> pts;
    // Coordinates are x, y pairs, and an odd trailing value is ignored. Each point is made
    // relative to the zone's centre and then to `zone.pos`: x 30 with centre 20 and `pos.x` 4
    // gives 6.
    for (size_t i = 0; i + 1 < zone.shape.size(); i += 2)
      pts.push_back({float(zone.shape[i] - c.x - zone.pos.x), float(zone.shape[i + 1] - c.y - zone.pos.y)});
    auto f = engine::physics::FixtureDef::polygon(std::move(pts));
    f.density = float(kDensity);
    f.friction = 0.1f;
    f.bounce = 0.1f;
    f.isSensor = true;
    zones.push_back(std::move(f));
  }
  if (zones.empty()) {
    // A static body with no elements would still be a body the game's rays
    // and contacts ask about; an island without kill zones is only looks.
    engine::log::print(file + ": no kill zones, the island has no body");
    return;
  }
  // Without a running physics world the island is still built and drawn, just with no body.
  if (engine::physics::isStarted())
    engine::physics::addBody(b.self(), engine::physics::BodyType::staticBody, zones);
}

}  // namespace

std::string fileOf(int number, bool mirrored) {
  return "bigShape0" + std::to_string(number) + (mirrored ? "m" : "") + ".json";
}

BigShapePtr create(int number, bool mirrored) {
  const std::string file = fileOf(number, mirrored);
  return createWith(shapeGenerator::create(file, "platformLayer01"), file);
}

BigShapePtr createWith(shapeGenerator::ShapeDrawingPtr drawing, const std::string& file) {
  auto b = std::make_shared<BigShape>();
  b->name = "bigShape";
  b->drawing = std::move(drawing);
  b->insert(b->drawing);

  b->outline = engine::Group::create();
  b->insert(b->outline);
  Point c;
  if (b->drawing->physicsShape) {
    b->physicsShape = b->drawing->physicsShape;
    c = b->physicsShape->centre;
  }
  const auto colour = objectLook::scheme("islandLayer01");
  for (const auto& l : b->drawing->lines) {
    auto line = engine::display::newLine(b->outline, float(l[0] - c.x), float(l[1] - c.y), float(l[2] - c.x),
                                         float(l[3] - c.y));
    line->setStrokeWidth(kOutlineWidth);
    line->setStrokeColor(colour);
  }
  // This has to follow the assignment of `drawing`, whose zones it reads.
  addBody(*b, file);

  b->topLayer = true;
  b->kills = true;
  b->fryPlayer = true;
  b->isBigIsland = true;
  b->blocksLazer = true;
  b->canBeGrabbed = false;

  b->pause = [](LevelObject& self) { as(self).paused = true; };
  b->onCrash = [](LevelObject&) {};
  b->destroy = [](LevelObject& self) {
    BigShape& b = as(self);
    // Zeroing the id after removal makes a repeated `destroy` skip the unregistering.
    if (b.step) engine::enterFrame::remove(b.step);
    b.step = 0;
    if (b.drawing) b.drawing->destroy();
  };
  std::weak_ptr<BigShape> weak = b;
  b->step = engine::enterFrame::add(b, [weak](const engine::frame::FrameInfo&) {
    if (auto b = weak.lock()) stepOutline(*b);
  });
  return b;
}

}  // namespace bigShapes
