// console: a small terminal with a live, scrolling screen of text dashes,
// the decoration of console platforms. A platform stands one to four on its
// top edge; at the first landing they break off and tumble away. The intro
// story turns their screens to its intro colour (`setGoodColor`) and later
// to the warning colour (`setBadColor`) through the platform.
//
// The screen is built once: rows of dashes in a clipping window, scrolled by
// moving one group 30 px at a time and wrapping the dashes that leave the
// window's bottom edge back to its top, so nothing is made while it runs.
// Falling crumbs come from a pool of 5 squares.
//
// Ownership: the platform makes its consoles and calls `destroy`, which
// stops the scroll timer and the per-frame wrap and hands back the crumbs.
// After `breakOff` a console lies hidden in groups' background layer until
// the level is torn down.
#pragma once
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "foundation/pool.h"

class LevelObject;

namespace console {

// The screen window of each terminal kind, in the console's own coordinates.
struct Window {
  double x, y, width, height;
};
const Window& windowOf(int kind);

inline constexpr double kRowGap = 5;
inline constexpr double kScrollCheckMs = 300, kScrollMs = 500, kScrollStep = 30;
inline constexpr int kCrumbs = 5;

class Console : public engine::Group {
 public:
  int kind = 1;
  double h = 0;  // height of the terminal look (the platform stands it on its edge)
  Window window{};
  engine::display::ContainerPtr screen;
  engine::GroupPtr text;  // the scrolling group of dashes
  std::vector<engine::display::RectShapePtr> dashes;
  bool badColor = false;
  bool scrolling = false;
  bool brokenOff = false;
  pool::PoolPtr crumbs;
  engine::timers::TimerId scrollTimer = 0;
  engine::enterFrame::Id wrapListener = 0;

  // Falls off `platform` (Algorithms of the console): into the background
  // layer at the same place, crumbs, a blink, a hop and a tumble.
  void breakOff(const std::shared_ptr<LevelObject>& platform);
  void setGoodColor();
  void setBadColor();
  // One per-frame wrap step (the listener runs it; exposed for tests).
  void wrap();
  void destroy();
};
using ConsolePtr = std::shared_ptr<Console>;

// A console of terminal kind 1 to 5 (others count as 1), not yet placed.
// The platform is the one that will carry it (its layer hosts the crumbs).
ConsolePtr create(int kind, const std::shared_ptr<LevelObject>& platform);

}  // namespace console
