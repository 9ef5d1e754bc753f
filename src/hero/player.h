// player: the hero, the creature the player launches from object to object.
//
// It is a LevelObject (kind "player1") like every placeable thing, so the
// level builder places, resets and destroys it like the others, and the
// collision dispatcher, the aim control, playback and the level objects
// reach it through the hooks of the level object contract (die, grab,
// hitPortal, jump, setGrab, inWarpFunction, startDriftTimer, ...). Each
// hook forwards to the member function of the same name below, so code that
// holds a Player calls `hero->die(false, false)` and code that holds a
// LevelObject calls the hook `object.die(object, false, false)`: the two are
// the same thing. (The member functions hide the hook fields of the same
// name on purpose.)
//
// Its life: one hero object serves one attempt at a level. Built (body
// hidden, hasStarted false) -> init (the builder, 10 ms after every reset):
// spawn timeline, placed 10 ms later, may land from 32 ms on, shown and
// started at 750 ms -> playing: holding an object or flying, watched by the
// per-frame flight monitor -> dead (drift or hazard) or completed (the end
// point). Death and win are final; a restart rebuilds the level.
//
// The rules live in one file each:
//   player.cpp    construction, init and the spawn, teardown, small operations
//   launch.cpp    jump, the speed rule, the jump multiplier, badJump
//   landing.cpp   the grab-ray fan, grab, landing side and point
//   flight.cpp    the per-frame flight monitor, the drift rule, bumpers
//   death.cpp     die and its two death animations, playback's death
//   win.cpp       punch, hitPortal, the win fly-out
//   particles.cpp dust, sparks, specks, trail lines, flashes, praise words
//
// Ownership: the level (the builder's group and gameVars.levelObjects) owns
// the hero; every timer, tween and listener the hero starts holds it weakly
// and does nothing once it is gone, and destroy() cancels them all.
// Objects named in its fields (the held one, the last landed on) and the
// level's layers its effects go into are held weakly too.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/enter_frame.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/physics/physics.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "foundation/pool.h"
#include "hero/ghosts.h"
#include "hero/playback.h"
#include "hero/playerBody.h"
#include "hero/recorder.h"
#include "hero/tumbitClone.h"
#include "levelObjects/levelObject.h"

namespace player {

// ---- tunable numbers -------------------------------------------------------------
// Body and grab reach.
inline constexpr double kHalfSize = 8;            // also the surface offset of a landing
inline constexpr double kGrabRayLength = kHalfSize + 10;
inline constexpr int kGrabRays = 15;
inline constexpr double kGrabRayStep = 24;        // degrees between rays
inline constexpr double kForwardCone = 10;        // a ray this close to the facing reaches further
inline constexpr double kForwardFactor = 1.3;
inline constexpr double kTapForwardFactor = 2.6;
inline constexpr double kLandingMargin = 10;      // kept inside each end of a surface
inline constexpr double kApproachBehind = 50;     // the approach point is moved back by this
inline constexpr double kInbetweenSnap = 10;      // a longer snap shows the in-between figure
inline constexpr double kJustGrabbedMs = 250;
inline constexpr double kLateLandingMs = 750;     // landing hooks before the spawn completes
// Launch.
inline constexpr double kLaunchSpeed = 50;        // the request's speed
inline constexpr double kJumpBaseSpeed = 10;
inline constexpr double kResetMultiplier = 0.75;
inline constexpr double kMultiplierStep = 0.25;
inline constexpr double kMaxMultiplier = 1.4;
inline constexpr double kTapFactor = 1.4;
inline constexpr double kChainResetMs = 750;      // after a landing the chain starts over
inline constexpr double kLaunchDelayMs = 15;
inline constexpr double kRegrabDelayMs = 16;      // after the launch itself
// Flight.
inline constexpr double kLookAhead = 100;
inline constexpr double kDriftSpeed = 200;        // px/s; at or below it the hero is drifting
inline constexpr double kDriftMs = 750;
inline constexpr double kBumperReach = 35;
inline constexpr double kTrailSpeed = 10;         // px/s; slower leaves no trail point
// Spawn and reset.
inline constexpr double kInitFlagMs = 1;
inline constexpr double kInitGrabMs = 32;
inline constexpr double kSpawnSparkMs = 500;
inline constexpr double kSpawnDoneMs = 750;
inline constexpr double kSuperJumpWindowMs = 250;  // after the first spawn completes
inline constexpr double kSpawnColourMs = 1000;
// Death.
inline constexpr double kFreezeMs = 250;
inline constexpr double kDeathHooksMs = 1000;
// Win.
inline constexpr double kPunchSpeed = 1200;
inline constexpr double kCrackOffset = 25;
inline constexpr double kCrackMs = 100;
inline constexpr double kDash = 150;
inline constexpr double kDashMs = 500;
inline constexpr double kFlyOutMs = 3800;
inline constexpr double kFlyOutTurn = 25;
inline constexpr double kSpawnTintAt = 0.85;
inline constexpr double kNextMenuLevelMs = 2000;

class Player;
using PlayerPtr = std::shared_ptr<Player>;
using PlayerWeak = std::weak_ptr<Player>;

class Player : public LevelObject {
 public:
  Player() = default;
  ~Player() override;

  // ======================================================================
  // Operations (the hooks of the same name forward here)
  // ======================================================================
  // Velocity; in replay mode a stored pair that never reaches the body.
  void setLinearVelocity(double vx, double vy);
  Point getLinearVelocity() const;
  void removeGrabPoint();
  void setGrab(bool flag);
  void teleport(LevelObject& teleporter);
  void awesomeText();
  void increaseJumpMultiplier();
  double getJumpMultiplier() const { return multiplier_; }
  void badJump();
  // True when the request was taken.
  bool jump(JumpEvent event);
  void requestPos(const PoseCache& pose);
  void requestJump(const JumpEvent& event, const PoseCache& pose, std::optional<int> grabIndex = std::nullopt);
  void endGrab();
  void driftDeath();
  void marioDeath(bool isLaser);
  void drift() { die(true, false); }
  void pause();
  void resume();
  void die(bool isDrift, bool isLaser);
  void showInbetween(Point from, Point to);
  void requestdeath();
  void stopDriftTimer();
  void startDriftTimer();
  void requestSquat();
  void squat();
  void requestGrab() {}
  void grab(LevelObject& object, Point point);
  void hitPortal(LevelObject& endPoint);
  void setSequence(const std::string& name);
  void punch();
  void landing();
  void destroy();
  // Shows or hides the body (the hero group itself stays as it is).
  void setBodyVisible(bool flag);
  bool setActive(bool flag) { return active_ = flag; }
  bool isActive() const { return active_; }
  std::string getSequence() const;
  void inWarpFunction(bool flag);
  void init();

  // ======================================================================
  // Public fields (LevelObject holds the ones other parts read on any
  // object: canGrab, playerGrab, canCollideGrab, hadFirstGrab, grabbedObject,
  // landedSide, jumpNumber, superJump, cache, relectedAngle, isDead,
  // completed, completedPos, punchCam, ...)
  // ======================================================================
  std::shared_ptr<HeroStatus> status = std::make_shared<HeroStatus>();
  bool canGrabLater = true;
  bool isInInit = false;  // from init until 1 ms later: no grab search, no jump-through calls
  engine::physics::PivotJointPtr grabPoint;
  LevelObjectWeak lastGrabbedObject;
  std::optional<double> grabAngle;
  bool justGrabbed = false;
  bool notGrabbedYet = true;
  std::string jumpAnimation = "jump01";
  bool isTap = false;
  std::optional<double> lastAngle;
  std::optional<double> totalSpeed;
  bool headingForSomething = false;
  std::optional<Point> deathPoint;
  bool canMakeTracer = true;
  struct Tracer {
    engine::display::LineShapePtr line;
    engine::tweens::TweenId fadeIn = 0;  // 0 once it fades out
  };
  std::vector<Tracer> tracers;  // the live trail lines
  std::optional<int> nextGrabIndex;
  bool noTeleport = false;
  int whoosh = 0;  // channel of the punch whoosh while it plays
  Point fakeLinVelocity;

  // ---- pending timers -------------------------------------------------------------
  // The named ones ("jump", "grabTimer", "jumpMultiplierTimer",
  // "deathAnimation", "teleport", "init", "init2", "spawn") are cancelled
  // together by init and destroy.
  std::map<std::string, std::vector<engine::timers::TimerId>> timers;
  engine::timers::TimerId jumpMultiplierTimer = 0, driftTimer = 0, deathTimer = 0;

  // ---- parts -------------------------------------------------------------------------
  playerBody::PlayerBodyPtr playerBody;
  recorder::RecorderPtr recorder;
  playback::PlaybackPtr playback;              // only while gameVars.usePlayback
  ghostRecord::GhostRecordPtr ghostRecorder;   // samples only while ghosts are on
  tumbitClone::TumbitClonePtr inbetween;  // the landing snap's figure
  engine::display::SpritePtr punchCrack;
  engine::GroupPtr inner;       // holds the body; offset by the held object's jiggle
  engine::GroupPtr trailLayer;  // the trail lines
  pool::PoolPtr sparkPool, dustPool, speckPool;

  // ---- state others may ask about (tests, camera, body) ----------------------------------
  bool flightMonitorOn() const { return flightMonitorOn_; }
  bool portalOpen() const { return portalOpen_; }
  bool inWarp() const { return inWarp_; }
  bool godMode() const { return godMode_; }
  bool superJumpWindow() const { return superJumpWindow_; }
  bool replayMode() const { return replayMode_; }
  bool launchPending() const;
  const std::optional<Point>& trailPoint() const { return trailPoint_; }
  int jumpsTaken() const { return jumpsTaken_; }

  // The per-frame flight monitor (its listener calls it).
  void monitor();

 private:
  friend PlayerPtr create(int colorNumber, bool canGrabLater);
  void build();
  void installHooks();
  void spawnEffect();
  engine::timers::TimerId later(const std::string& name, double ms, std::function<void(Player&)> fn);
  void cancelTimers();
  PlayerPtr me() { return std::static_pointer_cast<Player>(shared_from_this()); }

  // launch.cpp
  void releaseHeld();
  // landing.cpp
  void grabRayFan();
  // flight.cpp
  void logPosition();
  // win.cpp
  void winFlyOut(LevelObject& endPoint);
  void lightningJump(Point from, Point to);

 public:
  // ---- effects (particles.cpp), also used by the body and tests ---------------------------
  void sparkBurst(double x, double y);
  void spawnFlash(bool dead);
  void arrivalFlash();
  void deathBurst();
  void trailSquare(double x, double y);
  void launchBurst(double angle);
  void dustPuff(std::optional<double> scale = std::nullopt, bool inFront = false);
  void flightSpecks(double vx, double vy);
  void trailLines();
  void landingKick();
  // Every live trail line stops fading in and starts fading out (a landing).
  void endTracerFadeIns();
  // The layers the effects go into: the level's while they exist, else the
  // hero's private ones (a hero made outside a level, or one outliving its
  // level's layers), which are never on screen.
  engine::GroupPtr backgroundLayer() const;
  engine::GroupPtr detailsLayer() const;

 private:
  engine::display::Color dustColour() const;

  double multiplier_ = kResetMultiplier;
  bool superJumpWindow_ = true;
  std::optional<Point> trailPoint_;
  bool flightMonitorOn_ = true;
  bool portalOpen_ = true;
  bool inWarp_ = false;
  bool active_ = false;
  bool godMode_ = false;
  bool replayMode_ = false;
  bool dying_ = false;  // set first thing in an accepted death
  int jumpsTaken_ = 0;
  // The last launch was the held object's own (a blast gate's), made since
  // the last landing.
  bool autoLaunched_ = false;
  std::optional<PoseCache> lastPositionLogged_;
  // The level's layers hold the level, and so the hero: held weakly, or
  // hero and level would keep each other alive once the level is let go.
  std::weak_ptr<engine::Group> background_, details_;
  // Stand-ins made the first time a layer is asked for and missing: a hero
  // outside a level keeps its effects off the stage.
  mutable engine::GroupPtr ownBackground_, ownDetails_;
  std::vector<std::string> praiseWords_;
  engine::enterFrame::Id frameListener_ = 0;
  engine::ListenerId preCollision_ = 0;
  bool destroyed_ = false;
};

// Builds a hero: colorNumber (the catalogue passes 1) and the value canGrab
// takes 32 ms after every init (the catalogue passes true when it builds
// from a record). Needs the physics world running for its body; without it
// the hero is built without one (logged).
PlayerPtr create(int colorNumber = 1, bool canGrabLater = true);

// The catalogue's build of "player1".
LevelObjectPtr build(const ObjectRecord* record);

// The hero a level object is, or nullptr.
inline PlayerPtr from(const LevelObjectPtr& object) { return std::dynamic_pointer_cast<Player>(object); }

}  // namespace player
