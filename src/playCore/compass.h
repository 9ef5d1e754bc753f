// compass: an arrow at the edge of the screen that points from the hero to
// the level's end point while the end point lies more than 150 px beyond an
// edge. It fades in over 200 ms when the end point leaves that margin and out
// over 200 ms when it comes back. The gameplay scene makes it at the end of
// its set-up (on the stage itself, in no layer) and destroys it in teardown.
//
// The hero (gameVars.players[activePlayer]) and the end point are read once,
// when the compass is made, and held weakly: a frame without either, or with
// the end point off the display, does nothing.
#pragma once
#include <memory>
#include <optional>

#include "engine/app/enter_frame.h"
#include "engine/display/sprite.h"
#include "engine/time/tweens.h"
#include "foundation/helperFunctions.h"

class LevelObject;

namespace compass {

inline constexpr double kMargin = 150;  // M: how far beyond an edge before it shows
inline constexpr double kInset = 20;    // D: the arrow's line inside the edge
inline constexpr float kAlpha = 0.5f, kFadedAlpha = 0.01f;
inline constexpr double kFadeMs = 200;

// Where the arrow goes for hero h and end point e (content px), or nothing
// while e lies within the margin. rotation is the arrow's (its art points up).
struct Placement {
  Point at;
  double rotation = 0;
};
std::optional<Placement> place(const Point& h, const Point& e);

class Compass {
 public:
  engine::display::SpritePtr arrow;
  bool showing = false;
  std::weak_ptr<LevelObject> hero, endPoint;
  engine::enterFrame::Id listener = 0;
  engine::tweens::TweenId fade = 0;

  void update();
  // Stops the listener and removes the arrow.
  void destroy();
};
using CompassPtr = std::shared_ptr<Compass>;

CompassPtr create();

}  // namespace compass
