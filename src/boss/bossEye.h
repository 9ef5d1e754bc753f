// bossEye: the virus's one eye: a slot socket that opens upwards, a square
// pupil, a brow bar and the crack lines of the damage level. It leans up to
// 30 px towards its target (normally the hero), the pupil slides inside the
// socket (10 px sideways, only ever rising from its rest), and the brow
// tilts towards the side the target is on. It blinks by itself once active,
// winces at a cough, widens when shocked, is knocked away by a hit and at
// last bursts, all on the composite's orders (boss.h).
//
// Structure, outermost first: the eye itself (knocked away, jumps in
// `grow`), the shake group (shaken, dipped by a cough), the eye group (leans,
// vibrates, grows, bursts) with the socket, the lid line and the brow.
//
// Crack group n (1 to 5) shows when the level is at least n; group 1 has no
// lines. A level of 5 or more gets no new group from a hit.
//
// Owns one per-frame listener and the idle-blink timer; every delayed step
// holds the eye weakly and asks `alive`.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "foundation/ease.h"
#include "foundation/helperFunctions.h"

namespace bossEye {

inline constexpr float kSocketWidth = 30;
inline constexpr double kOpenHeight = 12, kShockHeight = 25, kWideHeight = 22;
inline constexpr double kLean = 30, kPupilReach = 10, kPupilRest = 3.5, kPupilRise = 4.25;
inline constexpr double kBrowWidth = 34, kBrowHeight = 10;
inline constexpr double kPupilRate = 0.2, kLeanRate = 0.2, kBrowRate = 0.1, kBrowRaiseExtraRate = 0.3;
inline constexpr double kBlinkStepMs = 100, kIdleBlinkMs = 1000;
inline constexpr double kKnockDistance = 75;
inline constexpr int kCrackGroups = 5, kCrackLines = 7;

class Eye : public engine::Group {
 public:
  int level = 1;
  bool alive = true;
  engine::GroupPtr shakeGroup, eyeGroup, pupilGroup;
  engine::display::ContainerPtr socket;
  engine::display::RectShapePtr fill, pupil, lid, brow;
  std::array<engine::GroupPtr, kCrackGroups> crackGroups{};
  std::array<engine::display::LineShapePtr, kCrackLines> crackLines{};

  bool active = false, tracking = true, centred = false, following = true;
  bool blinkShut = false, shocked = false, shockJitter = false, vibrating = false, mayCough = true;
  double shutAmount = 0;
  std::weak_ptr<engine::Node> target;
  double angle = 0;
  ease::EasedValue pupilX, pupilY, leanX, leanY;  // start at 1 px
  ease::EasedValue browShift{0.0}, browTilt{0.0, true}, browRaise{0.0};
  Point growOffset;
  engine::timers::TimerId blinkTimer = 0;
  engine::enterFrame::Id listener = 0;

  // A blink of `count` toggles; none given: 1, 1, 1, 2 or 3 drawn, doubled,
  // less 1.
  void blinkCount(std::optional<int> count = std::nullopt);
  void blink();
  void moveEye(double direction);
  void moveEyeBack(double ignored = 0);
  void setTarget(const engine::NodePtr& object);
  void shake();
  void cough();
  void shock(bool jitter);
  void resetShock();
  void shutEye(double amount);
  void grow();
  void goToCenter();
  void center();
  void lookAtTumbit(const engine::NodePtr& captive);
  void punch(double direction);
  void explode(double direction);
  void vibrateEye(bool on);
  void boom();
  void activate(std::function<void()> callback = {});
  void instantActivate();
  void destroy();

  // Shows the crack groups up to n.
  void showCracks(int n);
  // The numbers (1 to 7) of the crack lines now showing.
  std::vector<int> visibleCrackLines() const;
  double socketHeight() const;
  // One frame of the per-frame step (the listener runs it).
  void step();

 private:
  void setSocketHeight(double h, double ms);
  void hit(double direction, bool exploding);
  std::weak_ptr<Eye> weak();
};
using EyePtr = std::shared_ptr<Eye>;

EyePtr create(int level);

}  // namespace bossEye
