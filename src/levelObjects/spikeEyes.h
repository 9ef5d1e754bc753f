// spikeEyes: the one eye of every spiked killer. It follows the active hero
// (eased, within `eyeMovement` px of its start point), blinks every 2 to 4 s
// until the game pauses its animations, and can flicker open for the intro
// story. The spikes object (spikes.h) makes it, and hides it for good when
// it overloads (`dead`).
//
// The tracking runs only above graphics level 1; the blink chain ends for
// good at its first step that finds the animations or its spikes object
// paused. Both hold their objects weakly and stop once they are gone.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "engine/app/enter_frame.h"
#include "engine/display/container.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "foundation/ease.h"
#include "foundation/helperFunctions.h"

class LevelObject;

namespace spikeEyes {

inline constexpr double kEaseRate = 0.1;
inline constexpr int kMinBlinkWaitMs = 2000, kMaxBlinkWaitMs = 4000;
inline constexpr double kBlinkMs = 100;
inline constexpr double kPupilReachX = 2.5, kPupilReachY = 1;

struct Options {
  double eyeMovement = 8;
  int eyeCount = 2;  // accepted; the eye is always one
  std::weak_ptr<LevelObject> body;  // the spikes object that carries the eye
  Point startPos;
  // Whether the carrying object is paused (its `paused`); the blink chain
  // ends when it is.
  std::function<bool()> bodyPaused;
};

class Eye : public engine::Group {
 public:
  double eyeMovement = 8;
  Point startPos;
  std::weak_ptr<LevelObject> body;
  std::function<bool()> bodyPaused;
  engine::display::ContainerPtr socket;
  engine::display::SpritePtr white, pupil;
  std::optional<double> angle;  // a fixed look angle relative to the body
  bool dead = false;
  ease::EasedValue eased{0.0, true};
  engine::enterFrame::Id tracking = 0;
  engine::timers::TimerId blinkTimer = 0;

  // Places the eye once towards a point in level coordinates (not eased).
  void lookAt(const Point& target);
  // The eye at eased angle e (degrees, relative to the body).
  void place(double e);
  // One step of the tracking (the listener runs it).
  void track();
  void openEye();
  void destroy();
};
using EyePtr = std::shared_ptr<Eye>;

EyePtr create(const Options& options);

// The active hero (gameVars.players at activePlayer), when the level has
// one; the eyes and the spiked hunters all look at it.
std::shared_ptr<LevelObject> activeHero();

}  // namespace spikeEyes
