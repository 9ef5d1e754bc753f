// The Morvik scenes: the menu, the gameplay scene that plays one level, and
// the relay between levels. define() registers them (and the folder's
// leftover scenes, which nothing enters).
//
//   "morvik.morvik_menu"      level 1, channels 1 and 2 stopped, the Morvik
//                             track looping on channel 3 (silent on Android
//                             without high-quality music), "PLAY GAME".
//   "morvik.morvik_gameplay"  one level, built fresh every time; torn down
//                             exactly once, by whichever comes first of the
//                             back button (or key), restart, nextLevel and
//                             the scene's hide. The teardown cancels a
//                             pending level change, so only one next level
//                             is ever entered.
//   "morvik.morvik_nextLevel" 100 ms later: the next level (one number
//                             higher unless gameVars.restart is set).
//
// Both back buttons lead to the title scene "menu" (through the run flow's
// fallback while the title scene is not built). Every Morvik scene sets the
// back key to do what its on-screen back button does.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/node.h"

namespace morvik {

inline constexpr const char* kMenuScene = "morvik.morvik_menu";
inline constexpr const char* kGameplayScene = "morvik.morvik_gameplay";
inline constexpr const char* kNextLevelScene = "morvik.morvik_nextLevel";
inline constexpr const char* kTitleScene = "menu";
inline constexpr double kLevelChangeMs = 1500;
inline constexpr double kRelayMs = 100;
inline constexpr float kPlayButtonY = 240;
inline constexpr float kTitleY = 40;
inline constexpr float kTitleSize = 30;

// The Morvik track as the menu started it (nothing reads it).
inline engine::audio::Playing morvikMusic;

// Registers every Morvik scene (safe to call again).
void define();

// The menu screen both menus share: the dark-blue backdrop that swallows
// touches, the back button, the title and "PLAY GAME".
void buildMenuScreen(const engine::GroupPtr& view, std::function<void()> onBack);

class Level;
// The level now in play, or nullptr between levels (tests, debugging).
std::shared_ptr<Level> currentLevel();

// How many level teardowns have run since the program started (tests).
int teardownCount();

}  // namespace morvik
