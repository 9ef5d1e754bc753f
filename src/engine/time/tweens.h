// Tweens: float properties of a node (engine::Prop) or a plain value setter
// moved from a start to a target value over time along an easing curve.
// Advanced once per frame at frame::Phase::tweens (the App installs the hook).
//
//   tweens::to(box, {{Prop::x, 200}, {Prop::alpha, 0}}, {.time = 300, .easing = Ease::outBack});
//   tweens::from(title, {{Prop::y, -100}}, {.time = 500});   // slides in to where it is
//   tweens::value(0, 1, [w](float v) { if (auto s = w.lock()) s->setVolume(v); }, {.time = 1000});
//
// Rules:
//  - Time runs on the engine clock. A tween's start values are read when its
//    delay is over (a `to`), so it starts from wherever the node is by then.
//    A `from` puts the node on the given values at once (no flash of the end
//    state during its delay) and moves it back to the values it had.
//  - The last step writes the target values exactly, then onComplete runs
//    once. A cancelled tween, or one whose node or owner is gone, stops where
//    it is and never calls onComplete.
//  - The node is held weakly; once it is gone the tween is dropped.
//  - pause()/resume() act on one tween; pauseAll()/resumeAll() on every tween
//    running at that moment. The two are kept apart: a tween paused by itself
//    stays paused after resumeAll(), and resume() does not undo pauseAll().
//    Tweens started after pauseAll() run normally.
//  - Tweens started while tweens are being advanced take their first step in
//    the next frame. Callbacks may start and cancel tweens freely.
//
// Ids never repeat; 0 is "no tween". Every call accepts stale ids.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/time/easing.h"

namespace engine::tweens {

using TweenId = long;
using easing::Ease;

struct Target {
  Prop prop;
  float value;
};

struct Options {
  double time = 500;   // ms
  double delay = 0;    // ms
  Ease easing = Ease::linear;
  bool delta = false;  // targets are offsets from the start values
  std::function<void()> onComplete{};
  std::weak_ptr<void> owner{};  // value tweens: dropped once this is gone
  std::string tag{};
};

TweenId to(const NodePtr& node, std::vector<Target> targets, Options options = {});
TweenId from(const NodePtr& node, std::vector<Target> startValues, Options options = {});
// Calls setter(v) every frame with v eased from `from` to `to`.
TweenId value(float from, float to, std::function<void(float)> setter, Options options = {});

// Each returns false when the id names no live tween (or nothing changed).
bool cancel(TweenId id);
bool pause(TweenId id);
bool resume(TweenId id);
bool exists(TweenId id);
bool isPaused(TweenId id);  // paused by itself or by pauseAll

void pauseAll();
void resumeAll();
// Cancels every tween on the node or with that owner (no onComplete).
int cancelAllOf(const std::shared_ptr<void>& nodeOrOwner);
int cancelTag(const std::string& tag);
int pauseTag(const std::string& tag);
int resumeTag(const std::string& tag);
void cancelAll();
int runningCount();

// Advances every tween to engine time nowMs. Called by the frame hook.
void processFrame(double nowMs);
void install();
void reset();

}  // namespace engine::tweens
