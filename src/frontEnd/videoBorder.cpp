/*
 * Makes a named, empty group and removes it at most once through destroy().
 */
#include "frontEnd/videoBorder.h"

namespace videoBorder {

void VideoBorder::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  removeSelf();
}

VideoBorderPtr create() {
  auto b = std::make_shared<VideoBorder>();
  b->name = "videoBorder";
  return b;
}

}  // namespace videoBorder
