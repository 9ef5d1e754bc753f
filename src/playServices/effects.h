// Screen effects of a level: a full-screen flash of one colour and a short
// shake of the `camera` layer, asked for by the hero, explosions, rockets,
// bombs, missiles, followers, the Veskel craft and the boss at their big
// moments. The gameplay scene makes one object per level, keeps it in
// gameVars.fx, calls screenFlastColor() at once, and in its teardown calls
// destroy() and empties gameVars.fx; callers test gameVars.fx before use.
//
// The flash shows only while globals::gameSettings.screenFlashes is on (the
// player's "screenFlashes" setting); the shake is never switched off.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/shapes.h"

namespace effects {

inline constexpr double kFlashMs = 50;
inline constexpr int kShakeTimes = 3;
inline constexpr double kShakeStrength = 2;
inline constexpr double kShakeStepMs = 60;
inline constexpr double kShakeReturnMs = 30;

class ScreenEffects {
 public:
  // In the `flashes` layer, screen-sized, hidden between flashes; empty after
  // destroy() (or when there was no `flashes` layer to put it in).
  engine::display::RectShapePtr flash;

  // Colours the flash with the scheme's "screenFlash" (the name is the game's).
  void screenFlastColor();
  // One flash at a random alpha of 0.3 to 0.7, hidden again after ms.
  void screenFlash(double ms = kFlashMs);
  // `times` shake steps of `strength`, 60 ms apart, each undone 30 ms later.
  void shakeScreen(int times = kShakeTimes, double strength = kShakeStrength);
  void destroy();

  // The intro story's cut-scene sets this; the boss calls it instead of
  // screenFlash when it is set.
  std::function<void()> introFlash;
};
using ScreenEffectsPtr = std::shared_ptr<ScreenEffects>;

ScreenEffectsPtr create();

// One shake step on the `camera` layer (nothing when there is none). Each
// step moves the layer by half of a random offset and takes back exactly its
// own offset 30 ms later, so steps that overlap (two shakes asked for in
// quick succession) never leave the layer off its place.
void shakeStep(double strength = 0.5);

}  // namespace effects
