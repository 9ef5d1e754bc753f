#include "frontEnd/videoBorder.h"

namespace videoBorder {

VideoBorderPtr create(const engine::GroupPtr& parent) {
  auto g = std::make_shared<VideoBorder>();
  g->name = "videoBorder";
  if (parent) parent->insert(g);
  return g;
}

}  // namespace videoBorder
