// The root of everything drawn. Scenes put their views into it (below), and
// the layers that sit above every scene go after them. The renderer draws
// the stage; input hit-tests it front to back.
#pragma once
#include "engine/core/node.h"

namespace engine {

GroupPtr stage();
// Drops the whole tree and starts a fresh, empty stage (tests, shutdown).
void resetStage();

}  // namespace engine
