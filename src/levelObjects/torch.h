// torch: plays a level in the dark but for a cone of light in front of the
// hero (catalogue kind "torch"; its build's argument is unused). The object
// itself is an invisible marker; the darkness is an overlay it owns in the
// HUD layer `gui`, a container of the content size at the screen centre:
//
//   wide shade    black 0.7, a square about the apex with a wedge of 45
//                 degrees either side cut out (eased at 0.2 per frame)
//   narrow shade  black 0.2, a rectangle with a wedge of 26.57 degrees
//                 either side (slope 1 in 2) cut out (eased at 0.4)
//   glow dots     white, radius 7, 10 and 20, at 6, 11 and 16 px along the
//                 wide angle, alpha 0.1 or 0.2 at random every frame
//   cover         black over the whole screen (1.2 times on Android)
//
// Outside the wide wedge both shades darken; between the wedges only the
// narrow one; inside the narrow wedge the level is clear. Both shades reach
// a screen diagonal from the apex, so the whole screen stays dark wherever
// the hero stands on it and whatever the screen's shape.
//
// The apex sits on the hero's screen position; the cone aims at the aim
// control's angle while the player aims, else at the hero's facing
// (rotation - 90), each shade turning the shorter way round.
//
// The hero switches it through gameVars.torch (set by `init`, cleared by
// `destroy`): `turnOn` 750 ms after each spawn snaps both angles to the
// target and lights the cone; `turnOff` at a death (and after the win
// fly-out) flashes the cover white at 0.8 and 40 ms later leaves it black.
// Dark from creation to the first turnOn. In the editor the overlay stays
// off and nothing is updated.
#pragma once
#include <memory>

#include "engine/app/enter_frame.h"
#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "foundation/ease.h"
#include "levelObjects/levelObject.h"

namespace torch {

inline constexpr double kDensity = 9;
inline constexpr double kWideHalfAngle = 45;
inline constexpr double kNarrowHalfAngle = 26.57;  // atan(1 / 2)
inline constexpr double kWideRate = 0.2, kNarrowRate = 0.4;
inline constexpr double kFlashMs = 40;
inline constexpr float kWideAlpha = 0.7f, kNarrowAlpha = 0.2f, kFlashAlpha = 0.8f;

class Torch : public LevelObject {
 public:
  engine::display::ContainerPtr overlay;
  engine::display::PolygonShapePtr wide, narrow;
  engine::display::CircleShapePtr glow[3];
  engine::display::RectShapePtr cover;
  engine::NodePtr marker;  // the circle seen in the editor
  LevelObjectWeak hero;
  bool on = false;
  ease::EasedValue wideAngle = ease::create(0, true), narrowAngle = ease::create(0, true);
  engine::enterFrame::Id listener = 0;
  engine::timers::TimerId flash = 0;

  // The cone's target: the aim while aiming, else the hero's facing.
  double targetAngle() const;
  // The hero's origin in the overlay's frame.
  Point apex() const;
};
using TorchPtr = std::shared_ptr<Torch>;

TorchPtr create(double unused = 0.4);

}  // namespace torch
