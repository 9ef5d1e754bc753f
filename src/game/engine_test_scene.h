// The engine's own test scene: what the binary shows until the game's
// start-up takes over. It puts every kind of drawable on screen (shapes,
// gradients, text, sprites) and moves them with tweens and timers, so one
// offscreen screenshot shows whether rendering, timing and the scene
// manager work together.
//
// A tap on the circle changes its colour; Escape (back) quits.
#pragma once
#include <string>

namespace game {

inline constexpr const char* kEngineTestScene = "engineTest";

// Defines the scene under kEngineTestScene.
void defineEngineTestScene();

}  // namespace game
