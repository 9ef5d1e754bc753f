// Containers: groups that show their children only inside their own box,
// also when the container is rotated or scaled. The box is w by h; the
// children's origin is the box centre, and the anchor places the box (the
// default anchor puts the centre at x, y). A box of zero width or height
// shows nothing.
#pragma once
#include <memory>

#include "engine/core/node.h"

namespace engine::display {

class Container : public Group {
 public:
  Container(float w, float h);
  float width() const override { return w_; }
  float height() const override { return h_; }
  void setSize(float w, float h);
  float getProp(Prop p) const override;
  void setProp(Prop p, float v) override;

  engine::Rect localBounds() const override { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }
  engine::Rect contentBounds() const override;
  bool clipRect(engine::Rect& r) const override {
    r = localBounds();
    return true;
  }

 private:
  float w_, h_;
};

using ContainerPtr = std::shared_ptr<Container>;

ContainerPtr newContainer(const GroupPtr& parent, float w, float h);

}  // namespace engine::display
