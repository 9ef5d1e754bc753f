// The display tree's base: Node (anything drawable) and Group (a node with
// children). Shapes, text, images and sprites derive from Node in
// engine/display; the renderer walks the tree and asks each node to emit its
// geometry.
//
// Ownership: nodes live in std::shared_ptr. A parent owns its children; a
// child knows its parent weakly. removeSelf() detaches a node from its parent
// and is idempotent. Anything that acts on a node later (timers, tweens,
// listeners, network callbacks) holds a std::weak_ptr and does nothing once
// the node is gone.
//
// Coordinates: x, y are the node's position in its parent; rotation is in
// degrees clockwise; xScale/yScale may be negative to mirror. A leaf's anchor
// (0..1 each way, default 0.5) is the point of its own box that sits at (x, y).
// A group has no box of its own: its children are placed relative to its
// origin, unless anchorChildren is set, in which case the group's anchor is
// applied to the bounds of its children.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/geometry.h"

namespace engine {

class Node;
class Group;
class DrawList;  // engine/display/renderer.h
namespace physics {
class Body;  // engine/physics
}
namespace display {
class Mask;  // engine/display/mask.h
}

using NodePtr = std::shared_ptr<Node>;
using GroupPtr = std::shared_ptr<Group>;
using NodeWeak = std::weak_ptr<Node>;

// Properties a tween (or any generic caller) can read and write by name.
enum class Prop { x, y, rotation, alpha, xScale, yScale, width, height, strokeWidth, custom0, custom1, custom2, custom3 };

using ListenerId = long;

class Node : public std::enable_shared_from_this<Node> {
 public:
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // ---- transform -------------------------------------------------------
  float x() const { return x_; }
  float y() const { return y_; }
  float rotation() const { return rotation_; }
  float xScale() const { return xScale_; }
  float yScale() const { return yScale_; }
  void setX(float v);
  void setY(float v);
  void setPosition(float x, float y);
  void setRotation(float deg);
  void setXScale(float v) { xScale_ = v; }
  void setYScale(float v) { yScale_ = v; }
  void setScale(float sx, float sy) { xScale_ = sx; yScale_ = sy; }
  void translate(float dx, float dy) { setPosition(x_ + dx, y_ + dy); }
  void rotate(float ddeg) { setRotation(rotation_ + ddeg); }

  float anchorX() const { return anchorX_; }
  float anchorY() const { return anchorY_; }
  void setAnchor(float ax, float ay) { anchorX_ = ax; anchorY_ = ay; }

  // Alpha is multiplied down the tree; clamped to [0, 1].
  float alpha() const { return alpha_; }
  void setAlpha(float a);
  bool isVisible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  // An invisible (or alpha 0) node still receives touches when set.
  bool isHitTestable() const { return hitTestable_; }
  void setHitTestable(bool v) { hitTestable_ = v; }

  // Generic property access (tweens). Subclasses extend width/height/strokeWidth.
  virtual float getProp(Prop p) const;
  virtual void setProp(Prop p, float v);

  // Size of the node's own box before transform (0 for a plain group).
  virtual float width() const { return 0; }
  virtual float height() const { return 0; }

  // ---- tree ------------------------------------------------------------
  std::shared_ptr<Group> parent() const { return parent_.lock(); }
  // Detaches from the parent; safe to call any number of times.
  void removeSelf();
  void toFront();
  void toBack();
  // True once removeSelf() ran and the node was not re-inserted.
  bool isRemoved() const { return removed_; }

  // Local transform (position, rotation, scale, anchor offset).
  Affine localTransform() const;
  // Transform from this node's local space to content space.
  Affine contentTransform() const;
  Vec2 localToContent(float lx, float ly) const;
  Vec2 contentToLocal(float cx, float cy) const;
  // Axis-aligned bounds of the node in content space (of its children for a group).
  virtual Rect contentBounds() const;
  // Bounds in the node's own local space, before its transform.
  virtual Rect localBounds() const;

  // Hit test in the node's own local space (override for circles, polygons).
  virtual bool hitTestLocal(float lx, float ly) const;

  // ---- drawing ---------------------------------------------------------
  // Emits this node's own geometry (not its children) with the given content
  // transform and accumulated alpha. Default: nothing.
  virtual void emit(DrawList& out, const Affine& toContent, float alpha) const;
  virtual bool isGroup() const { return false; }

  // ---- listeners (dispatched by engine/input) -----------------------------
  using TouchFn = std::function<bool(TouchEvent&)>;  // true consumes the event
  using TapFn = std::function<bool(TapEvent&)>;
  ListenerId addTouchListener(TouchFn fn);
  ListenerId addTapListener(TapFn fn);
  void removeListener(ListenerId id);
  void removeAllListeners();
  bool hasTouchListeners() const;
  bool hasTapListeners() const;
  // How many nodes, and how many touch and tap listeners on them, exist right
  // now (engine/live/live_objects.h).
  static long liveCount();
  static long liveListenerCount();
  // Dispatch helpers: call every listener (safe if listeners are added or
  // removed meanwhile); true if one consumed the event.
  bool dispatchTouch(TouchEvent& e);
  bool dispatchTap(TapEvent& e);

  // ---- physics ---------------------------------------------------------
  // The body that drives this node, if any (engine/physics owns the world).
  std::shared_ptr<physics::Body> body;
  // Set by the physics module: called when game code writes x, y or rotation
  // of a node that has a body, so the body is moved there too.
  static void (*onTransformWrite)(Node&);
  // Set by the physics module while it copies body poses to nodes.
  static bool syncingFromPhysics;

  // ---- masking ---------------------------------------------------------
  // Image mask over this node and its children (engine/display/mask.h);
  // none by default.
  std::shared_ptr<display::Mask> mask;

  std::string name;  // for logs and debugging

 protected:
  friend class Group;
  float x_ = 0, y_ = 0, rotation_ = 0, xScale_ = 1, yScale_ = 1;
  float anchorX_ = 0.5f, anchorY_ = 0.5f;
  float alpha_ = 1;
  bool visible_ = true, hitTestable_ = false, removed_ = false;
  float custom_[4] = {0, 0, 0, 0};
  std::weak_ptr<Group> parent_;
  // The rotation and scale part of localTransform() and what it was made
  // from: the sine and cosine are worked out again only when the rotation
  // or the scale changed, not for every node every frame.
  mutable float rsRotation_ = 0, rsXScale_ = 1, rsYScale_ = 1;
  mutable float rs_[4] = {1, 0, 0, 1};

 private:
  struct Listener {
    ListenerId id;
    TouchFn touch;
    TapFn tap;
  };
  template <class Event, class Pick>
  bool dispatchTo(Event& e, Pick pick);
  std::vector<Listener> listeners_;
};

class Group : public Node {
 public:
  static GroupPtr create();
  ~Group() override;

  bool isGroup() const override { return true; }
  // Appends (drawn last, on top). A node already elsewhere is moved here.
  void insert(const NodePtr& child);
  // 1-based index as the game counts; clamped to [1, numChildren + 1].
  void insert(int index1, const NodePtr& child);
  int numChildren() const { return static_cast<int>(children_.size()); }
  // 1-based; nullptr when out of range.
  NodePtr child(int index1) const;
  const std::vector<NodePtr>& children() const { return children_; }
  // 1-based index of the child, 0 if not a child.
  int indexOf(const Node* child) const;
  void removeAll();

  bool anchorChildren() const { return anchorChildren_; }
  void setAnchorChildren(bool v) { anchorChildren_ = v; }

  Rect localBounds() const override;
  Rect contentBounds() const override;
  float width() const override { return localBounds().width(); }
  float height() const override { return localBounds().height(); }
  bool hitTestLocal(float, float) const override { return false; }

  // Clipping rectangle in local space (Containers); none by default.
  virtual bool clipRect(Rect&) const { return false; }

 protected:
  friend class Node;
  void detach(const Node* child);
  std::vector<NodePtr> children_;
  bool anchorChildren_ = false;
};

// Convenience: make a node of type T and insert it into parent (if given).
template <class T, class... A>
std::shared_ptr<T> make(const GroupPtr& parent, A&&... args) {
  auto n = std::make_shared<T>(std::forward<A>(args)...);
  if (parent) parent->insert(n);
  return n;
}

}  // namespace engine
