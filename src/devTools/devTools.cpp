#include "devTools/devTools.h"

#include "devTools/devMenu.h"
#include "devTools/levelSelect.h"
#include "devTools/runSelect.h"
#include "devTools/testing.h"
#include "devTools/uploads.h"

namespace devTools {

void define() {
  devMenu::define();
  levelSelect::define();
  newLevel::define();
  runSelect::define();
  testingLevels::define();
}

}  // namespace devTools
