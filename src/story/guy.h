// guy: one of the two human players in the intro story's living room, drawn
// from four plain rectangles (skin, hair, shirt, trousers) with a pair of
// square eyes over them. Variant 1 stands on the left, variant 2 on the
// right; both look towards the console between them.
//
// A guy breathes from creation on (the body stretches to 1.1 from its feet
// and back, half-breaths of 100 ms, 90 ms for variant 2, times the speed
// factor), blinks once, freezes stretched in shock() and in cry() sobs
// (speed factor 0.65), its eyes narrowed to slits, dropping a tear every
// 50 ms until destroy(). The group goes with its parent; destroy() only
// stops the tears and the breathing loop (the running tweens finish).
#pragma once
#include <memory>

#include "engine/core/node.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace guy {

// ---- tunables (ms, px) --------------------------------------------------------
inline constexpr double kHalfBreathMs1 = 100, kHalfBreathMs2 = 90;
inline constexpr float kBreathScale = 1.1f, kShockScale = 1.2f;
inline constexpr double kCrySpeed = 0.65;
inline constexpr double kBlinkMs1 = 1000, kBlinkMs2 = 1300, kBlinkToggleMs = 50;
inline constexpr double kTearMs = 50;
inline constexpr float kWidth = 70, kHeight = 155;
inline constexpr float kEyeSize = 10, kEyeGap = 24, kEyeTop = 107.5f, kEyeShift = 10;
inline constexpr float kTearSide = 35, kTearFall = 300;

class Guy : public engine::Group {
 public:
  int variant = 1;
  engine::GroupPtr body;  // scales from its bottom edge (the feet, y = 0)
  engine::GroupPtr eyes;
  engine::tweens::TweenId animIn = 0, animOut = 0;
  bool breathing = true;
  double speed = 1;
  engine::timers::TimerId tearTimer = 0;
  int tears = 0;  // tears dropped so far

  // One half-breath at the current speed.
  double halfBreathMs() const { return (variant == 2 ? kHalfBreathMs2 : kHalfBreathMs1) * speed; }
  void bounce();
  void shock();
  void cry();
  void destroy();

 private:
  void dropTear();
  std::weak_ptr<Guy> weak();
};
using GuyPtr = std::shared_ptr<Guy>;

// Variant 1 or 2, breathing and about to blink; in no layer yet.
GuyPtr create(int variant);

}  // namespace guy
