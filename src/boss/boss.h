// boss: the virus that sits in every end point and stars in the intro
// story. Purely visual: a display group with no body that decides nothing;
// everything it does is a timed show its owner starts.
//
// It owns, bottom to top: the core group (the smoke, a warp-coloured glow,
// the body, the eye and the ring of three captives) and above it the
// particles, so `warp`, which shrinks and hides the core, leaves the
// particles drifting. The smoke is given the eye and the body, so every puff
// makes both cough. All parts sit at the boss's origin; the owner places it.
//
// The damage level (`bossLevel`, 1 to 5 in play) picks the body's frames,
// the eye's crack groups, the smoke's rhythm, the debris of a punch and how
// the captives are freed. A punch shows the next level's damage without
// changing the level. The end point punches at levels 1 to 4 and explodes
// the boss at 5. A level above 5 (an end point built after a run) shows
// every crack group and the level-5 body, puffs no smoke, frees its captives
// with symbols, and explodes at the win.
//
// The boss is the end point's BossLook: `install` puts its factory in
// endPoint::makeBoss. `punch` takes the end point's with-sound flag, so
// punch() and punch(true) are the loud hit and punch(false) the quiet one.
//
// Timelines are one-shot timers that later operations never cancel (a punch
// during `activate` lets the remaining flashes fire). Every delayed step
// holds the boss weakly and asks `alive`; `destroy` acts once, stops the
// leave sound by its channel and destroys every part.
#pragma once
#include <memory>
#include <optional>

#include "boss/bossBody.h"
#include "boss/bossEye.h"
#include "boss/bossParticles.h"
#include "boss/bossTumbits.h"
#include "engine/audio/audio.h"
#include "engine/display/sprite.h"
#include "levelObjects/endPoint.h"

namespace boss {

inline constexpr double kPunchStartMs = 10;
inline constexpr double kWarpHideMs = 50;
inline constexpr double kSpikeMoveMs = 100, kSpikePauseMs = 500;

class Boss : public endPoint::BossLook {
 public:
  bool alive = true, notPaused = true;
  std::weak_ptr<engine::Node> target;
  // The channel of the leave sound while it plays.
  std::optional<int> bossLeaveSound;
  engine::audio::Source leaveSource;

  engine::GroupPtr core;
  bossSmoke::SmokePtr smoke;
  engine::display::SpritePtr glow;
  bossBody::BodyPtr body;
  bossEye::EyePtr eye;
  bossTumbits::RingPtr tumbits;
  bossParticles::ParticlesPtr particles;

  // The end point hands its hero; anything else on screen may be the target.
  void setTarget(const LevelObjectWeak& object) override;
  void setTarget(const engine::NodePtr& object);
  void setTarget(const LevelObjectPtr& object) { setTarget(std::static_pointer_cast<engine::Node>(object)); }
  void activate();
  void instantActivate() override;
  void blink();
  void warp();
  void lookAtBadGuys(const engine::NodePtr& object);
  void pause() override;
  void resume() override;
  void captureTumbits();
  void cough();
  void hide();
  void leave();
  void particleIntro();
  void intro(double ignored = 0);
  void showTumbit(bool visible);
  // The end point's hit at levels 1 to 4; noSound leaves out the punch and
  // leave sounds (the hurt sound always plays).
  void punch(bool noSound = false) override;
  void explode() override;
  void destroy() override;

  // The direction of a hit: the target's rotation - 90, or 0.
  double hitDirection() const;

 private:
  // A step `ms` from now that runs only while the boss is alive.
  void at(double ms, std::function<void(Boss&)> step);
  void exitPop();
  void punchStep(bool noSound);
  std::weak_ptr<Boss> weak();
};
using BossPtr = std::shared_ptr<Boss>;

// A boss of the level; a missing level, or one below 1, is 1.
BossPtr create(std::optional<int> bossLevel = std::nullopt);

// Makes every end point built from now on carry the boss.
void install();

}  // namespace boss
