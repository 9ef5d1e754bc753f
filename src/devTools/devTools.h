// devTools: the developer tools' scenes, defined together at start-up.
//
//   "devMenu"        devMenu.h       the hub
//   "levelSelect"    levelSelect.h   the level list
//   "levelEditor"    levelEditor.h   the level editor (editorPanels.h, newBlock.h)
//   "levelCreatorScene"  levelCreator.h  the unfinished touch editor
//   "newLevel"       uploads.h       a new level on the server
//   "runSelect"      runSelect.h     the run list, its editor and picker
//   "runEditor"      runSelect.h     the stub
//   "openTestLevel", "testing"  testing.h  test play
//   "levelScreenShots" screenshots.h  level pictures (and the run
//                                    editor's PREVIEW, its list mode)
//   "dataFixer"      dataTools.h     (and the converter dataChanger)
//   "colorChecker"   colorChecker.h  every colour scheme side by side
//   "bossTest", "charTest", "flipTest", "lineTest", "trailerTest"
//                    scratch.h       scratch scenes (start-scene option)
//
// The writers (levelWrites.h) send only in a developer build; in every
// other build the screens are there but blank (globals::game.storeVersion)
// and nothing is written.
#pragma once

namespace devTools {

void define();

}  // namespace devTools
