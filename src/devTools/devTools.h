// devTools: the developer tools' scenes, defined together at start-up.
//
//   "devMenu"        devMenu.h       the hub
//   "levelSelect"    levelSelect.h   the level list (and the "levelEditor"
//                                    placeholder while the editor is not built)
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
