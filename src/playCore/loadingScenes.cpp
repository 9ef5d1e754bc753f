/*
 * Chains the start-up loads through fetch callbacks: each text is loaded before the next fetch or
 * scene change begins, so a scene is left only once its own data is in place.
 */
#include "playCore/loadingScenes.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/scenes.h"
#include "playCore/dataLoading.h"
#include "playCore/runFlow.h"

namespace loadingScenes {
namespace {

using engine::scenes::Phase;
using engine::scenes::SceneEvent;

void afterWorld(SceneEvent& e) {
  // The handler is called for more than one phase of a showing; without this test a single showing
  // would start the fetch repeatedly.
  if (e.phase != Phase::did) return;
  auto view = e.view;
  dataLoading::fetch(dataLoading::Text::world, view, view, [](std::string_view text) {
    dataLoading::loadWorld(text);
    engine::scenes::gotoScene("getData");
  });
}

void afterLevels(SceneEvent& e) {
  if (e.phase != Phase::did) return;
  auto view = e.view;
  dataLoading::fetch(dataLoading::Text::level, view, view, [view](std::string_view text) {
    dataLoading::loadLevels(text);
    // Nested in the level callback so that the runs are loaded after the levels.
    dataLoading::fetch(dataLoading::Text::run, view, view, [](std::string_view runs) {
      dataLoading::loadRuns(runs);
      runFlow::enterScene(dataLoading::nextScene());
    });
  });
}

}  // namespace

void define() {
  engine::scenes::define("getWorldData", engine::scenes::Handlers{.show = afterWorld});
  engine::scenes::define("getData", engine::scenes::Handlers{.show = afterLevels});
}

}  // namespace loadingScenes
