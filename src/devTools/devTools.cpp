/*
 * Registers the developer scenes and gives runFlow its way to open the level time editor, so play
 * code can reach that editor through a hook.
 */
#include "devTools/devTools.h"

#include "devTools/colorChecker.h"
#include "devTools/dataTools.h"
#include "devTools/devMenu.h"
#include "devTools/levelCreator.h"
#include "devTools/levelEditor.h"
#include "devTools/levelSelect.h"
#include "devTools/runSelect.h"
#include "devTools/scratch.h"
#include "devTools/screenshots.h"
#include "devTools/testing.h"
#include "devTools/uploads.h"
#include "playCore/runFlow.h"

namespace devTools {

void define() {
  devMenu::define();
  levelSelect::define();
  levelEditor::define();
  levelCreator::define();
  newLevel::define();
  runSelect::define();
  testingLevels::define();
  screenshots::define();
  dataFixer::define();
  colorChecker::define();
  scratchScenes::define();
  // The returned function closes the editor and shares ownership of it, so the editor lives at
  // least as long as the caller keeps that function. Without a parent the editor's group is not
  // inserted.
  runFlow::openLevelTimeEditor = [](int level, double seconds, const engine::GroupPtr& parent) {
    auto editor = saveLevelTime::edit(level, seconds, [] {});
    if (parent) parent->insert(editor->group);
    return std::function<void()>([editor] { editor->destroy(); });
  };
}

}  // namespace devTools
