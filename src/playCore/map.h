// map: the progress strip at the top left of an ordinary run, one box per
// level with a tick for a finished level, a par tick on a coloured box for a
// level finished under par, an X for a death, and blinking arrows at the
// level being played. It also writes each finished level's result into
// gameVars.runScores (1 finished, 2 under par), which the end-of-run overlay
// and sharing read; a strip made for the next level shows those results.
//
// The gameplay scene makes one per level into `guiTop`, calls
// setPositionMarker(runCount), showDeath at a death and levelComplete when
// the level ends (not on a retry); the strip goes with the `guiTop` layer.
// The level relay makes one for its hand-over. A hardcore run shows the
// hardcore strip instead (hardcoreMap.h).
//
// Blinks run on timers owned by the sprites: a strip removed with its layer
// stops blinking silently. Sprites come from gameUiSprites (left-middle
// anchors), colours from the level scheme when a sprite is made or recoloured.
#pragma once
#include <memory>
#include <vector>

#include "engine/display/color.h"
#include "engine/display/sprite.h"

namespace map {

inline constexpr double kRowY = 20;
inline constexpr double kArrowsY = 20.5;
inline constexpr double kColumnGap = 22;
inline constexpr double kArrowBlinkMs = 100;
inline constexpr int kArrowBlinks = 11;  // odd: the arrows end hidden after 1100 ms
inline constexpr double kParBlinkMs = 60;
inline constexpr int kParSteps = 21;
inline constexpr int kParToggles = 12;   // even: box and tick end shown after 720 ms
// The background box of a level lost in the (dormant) death view.
inline constexpr engine::display::Color kDeathRed{0.757f, 0.082f, 0.157f};

struct LevelMarks {
  engine::display::SpritePtr background, box, tick, death, parTick;
};

class ProgressStrip : public engine::Group {
 public:
  std::vector<LevelMarks> levels;  // level i is levels[i - 1]
  engine::display::SpritePtr arrows;
  engine::display::SpritePtr retryIcon;  // only while the retry feature is on
  bool asDeath = false;
  bool hasRetry = false;  // gameVars.hasRetry when the strip was made

  // x of level i's column (1-based) in content px.
  static double columnX(int level);

  // Moves the arrows to level i and blinks them (the second argument is the
  // game's and has no effect).
  void setPositionMarker(int level, bool unused = false);
  void showDeath(int level);
  // Shows level i's result and records it in gameVars.runScores. An index
  // without a box changes nothing.
  void levelComplete(int level, bool par);
  void destroy();
};
using ProgressStripPtr = std::shared_ptr<ProgressStrip>;

// One box per level of gameVars.levelOrder, the recorded results applied.
// Not inserted anywhere: the caller puts it into its layer.
ProgressStripPtr create(bool asDeath = false);

}  // namespace map
