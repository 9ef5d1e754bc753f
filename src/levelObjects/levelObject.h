// LevelObject: every placeable thing of a level (each platform, hazard,
// marker, prompt, end point, and the hero itself) is one display group that
// carries at most one physics body (Node::body) plus the typed flags and
// optional hooks below. Objects never listen for contacts or look for each
// other: a fixed set of consumers reads these fields and calls these hooks.
//
//   builder      playCore/generateLevel.h: layers, placing, reset schedule, teardown
//   waypoints    playCore/objectWaypoints.h: motion along a route, nextPos
//   dispatcher   the collision dispatcher (both bodies of every contact)
//   hero         landing, launching, flight, death, win
//   aim, camera, rays, run logic, and the scenes that show a level unplayed
//
// A kind is a build function (playCore/objectData.h) that makes a
// LevelObject and sets its fields; a derived kind calls its base's build and
// then adds fields and hooks. The builder adds `kind`, `group`, `index`,
// `resetPosition` and `onLandLinked` and the placing fields.
//
// Rules every consumer keeps:
//   - A flag that is false means no. "Absent" that differs from a value is a
//     std::optional. A hook is a std::function that may be empty: test it,
//     and call it through a local copy (levelObject::call does both), since
//     a hook may replace or clear itself while it runs.
//   - A hook receives the object itself first (`self`), so a kind's hooks
//     never need to capture their own object; hooks that act later hold the
//     object weakly (LevelObjectWeak) and do nothing once it is gone.
//   - Nothing keeps an object beyond its level: fields that name another
//     object hold it weakly.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "engine/time/tweens.h"
#include "foundation/helperFunctions.h"
#include "foundation/levelRecords.h"

namespace engine::physics {
struct ContactEvent;
class TouchJoint;
}

class LevelObject;
using LevelObjectPtr = std::shared_ptr<LevelObject>;
using LevelObjectWeak = std::weak_ptr<LevelObject>;

// A launch request, as the aim control and playback hand it to the hero.
struct JumpEvent {
  double angle = 0;      // direction of flight, degrees (0 right, 90 down), not normalised
  double speed = 50;     // 50 for every valid launch
  bool isTap = false;
  bool invalid = false;  // aimed outside the allowed cone; carries a small speed
};

struct Size {
  double width = 0, height = 0;
};

// The hero's pose at the start of the current frame.
struct PoseCache {
  double x = 0, y = 0, rotation = 0;
};

class LevelObject : public engine::Group {
 public:
  using Hook = std::function<void(LevelObject& self)>;
  using HeroHook = std::function<void(LevelObject& self, LevelObject& hero)>;
  using ObjectHook = std::function<void(LevelObject& self, LevelObject& other)>;

  // A fresh object at the origin, not yet in any layer.
  static LevelObjectPtr create();
  LevelObjectPtr self() { return std::static_pointer_cast<LevelObject>(shared_from_this()); }

  // Body state through the one body, when there is one (no-ops without).
  bool hasBody() const;
  Point linearVelocity() const;
  void setLinearVelocity(double vx, double vy);
  double angularVelocity() const;
  void setAngularVelocity(double degPerSec);
  void setAngularDamping(double d);
  bool isSensor() const;
  void setSensor(bool on);

  // ======================================================================
  // Set by the level builder
  // ======================================================================
  std::string kind;                  // catalogue key ("longPlatform")
  std::weak_ptr<engine::Group> group;  // the level's root group (parent of the three layers)
  int index = 0;                     // 1-based position of the object's record in the level
  double wayPointSpeed = 1;
  std::optional<std::vector<int>> linkedTo;  // 1-based record positions of linked objects
  Point linear;                      // the record's start velocity (heroes included)
  double angular = 0;                // the record's start angular velocity
  std::optional<double> facing;      // end points: the record rotation (their own is kept)
  std::optional<Point> startVelocity;  // heroes: applied by the hero's init
  std::optional<std::vector<Waypoint>> waypoints;  // start point first, then the record's
  Hook resetPosition;                // back to the record's start state
  HeroHook onLandLinked;             // (self, lander): triggerLandingEvent of every linked object

  // ---- read by the builder -------------------------------------------------
  bool topLayer = false;             // wins over bottomLayer
  bool bottomLayer = false;          // neither: the middle layer
  std::optional<Point> forcePos;     // placed here instead of the record position
  std::optional<Point> forcedStartPoint;  // placed here, over both
  bool isEndPoint = false;           // becomes gameVars.endPoint; keeps its built rotation in play
  bool isPlayer = false;             // to the front; record velocity -> startVelocity and facing
  bool gotToFront = false;           // brought to the front at every placing
  bool isLinker = false;             // the level editor offers it as a link target
  Hook init;                         // 10 ms after every reset of the level
  Hook triggerLandingEvent;          // called when a linking object is landed on
  Hook removeVisualWaypoints;        // teardown (first), and when the level is won
  Hook destroy;                      // teardown: cancel every timer, tween and listener

  // ======================================================================
  // Waypoint motion (playCore/objectWaypoints.h)
  // ======================================================================
  bool hasWaypoints = false;         // set by the mover once the motion is set up
  engine::NodePtr waypointObject;    // the hidden proxy the legs move
  engine::tweens::TweenId waypointAnimation = 0;  // the leg in progress; 0 between legs
  bool noWayPointRotation = false;   // legs move without turning
  bool startWaypointOnLand = false;  // the first leg waits paused until resumed
  engine::NodeWeak bounceObject;     // its x, y are added to the proxy's position
  engine::NodeWeak fakeRotation;     // its rotation is added to the proxy's
  std::optional<Point> nextPos;      // where the object will be when a hero launched now arrives

  // ======================================================================
  // Collision dispatcher
  // ======================================================================
  bool isCrasher = false;            // a body with onCrash that it touches gets onCrash
  Hook onCrash;
  bool canHit = false;               // the hitter (the hero)
  // (self, hitter, contact event or nullptr when the hero's bumper ray calls it)
  std::function<void(LevelObject& self, LevelObject& hitter, const engine::physics::ContactEvent* event)> functionOnHit;
  std::function<void(LevelObject& self, engine::Node& other)> onCollide;  // any body it starts touching
  bool isDrifter = false;            // explodes 1 ms after touching kills / canBeGrabbed
  Hook explode;
  Hook explodeOnTouch;               // flag and hook in one: present means yes
  bool kills = false;
  bool fryPlayer = false;            // passed on as the hero's die(fry)
  bool explodeOnSpikes = false;
  bool spikes = false;
  Hook pop;
  bool isBigIsland = false, killOnBigIsland = false;
  Hook hitBigIsland;
  bool isMissile = false;
  Hook missileExplode;
  bool triggersExplosion = false;
  bool influencedByGrav = false, isGrav = false;
  ObjectHook inField, outOfField;    // (well, pulled body)
  // Written by a gravity field on what it pulls (gravityField.h): the spring
  // while it holds the body, and whether it does. A pulled body with
  // influencedByGravRotation (the hero) is turned along its path every frame.
  std::shared_ptr<engine::physics::TouchJoint> touchJoint;
  bool hasJoint = false;
  bool influencedByGravRotation = false;
  bool canBeGrabbed = false;
  Hook functionOnPassThrough;        // a hero's contact with it ends
  bool isWarp = false;
  bool exitWarp = false, noWarp = false;
  // Read by the dispatcher though no kind of the game sets them yet.
  Hook onPlayerCollide;              // a hero touched the body
  bool teleporter = false;           // the target of a hero's teleport
  Hook use;                          // the teleporter, after the hero's teleport
  ObjectHook teleport;               // (hero, teleporter)
  bool isConsole = false;            // a console the hero pushes
  HeroHook push;                     // (console, hero)
  bool autoGrab = false;             // a hero of the same colour lands on it without its own search
  std::optional<int> color;          // compared by that colour grab; absent on every kind

  // ======================================================================
  // Landing and launching, as the hero reads the object it meets
  // ======================================================================
  bool noSpinLand = false;
  std::optional<Size> shape;         // surface size for landing (else width/height)
  std::optional<Point> forceLandingPoint;
  std::optional<Point> forcedTopLandingPoint, forcedBottomLandingPoint;
  std::optional<double> landingAngle;  // default 0 on top, 180 below
  bool playerLandingAngle = false;
  std::optional<std::string> forceAnimationOnLand;
  std::optional<double> angularMomentumOnLand;
  bool playerInvisible = false;
  bool noLandingDust = false, noLandingSound = false;
  HeroHook functionOnLand, startCountDown, functionOnLeave, stopCountDown, onJumpThrough;
  std::function<void(LevelObject& self, LevelObject& hero, bool leaving)> onBounce;
  std::vector<std::string> deathSides;  // "top" / "bottom"
  bool autoJump = false;
  std::optional<double> lockJumpAngle;
  bool isBlastGate = false;
  std::optional<Point> jiggling;
  bool lockedInside = false;
  std::optional<double> forceTapAngle, forceTapAngleTop, forceTapAngleBottom;
  std::optional<double> jumpMultiplier;
  bool specialJump = false, noJumpDust = false, noJumpEffect = false, noKickback = false;
  std::function<void(LevelObject& self, bool wasLastLanded)> onPlayerJump;
  bool jumpThrough = false;
  bool isBumper = false;
  // Playback moves and turns a held object with this flag (and every held
  // drifter) along with the hero's recorded pose (the Veskel craft).
  bool movesWithRider = false;
  HeroHook functionOnDeath, functionOnWin;
  std::optional<int> num;            // end points: the hero colour it takes
  LevelObjectWeak grabbedObject;     // on an object: the hero holding it; on the hero: what it holds
  std::string landedSide;            // "top" or "bottom"

  // ---- aim control ---------------------------------------------------------
  bool noSmartAim = false, lockedPower = false, aimThrough = false, noAimingArrow = false;
  std::optional<double> jumpAngleOveride;  // half-width of the aim cone; 100 when absent

  // ---- camera and rays -----------------------------------------------------
  bool isCameraStart = false, isCameraTracker = false;
  bool explodeOnLaser = false, blocksLazer = false;

  // ---- run logic and end point -----------------------------------------------
  Hook pauseAnimations, pause, resumeAnimations, resume;
  Hook overload;
  HeroHook closePortal;              // end points: (end point, winning hero), called by the hero's win
  bool noPop = false;                // pop of gameLogic skips toggles while set
  bool isGameboy = false;

  // ---- scenes that show a level without playing it ------------------------------
  Hook runOneFrame, setWhite, openEyes, setConsoleGood, setConsoleBad, enable, disable, turnOn, turnOff;
  std::function<void(LevelObject& self, const engine::NodePtr& figure)> lookAt;
  std::function<void(LevelObject& self, double degrees)> lookAtAngle;
  bool isSpikes = false, hasConsole = false;

  // ======================================================================
  // The level editor (devTools/levelEditor.h)
  // ======================================================================
  bool markForDelete = false;        // flagged for deletion: hidden, and left out of the next save
  std::vector<engine::NodeWeak> visualWaypoints;  // the waypoints' labels, in route order
  std::optional<Point> startPos;     // where the dragged element stood when the touch began

  // ======================================================================
  // The hero (kind "player1"): what the other parts call and read on it
  // ======================================================================
  int colorNumber = 0;
  bool canGrab = false, canCollideGrab = false, hadFirstGrab = false, playerGrab = false;
  bool isDead = false, completed = false;
  std::optional<int> jumpNumber;     // present from the hero's first init on
  PoseCache cache;
  std::optional<double> relectedAngle;  // spelled as the bumper reads it
  bool blockJump = false, inBlastBarrel = false, onDrifter = false;
  bool punchCam = false;
  bool superJump = false;            // the latest launch was a tap (the camera catches up faster)
  std::optional<Point> completedPos;
  std::function<void(LevelObject& self, bool isDrift, bool fry)> die;
  ObjectHook hitPortal;              // (hero, end point)
  std::function<void(LevelObject& self, LevelObject& target, Point at)> grab;
  std::function<void(LevelObject& self, bool inTransit)> inWarpFunction;
  std::function<void(LevelObject& self, bool on)> setGrab;
  std::function<void(LevelObject& self, const JumpEvent& event)> jump;
  Hook badJump, startDriftTimer, stopDriftTimer, increaseJumpMultiplier;
  std::function<double(LevelObject& self)> getJumpMultiplier;
};

namespace levelObject {

// Calls a hook if present, through a copy (a hook may replace itself while
// it runs). True when there was a hook to call.
template <class Fn, class... Args>
bool call(const Fn& hook, Args&&... args) {
  if (!hook) return false;
  auto copy = hook;
  copy(std::forward<Args>(args)...);
  return true;
}

// The level object a node belongs to: the node itself, or the nearest
// enclosing LevelObject; nullptr when there is none.
LevelObjectPtr owning(const engine::NodePtr& node);

}  // namespace levelObject
