// Puts the foundation units back as a fresh process finds them: what a
// previous start-up, boot or run left in their globals would otherwise leak
// into the next test. Header only, so test_support itself needs no link to
// the foundation; every test including it links tumbit_foundation.
#pragma once

#include "foundation/colorSchemes.h"
#include "foundation/gameVars.h"
#include "foundation/gc.h"
#include "foundation/globals.h"
#include "foundation/languages.h"
#include "foundation/settingsLink.h"
#include "foundation/sounds.h"
#include "foundation/startup.h"

namespace support {

inline void forgetFoundationUnits() {
  startup::reset();
  globals::reset();
  globals::gameSettings = {};
  globals::Platform = {};
  gameVars = GameVars{};
  sounds::reset();
  gc::reset();
  languages::reset();
  colorSchemes::reset();
  settingsLink::useMemoryStore();
}

}  // namespace support
