#include "frontEnd/videoBorder.h"

namespace videoBorder {

VideoBorderPtr create() { return std::make_shared<VideoBorder>(); }

}  // namespace videoBorder
