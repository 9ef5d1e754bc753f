// shortBomb ("exploderShort"): a timer block that blows up 300 ms after a
// landing, with no light countdown: a 2 px jiggle, "countDown0" 1 to 3 and
// the third layer lit at the landing. Its explosion is the bomb's
// (bomb.h), and it kills the holder the same way. Unlike the bomb it has no
// `onCrash` and no `overload`: crashers and the win leave it as it is.
#pragma once
#include "levelObjects/bomb.h"

namespace shortBomb {

inline constexpr double kDensity = 9999;
inline constexpr double kFuseMs = 300;

class ShortBomb : public bomb::Block {};
using ShortBombPtr = std::shared_ptr<ShortBomb>;

ShortBombPtr create();

}  // namespace shortBomb
