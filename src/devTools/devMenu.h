// devMenu: the hub of the developer tools, the scene "devMenu". The title
// (name " v" version) and five buttons: LEVEL EDITOR (level list in editor
// mode), LEVEL SCREENSHOTS, RUN EDITOR (run list, editing), RUNS (run list,
// playing, after a placeholder run 1, 1, 1 and a fresh run clock) and COLOR
// CHECKER. With straightToGameplay set it starts the fixed run 14, 2 .. 10
// 100 ms later, without initRun. With storeVersion on the view is hidden.
//
// Reached with --scene devMenu or the splash's developer switch; a run
// started from the developer run list comes back here (gameplay's
// backToMenu while gameVars.fromDevMenu is set).
#pragma once
#include <vector>

namespace devMenu {

inline constexpr const char* kSceneName = "devMenu";
inline constexpr double kQuickStartDelayMs = 100;
// The quick start's run: level 14 first, then levels 2 to 10.
inline const std::vector<int> kQuickStartLevels{14, 2, 3, 4, 5, 6, 7, 8, 9, 10};

void define();

}  // namespace devMenu
