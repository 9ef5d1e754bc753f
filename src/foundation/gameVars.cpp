/*
 * Resets the shared record's defaults, then picks the editor mode, which the reset would otherwise
 * overwrite.
 */
#include "foundation/gameVars.h"

#include "foundation/globals.h"

void GameVars::init() {
  static_cast<GameVarsDefaults&>(*this) = GameVarsDefaults{};
  if (globals::gameSettings.levelEdit) gamemode = "editor";
}
