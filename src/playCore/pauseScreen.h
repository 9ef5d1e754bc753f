// pauseScreen: the overlay shown while the controller's pause button holds
// the level paused: a black veil over the whole screen and "PAUSED"
// blinking at its centre.
//
// Who calls it: the controller's pause button, through
// controller::showPauseScreen (the gameplay scene points it at show() for
// its lifetime), and the gameplay scene's teardown (destroy(), so a level
// left while paused leaves no veil behind).
//
// At most one overlay exists (instance()). It lives on the stage above
// everything; its blink timer and fade belong to its nodes, so nothing of
// it acts once it is gone.
#pragma once
#include <memory>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"

namespace pauseScreen {

inline constexpr float kVeilAlpha = 0.75f, kFadedAlpha = 0.01f;
inline constexpr double kFadeMs = 75;
inline constexpr double kBlinkMs = 500;
inline constexpr float kTitleSize = 100;

struct Overlay {
  engine::GroupPtr group;
  engine::display::RectShapePtr veil;
  engine::display::TextPtr title;
  engine::timers::TimerId titleFlasher = 0;
};
using OverlayPtr = std::shared_ptr<Overlay>;

// true: create(); false: hide().
void show(bool isPaused);
// Destroys the overlay there is, then builds a new one (fading in).
OverlayPtr create();
// Fades the veil out over 75 ms, then destroys the overlay.
void hide();
// Removes the overlay at once and stops its blink.
void destroy();
// The overlay now shown (or fading out), nullptr when none.
OverlayPtr instance();

}  // namespace pauseScreen
