/*
 * Drives a waypoint object through one shared Motion record. addToObject fills the record, draws
 * the path, registers the frame listener and starts the first leg; when a leg's tween completes,
 * startLeg picks the next target and calls itself again. The tween moves only the hidden proxy,
 * and the listener alone carries the proxy's pose to the object, so a pose set on the object from
 * elsewhere lasts until the next frame at most. JumpForecaster, at the end, turns two successive
 * positions into a speed and then into a meeting point.
 */
#include "playCore/objectWaypoints.h"

#include <cmath>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/core/clock.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/tweens.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "foundation/groups.h"
#include "foundation/mathlib.h"
#include "foundation/spriteManager.h"
#if __has_include("foundation/colorSchemes.h")
#include "foundation/colorSchemes.h"
#endif

namespace objectWaypoints {
namespace {

constexpr double kMsPerPixel = 15;
constexpr float kProxyRadius = 5;
constexpr float kPathWidth = 2;
constexpr double kMarkerSpinMs = 1000;  // one full turn

engine::display::Color schemeColor(const char* key) {
#ifdef TUMBIT_COLORS_WITH_DISPLAY
  return colorSchemes::color(key);
#else
  (void)key;
  return {0.6f, 0.6f, 0.6f, 1};
#endif
}

struct Motion {
  // Weak because the object holds this record through removeVisualWaypoints; a strong pointer
  // would close a cycle and neither would be freed.
  LevelObjectWeak object;
  std::vector<Waypoint> route;  // taken at set-up
  // Starts at 2, so the first leg runs from wherever the object stands and point 1 is first
  // visited on the way back. A route of one point therefore never moves.
  int target = 2;               // 1-based index of the point the current leg heads for
  int direction = 1;
  engine::NodePtr proxy;
  std::vector<engine::NodePtr> markers;
  std::vector<engine::NodePtr> spinning;
  std::shared_ptr<JumpForecaster> forecaster;
  engine::enterFrame::Id frameId = 0;
  double spinStart = 0;
  bool stopped = false;
};

void startLeg(const std::shared_ptr<Motion>& m) {
  auto o = m->object.lock();
  if (!o || m->stopped || m->target < 1 || m->target > int(m->route.size())) return;
  const Waypoint& to = m->route[m->target - 1];
  // Measured from the proxy's actual place, not from the previous waypoint, so a start away from
  // point 1 still gets the right speed.
  double time = legTime(std::hypot(to.x - m->proxy->x(), to.y - m->proxy->y()), o->wayPointSpeed);
  // A point on top of the previous one: the motion ends there.
  if (time <= 0) return;
  engine::tweens::cancel(o->waypointAnimation);
  // The route's own rotation is the proxy's: the object's also carries the
  // spinner's offset, and lags a frame behind at the end of a leg, either of
  // which would creep into every later leg.
  const double current = m->proxy->rotation();
  double endRotation = current;
  // Subtracting the signed difference gives an end value on the short side: from 350 to 10 the
  // difference is -20, so the tween ends at 370 instead of turning back through 340 degrees.
  if (to.rotation) endRotation = current - helperFunctions::smallestAngleDiff(current, *to.rotation);

  std::vector<engine::tweens::Target> targets{{engine::Prop::x, float(to.x)}, {engine::Prop::y, float(to.y)}};
  if (!o->noWayPointRotation) targets.push_back({engine::Prop::rotation, float(endRotation)});
  engine::tweens::Options opt;
  opt.time = time;
  opt.easing = engine::easing::Ease::inOutSine;
  std::weak_ptr<Motion> wm = m;
  opt.onComplete = [wm] {
    auto m = wm.lock();
    if (!m) return;
    auto o = m->object.lock();
    if (!o) return;
    o->waypointAnimation = 0;
    const int n = int(m->route.size());
    // Turns round at the ends before stepping: with three points the targets run 2, 3, 2, 1, 2,
    // and so on.
    if (m->target == n) m->direction = -1;
    if (m->target == 1) m->direction = 1;
    m->target += m->direction;
    startLeg(m);
  };
  o->waypointAnimation = engine::tweens::to(m->proxy, std::move(targets), opt);
  // The leg is created and then paused, so its id in waypointAnimation is what resumes it.
  // Clearing the flag lets the later legs run without waiting.
  if (o->startWaypointOnLand) {
    engine::tweens::pause(o->waypointAnimation);
    o->startWaypointOnLand = false;
  }
}

void drawPath(Motion& m) {
  auto details = groups::get().backgroundDetails;
  if (!details) return;
  if (m.route.size() >= 2) {
    std::vector<engine::Vec2> points;
    for (const auto& p : m.route) points.push_back({float(p.x), float(p.y)});
    auto line = engine::display::newLine(details, points);
    line->setStrokeWidth(kPathWidth);
    line->setStrokeColor(schemeColor("platformLayer01"));
    m.markers.push_back(line);
  }
  // Without the sprite sheet the line drawn above remains and only the point markers are left out.
  const auto* unit = spriteManager.objectSprites;
  const auto& sheet = spriteManager.objectSpritesheet;
  if (!unit || !sheet) return;
  auto endFrame = unit->getFrameIndex("wayPointMarkerEnd");
  auto powerFrame = unit->getFrameIndex("wayPointMarkerPower");
  for (const auto& p : m.route) {
    if (endFrame) {
      auto s = engine::display::newSprite(details, sheet, *endFrame);
      s->setPosition(float(p.x), float(p.y));
      s->setFillColor(schemeColor("platformLayer01"));
      m.markers.push_back(s);
    }
    if (powerFrame) {
      auto s = engine::display::newSprite(details, sheet, *powerFrame);
      s->setPosition(float(p.x), float(p.y));
      s->setFillColor(schemeColor("platformLayer04"));
      m.markers.push_back(s);
      m.spinning.push_back(s);
    }
  }
}

// Acts once. The flag is set first so that a late frame step or startLeg does nothing, and the
// proxy and markers are removed even when the object is already gone.
void stop(Motion& m) {
  if (m.stopped) return;
  m.stopped = true;
  engine::enterFrame::remove(m.frameId);
  if (auto o = m.object.lock()) {
    engine::tweens::cancel(o->waypointAnimation);
    o->waypointAnimation = 0;
    o->waypointObject.reset();
  }
  if (m.proxy) {
    engine::tweens::cancelAllOf(m.proxy);
    m.proxy->removeSelf();
  }
  for (auto& n : m.markers) n->removeSelf();
  m.markers.clear();
  m.spinning.clear();
}

}  // namespace

double legTime(double distance, double wayPointSpeed) {
  double speed = wayPointSpeed > 0 ? wayPointSpeed : 1;
  // For example, 200 px at speed 2 takes 15 * 200 / 2 = 1500 ms.
  return kMsPerPixel * distance / speed;
}

void addToObject(const LevelObjectPtr& o) {
  if (!o || o->hasWaypoints || !o->waypoints) return;
  o->hasWaypoints = true;
  auto m = std::make_shared<Motion>();
  m->object = o;
  m->route = *o->waypoints;

  auto proxy = std::make_shared<engine::display::CircleShape>(kProxyRadius);
  proxy->name = "waypointProxy";
  proxy->setVisible(false);
  proxy->setPosition(o->x(), o->y());
  proxy->setRotation(o->rotation());
  if (auto layer = groups::get().background) layer->insert(proxy);
  m->proxy = proxy;
  o->waypointObject = proxy;
  drawPath(*m);
  m->forecaster = calculateJumpPos::create();
  m->spinStart = engine::clock::now();

  o->removeVisualWaypoints = [m](LevelObject&) { stop(*m); };
  // The listener keeps the motion alive and goes with the object.
  m->frameId = engine::enterFrame::add(o, [m](const engine::frame::FrameInfo& info) {
    if (m->stopped) return;
    auto o = m->object.lock();
    if (!o) return;
    float x = m->proxy->x(), y = m->proxy->y(), r = m->proxy->rotation();
    // The nudge and the spinner's turn are added to the copied values, never to the proxy, so they
    // cannot shift the route itself.
    if (auto b = o->bounceObject.lock()) {
      x += b->x();
      y += b->y();
    }
    if (auto f = o->fakeRotation.lock()) r += f->rotation();
    o->setPosition(x, y);
    o->setRotation(r);
    // Must follow setPosition, because the forecaster reads the object's position as this frame's.
    o->nextPos = m->forecaster->doIt(*o);
    // Taken from elapsed time, so uneven frames do not change the pace: 1250 ms after the start
    // gives a quarter turn, 90 degrees.
    const double turn = std::fmod((info.nowMs - m->spinStart) / kMarkerSpinMs, 1.0) * 360;
    for (auto& s : m->spinning) s->setRotation(float(turn));
  });
  startLeg(m);
}

}  // namespace objectWaypoints

JumpForecaster::JumpForecaster() : hero_(gameVars.player), jumpBaseSpeed_(gameVars.jumpBaseSpeed) {}

std::optional<Point> JumpForecaster::doIt(const LevelObject& object) {
  const Point now{object.x(), object.y()};
  std::optional<Point> forecast;
  auto hero = hero_.lock();
  const double launch = 50 * jumpBaseSpeed_ * gameVars.jumpMultiplier;  // px per s
  // A frame of no length (or a hero that cannot launch) gives no speed to
  // forecast with: nothing rather than an infinite or NaN point.
  if (hero && hero->jumpNumber && previous_ && previousDt_ > 0 && launch > 0) {
    const double heading = math::angleOf(*previous_, now);
    // The stored frame length counts in units of 16.6666 ms: 5 px over a length of 1 is about 0.3
    // px per ms.
    const double speed = math::lengthOf(*previous_, now) / 16.6666 / previousDt_;  // px per ms
    // Flight time to where the object is now, not to the forecast point, so the result is an
    // estimate. A hero 250 px away launching at 500 px per s needs 500 ms, in which an object at
    // 0.3 px per ms gets 150 px further.
    const double flightMs = math::lengthOf({hero->x(), hero->y()}, now) / launch * 1000;
    forecast = helperFunctions::addVectors(now, helperFunctions::getPower(heading, speed * flightMs));
  }
  // Stored on every call, even without a forecast, so one can be made on the first frame after the
  // hero launches.
  previousDt_ = globals::dt;
  previous_ = now;
  return forecast;
}

namespace calculateJumpPos {
std::shared_ptr<JumpForecaster> create() { return std::make_shared<JumpForecaster>(); }
}  // namespace calculateJumpPos
