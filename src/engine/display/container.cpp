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
  // What shows is at most the box.
  Affine t = contentTransform();
  engine::Rect b = localBounds();
  Vec2 p[4] = {t.apply(b.xMin, b.yMin), t.apply(b.xMax, b.yMin), t.apply(b.xMax, b.yMax), t.apply(b.xMin, b.yMax)};
  engine::Rect r{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const auto& q : p) {
    r.xMin = std::min(r.xMin, q.x);
    r.yMin = std::min(r.yMin, q.y);
    r.xMax = std::max(r.xMax, q.x);
    r.yMax = std::max(r.yMax, q.y);
  }
  return r;
}

ContainerPtr newContainer(const GroupPtr& parent, float w, float h) {
  auto c = std::make_shared<Container>(w, h);
  parentOrStage(parent)->insert(c);
  return c;
}

}  // namespace engine::display
