// A hidden oscillator: an invisible circle whose x swings between +6 and -6
// every 50 ms for as long as it exists. It sits in no layer; gameVars.wobbler
// keeps it alive until destroy().
#pragma once
#include "engine/core/node.h"

namespace wobbler {

engine::NodePtr create();
void destroy();

}  // namespace wobbler
