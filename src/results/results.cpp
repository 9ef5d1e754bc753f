/*
 * Fills in the function hooks of the run flow, the on-screen interface, the stats and the world
 * menu with the result screens. Each hook is a small adapter: it reshapes the caller's request
 * into the target's parameters and forwards it. The scenes are defined in the same call.
 */
#include "results/results.h"

#include "frontEnd/stats.h"
#include "frontEnd/worldMenu.h"
#include "playCore/gui.h"
#include "playCore/runFlow.h"
#include "results/endRun.h"
#include "results/gameover.h"
#include "results/replayLevels.h"
#include "results/share.h"
#include "results/shareGameplay.h"

namespace results {

void install() {
  runFlow::openGameover = [] { return runFlow::GameoverPtr(gameover::show()); };
  gui::openEndRunOverlay = [](const gui::EndRunRequest& r) {
    return std::shared_ptr<gui::EndRunOverlay>(
        endRun::show({.time = r.time, .data = r.data, .highScore = r.highScore}));
  };
  runFlow::results.storeRunResults = [](double timeMs, const std::vector<int>& data, bool highScore) {
    endRun::storeResults({.time = timeMs, .data = data, .highScore = highScore});
  };
  gameover::defineScene();
  endRun::defineScene();
  replayLevels::defineScene();
  shareGameplay::defineScene();
  // When the picture can't be saved there is no file to hand over, and no sheet opens.
  stats::shareStats = [](const engine::NodePtr& overlay) {
    if (auto file = share::saveShareImage(overlay)) share::openShareSheet(*file, share::kStatsMessage);
  };
  // The close function holds the replay weakly, so it doesn't prolong its life and does nothing
  // once the replay is gone.
  worldMenu::openReplay = [](const std::vector<int>& levels, std::function<void()> onDone) {
    auto replay = replayLevels::create(levels, true, std::move(onDone));
    std::weak_ptr<replayLevels::LevelReplay> weak = replay;
    return worldMenu::HostedReplay{replay, [weak] {
                                     if (auto r = weak.lock()) r->destroy();
                                   }};
  };
}

}  // namespace results
