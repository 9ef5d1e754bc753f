#include "engine/input/touch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/clock.h"
#include "engine/core/screen.h"
#include "engine/core/stage.h"
#include "engine/input/internal.h"
#include "engine/input/listener_list.h"

namespace engine::input {
namespace {

struct ActiveTouch {
  float xStart = 0, yStart = 0;
  float x = 0, y = 0;  // last known position
  double startMs = 0;
  // Farthest the finger got from its start; a drag that comes back is no tap.
  float maxDistance = 0;
};

struct LastTap {
  bool valid = false;
  double endMs = 0;
  float x = 0, y = 0;
  int numTaps = 0;
};

std::map<long, ActiveTouch> g_active;
std::map<long, NodeWeak> g_focus;
std::set<long> g_retired;  // touches down when the scene changed (retireTouches)
LastTap g_lastTap;
detail::ListenerList<TouchEvent, bool> g_touchListeners;
detail::ListenerList<TapEvent, bool> g_tapListeners;

bool onStage(const NodePtr& node) {
  GroupPtr root = stage();
  for (NodePtr n = node; n; n = n->parent())
    if (n == root) return true;
  return false;
}

// Returns whether n or something inside it was hit; appends hits front to back.
bool collect(const NodePtr& n, const Affine& parentToContent, bool parentShown, bool parentForced, float x, float y,
             std::vector<NodePtr>& out) {
  bool shown = parentShown && n->isVisible() && n->alpha() > 0;
  bool forced = parentForced || n->isHitTestable();
  if (!shown && !forced) return false;
  Affine toContent = parentToContent * n->localTransform();
  // A node scaled to nothing covers no point (and its inverse would be a lie).
  float det = toContent.det();
  if (det == 0 || !std::isfinite(det)) return false;
  Vec2 local = toContent.inverse().apply(x, y);

  if (!n->isGroup()) {
    if (!n->hitTestLocal(local.x, local.y)) return false;
    out.push_back(n);
    return true;
  }
  auto* g = static_cast<Group*>(n.get());
  Rect clip;
  if (g->clipRect(clip) && !clip.contains(local.x, local.y)) return false;
  bool any = false;
  // Hit testing runs no listeners, so the children cannot change under us.
  const auto& kids = g->children();
  for (size_t i = kids.size(); i-- > 0;) any |= collect(kids[i], toContent, shown, forced, x, y, out);
  if (any || g->hitTestLocal(local.x, local.y)) {
    out.push_back(n);
    return true;
  }
  return false;
}

NodePtr liveFocus(long id) {
  auto it = g_focus.find(id);
  if (it == g_focus.end()) return nullptr;
  NodePtr n = it->second.lock();
  if (!n || !onStage(n)) {
    g_focus.erase(it);
    return nullptr;
  }
  return n;
}

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

Vec2 pixelToContent(float px, float py) {
  const auto& m = screen::current();
  float s = m.scale > 0 ? m.scale : 1;
  // A press on a letter-box bar is one at the picture's nearest edge, so a
  // drag may start anywhere in the window.
  float x = std::clamp(m.originX + px / s, m.pictureX, m.pictureX + std::max(0.0f, m.pictureWidth));
  float y = std::clamp(m.originY + py / s, m.pictureY, m.pictureY + std::max(0.0f, m.pictureHeight));
  return {x, y};
}

std::vector<NodePtr> hitTest(float x, float y) {
  std::vector<NodePtr> out;
  collect(stage(), Affine{}, true, false, x, y, out);
  return out;
}

void setFocus(const NodePtr& node, long id) {
  if (node)
    g_focus[id] = node;
  else
    g_focus.erase(id);
}

NodePtr focus(long id) { return liveFocus(id); }

ListenerId addTouchListener(TouchFn fn, const NodePtr& owner) { return g_touchListeners.add(std::move(fn), owner); }
ListenerId addTapListener(TapFn fn, const NodePtr& owner) { return g_tapListeners.add(std::move(fn), owner); }

int activeTouchCount() { return static_cast<int>(g_active.size()); }

void retireTouches() {
  for (const auto& [id, t] : g_active) g_retired.insert(id);
  g_active.clear();
  g_focus.clear();
}

bool deliverTouch(TouchPhase phase, float x, float y, long id) {
  if (g_retired.count(id)) {
    // A retired touch's events go nowhere; a new press of its id (its end
    // may have been lost) is a touch of its own.
    if (phase != TouchPhase::began) {
      if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) g_retired.erase(id);
      return false;
    }
    g_retired.erase(id);
  }
  double now = clock::now();
  TouchEvent e;
  e.phase = phase;
  e.id = id;
  e.x = x;
  e.y = y;
  e.time = now;

  ActiveTouch touch{x, y, x, y, now, 0};
  if (phase == TouchPhase::began) {
    g_active[id] = touch;
  } else if (auto it = g_active.find(id); it != g_active.end()) {
    it->second.maxDistance = std::max(it->second.maxDistance, distance(x, y, it->second.xStart, it->second.yStart));
    it->second.x = x;
    it->second.y = y;
    touch = it->second;
  }
  e.xStart = touch.xStart;
  e.yStart = touch.yStart;

  bool consumed = false;
  if (NodePtr f = liveFocus(id)) {
    TouchEvent fe = e;
    fe.target = f;
    consumed = f->dispatchTouch(fe);
  } else {
    for (auto& n : hitTest(x, y)) {
      if (!n->hasTouchListeners()) continue;
      // An earlier listener of this very event may have taken it off the stage.
      if (!onStage(n)) continue;
      TouchEvent ne = e;
      ne.target = n;
      if (n->dispatchTouch(ne)) {
        consumed = true;
        break;
      }
    }
  }
  if (!consumed) consumed = g_touchListeners.dispatch(e);

  if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
    g_focus.erase(id);
    bool known = g_active.erase(id) > 0;
    if (phase == TouchPhase::ended && known && touch.maxDistance <= kTapSlop) {
      int numTaps = 1;
      if (g_lastTap.valid && touch.startMs - g_lastTap.endMs <= kMultiTapMs &&
          distance(x, y, g_lastTap.x, g_lastTap.y) <= kMultiTapSlop)
        numTaps = g_lastTap.numTaps + 1;
      g_lastTap = {true, now, x, y, numTaps};
      deliverTap(x, y, numTaps);
    }
  }
  return consumed;
}

bool deliverTap(float x, float y, int numTaps) {
  TapEvent e;
  e.x = x;
  e.y = y;
  e.numTaps = numTaps;
  for (auto& n : hitTest(x, y)) {
    if (!n->hasTapListeners() || !onStage(n)) continue;
    TapEvent ne = e;
    ne.target = n;
    if (n->dispatchTap(ne)) return true;
  }
  return g_tapListeners.dispatch(e);
}

void injectTouch(TouchPhase phase, float x, float y, long id) {
  detail::enqueue(detail::QueuedTouch{phase, x, y, id});
}

void injectTap(float x, float y, long id) {
  injectTouch(TouchPhase::began, x, y, id);
  injectTouch(TouchPhase::ended, x, y, id);
}

namespace detail {

void resetTouches() {
  g_active.clear();
  g_focus.clear();
  g_retired.clear();
  g_lastTap = {};
  g_touchListeners.clear();
  g_tapListeners.clear();
}

void cancelActiveTouches() {
  std::vector<std::pair<long, ActiveTouch>> live(g_active.begin(), g_active.end());
  for (auto& [id, t] : live)
    if (g_active.count(id)) deliverTouch(TouchPhase::cancelled, t.x, t.y, id);
}

bool removeTouchListener(ListenerId id) { return g_touchListeners.remove(id) || g_tapListeners.remove(id); }

}  // namespace detail
}  // namespace engine::input
