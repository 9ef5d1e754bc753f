// autoPlayer: a small player program for end-to-end runs. It reads the level
// that is built (gameVars.levelObjects: the hero, what it holds, the things
// it can land on, the killers, the end point), chooses where to launch, and
// launches the way a player does: a drag and release injected through the
// engine's input, so the controller, the aim assist, the hero and the
// dispatcher all take part.
//
// The choice: the end point when the hero can reach it in a clear straight
// line inside its aiming cone; else, of the objects it could land on in such
// a line, the one nearest the end point (nearer than the held one, when any
// is). A line is clear when the first body it meets is the target (no
// killer, no other object in the way). While the level's pickup is there,
// it is taken on the way when it can be: a reachable target whose line runs
// through it comes first, else a reachable object from which the line to the
// end point does.
//
//   support::AutoPlayer player([&](int n) { app.step(n); });
//   auto outcome = player.playLevel();   // won, died or stuck
//
// It keeps nothing beyond the call it is in: every read goes to gameVars.
// Reading the level and injecting the drags is the play driver's
// (tools/player/playDriver.h), which the headless player uses too.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levelObjects/levelObject.h"
#include "playDriver.h"

namespace support {

using playDriver::LevelView;
// What the built level holds now.
using playDriver::readLevel;

class AutoPlayer {
 public:
  using Step = std::function<void(int frames)>;
  explicit AutoPlayer(Step step);

  enum class Outcome { won, died, stuck };

  // The direction (degrees, 0 right, 90 down) from the hero to a point.
  static double angleTo(const LevelObject& hero, double x, double y);
  // Whether a launch along `angle` lies inside the hero's aiming cone.
  static bool inCone(const LevelView& level, double angle);
  // Whether the straight line from the hero to `target` first meets it.
  static bool clearLine(const LevelView& level, const LevelObject& target);
  // The object the next launch aims at, or nothing when none can be reached.
  LevelObjectPtr chooseTarget(const LevelView& level) const;

  // A drag from the middle of the screen along `angle`, then the release.
  void launch(double angle);
  // Steps until the hero holds something and the level has started (then
  // waits out the landing nudge), the hero is dead or home, or maxFrames
  // have passed. True while it holds.
  bool waitUntilHolding(int maxFrames = 600);
  // Launches until the hero is home (won) or dead, or no launch is left to
  // choose or maxLaunches were made (stuck).
  Outcome playLevel(int maxLaunches = 25);

  // One line per launch and outcome, for failure messages.
  std::vector<std::string> trace;

 private:
  Step step_;
};

}  // namespace support
