// levelBackground: the backdrop behind everything in a level, one screen-sized
// rectangle with a vertical gradient from the scheme's "bgLayer01" (top) to
// "bgLayer02" (bottom), or flat "bgLayer01" when gradient backgrounds are off.
//
// Callers: the gameplay scene (into `mainBackground`) and every other scene
// that shows a level. setColor() runs after setGroup() and again whenever the
// scheme changes (replays switch to the run's scheme).
#pragma once
#include <memory>

#include "engine/display/shapes.h"

namespace levelBackground {

class Backdrop {
 public:
  engine::display::RectShapePtr rect;
  void setGroup(const engine::GroupPtr& group);
  void setColor();
  void destroy();
};
using BackdropPtr = std::shared_ptr<Backdrop>;

BackdropPtr create();

}  // namespace levelBackground
