// A hidden oscillator: an invisible circle whose x swings between +6 and -6
// every 50 ms for as long as it exists. It lies on the stage itself, under
// no layer of the level, so no layer's teardown takes it; gameVars.wobbler
// holds it too, until destroy().
#pragma once
#include "engine/core/node.h"

namespace wobbler {

engine::NodePtr create();
void destroy();

}  // namespace wobbler
