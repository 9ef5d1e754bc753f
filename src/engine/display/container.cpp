#include "engine/display/container.h"

#include <algorithm>
#include <cmath>

#include "engine/display/display_object.h"

namespace engine::display {
namespace {
float sane(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0; }
}  // namespace

Container::Container(float w, float h) : w_(sane(w)), h_(sane(h)) { anchorChildren_ = true; }

void Container::setSize(float w, float h) {
  w_ = sane(w);
  h_ = sane(h);
}

float Container::getProp(Prop p) const {
  if (p == Prop::width) return w_;
  if (p == Prop::height) return h_;
  return Group::getProp(p);
}

void Container::setProp(Prop p, float v) {
  if (p == Prop::width)
    w_ = sane(v);
  else if (p == Prop::height)
    h_ = sane(v);
  else
    Group::setProp(p, v);
}

engine::Rect Container::contentBounds() const {
  // What shows is at most the box: the plain node bounds, not the union of
  // the children a group would report.
  return Node::contentBounds();
}

ContainerPtr newContainer(const GroupPtr& parent, float w, float h) {
  auto c = std::make_shared<Container>(w, h);
  parentOrStage(parent)->insert(c);
  return c;
}

}  // namespace engine::display
