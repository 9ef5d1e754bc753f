// bossBody: the virus's body, three square layers of the nanoByte sheet
// turned 45 degrees so they read as diamonds, spinning at different shares
// of one eased speed. The frames show the damage level. The composite
// (boss.h) starts, squeezes, shakes and bursts it; the smoke makes it cough.
//
// A level above 5 has no frames of its own: the body shows the level-5 set
// and, as at level 5, a punch changes no frame.
//
// Owns one per-frame listener and the 500 ms factor timer; every delayed
// step holds the body weakly and asks `alive`.
#pragma once
#include <array>
#include <memory>

#include "engine/app/enter_frame.h"
#include "engine/display/sprite.h"
#include "engine/time/timers.h"
#include "foundation/ease.h"

namespace bossBody {

inline constexpr int kLevels = 5;
inline constexpr double kStartRate = 0.01, kFactorRate = 0.05;
inline constexpr double kFactorPeriodMs = 500;
inline constexpr double kSpinTarget = 10, kFastTarget = 50, kWhirlTarget = 100, kSettleTarget = 2;
inline constexpr double kWhirlRate = 0.1;
inline constexpr double kSpinFasterDelayMs = 1000, kSettleDelayMs = 1000;

struct Layer {
  engine::display::SpritePtr sprite;
  double scl = 1;        // full scale
  double rotAmount = 1;  // share of the spin
};

class Body : public engine::Group {
 public:
  int level = 1;
  engine::GroupPtr inner;  // coughs, shakes and jitters
  std::array<Layer, 3> layers{};
  ease::EasedValue speed{0.0}, factor{1.0};
  double rate = kStartRate;
  bool spinning = false, jitter = false, alive = true;
  std::weak_ptr<engine::Node> target;  // kept, not used
  engine::timers::TimerId factorTimer = 0;
  engine::enterFrame::Id listener = 0;

  void startAnimations();
  void activate();
  void instantActivate();
  void compress();
  void cough();
  void spinFaster();
  void preExplode();
  void explode();
  void shake();
  void punch(double direction = 0);
  void setTarget(const engine::NodePtr& object);
  void pause();
  void resume();
  void destroy();

  // The level whose frames the layers show (1 to 5).
  int shownLevel() const;
  // One frame of the per-frame step (the listener runs it).
  void step();
  // Every layer at the frame of level n (1 to 5).
  void showFrames(int n);

 private:
  std::weak_ptr<Body> weak();
};
using BodyPtr = std::shared_ptr<Body>;

BodyPtr create(int level);

}  // namespace bossBody
