// nextLevel: the relay scene between two levels of a run. The gameplay
// scene of one level enters it (and so does a run restart); it advances the
// run's level counter, shows the progress strip (or the hardcore strip) and
// the paused run clock on a plain backdrop in the wipe's "transition"
// colour, and 20 ms later enters a fresh "gameplay" for the next level.
//
// Why a scene of its own: the gameplay scene and the relay each remove the
// other at the start of their create step, so every level is built by a
// gameplay scene that has never been shown before.
//
// Ownership: the scene instance owns the backdrop, the strip and the clock
// display; its destroy removes them. The 20 ms step belongs to the scene's
// view and does nothing once the relay is no longer the current scene.
#pragma once

namespace nextLevel {

inline constexpr const char* kSceneName = "nextLevel";
inline constexpr double kEnterGameplayMs = 20;
// Android devices draw the backdrop a little larger to hide their edges.
inline constexpr float kAndroidBackdropScale = 1.2f;

// Defines the scene "nextLevel" (again: redefines it).
void define();

}  // namespace nextLevel
