// betweenLevels: the two short signs of the change from one level to the
// next. A large count ("n | total") that slides through the middle of the
// screen, and a level-complete icon at the top left that blinks, with a
// sound, when a level was finished under par. Its layer is its own, on the
// stage above the scenes, and is never removed, so a sign started at the end
// of one level runs on over the wipe and the next level's set-up; each sign
// removes itself.
//
// Callers: the gameplay scene (init at the start of its set-up, the count at
// a run's first level and between levels, the icon when a finished level's
// results show) and the level relay.
//
// topMenu beside it is a second form of the in-run strip, a black bar that
// slides down from the top edge; no screen uses it.
#pragma once
#include <memory>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/time/tweens.h"

namespace betweenLevels {

inline constexpr double kSlideMs = 200;
inline constexpr double kSlideDistance = 200;
inline constexpr double kHoldMs = 250, kHoldNextMs = 300;
inline constexpr double kNextDelayMs = 500;
inline constexpr double kIconStepMs = 60;
inline constexpr int kIconSteps = 19;    // the 19th step removes the icon
inline constexpr int kIconToggles = 10;  // even: it blinks for 600 ms and stays shown

// Makes the banner layer, or brings it to the front of the stage.
void init();
engine::GroupPtr group();
// The count of the level about to be played (next: the one after this one).
void showLevelNumber(bool next = false);
void showLevelEndIcon(bool par);

}  // namespace betweenLevels

namespace topMenu {

inline constexpr double kHeight = 30;
inline constexpr double kSlideMs = 250;

class TopMenu : public std::enable_shared_from_this<TopMenu> {
 public:
  engine::GroupPtr group;
  std::vector<engine::display::SpritePtr> boxes, ticks;
  engine::display::SpritePtr arrows, death;
  engine::tweens::TweenId showAnimation = 0, hideAnimation = 0;

  static double markX(int level);  // p(i), where a level's marks sit
  void setPositionMarker(int level, bool unused = false);
  void levelComplete(int level, bool par);
  void setDeathPoint(int level);
  void show();
  void hide();
  void destroy();
};
using TopMenuPtr = std::shared_ptr<TopMenu>;

// Destroys the menu made before, if any; the new one slides in.
TopMenuPtr create();
// The menu last made (nullptr after its destroy).
TopMenuPtr menu();

}  // namespace topMenu
