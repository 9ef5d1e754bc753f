// playDriver: what a program that plays the game by itself needs to read the
// built level and to act on it the way a player does. The headless player
// (tools/player, levelplayer) and the end-to-end tests' small player
// (tests/support/autoPlayer) both drive the hero through it.
//
// Reading: the level as built (gameVars.levelObjects): the active hero, what
// it holds, the things it could land on, the killers, its end point.
// Acting: a drag and release or a tap injected through the engine's input,
// so the controller, the aim assist, the hero and the dispatcher all take
// part. Nothing here keeps state between calls.
//
//   auto view = playDriver::readLevel();
//   playDriver::drag(step, playDriver::angleTo(*view.hero, x, y));
#pragma once
#include <functional>
#include <vector>

#include "levelObjects/levelObject.h"

namespace playDriver {

using Step = std::function<void(int frames)>;

// A drag: the touch begins, moves kDragMoves times a frame apart along the
// angle up to kDragLength px, and ends one frame after the last move. The
// release (the touch's end) is injected kDragLeadFrames frames after the
// touch began; a tap's end comes kTapLeadFrames after its start.
inline constexpr float kDragLength = 90;
inline constexpr int kDragMoves = 5;
inline constexpr int kDragLeadFrames = kDragMoves + 1;
inline constexpr int kTapLeadFrames = 1;
// A landing nudges the object out and back over 200 ms; a player who aims
// with care launches once it has settled.
inline constexpr int kSettleFrames = 14;

struct LevelView {
  LevelObjectPtr hero, held, endPoint;
  std::vector<LevelObjectPtr> landable, killers;
};
// What the built level holds now.
LevelView readLevel();
// The hero of gameVars.players at activePlayer, or nothing.
LevelObjectPtr activeHero();

// The direction (degrees, 0 right, 90 down) from the hero to a point.
double angleTo(const LevelObject& hero, double x, double y);
// The smallest turn from b to a, in -180..180.
double angleDiff(double a, double b);
// The facing a launch is measured against (hero rotation - 90) and the half
// width of the valid cone about it (100, or the held object's override).
double facing(const LevelView& level);
double coneHalfWidth(const LevelView& level);
// Whether a launch along `angle` lies inside the cone, `margin` degrees in.
bool inCone(const LevelView& level, double angle, double margin = 0);

// Where the drags and taps are made: below the middle of the screen, where
// no button of the level's interface lies.
float touchX();
float touchY();

// The whole drag along `angle` (kDragLeadFrames frames), then `step(1)`
// after the release. The release happens on the frame after the call's
// kDragLeadFrames-th step.
void drag(const Step& step, double angle);
// The drag vector (dx, dy) px from the touch point instead of an angle, in
// `moves` moves (kDragMoves; fewer at 30 fps, for a drag of the same length
// in time), released `moves` + 1 frames after the touch began.
void dragBy(const Step& step, double dx, double dy, int moves = kDragMoves);
// A touch that ends where it began (kTapLeadFrames frames), then step(1).
void tap(const Step& step);

}  // namespace playDriver
