// The level editor's save: the live objects become the level's records,
// which replace its working object list and go to the level server as the
// level wire text. After the server's answer, and only while the editor is
// still open: TEST starts test play 100 ms later, then the routine runs
// (the confirmed CLEAR's quit). The store edition sends nothing, so there
// it ends with the working list.
#include "devTools/levelEditor.h"

#include <nlohmann/json.hpp>
#include "devTools/levelEditorModel.h"
#include "devTools/levelWrites.h"
#include "engine/time/timers.h"
#include "foundation/gameVars.h"
#include "foundation/globals.h"
#include "playServices/gameLogic.h"
#include "playCore/levelData.h"
#include "playCore/runFlow.h"
#include "devTools/testing.h"

namespace levelEditor {

void Editor::save(bool test, bool erase, std::function<void()> then) {
  const ObjectList recs = records(gameVars.levelObjects, erase, [this](const LevelObject& o) {
    return speedGiven.count(&o) > 0 || o.wayPointSpeed != 1;
  });
  if (auto* entry = levelData::entry(gameVars.levelNumber)) entry->data = recs;
  if (globals::game.storeVersion) return;

  std::weak_ptr<Editor> weak = weak_from_this();
  levelServer::saveLevel(gameVars.levelNumber, recs, [weak, test, then](const engine::net::Event&) {
    auto s = weak.lock();
    if (!s || !s->isOpen()) return;
    if (test) {
      engine::timers::performWithDelay(kTestStartMs, [weak] {
        auto s = weak.lock();
        if (!s || !s->isOpen()) return;
        gameVars.isTestingLevel = true;
        if (s->builder) s->builder->destroy();
        if (auto start = gameLogic.startRun) start();
        gameVars.gamemode = "play";
        runFlow::enterScene(testingLevels::kRelayScene);
      });
    }
    if (then) then();
  });
}

}  // namespace levelEditor
