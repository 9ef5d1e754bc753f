/*
 * Keeps a tree of nodes whose parent links are weak and whose child lists own, and derives
 * positions and bounds from it on demand. Position and rotation setters store the value, then
 * report it through notifyWrite() so that a body can follow. localTransform() is the base of all
 * the geometry: contentTransform() chains it up the parents, and the bounds functions push boxes
 * through it. Listeners live on the node and are dispatched from a copy, which needs the node to
 * be owned by a shared_ptr, as does inserting into a group.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

void (*Node::onTransformWrite)(Node&) = nullptr;
bool Node::syncingFromPhysics = false;

namespace {
// One sequence serves touch and tap listeners of all nodes, so an id passed to the wrong node
// matches nothing there.
ListenerId g_nextListener = 1;

Rect unite(const Rect& a, const Rect& b) {
  // An empty box is the neutral element, which lets callers start from one and add boxes in a
  // loop.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax), std::max(a.yMax, b.yMax)};
}

Rect transformRect(const Affine& t, const Rect& r) {
  if (r.empty()) return r;
  // All four corners are needed because rotation changes which one is outermost: turned by 90
  // degrees, a box of 100 x 40 at the origin spans x -40..0 and y 0..100.
  Vec2 p[4] = {t.apply(r.xMin, r.yMin), t.apply(r.xMax, r.yMin), t.apply(r.xMax, r.yMax), t.apply(r.xMin, r.yMax)};
  Rect out{p[0].x, p[0].y, p[0].x, p[0].y};
  for (auto& q : p) {
    out.xMin = std::min(out.xMin, q.x);
    out.yMin = std::min(out.yMin, q.y);
    out.xMax = std::max(out.xMax, q.x);
    out.yMax = std::max(out.yMax, q.y);
  }
  return out;
}

// Moves `self` to the top (front) or bottom of its siblings' drawing order;
// a node its parent no longer lists stays where it is.
void restack(std::vector<NodePtr>& c, const Node* self, bool front) {
  auto it = std::find_if(c.begin(), c.end(), [self](const NodePtr& n) { return n.get() == self; });
  if (it == c.end()) return;
  // The copy holds a reference, so the node survives the erase even if the list was its last
  // owner.
  NodePtr keep = *it;
  c.erase(it);
  if (front)
    c.push_back(keep);
  else
    c.insert(c.begin(), keep);
}

void notifyWrite(Node& n) {
  // While physics copies poses to nodes the flag silences the hook; otherwise each copied pose
  // would be sent back to the body it came from. Scale and anchor setters don't come through here.
  if (n.body && Node::onTransformWrite && !Node::syncingFromPhysics) Node::onTransformWrite(n);
}
}  // namespace

namespace {
// Live-object counts (engine/live/live_objects.h). The engine runs on one
// thread, but a sound worker may free a node-less object: plain atomics cost
// nothing here.
std::atomic<long> g_liveNodes{0};
std::atomic<long> g_liveNodeListeners{0};
}  // namespace

long Node::liveCount() { return g_liveNodes.load(); }
long Node::liveListenerCount() { return g_liveNodeListeners.load(); }

Node::Node() { ++g_liveNodes; }
Node::~Node() {
  // Listeners still attached die with the node, so they leave the live count here.
  g_liveNodeListeners -= long(listeners_.size());
  --g_liveNodes;
}

void Node::setX(float v) {
  x_ = v;
  notifyWrite(*this);
}
void Node::setY(float v) {
  y_ = v;
  notifyWrite(*this);
}
void Node::setPosition(float x, float y) {
  x_ = x;
  y_ = y;
  notifyWrite(*this);
}
void Node::setRotation(float deg) {
  rotation_ = deg;
  notifyWrite(*this);
}
void Node::setAlpha(float a) {
  // std::clamp would let NaN through, and it would then spread down the tree by multiplication.
  // Infinity becomes 0 as well, not 1.
  if (!std::isfinite(a)) a = 0;
  alpha_ = std::clamp(a, 0.0f, 1.0f);
}

float Node::getProp(Prop p) const {
  switch (p) {
    case Prop::x: return x_;
    case Prop::y: return y_;
    case Prop::rotation: return rotation_;
    case Prop::alpha: return alpha_;
    case Prop::xScale: return xScale_;
    case Prop::yScale: return yScale_;
    case Prop::width: return width();
    case Prop::height: return height();
    case Prop::strokeWidth: return 0;
    case Prop::custom0: return custom_[0];
    case Prop::custom1: return custom_[1];
    case Prop::custom2: return custom_[2];
    case Prop::custom3: return custom_[3];
  }
  return 0;
}

void Node::setProp(Prop p, float v) {
  switch (p) {
    case Prop::x: setX(v); break;
    case Prop::y: setY(v); break;
    case Prop::rotation: setRotation(v); break;
    case Prop::alpha: setAlpha(v); break;
    case Prop::xScale: xScale_ = v; break;
    case Prop::yScale: yScale_ = v; break;
    case Prop::custom0: custom_[0] = v; break;
    case Prop::custom1: custom_[1] = v; break;
    case Prop::custom2: custom_[2] = v; break;
    case Prop::custom3: custom_[3] = v; break;
    default: break;  // width/height/strokeWidth: shapes override
  }
}

void Node::removeSelf() {
  // Keep ourselves alive: the parent may hold the last reference.
  auto self = weak_from_this().lock();
  // detach() only edits the parent's list; the link and the removed flag on this side are settled
  // below, even when there was no parent.
  if (auto p = parent_.lock()) p->detach(this);
  parent_.reset();
  removed_ = true;
}

void Node::toFront() {
  if (auto p = parent_.lock()) restack(p->children_, this, true);
}

void Node::toBack() {
  if (auto p = parent_.lock()) restack(p->children_, this, false);
}

Rect Node::localBounds() const { return {0, 0, width(), height()}; }

Affine Node::localTransform() const {
  float ox = 0, oy = 0;
  // An ordinary group skips the offset, so its origin sits exactly at (x, y) and its children's
  // bounds need not be worked out.
  bool anchored = !isGroup() || static_cast<const Group*>(this)->anchorChildren();
  if (anchored) {
    Rect b = localBounds();
    if (!b.empty()) {
      // With the default anchor of 0.5 a 100 x 40 leaf gets the offset (50, 20), which puts its
      // centre at (x, y).
      ox = b.xMin + anchorX_ * b.width();
      oy = b.yMin + anchorY_ * b.height();
    }
  }
  // The cached values start as rotation 0 and scale 1 with an identity matrix, so an untouched
  // node never computes a sine. Position and anchor are not part of the key because they enter
  // only the translation below.
  if (rotation_ != rsRotation_ || xScale_ != rsXScale_ || yScale_ != rsYScale_) {
    Affine rs = Affine::rotateDeg(rotation_) * Affine::scale(xScale_, yScale_);
    rs_[0] = rs.a;
    rs_[1] = rs.b;
    rs_[2] = rs.c;
    rs_[3] = rs.d;
    rsRotation_ = rotation_;
    rsXScale_ = xScale_;
    rsYScale_ = yScale_;
  }
  // translate(x, y) * rotate * scale * translate(-ox, -oy), term by term as
  // the product works it out, so the numbers are the same to the last bit.
  const float a = rs_[0], b = rs_[1], c = rs_[2], d = rs_[3];
  return {a, b, c, d, a * -ox + c * -oy + x_, b * -ox + d * -oy + y_};
}

Affine Node::contentTransform() const {
  Affine t = localTransform();
  // Each ancestor is multiplied on the left, so the node's own transform is applied first and the
  // root's last.
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) t = p->localTransform() * t;
  return t;
}

Vec2 Node::localToContent(float lx, float ly) const { return contentTransform().apply(lx, ly); }
Vec2 Node::contentToLocal(float cx, float cy) const { return contentTransform().inverse().apply(cx, cy); }

Rect Node::contentBounds() const { return transformRect(contentTransform(), localBounds()); }

bool Node::hitTestLocal(float lx, float ly) const { return localBounds().contains(lx, ly); }

void Node::emit(DrawList&, const Affine&, float) const {}

ListenerId Node::addTouchListener(TouchFn fn) {
  ListenerId id = g_nextListener++;
  listeners_.push_back({id, std::move(fn), nullptr});
  ++g_liveNodeListeners;
  return id;
}
ListenerId Node::addTapListener(TapFn fn) {
  ListenerId id = g_nextListener++;
  listeners_.push_back({id, nullptr, std::move(fn)});
  ++g_liveNodeListeners;
  return id;
}
void Node::removeListener(ListenerId id) {
  const size_t before = listeners_.size();
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                   listeners_.end());
  g_liveNodeListeners -= long(before - listeners_.size());
}
void Node::removeAllListeners() {
  g_liveNodeListeners -= long(listeners_.size());
  listeners_.clear();
}
bool Node::hasTouchListeners() const {
  return std::any_of(listeners_.begin(), listeners_.end(), [](const Listener& l) { return bool(l.touch); });
}
bool Node::hasTapListeners() const {
  return std::any_of(listeners_.begin(), listeners_.end(), [](const Listener& l) { return bool(l.tap); });
}

// Calls each listener that has a handler of the kind (touch or tap) in turn,
// on a copy of the list: a listener may add or remove listeners, or drop the
// node itself. One removed during dispatch is not called afterwards.
template <class Event, class Pick>
bool Node::dispatchTo(Event& e, Pick pick) {
  // Keeps the node alive until the loop ends, since a listener may drop the last outside reference
  // and listeners_ is read again after each call.
  auto self = shared_from_this();
  // Listeners added during the dispatch are not in the copy and first hear the next event.
  std::vector<Listener> copy = listeners_;
  for (auto& l : copy) {
    auto& fn = pick(l);
    if (!fn) continue;
    bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.id == l.id; });
    if (!stillThere) continue;
    // The first listener to return true ends the dispatch; later ones don't see the event.
    if (fn(e)) return true;
  }
  return false;
}

bool Node::dispatchTouch(TouchEvent& e) {
  return dispatchTo(e, [](Listener& l) -> TouchFn& { return l.touch; });
}

bool Node::dispatchTap(TapEvent& e) {
  return dispatchTo(e, [](Listener& l) -> TapFn& { return l.tap; });
}

// ---- Group ---------------------------------------------------------------

GroupPtr Group::create() { return std::make_shared<Group>(); }

Group::~Group() {
  // Children held elsewhere live on without a parent, but are not marked removed as removeAll()
  // would do.
  for (auto& c : children_) c->parent_.reset();
}

void Group::insert(const NodePtr& child) { insert(numChildren() + 1, child); }

void Group::insert(int index1, const NodePtr& child) {
  if (!child || child.get() == this) return;
  // Refuse to make a cycle.
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (p.get() == child.get()) return;
  // The argument may refer to an element of the old parent's own list, which detach() erases, so
  // the pointer is copied first.
  NodePtr keep = child;
  if (auto old = child->parent_.lock()) old->detach(child.get());
  // Clamped after the detach because a move within the same group shortens the list: with three
  // children, moving one to index 4 leaves two and lands it at 3.
  index1 = std::clamp(index1, 1, numChildren() + 1);
  children_.insert(children_.begin() + (index1 - 1), keep);
  keep->parent_ = std::static_pointer_cast<Group>(shared_from_this());
  keep->removed_ = false;
}

NodePtr Group::child(int index1) const {
  if (index1 < 1 || index1 > numChildren()) return nullptr;
  return children_[index1 - 1];
}

int Group::indexOf(const Node* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return static_cast<int>(i) + 1;
  return 0;
}

void Group::removeAll() {
  // The list is emptied before any child is released, so code that runs as a child dies finds the
  // group already empty.
  auto old = std::move(children_);
  children_.clear();
  for (auto& c : old) {
    c->parent_.reset();
    c->removed_ = true;
  }
}

// Leaves the child's parent_ and removed_ to the caller, which must also hold a reference if it
// goes on using the child. A node that isn't listed is ignored.
void Group::detach(const Node* c) {
  auto it = std::find_if(children_.begin(), children_.end(), [c](const NodePtr& n) { return n.get() == c; });
  if (it != children_.end()) children_.erase(it);
}

Rect Group::localBounds() const {
  // A maximum below the minimum marks the box as empty. A start of all zeros would count as a
  // point and pull the origin into the bounds.
  Rect r{0, 0, -1, -1};
  for (auto& c : children_) {
    if (!c->isVisible()) continue;
    r = unite(r, transformRect(c->localTransform(), c->localBounds()));
  }
  return r;
}

Rect Group::contentBounds() const {
  Rect r{0, 0, -1, -1};
  for (auto& c : children_) {
    if (!c->isVisible()) continue;
    // Recursing to the leaves boxes each one once in content space, which fits a rotated subtree
    // more tightly than transforming the box from localBounds().
    r = unite(r, c->contentBounds());
  }
  return r;
}

}  // namespace engine
