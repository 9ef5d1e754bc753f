/*
 * Running tweens live in one map keyed by id, and a frame step works out from nowMs and an entry's
 * startTime how far along its curve the tween is, then writes the eased floats to a node or a
 * setter. to(), from() and value() fill an Entry and pass it to add(), which stamps the timing and
 * stores it. A step runs caller code that may change the map, so tweens are reached by id.
 */
#include "engine/time/tweens.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/clock.h"
#include "engine/core/frame.h"
#include "engine/core/log.h"

namespace engine::tweens {
namespace {

// starts[i] belongs to the prop in ends[i]. A setter tween has one element in each, and its prop
// is never read; a to() tween has no starts until its first step.
struct Entry {
  bool onNode = false;
  NodeWeak node;
  bool hasOwner = false;
  std::weak_ptr<void> owner;
  std::string tag;

  std::vector<Target> ends;
  std::vector<float> starts;
  bool started = false;  // start values known
  bool delta = false;
  std::shared_ptr<std::function<void(float)>> setter;

  double startTime = 0;  // engine ms at which progress 0 is (after the delay)
  double time = 0;
  Ease easing = Ease::linear;

  bool ownPause = false, allPause = false;
  double pausedAt = 0;
  std::shared_ptr<std::function<void()>> onComplete;
};

std::map<TweenId, Entry> g_tweens;
TweenId g_nextId = 1;
frame::HookId g_hook = 0;
// Frame times are sums of 1000/fps: within rounding of the end is the end.
constexpr double kEpsilonMs = 1e-6;

// Tells a weak_ptr never given an object from one whose object has died; expired() is true for
// both. owner_before compares ownership, which outlives the object.
bool isEmpty(const std::weak_ptr<void>& w) {
  std::weak_ptr<void> none;
  return !w.owner_before(none) && !none.owner_before(w);
}

template <class W>
bool sameOwner(const W& a, const std::shared_ptr<void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

Entry* find(TweenId id) {
  auto it = g_tweens.find(id);
  return it == g_tweens.end() ? nullptr : &it->second;
}

bool gone(const Entry& e) {
  if (e.onNode && e.node.expired()) return true;
  return e.hasOwner && e.owner.expired();
}

// Paused time does not count: the start moves forward by however long the
// tween stood still.
void setPause(Entry& e, bool own, bool all) {
  bool was = e.ownPause || e.allPause;
  e.ownPause = own;
  e.allPause = all;
  bool is = own || all;
  double now = clock::now();
  // Only a change of the combined state counts. Paused alone at 100 ms, by pauseAll() at 150,
  // resumed alone at 200 and by resumeAll() at 300, a tween moves its start once, by 200. One
  // still in its delay keeps the delay it had left.
  if (!was && is) e.pausedAt = now;
  if (was && !is) e.startTime += now - e.pausedAt;
}

double finiteOr(double v, double fallback, const char* what) {
  if (std::isfinite(v) && v >= 0) return v;
  log::printf("tweens: bad %s %g, using %g", what, v, fallback);
  return fallback;
}

TweenId add(Entry e, const Options& o) {
  e.time = finiteOr(o.time, 0, "time");
  e.startTime = clock::now() + finiteOr(o.delay, 0, "delay");
  e.easing = o.easing;
  e.delta = o.delta;
  // True for an owner already dead too, so the next step drops the tween instead of treating it as
  // unowned.
  e.hasOwner = !isEmpty(o.owner);
  e.owner = o.owner;
  e.tag = o.tag;
  if (o.onComplete) e.onComplete = std::make_shared<std::function<void()>>(o.onComplete);
  TweenId id = g_nextId++;
  g_tweens.emplace(id, std::move(e));
  return id;
}

float lerp(float a, float b, double k) { return static_cast<float>(a + (static_cast<double>(b) - a) * k); }

}  // namespace

TweenId to(const NodePtr& node, std::vector<Target> targets, Options options) {
  if (!node) {
    log::print("tweens: to() on a null node ignored");
    return 0;
  }
  Entry e;
  e.onNode = true;
  e.node = node;
  e.ends = std::move(targets);
  return add(std::move(e), options);
}

TweenId from(const NodePtr& node, std::vector<Target> startValues, Options options) {
  if (!node) {
    log::print("tweens: from() on a null node ignored");
    return 0;
  }
  Entry e;
  e.onNode = true;
  e.node = node;
  e.started = true;
  for (const Target& t : startValues) {
    float current = node->getProp(t.prop);
    // With delta, y at 50 and a value of -100 give a start of -50 and an end of 50.
    float start = options.delta ? current + t.value : t.value;
    e.starts.push_back(start);
    e.ends.push_back({t.prop, current});
  }
  // Written only after every prop has been read, so a prop listed twice still gets its original
  // value as the end.
  for (size_t i = 0; i < e.ends.size(); ++i) node->setProp(e.ends[i].prop, e.starts[i]);
  // The offsets were applied above; the ends are absolute.
  options.delta = false;
  return add(std::move(e), options);
}

TweenId value(float fromValue, float toValue, std::function<void(float)> setter, Options options) {
  if (!setter) {
    log::print("tweens: value() without a setter ignored");
    return 0;
  }
  Entry e;
  e.setter = std::make_shared<std::function<void(float)>>(std::move(setter));
  e.starts = {fromValue};
  e.ends = {{Prop::custom0, options.delta ? fromValue + toValue : toValue}};
  e.started = true;
  options.delta = false;
  return add(std::move(e), options);
}

bool cancel(TweenId id) { return g_tweens.erase(id) > 0; }

bool pause(TweenId id) {
  Entry* e = find(id);
  if (!e || e->ownPause) return false;
  setPause(*e, true, e->allPause);
  return true;
}

bool resume(TweenId id) {
  Entry* e = find(id);
  if (!e || !e->ownPause) return false;
  setPause(*e, false, e->allPause);
  return true;
}

bool exists(TweenId id) { return find(id) != nullptr; }

bool isPaused(TweenId id) {
  Entry* e = find(id);
  return e && (e->ownPause || e->allPause);
}

void pauseAll() {
  for (auto& [id, e] : g_tweens)
    if (!e.allPause) setPause(e, e.ownPause, true);
}

void resumeAll() {
  for (auto& [id, e] : g_tweens)
    if (e.allPause) setPause(e, e.ownPause, false);
}

int cancelAllOf(const std::shared_ptr<void>& owner) {
  if (!owner) return 0;
  return static_cast<int>(std::erase_if(g_tweens, [&](const auto& kv) {
    const Entry& e = kv.second;
    return (e.onNode && sameOwner(e.node, owner)) || (e.hasOwner && sameOwner(e.owner, owner));
  }));
}

int cancelTag(const std::string& tag) {
  return static_cast<int>(std::erase_if(g_tweens, [&](const auto& kv) { return kv.second.tag == tag; }));
}

int pauseTag(const std::string& tag) {
  int n = 0;
  for (auto& [id, e] : g_tweens)
    if (e.tag == tag && pause(id)) ++n;
  return n;
}

int resumeTag(const std::string& tag) {
  int n = 0;
  for (auto& [id, e] : g_tweens)
    if (e.tag == tag && resume(id)) ++n;
  return n;
}

void cancelAll() { g_tweens.clear(); }
int runningCount() { return static_cast<int>(g_tweens.size()); }

void processFrame(double nowMs) {
  // Snapshot: tweens started by the callbacks below step from the next frame.
  std::vector<TweenId> ids;
  ids.reserve(g_tweens.size());
  for (auto& [id, e] : g_tweens) ids.push_back(id);

  for (TweenId id : ids) {
    Entry* e = find(id);
    if (!e) continue;  // cancelled by an earlier callback this frame
    if (gone(*e)) {
      g_tweens.erase(id);
      continue;
    }
    if (e->ownPause || e->allPause) continue;
    double elapsed = nowMs - e->startTime;
    if (elapsed < -kEpsilonMs) continue;  // still in its delay
    // Rounding can leave the start a hair in the future; the curve must not get a negative t.
    if (elapsed < 0) elapsed = 0;

    NodePtr node = e->onNode ? e->node.lock() : nullptr;
    if (!e->started) {
      e->starts.clear();
      for (Target& t : e->ends) {
        float s = node->getProp(t.prop);
        e->starts.push_back(s);
        // Turns the offset into an absolute target. The started flag makes this happen once, or
        // the target would drift with each frame.
        if (e->delta) t.value += s;
      }
      e->started = true;
    }
    // A time of 0 is done on the first step, which also avoids dividing by zero below. With a time
    // of 300, 299.9999995 elapsed counts as the end.
    bool done = elapsed >= e->time - kEpsilonMs;
    double k = done ? 1.0 : easing::apply(e->easing, elapsed / e->time);

    if (node) {
      for (size_t i = 0; i < e->ends.size(); ++i)
        node->setProp(e->ends[i].prop, done ? e->ends[i].value : lerp(e->starts[i], e->ends[i].value, k));
    } else if (e->setter) {
      float v = done ? e->ends[0].value : lerp(e->starts[0], e->ends[0].value, k);
      // This copy keeps the function alive if it cancels its own tween, which destroys the entry
      // while the call is running.
      auto setter = e->setter;
      (*setter)(v);
    }
    e = find(id);  // a setter (or a body's write hook) may have cancelled it
    if (!e) continue;
    if (done) {
      auto onComplete = e->onComplete;
      // Erased before the callback, which therefore sees exists(id) as false; the copy above
      // outlives the entry.
      g_tweens.erase(id);
      if (onComplete) (*onComplete)();
    }
  }
}

void install() {
  if (g_hook) frame::remove(g_hook);
  g_hook = frame::add(frame::Phase::tweens, [](const frame::FrameInfo& info) { processFrame(info.nowMs); });
}

void reset() {
  // g_nextId is left alone, so an id held from before the reset can't match a later tween.
  g_tweens.clear();
  if (g_hook) frame::remove(g_hook);
  g_hook = 0;
}

}  // namespace engine::tweens
