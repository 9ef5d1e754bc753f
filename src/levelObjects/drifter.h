// drifter: a small craft the hero rides once. The hero lands at its centre
// and vanishes inside; the craft then flies by itself, speeding up towards
// 850 px/s, and turns towards wherever the player aims, so a held drag
// steers it. The release launches the hero out along the aim and wrecks the
// craft behind it. Catalogue kind "drifter".
//
//   parked   still unless its record moves it; pilot hidden; grabbable
//   ridden   engine loop ("engine", pitch from speed and turning), steering,
//            exhaust, two fading wing trails; the hero hidden inside
//   wrecked  leaving, `explode`, the hero's death or win: flags cleared,
//            dead tint, blow-up, flicker, impact flash; never ridden again
//
// `explode` (the dispatcher: the craft touched a killer or anything
// grabbable; a laser that reached it) runs once, even on a wrecked craft:
// dark dust, an explosion sound, and the rider dies.
//
// The rider never sets its own craft off: the holding pivot joint keeps the
// two bodies from reporting contacts (engine/physics/joint.cpp). A hero that
// touches a drifter it has not landed in does set it off, as any grabbable
// body does.
//
// The craft effects it shows live in craftEffects.h (the Veskel craft
// reuses them). `destroy` stops the engine loop and the per-frame step.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/audio/audio.h"
#include "engine/display/sprite.h"
#include "foundation/ease.h"
#include "foundation/pool.h"
#include "levelObjects/levelObject.h"

namespace drifter {

inline constexpr double kRadius = 20, kDensity = 9999;
inline constexpr double kTopSpeed = 850;
inline constexpr double kSpeedRate = 0.04, kTravelRate = 0.07, kSwayRate = 0.2;
inline constexpr double kTurnRate = 0.11, kTurnRateAndroid = 0.16;
inline constexpr double kTipDistance = 30, kTipAngleA = 75, kTipAngleB = 105;
inline constexpr float kTrailWidth = 3;
inline constexpr double kTrailFadeMs = 500;
inline constexpr int kExhaustChance = 4;  // 1 in 4 frames
inline constexpr int kBurstPool = 15, kExhaustPool = 25;
inline constexpr int kLayers = 10, kHullLayers = 3;

// The engine loop's pitch: 1 + 4 x speed / 850 - 0.013 x |turn difference|.
double enginePitch(double speed, double turnDifference);

class Drifter : public LevelObject {
 public:
  std::vector<engine::display::SpritePtr> layers;  // 1..10: hull 1..3, pilot 4..10
  engine::GroupPtr pilot;
  ease::EasedValue speed{0.0}, heading{0.0, true}, travel{0.0, true}, sway{0.0};
  std::optional<double> previousRotation;
  double turnDifference = 0;
  double turnRate = kTurnRate;
  bool halted = false, wrecked = false, exploded = false;
  std::optional<Point> lastTipA, lastTipB;
  engine::display::Color trailColour;
  pool::PoolPtr burstPool, exhaustPool;

  int engineSound = 0;  // the engine loop's channel while ridden, 0 when none
  engine::audio::Source engineSource;
  engine::enterFrame::Id stepListener = 0;

  // The per-frame step (the listener calls it from `init` on).
  void step();
  // Runs once: engine off, flags cleared, dead tint, blow-up, flicker, flash.
  void wreck();
  void departureBurst();
  void showPilot(bool on);
  void stopEngine();
};
using DrifterPtr = std::shared_ptr<Drifter>;

// A parked drifter at the origin (the catalogue's argument is ignored).
DrifterPtr create();

}  // namespace drifter
