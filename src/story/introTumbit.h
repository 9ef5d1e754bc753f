// introTumbit: the one Tumbit that escapes the virus in the intro story. It
// shows up in a burst of light at `from`, charges backwards, away from
// `to`, for 3000 ms and dashes at `to` along a flash of lightning in 30 ms,
// then vanishes in another burst. Only the intro cut-scene uses it
// (story/introSequenceObject.h), and only through blastOut(), which
// includes the spawn.
//
// The figure is a playerClone in this group; the sparks come from two pools
// made up front in the group (10 glow and 30 trail sparks at full graphics,
// 60 % and 20 % below), so a burst simply draws fewer sparks when a pool has
// none free. Every delayed step holds the figure weakly and stops once
// destroy() has run.
#pragma once
#include <memory>
#include <optional>

#include "engine/core/node.h"
#include "foundation/helperFunctions.h"
#include "foundation/pool.h"
#include "hero/playerClone.h"

namespace introTumbit {

// ---- tunables (ms, px) --------------------------------------------------------
inline constexpr double kChargeMs = 3000, kDashMs = 30;
inline constexpr double kChargeDistance = 50;
inline constexpr double kMidSequenceMs = 1750, kFastSequenceMs = 2500;
inline constexpr double kDashRotation = 45;
inline constexpr double kDefaultColourMs = 300;
inline constexpr int kGlowSparks = 10, kTrailSparks = 30;
inline constexpr int kTrailPoints = 10;

class IntroTumbit : public engine::Group {
 public:
  Point from, to;
  playerClone::PlayerClonePtr figure;
  pool::PoolPtr glowPool, trailPool;
  // The channel of "windUp" while the charge plays.
  std::optional<int> windUpChannel;
  bool alive = true;

  // Shows the figure at `from` with a burst of light.
  void spawn();
  // The whole escape: spawn, 3000 ms of charge, 30 ms of dash.
  void blastOut();
  // Destroys the figure and both pools; later calls do nothing.
  void destroy();

  // Where the charge ends, and the figure's turn while charging (0..360).
  Point chargeEnd() const;
  double chargeRotation() const;

  // The effects, exposed for the cut-scene's pictures and for tests.
  void glowBurst(Point at);
  void sparkFlash(Point at);
  void lightningLine(Point start, Point target);

 private:
  std::weak_ptr<IntroTumbit> weak();
};
using IntroTumbitPtr = std::shared_ptr<IntroTumbit>;

// A hidden figure at `from`, in no layer yet (the pools' sparks are in it).
IntroTumbitPtr create(Point from, Point to);

}  // namespace introTumbit
