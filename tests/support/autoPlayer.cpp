/*
 * Plays a level by repeating one cycle: wait until the hero holds something, read the level,
 * choose a target, inject a drag towards it, then step until the hero has let go. Time passes only
 * through the step callback given at construction, so the caller decides what a frame is. The
 * target choice works on the LevelView it is handed, except that the pickup is looked up in
 * gameVars directly. The trace grows from call to call and is not cleared between levels.
 */
#include "support/autoPlayer.h"

#include <cmath>
#include <cstdio>

#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/mathlib.h"
#include "levelObjects/gameboy.h"

namespace support {
namespace {

constexpr double kConeMargin = 6;  // stay this far inside the cone's edge

std::string describe(const LevelObject& o) {
  // A longer name is cut to fit the buffer, so the text may lose its coordinates but cannot
  // overrun.
  char line[96];
  std::snprintf(line, sizeof line, "%s at (%.0f, %.0f)", o.kind.empty() ? o.name.c_str() : o.kind.c_str(), o.x(),
                o.y());
  return line;
}

// The pickup still in the level, or nothing.
LevelObjectPtr pickupLeft() {
  // A pickup that is already taken does not count, even while it is still listed.
  for (const auto& o : gameVars.levelObjects)
    if (auto p = std::dynamic_pointer_cast<gameboy::Gameboy>(o); p && !p->got) return p;
  return nullptr;
}

// Whether the straight flight from `from` to `to` runs through the pickup on
// the way (its centre within its radius of the line).
bool throughPickup(Point from, Point to, const LevelObject& pickup) {
  // A flight of no length has no line to measure against, so it passes through nothing.
  if (from.x == to.x && from.y == to.y) return false;
  const Point at{pickup.x(), pickup.y()};
  return math::lengthOf(mathlib::GetClosestPoint(from, to, at), at) < gameboy::kRadius;
}

using playDriver::activeHero;
using playDriver::kSettleFrames;

}  // namespace

AutoPlayer::AutoPlayer(Step step) : step_(std::move(step)) {}

double AutoPlayer::angleTo(const LevelObject& hero, double x, double y) { return playDriver::angleTo(hero, x, y); }

bool AutoPlayer::inCone(const LevelView& level, double angle) { return playDriver::inCone(level, angle, kConeMargin); }

bool AutoPlayer::clearLine(const LevelView& level, const LevelObject& target) {
  const LevelObject& hero = *level.hero;
  const engine::physics::Body* exclude = hero.body.get();
  // The first hit that decides settles the answer, so this relies on the hits coming in order from
  // the hero outwards.
  for (const auto& hit : engine::physics::rayCastAll(hero.x(), hero.y(), target.x(), target.y(), exclude)) {
    auto o = levelObject::owning(hit.object);
    // Bodies without a level object, the hero itself and the thing it holds never block the line.
    if (!o || o.get() == &hero || o == level.held) continue;
    if (o.get() == &target) return true;
    // Only killers and other grabbable objects block; anything else is flown past.
    if (o->kills || o->canBeGrabbed) return false;
  }
  return true;  // a sensor target the ray starts inside, or none in the way
}

LevelObjectPtr AutoPlayer::chooseTarget(const LevelView& level) const {
  if (!level.hero || !level.endPoint) return nullptr;
  const auto reachable = [&](const LevelObjectPtr& o) {
    return inCone(level, angleTo(*level.hero, o->x(), o->y())) && clearLine(level, *o);
  };
  const auto toGoal = [&](const LevelObjectPtr& o) {
    return std::hypot(o->x() - level.endPoint->x(), o->y() - level.endPoint->y());
  };
  const auto at = [](const LevelObjectPtr& o) { return Point{o->x(), o->y()}; };
  // A pickup is taken on the way: a flight through it now, else a landing
  // from which the flight to the end point runs through it.
  if (auto pickup = pickupLeft()) {
    if (reachable(level.endPoint) && throughPickup(at(level.hero), at(level.endPoint), *pickup)) return level.endPoint;
    // Of several landings beyond the pickup, the one nearest the end point wins.
    LevelObjectPtr via;
    for (const auto& o : level.landable)
      if (o != level.held && reachable(o) && throughPickup(at(level.hero), at(o), *pickup) &&
          (!via || toGoal(o) < toGoal(via)))
        via = o;
    if (via) return via;
    // Here the first match in list order is taken, without comparing distances.
    for (const auto& o : level.landable)
      if (o != level.held && reachable(o) && throughPickup(at(o), at(level.endPoint), *pickup)) return o;
  }
  if (reachable(level.endPoint)) return level.endPoint;
  // With nothing held the limit is huge, so any landing counts as progress. Holding something 300
  // from the end point, landings at 250 and 340 give 250 as best; if only the one at 340 is
  // reachable, it is returned as the fallback.
  const double from = level.held ? toGoal(level.held) : 1e9;
  LevelObjectPtr best, fallback;
  for (const auto& o : level.landable) {
    if (!reachable(o)) continue;
    if (toGoal(o) < from && (!best || toGoal(o) < toGoal(best))) best = o;
    if (!fallback || toGoal(o) < toGoal(fallback)) fallback = o;
  }
  return best ? best : fallback;
}

void AutoPlayer::launch(double angle) { playDriver::drag(step_, angle); }

bool AutoPlayer::waitUntilHolding(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    auto hero = activeHero();
    if (hero && (hero->isDead || hero->completed)) return false;
    if (hero && hero->grabbedObject.lock() && gameVars.hasStarted) {
      // The settling frames come on top of maxFrames. A hold lost during them ends the wait with
      // false, even if frames remain.
      for (int k = 0; k < kSettleFrames && hero->grabbedObject.lock() && !hero->isDead; ++k) step_(1);
      return hero->grabbedObject.lock() && !hero->isDead && !hero->completed;
    }
    step_(1);
  }
  return false;
}

AutoPlayer::Outcome AutoPlayer::playLevel(int maxLaunches) {
  for (int n = 0; n < maxLaunches; ++n) {
    const bool holding = waitUntilHolding();
    auto hero = activeHero();
    // Home and dead are tested before the failed wait, because waitUntilHolding returns false for
    // those too and they must not be reported as stuck.
    if (hero && hero->completed) return trace.push_back("home"), Outcome::won;
    if (!hero || hero->isDead) return trace.push_back("dead"), Outcome::died;
    if (!holding) return trace.push_back("never landed"), Outcome::stuck;
    const LevelView level = readLevel();
    auto target = chooseTarget(level);
    if (!target) return trace.push_back("nothing to aim at from " + describe(*level.held)), Outcome::stuck;
    const double angle = angleTo(*level.hero, target->x(), target->y());
    char line[160];
    std::snprintf(line, sizeof line, "from %s towards %s at %.0f deg", describe(*level.held).c_str(),
                  describe(*target).c_str(), angle);
    trace.push_back(line);
    launch(angle);
    // Off the held object before choosing again.
    for (int i = 0; i < 60 && hero->grabbedObject.lock() == level.held && !hero->isDead; ++i) step_(1);
  }
  // The last launch gets only the frames spent leaving its object, so a hero still in flight here
  // counts as stuck.
  auto hero = activeHero();
  if (hero && hero->completed) return Outcome::won;
  if (hero && hero->isDead) return Outcome::died;
  return trace.push_back("out of launches"), Outcome::stuck;
}

}  // namespace support
