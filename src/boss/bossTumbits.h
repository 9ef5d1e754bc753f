// bossTumbitBody and bossTumbits: the three caged captives that circle the
// boss, and the ring that carries them.
//
// A captive is a six-layer creature that drifts on a small orbit of its own
// inside a jittering 30 by 40 cage, is shocked now and then, and when freed
// shows a "?" or "!" (below level 5) or shouts its thanks (at level 5) and
// bursts out with a few particles. The ring places the three on a circle that
// spins, and offers the group steps the boss's timelines call.
//
// Purely visual: no body, no flags, no reads or writes of gameVars. Each
// captive has one per-frame step and a one-second mood timer, the ring one of
// each; `destroy` ends those. The one-shot steps (shock toggles, cage
// flashing, freedom, blinks, the re-cage after a punch) are not cancelled by
// `destroy`: each holds its captive weakly and asks `alive` first.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "boss/bossCommon.h"
#include "engine/app/enter_frame.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/ease.h"
#include "foundation/pool.h"

namespace bossTumbitBody {

inline constexpr float kCageWidth = 30, kCageHeight = 40;
inline constexpr int kParticles = 5;
inline constexpr double kShockStepMs = 60, kCageFlashMs = 80, kMoodMs = 1000;

class Captive : public engine::Group {
 public:
  bool alive = true;
  bool driftOn = true, cageJitter = true, randomShocks = true;
  double orbitAngle = 0;
  ease::EasedValue orbitSpeed, orbitRadius;
  double periodMs = 1000;  // T
  engine::GroupPtr bodyGroup, glow;
  bossCommon::CreatureLayers creature;
  std::array<engine::display::RectShapePtr, 4> sparks{};
  engine::display::RectShapePtr cage;
  engine::display::TextPtr symbol;
  pool::PoolPtr particles;
  bool shockedLook = false;  // what the last shock toggle left showing
  engine::enterFrame::Id listener = 0;
  engine::timers::TimerId moodTimer = 0;

  void shock(std::optional<int> count = std::nullopt);
  void pause();
  void resume();
  void showSquare(bool visible);
  void flashCage();
  void canShock(bool allowed);
  void freedom();
  void showQuestion();
  void showThanks();
  void setDrift(bool on);
  void destroy();

  void step();
  void applyShock(bool on);

 private:
  void burst();
  void scatterParticles();
  std::weak_ptr<Captive> weak();
};
using CaptivePtr = std::shared_ptr<Captive>;

CaptivePtr create();

}  // namespace bossTumbitBody

namespace bossTumbits {

inline constexpr double kBaseAngles[3] = {120, 240, 360};
inline constexpr double kFreeDistance = 100, kFloatDistance = 150, kBringInDistance = 75;
inline constexpr double kDistanceTimerMs = 200, kRecageMs = 2500;

class Ring : public engine::Group {
 public:
  int level = 1;
  bool alive = true, spinOn = true;
  double spinOffset = 0;
  ease::EasedValue spinSpeed{3.0};
  std::array<ease::EasedValue, 3> distance{};
  std::array<engine::tweens::TweenId, 3> floatAway{};
  std::vector<bossTumbitBody::CaptivePtr> bodies;  // captives 1 to 3 at 0 to 2
  engine::enterFrame::Id listener = 0;
  engine::timers::TimerId distanceTimer = 0;

  void free(bool hideCages);
  void stopSpin();
  void startSpin();
  void leaveSpin();
  void shock(int count);
  void freedom(double ignored = 0);
  void bringIn(int index, double ignored = 0);
  void punch(double ignored = 0);
  void pause();
  void resume();
  void destroy();

  // The ring angle of captive i (0-based) now.
  double angleOf(int i) const;
  void step();

 private:
  std::weak_ptr<Ring> weak();
};
using RingPtr = std::shared_ptr<Ring>;

RingPtr create(int level);

}  // namespace bossTumbits
