/*
 * Casts a ray along the laser's axis every frame and shows it as a flickering line with sparks and
 * glows. laserInit starts the listener that runs beamStep, which traces the ray, moves the glows,
 * replaces the last line and counts towards the next flicker and spark. The counters live on the
 * Laser, so a step through runOneFrame advances them too. laserDestroy takes down the listener and
 * the visuals.
 */
#include "levelObjects/laser.h"

#include "foundation/globals.h"
#include "foundation/helperFunctions.h"
#include "levelObjects/objectLook.h"

namespace laser {
namespace {

using engine::Prop;
namespace tweens = engine::tweens;
using objectLook::randomInt;
using objectLook::Sheet;

// An unchecked cast: it holds because create below installs the hooks that use it on a Laser.
Laser& as(LevelObject& o) { return static_cast<Laser&>(o); }

constexpr double kSparkShrinkLeadMs = 100, kSparkShrinkMs = 16;

// A square of the pool flies from near `from` outwards along the beam, or
// back towards the laser when `reversed` (the sparks of the hit point).
void spark(Laser& l, Point from, bool reversed) {
  if (!l.makeParticles) return;
  auto item = l.sparks ? l.sparks->get() : nullptr;
  if (!item) return;
  auto node = item->node();
  const double heading = l.rotation() + 90;
  const double first = heading + randomInt(-10, 10);
  Point start, end;
  if (!reversed) {
    start = helperFunctions::getPower(first, 20);
    end = helperFunctions::getPower(heading + randomInt(-10, 10), randomInt(50, 75));
  } else {
    node->setScale(0.5f, 0.5f);
    start = helperFunctions::getPower(first + 180, 1);
    // Aims back against the beam, up to 45 degrees to either side, and ends 25.0 to 37.5 px out;
    // dividing by 10.0 gets tenths from an integer draw.
    end = helperFunctions::getPower(l.rotation() + 270 + randomInt(-45, 45), randomInt(250, 375) / 10.0);
  }
  node->setPosition(float(from.x + start.x), float(from.y + start.y));
  const double ms = randomInt(250, 500);
  std::weak_ptr<pool::PooledObject> weak = item;
  tweens::to(node, {{Prop::x, float(from.x + end.x)}, {Prop::y, float(from.y + end.y)}},
             {.time = ms, .onComplete = [weak] {
                if (auto i = weak.lock()) i->init();
              }});
  // Shrinks just before the flight ends: with ms = 250 it starts at 150 ms and is done at 166 ms.
  tweens::to(node, {{Prop::xScale, 0.5f}, {Prop::yScale, 0.5f}},
             {.time = kSparkShrinkMs, .delay = ms - kSparkShrinkLeadMs});
}

void removeBeam(Laser& l) {
  if (l.beam) l.beam->removeSelf();
  l.beam.reset();
}

void laserInit(spikes::Spikes& s) {
  Laser& l = static_cast<Laser&>(s);
  spikes::everyFrame(l, l.beamListener, &Laser::beamStep);
}

void laserDestroy(spikes::Spikes& s) {
  Laser& l = static_cast<Laser&>(s);
  for (auto& g : l.glows) {
    if (g) g->removeSelf();
    g.reset();
  }
  removeBeam(l);
  // Stopped before the pool is destroyed, so no later step asks it for a square.
  spikes::stopEveryFrame(l.beamListener);
  if (l.sparks) l.sparks->destroy();
}

}  // namespace

void Laser::beamStep() {
  const double heading = rotation() + 90;
  // With the laser at (100, 50), inner at (2, -1) and rotation 0, origin is (98, 51), the heading
  // is 90 and the drawn line starts 20 px lower at (98, 71).
  const Point origin{x() - (inner ? inner->x() : 0), y() - (inner ? inner->y() : 0)};
  const Point out = helperFunctions::getPower(heading, kStartOffset);
  const Point start{origin.x + out.x, origin.y + out.y};
  // Traced from origin rather than start, and ahead of the early return below, because the trace
  // itself acts on what it meets even when no beam shows.
  lastEnd = rayTrace::getEndPoint(origin, rotation(), true, false);

  if (globals::gameSettings.graphicLevel == 3 && glows[0] && glows[1]) {
    const float s1 = float(randomInt(5, 15) / 10.0);
    glows[0]->setPosition(float(start.x), float(start.y));
    glows[0]->setScale(s1, s1);
    glows[0]->setRotation(float(randomInt(1, 360)));
    const float s2 = float(0.075 * randomInt(5, 15));
    glows[1]->setPosition(float(lastEnd.x), float(lastEnd.y));
    glows[1]->setScale(s2, s2);
    glows[1]->setRotation(float(randomInt(1, 360)));
  }

  // Done before the return, so a laser that has died or been disabled keeps no line from the frame
  // before.
  removeBeam(*this);
  if (!isAlive || !enabled) return;
  // The toggle comes before the drawing, so the second step is already dark: the first lit run
  // lasts one frame and later runs last two.
  if (++flickerCounter == kFlickerFrames) {
    flickerCounter = 0;
    beamOn = !beamOn;
  }
  if (beamOn) {
    auto layer = objectLook::background(self());
    beam = engine::display::newLine(layer, float(start.x), float(start.y), float(lastEnd.x), float(lastEnd.y));
    beam->setStrokeWidth(float(kBeamWidth));
    beam->setStrokeColor(beamColour);
    beam->toBack();
  }
  if (++sparkCounter == kSparkFrames) {
    sparkCounter = 0;
    spark(*this, origin, false);
    if (lastEnd.hit) spark(*this, {lastEnd.x, lastEnd.y}, true);
  }
}

LaserPtr create() {
  auto l = spikes::createAs<Laser>(2, false, true, {});
  l->name = "laser";
  l->beamColour = objectLook::scheme("energyBeams");
  std::weak_ptr<Laser> weak = l;
  const auto colour = l->beamColour;
  // The laser owns the pool, so the callback holds the laser weakly; a strong pointer would form a
  // cycle that keeps both alive.
  l->sparks = pool::createPool({.amountToPool = kSparkSquares, .create = [weak, colour]() -> engine::NodePtr {
                                  auto layer = objectLook::background(weak.lock());
                                  const int side = randomInt(5, 8);
                                  auto square = engine::display::newRect(layer, 0, 0, float(side), float(side));
                                  square->setFillColor(colour);
                                  return square;
                                }});
  auto layer = objectLook::background(l);
  for (auto& g : l->glows) {
    g = objectLook::sprite(layer, Sheet::signs, "lightingParticle01", "energyBeams");
    g->setVisible(globals::gameSettings.graphicLevel == 3);
  }
  l->laserInit = laserInit;
  l->laserDestroy = laserDestroy;
  l->onOverload = [](spikes::Spikes&) {};
  l->runOneFrame = [](LevelObject& self) { as(self).beamStep(); };
  l->disable = [](LevelObject& self) { as(self).enabled = false; };
  l->enable = [](LevelObject& self) { as(self).enabled = true; };
  return l;
}

}  // namespace laser
