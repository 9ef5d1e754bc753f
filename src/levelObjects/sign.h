// sign: a still sign picture on its plate, "sign01Bg" in "bgLayer02" under
// the given frame in "bgLayer01", both of the signs sheet. No catalogue
// kind builds it; it has no hooks.
#pragma once
#include <string>

#include "levelObjects/levelObject.h"

namespace sign {

LevelObjectPtr create(const std::string& frame);

}  // namespace sign
