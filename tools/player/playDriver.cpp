/*
 * Turns the game's live objects into a LevelView, measures launch angles against it, and plays
 * touches by injecting them into the engine's input. Angles are in degrees throughout, and the
 * cone test combines facing, half width and wrapped difference. Time advances only through the
 * caller's step, so the caller can count or record each frame.
 */
#include "playDriver.h"

#include <cmath>

#include "engine/core/events.h"
#include "engine/input/touch.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"

namespace playDriver {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kValidRange = 100;  // the controller's cone, either side of the facing
}  // namespace

LevelObjectPtr activeHero() {
  const int i = gameVars.activePlayer;
  // activePlayer counts from 1, so 0 or a number past the list gives null, as does a hero that no
  // longer exists.
  if (i < 1 || i > int(gameVars.players.size())) return nullptr;
  return gameVars.players[size_t(i - 1)].lock();
}

LevelView readLevel() {
  LevelView v;
  v.hero = activeHero();
  if (v.hero) v.held = v.hero->grabbedObject.lock();
  for (const auto& o : gameVars.levelObjects) {
    if (!o || o == v.hero) continue;
    // With a hero, only the end point whose num equals its colorNumber counts; if several match,
    // the last in the list wins.
    if (o->isEndPoint && (!v.hero || o->num == v.hero->colorNumber)) v.endPoint = o;
    if (o->canBeGrabbed && o != v.held && o->isVisible()) v.landable.push_back(o);
    if (o->kills) v.killers.push_back(o);
  }
  return v;
}

double angleTo(const LevelObject& hero, double x, double y) {
  return std::atan2(y - hero.y(), x - hero.x()) * 180 / kPi;
}

double angleDiff(double a, double b) {
  // fmod keeps the sign of a - b, so one correction is enough: for a = -170 and b = 170, -340
  // becomes 20.
  double d = std::fmod(a - b, 360);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

double facing(const LevelView& level) { return level.hero ? level.hero->rotation() - 90 : 0; }

double coneHalfWidth(const LevelView& level) {
  return level.held && level.held->jumpAngleOveride ? *level.held->jumpAngleOveride : kValidRange;
}

bool inCone(const LevelView& level, double angle, double margin) {
  if (!level.hero) return false;
  return std::abs(angleDiff(angle, facing(level))) <= coneHalfWidth(level) - margin;
}

float touchX() { return float(globals::C.x); }
float touchY() { return float(globals::C.y) + 60; }

void dragBy(const Step& step, double dx, double dy, int moves) {
  using engine::TouchPhase;
  const float x0 = touchX(), y0 = touchY();
  // Each injected event is followed by a step, so the game runs a frame between one touch phase
  // and the next. With 5 moves, 6 frames pass before the release.
  engine::input::injectTouch(TouchPhase::began, x0, y0);
  step(1);
  for (int i = 1; i <= moves; ++i) {
    const float k = float(i) / moves;
    engine::input::injectTouch(TouchPhase::moved, x0 + float(dx) * k, y0 + float(dy) * k);
    step(1);
  }
  engine::input::injectTouch(TouchPhase::ended, x0 + float(dx), y0 + float(dy));
  step(1);
}

void drag(const Step& step, double angle) {
  dragBy(step, std::cos(angle * kPi / 180) * kDragLength, std::sin(angle * kPi / 180) * kDragLength);
}

void tap(const Step& step) {
  using engine::TouchPhase;
  engine::input::injectTouch(TouchPhase::began, touchX(), touchY());
  step(kTapLeadFrames);
  engine::input::injectTouch(TouchPhase::ended, touchX(), touchY());
  step(1);
}

}  // namespace playDriver
