// explode: the blast a countdown object shows when it goes off. A sound, a
// pale dust rectangle of the object's size that snaps in and then bursts
// outward while it fades, a screen flash and shake, and a handful of dark
// dust squares that drift slowly away.
//
// Purely visual: no body, touches nothing, kills nobody. The caller wrecks
// itself and kills its holder separately (platform::onCrash). Everything it
// makes lives in groups' `background` layer and removes itself at the end
// of its fade (at most 8050 ms after the call); nothing needs cancelling,
// and a level teardown takes whatever is still there with the layer.
//
// Users: platforms (and later spinners and blast barrels).
#pragma once
#include "engine/core/node.h"

namespace explode {

// The blast at a rectangle: centre and body size in level pixels, degrees.
struct Request {
  double x = 0, y = 0;
  double width = 0, height = 0;
  double rotation = 0;
};

inline constexpr float kDustAlpha = 0.2f;
inline constexpr double kSnapMs = 50;          // shrink to half size first
inline constexpr double kBurstMs = 300;        // then grow to 16 times and fade
inline constexpr float kBurstScale = 16;
inline constexpr int kMinSquares = 8, kMaxSquares = 15;
inline constexpr int kMinSide = 20, kMaxSide = 100;
inline constexpr int kMinFadeMs = 4000, kMaxFadeMs = 8000;

// Plays the effect. Every call is independent of the others.
void explode(const Request& request);

// Only the effect's dark squares, thrown out from (x, y) into `layer` (the
// follower's own blast draws the rest on itself).
void shards(const engine::GroupPtr& layer, double x, double y);

}  // namespace explode
