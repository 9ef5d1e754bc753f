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
// Users: platforms (and later spinners and blast barrels); `scatter` also
// throws the crafts' dust clouds and the rocket's fragments.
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

// Only the dark dust squares (8 to 15) thrown from a point, into groups'
// `background`: the bombs draw the rest of their blast with their own art.
void darkDust(double x, double y);
// Squares thrown from a centre in random directions, each drifting
// straight out at a steady pace while it fades, then removed. The defaults
// are the blast's dark dust (the crafts' dust cloud is the same); the rocket
// throws small bright fragments with other numbers.
struct Scatter {
  int minSquares = kMinSquares, maxSquares = kMaxSquares;
  int minSide = kMinSide, maxSide = kMaxSide;
  const char* colour = "darkDust";
  double minAlpha = 0.3, maxAlpha = 0.5;
  int minStart = 20, maxStart = 100;         // px out at the start
  int minDistance = 3500, maxDistance = 5000;  // px from the centre...
  bool beyondStart = false;                  // ...or further out than the start
  int minPace = 20, maxPace = 80;            // the move takes pace x 0.6 ms per px
  int minFadeMs = kMinFadeMs, maxFadeMs = kMaxFadeMs;
};
void scatter(double x, double y, const Scatter& s = {});
// Only the effect's dark squares, thrown out from (x, y) into `layer` (the
// follower's own blast draws the rest on itself).
void shards(const engine::GroupPtr& layer, double x, double y);

}  // namespace explode
