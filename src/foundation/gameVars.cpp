#include "foundation/gameVars.h"

#include "foundation/globals.h"

void GameVars::init() {
  *this = GameVars{};
  if (globals::gameSettings.levelEdit) gamemode = "editor";
}
