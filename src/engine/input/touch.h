// Touches: the mouse is touch 0 (left button), each SDL finger gets its own
// id from 1 up. Coordinates are content pixels (see pixelToContent).
//
// Dispatch of one touch event:
//   1. If a node has the focus for the touch id, only that node's listeners
//      get it, wherever the finger is.
//   2. Otherwise the stage is hit-tested at the point, front to back, and
//      the event goes to each hit node in turn until a listener consumes it
//      (returns true). A node removed from the stage by an earlier listener
//      of the same event is skipped.
//   3. Whatever no node consumed goes to the global touch listeners (the
//      game's touch controller listens there).
// Focus lasts until it is released (setFocus(nullptr, id)), until the touch
// ends or is cancelled, or until the focused node leaves the stage.
//
// Hit order: children are tested from the last (drawn on top) to the first;
// a group comes right after its own hit descendants, before what lies behind
// it (a group is hit where one of its children is). A node that is invisible
// or of alpha 0, or inside such a group, is skipped unless it (or an enclosing
// group) is hit-testable. A group's clip rectangle (Containers) bounds its
// children: outside it nothing inside is hit. A node scaled to nothing is
// never hit.
//
// Taps: a touch that ends no farther than kTapSlop from where it began, at
// every moment in between, is a tap; it is delivered after the touch's ended
// event, to the nodes with tap listeners under the end point (front to back,
// the first that consumes stops it) and then to the global tap listeners.
// A tap beginning within kMultiTapMs of the previous tap's end and within
// kMultiTapSlop of it counts up numTaps (double tap = 2).
#pragma once
#include <functional>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/geometry.h"
#include "engine/core/node.h"

namespace engine::input {

inline constexpr float kTapSlop = 10;        // content px
inline constexpr double kMultiTapMs = 350;   // engine ms
inline constexpr float kMultiTapSlop = 20;   // content px

// Window/drawable pixels to content pixels through the letterbox of
// engine::screen::current(), clamped to the picture (a bar maps to its edge).
Vec2 pixelToContent(float px, float py);

// Every node under the content point, front to back, in the order touches
// are offered to them.
std::vector<NodePtr> hitTest(float x, float y);

// Gives node every later event of touch id (nullptr releases it).
void setFocus(const NodePtr& node, long id = 0);
// The node holding the focus for id, nullptr if none (or gone).
NodePtr focus(long id = 0);

using TouchFn = std::function<bool(TouchEvent&)>;
using TapFn = std::function<bool(TapEvent&)>;
// Global listeners: they receive what no node consumed; true consumes it for
// the listeners after them. With an owner, the listener is dropped once the
// owner is gone.
ListenerId addTouchListener(TouchFn fn, const NodePtr& owner = nullptr);
ListenerId addTapListener(TapFn fn, const NodePtr& owner = nullptr);

// Touches in progress (began and not yet ended or cancelled).
int activeTouchCount();

// Every touch now in progress belongs to what was on screen when it began:
// its later events (moved, ended, cancelled) reach no listener and it makes
// no tap; the next touch with its id starts afresh. The scene manager calls
// it when the current scene changes, so a press held from one scene into
// the next (a held skip of the story) is no tap there.
void retireTouches();

// Immediate dispatch; true if a node or global listener consumed it.
bool deliverTouch(TouchPhase phase, float x, float y, long id = 0);
bool deliverTap(float x, float y, int numTaps = 1);

// Queued for the next input phase.
void injectTouch(TouchPhase phase, float x, float y, long id = 0);
// A press and release at one point (so touch listeners see it too and the
// tap detector counts it like a real one).
void injectTap(float x, float y, long id = 0);

}  // namespace engine::input
