#include "support/autoPlayer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/events.h"
#include "engine/input/touch.h"
#include "engine/physics/physics.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"

namespace support {
namespace {

constexpr double kConeMargin = 6;     // stay this far inside the cone's edge
constexpr float kDragLength = 90;     // px of pull
constexpr int kDragMoves = 5;
// A landing nudges the object out and back over 200 ms; a player launches
// once it has settled, so the aim is taken from where the object rests.
constexpr int kSettleFrames = 14;
constexpr double kPi = 3.14159265358979323846;

double smallest(double a, double b) {
  double d = std::fmod(a - b, 360);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

std::string describe(const LevelObject& o) {
  char line[96];
  std::snprintf(line, sizeof line, "%s at (%.0f, %.0f)", o.kind.empty() ? o.name.c_str() : o.kind.c_str(), o.x(),
                o.y());
  return line;
}

LevelObjectPtr activeHero() {
  const int i = gameVars.activePlayer;
  if (i < 1 || i > int(gameVars.players.size())) return nullptr;
  return gameVars.players[size_t(i - 1)].lock();
}

}  // namespace

LevelView readLevel() {
  LevelView v;
  v.hero = activeHero();
  if (v.hero) v.held = v.hero->grabbedObject.lock();
  for (const auto& o : gameVars.levelObjects) {
    if (!o || o == v.hero) continue;
    if (o->isEndPoint && (!v.hero || o->num == v.hero->colorNumber)) v.endPoint = o;
    if (o->canBeGrabbed && o != v.held && o->isVisible()) v.landable.push_back(o);
    if (o->kills) v.killers.push_back(o);
  }
  return v;
}

AutoPlayer::AutoPlayer(Step step) : step_(std::move(step)) {}

double AutoPlayer::angleTo(const LevelObject& hero, double x, double y) {
  return std::atan2(y - hero.y(), x - hero.x()) * 180 / kPi;
}

bool AutoPlayer::inCone(const LevelView& level, double angle) {
  if (!level.hero) return false;
  const double half = level.held && level.held->jumpAngleOveride ? *level.held->jumpAngleOveride : 100;
  return std::abs(smallest(angle, level.hero->rotation() - 90)) <= half - kConeMargin;
}

bool AutoPlayer::clearLine(const LevelView& level, const LevelObject& target) {
  const LevelObject& hero = *level.hero;
  const engine::physics::Body* exclude = hero.body.get();
  for (const auto& hit : engine::physics::rayCastAll(hero.x(), hero.y(), target.x(), target.y(), exclude)) {
    auto o = levelObject::owning(hit.object);
    if (!o || o.get() == &hero || o == level.held) continue;
    if (o.get() == &target) return true;
    if (o->kills || o->canBeGrabbed) return false;
  }
  return true;  // a sensor target the ray starts inside, or none in the way
}

LevelObjectPtr AutoPlayer::chooseTarget(const LevelView& level) const {
  if (!level.hero || !level.endPoint) return nullptr;
  const auto reachable = [&](const LevelObjectPtr& o) {
    return inCone(level, angleTo(*level.hero, o->x(), o->y())) && clearLine(level, *o);
  };
  if (reachable(level.endPoint)) return level.endPoint;
  const auto toGoal = [&](const LevelObjectPtr& o) {
    return std::hypot(o->x() - level.endPoint->x(), o->y() - level.endPoint->y());
  };
  const double from = level.held ? toGoal(level.held) : 1e9;
  LevelObjectPtr best, fallback;
  for (const auto& o : level.landable) {
    if (!reachable(o)) continue;
    if (toGoal(o) < from && (!best || toGoal(o) < toGoal(best))) best = o;
    if (!fallback || toGoal(o) < toGoal(fallback)) fallback = o;
  }
  return best ? best : fallback;
}

void AutoPlayer::launch(double angle) {
  using engine::TouchPhase;
  const float x0 = float(globals::C.x), y0 = float(globals::C.y) + 60;
  const float dx = float(std::cos(angle * kPi / 180)) * kDragLength, dy = float(std::sin(angle * kPi / 180)) * kDragLength;
  engine::input::injectTouch(TouchPhase::began, x0, y0);
  step_(1);
  for (int i = 1; i <= kDragMoves; ++i) {
    const float k = float(i) / kDragMoves;
    engine::input::injectTouch(TouchPhase::moved, x0 + dx * k, y0 + dy * k);
    step_(1);
  }
  engine::input::injectTouch(TouchPhase::ended, x0 + dx, y0 + dy);
  step_(1);
}

bool AutoPlayer::waitUntilHolding(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    auto hero = activeHero();
    if (hero && (hero->isDead || hero->completed)) return false;
    if (hero && hero->grabbedObject.lock() && gameVars.hasStarted) {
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
  auto hero = activeHero();
  if (hero && hero->completed) return Outcome::won;
  if (hero && hero->isDead) return Outcome::died;
  return trace.push_back("out of launches"), Outcome::stuck;
}

}  // namespace support
